#!/usr/bin/env bash
# Entity tools on a small drawing written here one entity a line of
# "code=value" groups: "dkgs" turns a lamp block red (its contents and the
# nested dot go ByBlock), "xzxx" turns the dashed line drawn right to left
# round, and "qwkb" lays out copies of a desk by dragging, the second turned
# on the way. The drawing is rendered before and after.
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/dxfgroups.sh"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
mkdir -p "$out/root/C/Support"
groups_to_dxf \
    <<'DXF' >"$out/tools.dxf"
0=SECTION;2=TABLES
0=TABLE;2=LTYPE;70=1
0=LTYPE;2=DASH;70=0;3=__ __;72=65;73=2;40=9;49=6;49=-3
0=ENDTAB
0=ENDSEC
0=SECTION;2=BLOCKS
0=BLOCK;8=0;2=DOT;70=0;10=0;20=0;30=0;3=DOT
0=CIRCLE;8=0;62=2;10=0;20=0;30=0;40=1
0=ENDBLK;8=0
0=BLOCK;8=0;2=LAMP;70=0;10=0;20=0;30=0;3=LAMP
0=CIRCLE;8=0;62=5;10=0;20=0;30=0;40=5
0=LINE;8=0;62=5;10=-5;20=0;30=0;11=5;21=0;31=0
0=INSERT;8=0;62=5;2=DOT;10=0;20=3;30=0
0=ENDBLK;8=0
0=ENDSEC
0=SECTION;2=ENTITIES
0=INSERT;8=0;62=5;2=LAMP;10=20;20=15;30=0
0=INSERT;8=0;62=5;2=LAMP;10=60;20=15;30=0
0=LINE;8=0;6=DASH;10=100;20=0;30=0;11=0;21=0;31=0
0=LINE;8=0;6=DASH;10=0;20=-10;30=0;11=100;21=-10;31=0
0=LINE;8=0;10=0;20=30;30=0;11=20;21=30;31=0
0=LINE;8=0;10=20;20=30;30=0;11=20;21=40;31=0
0=LINE;8=0;10=0;20=30;30=0;11=0;21=40;31=0
0=CIRCLE;8=0;10=10;20=37;30=0;40=2
0=ENDSEC;0=EOF
DXF
# The start and end of every line in model space, from a drawing's groups.
lines() {
    awk '{ sub(/\r$/, "") } NR % 2 { code = $1; next } { v = $1 }
         code == 0 { if (inline) print "  line " x1 "," y1 " -> " x2 "," y2; inline = (v == "LINE" && ents); if (v == "ENDSEC") ents = 0 }
         code == 2 && v == "ENTITIES" { ents = 1 }
         code == 10 { x1 = v } code == 20 { y1 = v } code == 11 { x2 = v } code == 21 { y2 = v }' "$1"
}
cd "$out"
"$bin/zapi-host" --product 16 --root "$out/root" --registry "$out/registry.reg" --search 'C:\Support' \
    --drawing "$out/tools.dxf" "$here/demo-entitytools.zs"
echo
echo "-- before"
lines "$out/tools.dxf"
echo "-- after"
lines "$out/tools-out.dxf"
"$bin/zapi-dxf" info "$out/tools-out.dxf" | sed -n '/^model space/,/^blocks/p'
if [ -n "${ZAPI_DEMO_KEEP:-}" ]; then
    mkdir -p "$ZAPI_DEMO_KEEP" && cp "$out"/tools-before.png "$out"/tools-after.png "$out"/tools-out.dxf "$ZAPI_DEMO_KEEP"/
    echo "kept tools-before.png, tools-after.png and tools-out.dxf in $ZAPI_DEMO_KEEP"
fi
