#!/usr/bin/env bash
# Demonstration of "ztjt": a small architecture plan, as another CAD program
# writes it, is turned into a condition drawing. Shows what the drawing holds
# before and after, and renders both views (kept with ZAPI_DEMO_KEEP=DIR).
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/dxfgroups.sh"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The plan: walls (one side on the architect's layer A-WALL), a fill wall on
# PUB_WALL, an axis line, a dimension line, furniture, square and round
# columns as the blocks _FZH and _YZH with their fills, a door with its
# number in the attribute A, and a room name.
{
    g 0 SECTION; g 2 HEADER; g 9 '$ACADVER'; g 1 AC1024; g 0 ENDSEC
    g 0 SECTION; g 2 TABLES; g 0 TABLE; g 2 LAYER; g 70 11
    for l in "0 7" "WALL 1" "A-WALL 2" "COLUMN 3" "WINDOW 4" "PUB_TEXT 7" "PUB_WALL 8" "A-FURN 6" "DOTE 1" \
        "PUB_DIM 3" "OPENING_DIM 5"; do
        set -- $l
        g 0 LAYER; g 2 "$1"; g 70 0; g 62 "$2"; g 6 Continuous
    done
    g 0 ENDTAB; g 0 ENDSEC
    g 0 SECTION; g 2 BLOCKS
    g 0 BLOCK; g 8 0; g 2 _FZH; g 70 0; g 10 0; g 20 0; g 30 0; g 3 _FZH
    g 0 SOLID; g 5 F1; g 8 0; g 10 -200; g 20 -200; g 30 0; g 11 200; g 21 -200; g 31 0
    g 12 -200; g 22 200; g 32 0; g 13 200; g 23 200; g 33 0
    g 0 ENDBLK; g 8 0
    g 0 BLOCK; g 8 0; g 2 _YZH; g 70 0; g 10 0; g 20 0; g 30 0; g 3 _YZH
    g 0 LWPOLYLINE; g 5 F2; g 8 0; g 90 2; g 70 1; g 43 0.5; g 10 -0.25; g 20 0; g 42 1; g 10 0.25; g 20 0; g 42 1
    g 0 ENDBLK; g 8 0
    g 0 BLOCK; g 8 0; g 2 DOOR; g 70 2; g 10 0; g 20 0; g 30 0; g 3 DOOR
    line F3 0 0 0 900 0
    g 0 ARC; g 5 F4; g 8 0; g 10 0; g 20 0; g 30 0; g 40 900; g 50 0; g 51 90
    g 0 ATTDEF; g 5 F5; g 8 0; g 10 300; g 20 100; g 30 0; g 40 250; g 1 M; g 3 number; g 2 A; g 70 0
    g 0 ENDBLK; g 8 0
    g 0 ENDSEC
    g 0 SECTION; g 2 ENTITIES
    line 100 WALL 0 0 12000 0
    line 101 WALL 12000 0 12000 8000
    line 102 WALL 0 8000 0 0
    line 103 A-WALL 12000 8000 0 8000
    line 104 PUB_WALL 6000 0 6000 8000
    line 105 DOTE -1000 4000 13000 4000
    line 106 PUB_DIM 0 -1500 12000 -1500
    line 107 A-FURN 1000 1000 2500 2500
    line 108 OPENING_DIM 2000 -600 3000 -600
    for c in "110 _FZH 0 0 1" "111 _FZH 12000 0 1" "112 _YZH 12000 8000 800" "113 _YZH 0 8000 800"; do
        set -- $c
        g 0 INSERT; g 5 "$1"; g 8 COLUMN; g 2 "$2"; g 10 "$3"; g 20 "$4"; g 30 0; g 41 "$5"; g 42 "$5"; g 43 "$5"
    done
    g 0 INSERT; g 5 120; g 8 WINDOW; g 66 1; g 2 DOOR; g 10 2000; g 20 0; g 30 0
    g 0 ATTRIB; g 5 121; g 8 WINDOW; g 10 2300; g 20 100; g 30 0; g 40 250; g 1 M1021; g 2 A; g 70 0
    g 0 SEQEND; g 5 122; g 8 WINDOW
    g 0 TEXT; g 5 130; g 8 PUB_TEXT; g 10 4000; g 20 5000; g 30 0; g 40 400; g 1 OFFICE
    g 0 ENDSEC
    g 0 EOF
} >"$out/plan.dxf"

mkdir -p "$out/root/C/Support"
cd "$out"
"$bin/zapi-host" --product 16 --root "$out/root" --registry "$out/registry.reg" --search 'C:\Support' \
    --drawing "$out/plan.dxf" "$here/demo-condition.zs"
echo
echo "-- the plan"
"$bin/zapi-dxf" info "$out/plan.dxf" | sed -n '/^model space/,/^blocks/p'
echo "-- the condition drawing"
"$bin/zapi-dxf" info "$out/condition-out.dxf" | sed -n '/^model space/,/^blocks/p'
if [ -n "${ZAPI_DEMO_KEEP:-}" ]; then
    mkdir -p "$ZAPI_DEMO_KEEP" && cp "$out"/plan-before.png "$out"/plan-after.png "$out"/condition-out.dxf "$ZAPI_DEMO_KEEP"/
    echo "kept plan-before.png, plan-after.png and condition-out.dxf in $ZAPI_DEMO_KEEP"
fi
