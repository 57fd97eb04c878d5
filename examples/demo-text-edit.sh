#!/usr/bin/env bash
# Text editing on a small drawing of floor notes: one note edited in place
# with "xgwz" (typed into the box over it, Enter), all given one printed
# height with "tyzg2", then lined up against a line left of them with
# "wzdq". Renders the view before and after (kept with ZAPI_DEMO_KEEP=DIR).
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/dxfgroups.sh"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

text() { g 0 TEXT; g 5 "$1"; g 8 PUB_TEXT; g 10 "$2"; g 20 "$3"; g 30 0; g 40 "$4"; g 1 "$5"; }
{
    g 0 SECTION; g 2 HEADER; g 9 '$ACADVER'; g 1 AC1024; g 0 ENDSEC
    g 0 SECTION; g 2 TABLES; g 0 TABLE; g 2 LAYER; g 70 2
    for l in "0 7" "PUB_TEXT 3"; do
        set -- $l
        g 0 LAYER; g 2 "$1"; g 70 0; g 62 "$2"; g 6 Continuous
    done
    g 0 ENDTAB; g 0 ENDSEC
    g 0 SECTION; g 2 ENTITIES
    text 100 1200 3000 250 "1F 给水"
    text 101 1800 1800 400 "2F 排水"
    text 102 900 600 300 "3F 消防"
    g 0 LINE; g 5 110; g 8 0; g 10 0; g 20 0; g 30 0; g 11 0; g 21 4000; g 31 0
    g 0 ENDSEC
    g 0 EOF
} >"$out/notes.dxf"

mkdir -p "$out/root/C/Support"
cd "$out"
"$bin/zapi-host" --product 16 --root "$out/root" --registry "$out/registry.reg" --search 'C:\Support' \
    --drawing "$out/notes.dxf" "$here/demo-text-edit.zs"
echo
echo "-- the notes afterwards: text, position, height"
tr -d '\r' <"$out/notes-out.dxf" |
    awk 'NR % 2 == 1 { code = $1; next }
         code == 0 { if (intext) printf "%s at %s,%s height %s\n", t, x, y, h; intext = ($0 == "TEXT") }
         intext && code == 1 { t = $0 } intext && code == 10 { x = $0 } intext && code == 20 { y = $0 }
         intext && code == 40 { h = $0 }'
if [ -n "${ZAPI_DEMO_KEEP:-}" ]; then
    mkdir -p "$ZAPI_DEMO_KEEP" && cp "$out"/notes-before.png "$out"/notes-after.png "$out"/notes-out.dxf "$ZAPI_DEMO_KEEP"/
    echo "kept notes-before.png, notes-after.png and notes-out.dxf in $ZAPI_DEMO_KEEP"
fi
