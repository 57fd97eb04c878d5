#!/usr/bin/env bash
# Duplicate removal "xcty2" and filter selection "glxz" on a small pipe plan
# drawn twice over in places: the copies go (rendered before and after,
# kept with ZAPI_DEMO_KEEP=DIR), then every pipe line like a picked one is
# selected and counted, and the labels reading like a picked one are added.
# Takes the bin folder.
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/dxfgroups.sh"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Pipe lines on PIPE (two of them drawn twice, one of those reversed), a
# riser circle drawn twice, labels (one twice, one differing only in case)
# and a wall line on WALL.
text() { g 0 TEXT; g 5 "$1"; g 8 TEXT; g 10 "$2"; g 20 "$3"; g 30 0; g 40 250; g 1 "$4"; }
{
    g 0 SECTION; g 2 HEADER; g 9 '$ACADVER'; g 1 AC1024; g 0 ENDSEC
    g 0 SECTION; g 2 TABLES; g 0 TABLE; g 2 LAYER; g 70 4
    for l in "0 7" "PIPE 1" "TEXT 3" "WALL 8"; do
        set -- $l
        g 0 LAYER; g 2 "$1"; g 70 0; g 62 "$2"; g 6 Continuous
    done
    g 0 ENDTAB; g 0 ENDSEC
    g 0 SECTION; g 2 ENTITIES
    line 100 PIPE 0 0 8000 0
    line 101 PIPE 8000 0 8000 5000
    line 102 PIPE 8000 5000 2000 5000
    line 103 PIPE 0 0 8000 0
    line 104 PIPE 8000 5000 8000 0
    line 105 WALL -500 -500 9000 -500
    line 106 WALL -500 6000 9000 6000
    g 0 CIRCLE; g 5 110; g 8 PIPE; g 10 2000; g 20 5000; g 30 0; g 40 150
    g 0 CIRCLE; g 5 111; g 8 PIPE; g 10 2000; g 20 5000; g 30 0; g 40 150
    text 120 3000 300 DN100
    text 121 3000 300 DN100
    text 122 8300 2500 DN80
    text 123 8300 2500 dn80
    g 0 ENDSEC
    g 0 EOF
} >"$out/plan.dxf"

mkdir -p "$out/root/C/Support"
cd "$out"
"$bin/zapi-host" --product 14 --root "$out/root" --registry "$out/registry.reg" --search 'C:\Support' \
    --drawing "$out/plan.dxf" "$here/demo-dedup.zs"
echo
echo "-- the plan"
"$bin/zapi-dxf" info "$out/plan.dxf" | sed -n '/^model space/,/^blocks/p'
echo "-- without its copies"
"$bin/zapi-dxf" info "$out/dedup-out.dxf" | sed -n '/^model space/,/^blocks/p'
if [ -n "${ZAPI_DEMO_KEEP:-}" ]; then
    mkdir -p "$ZAPI_DEMO_KEEP"
    cp "$out"/dedup-before.png "$out"/dedup-after.png "$out"/dedup-out.dxf "$ZAPI_DEMO_KEEP"/
    echo "kept dedup-before.png, dedup-after.png and dedup-out.dxf in $ZAPI_DEMO_KEEP"
fi
