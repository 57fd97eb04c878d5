#!/usr/bin/env bash
# "tckl" clones the walls of an attached plan: the plan (walls, doors and
# furniture on their layers) is written here and attached to a drawing with
# its axis grid as the external reference "PLAN". Picking one wall inside
# the reference clones every entity of the plan on that layer into the
# drawing, where it is seen, on the drawing's own layer WALL (cyan), drawn
# over the reference's red walls in the picture after.
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/dxfgroups.sh"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
mkdir -p "$out/root/C/Support"
dxf() {
    groups_to_dxf |
        iconv -f UTF-8 -t GBK
}
dxf >"$out/plan.dxf" <<'DXF'
0=SECTION;2=TABLES;0=TABLE;2=LAYER;70=4
0=LAYER;2=0;70=0;62=7;6=CONTINUOUS
0=LAYER;2=WALL;70=0;62=1;6=CONTINUOUS
0=LAYER;2=DOOR;70=0;62=3;6=CONTINUOUS
0=LAYER;2=FURN;70=0;62=5;6=CONTINUOUS
0=ENDTAB;0=ENDSEC
0=SECTION;2=BLOCKS
0=BLOCK;8=0;2=DOOR;70=0;10=0;20=0;30=0;3=DOOR
0=LINE;8=0;10=0;20=0;30=0;11=0;21=900;31=0
0=ARC;8=0;10=0;20=0;30=0;40=900;50=0;51=90
0=ENDBLK;8=0
0=ENDSEC
0=SECTION;2=ENTITIES
0=LINE;8=WALL;10=0;20=0;30=0;11=9000;21=0;31=0
0=LINE;8=WALL;10=9000;20=0;30=0;11=9000;21=6000;31=0
0=LINE;8=WALL;10=9000;20=6000;30=0;11=0;21=6000;31=0
0=LINE;8=WALL;10=0;20=6000;30=0;11=0;21=0;31=0
0=LINE;8=WALL;10=4500;20=0;30=0;11=4500;21=2000;31=0
0=LINE;8=WALL;10=4500;20=3000;30=0;11=4500;21=6000;31=0
0=INSERT;8=DOOR;2=DOOR;10=4500;20=2000;30=0;41=1;42=1;43=1;50=0
0=CIRCLE;8=FURN;10=2000;20=3000;30=0;40=600
0=CIRCLE;8=FURN;10=7000;20=3000;30=0;40=600
0=ENDSEC;0=EOF
DXF
dxf >"$out/host.dxf" <<'DXF'
0=SECTION;2=TABLES;0=TABLE;2=LAYER;70=4
0=LAYER;2=0;70=0;62=7;6=CONTINUOUS
0=LAYER;2=AXIS;70=0;62=8;6=CONTINUOUS
0=LAYER;2=XREF;70=0;62=7;6=CONTINUOUS
0=LAYER;2=WALL;70=0;62=4;6=CONTINUOUS
0=ENDTAB;0=ENDSEC
0=SECTION;2=BLOCKS
0=BLOCK;8=0;2=PLAN;70=4;10=0;20=0;30=0;3=PLAN;1=plan.dxf
0=ENDBLK;8=0
0=ENDSEC
0=SECTION;2=ENTITIES
0=LINE;8=AXIS;10=-1000;20=0;30=0;11=10000;21=0;31=0
0=LINE;8=AXIS;10=-1000;20=6000;30=0;11=10000;21=6000;31=0
0=LINE;8=AXIS;10=0;20=-1000;30=0;11=0;21=7000;31=0
0=LINE;8=AXIS;10=9000;20=-1000;30=0;11=9000;21=7000;31=0
0=INSERT;8=XREF;2=PLAN;10=0;20=0;30=0;41=1;42=1;43=1;50=0
0=ENDSEC;0=EOF
DXF
cd "$out"
"$bin/zapi-host" --product 16 --root "$out/root" --registry "$out/registry.reg" --search 'C:\Support' \
    --drawing "$out/host.dxf" "$here/demo-xref-clone.zs"
echo
"$bin/zapi-dxf" info "$out/demo-xref-clone.dxf"
if [ -n "${ZAPI_DEMO_KEEP:-}" ]; then
    mkdir -p "$ZAPI_DEMO_KEEP" &&
        cp "$out"/demo-xref-clone-before.png "$out"/demo-xref-clone.png "$out"/demo-xref-clone.dxf "$ZAPI_DEMO_KEEP"/
    echo "kept demo-xref-clone-before.png, demo-xref-clone.png and demo-xref-clone.dxf in $ZAPI_DEMO_KEEP"
fi
