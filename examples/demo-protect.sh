#!/usr/bin/env bash
# The drawing lock "tzbh2" and its unlock "tzjs" on a drawing of two lines
# and a block reference, written here one entity a line of "code=value"
# groups; the drawing is listed after the unlock. Then the screen capture
# "tzzp" saves a dragged part of the window as a JPEG file.
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/dxfgroups.sh"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
mkdir -p "$out/root/C/Support"
groups_to_dxf \
    <<'DXF' >"$out/protect.dxf"
0=SECTION;2=BLOCKS
0=BLOCK;8=0;2=MARK;70=0;10=0;20=0;30=0;3=MARK
0=CIRCLE;8=0;10=0;20=0;30=0;40=5
0=ENDBLK;8=0
0=ENDSEC
0=SECTION;2=ENTITIES
0=LINE;8=0;10=0;20=0;30=0;11=100;21=0;31=0
0=LINE;8=0;10=0;20=0;30=0;11=0;21=100;31=0
0=INSERT;8=0;2=MARK;10=50;20=50;30=0
0=ENDSEC;0=EOF
DXF
cd "$out"
"$bin/zapi-host" --product 16 --root "$out/root" --registry "$out/registry.reg" --search 'C:\Support' \
    --drawing "$out/protect.dxf" "$here/demo-protect.zs"
echo
"$bin/zapi-dxf" info "$out/demo-protect.dxf"
echo
shot="$out/root/C/shot.jpg"
printf 'shot.jpg: %s bytes, starting %s\n' "$(wc -c <"$shot")" "$(head -c 3 "$shot" | od -An -tx1 | tr -s ' ')"
