#!/usr/bin/env bash
# The block brush "tks": three valves take over the block, the layer, the
# scale and the rotation of a pump, with copies of its attribute. The
# drawing (a frame, a pump, three valves) is written here, one entity a line
# of "code=value" groups, and shown before and after.
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/dxfgroups.sh"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
mkdir -p "$out/root/C/Support"
# Text in a drawing file without a code page is the system's, code page 936.
groups_to_dxf \
    <<'DXF' | iconv -f UTF-8 -t GBK >"$out/brush.dxf"
0=SECTION;2=TABLES;0=TABLE;2=LAYER;70=3
0=LAYER;2=0;70=0;62=7;6=CONTINUOUS
0=LAYER;2=设备;70=0;62=3;6=CONTINUOUS
0=LAYER;2=阀门;70=0;62=1;6=CONTINUOUS
0=ENDTAB;0=ENDSEC
0=SECTION;2=BLOCKS
0=BLOCK;8=0;2=PUMP;70=2;10=0;20=0;30=0;3=PUMP
0=CIRCLE;8=0;10=0;20=0;30=0;40=10
0=LINE;8=0;10=-6;20=-6;30=0;11=6;21=0;31=0
0=LINE;8=0;10=-6;20=6;30=0;11=6;21=0;31=0
0=LINE;8=0;10=-6;20=-6;30=0;11=-6;21=6;31=0
0=ATTDEF;8=0;10=12;20=6;30=0;40=5;1=P-?;3=编号;2=TAG;70=0
0=ENDBLK;8=0
0=BLOCK;8=0;2=VALVE;70=2;10=0;20=0;30=0;3=VALVE
0=LINE;8=0;10=-8;20=-4;30=0;11=8;21=4;31=0
0=LINE;8=0;10=-8;20=4;30=0;11=8;21=-4;31=0
0=LINE;8=0;10=-8;20=-4;30=0;11=-8;21=4;31=0
0=LINE;8=0;10=8;20=-4;30=0;11=8;21=4;31=0
0=ATTDEF;8=0;10=-6;20=7;30=0;40=4;1=DN?;3=口径;2=DN;70=0
0=ENDBLK;8=0
0=ENDSEC
0=SECTION;2=ENTITIES
0=LINE;8=0;10=60;20=60;30=0;11=300;21=60;31=0
0=LINE;8=0;10=300;20=60;30=0;11=300;21=240;31=0
0=LINE;8=0;10=300;20=240;30=0;11=60;21=240;31=0
0=LINE;8=0;10=60;20=240;30=0;11=60;21=60;31=0
0=INSERT;8=设备;62=3;66=1;2=PUMP;10=180;20=200;30=0;41=1.5;42=1.5;43=1.5;50=30
0=ATTRIB;8=设备;62=3;10=198;20=209;30=0;40=7.5;1=P-1;2=TAG;70=0;50=0
0=SEQEND;8=设备
0=INSERT;8=阀门;66=1;2=VALVE;10=100;20=100;30=0;41=1;42=1;43=1;50=0
0=ATTRIB;8=阀门;10=94;20=107;30=0;40=4;1=DN50;2=DN;70=0
0=SEQEND;8=阀门
0=INSERT;8=阀门;66=1;2=VALVE;10=180;20=100;30=0;41=1;42=1;43=1;50=0
0=ATTRIB;8=阀门;10=174;20=107;30=0;40=4;1=DN75;2=DN;70=0
0=SEQEND;8=阀门
0=INSERT;8=阀门;66=1;2=VALVE;10=260;20=100;30=0;41=1;42=1;43=1;50=0
0=ATTRIB;8=阀门;10=254;20=107;30=0;40=4;1=DN100;2=DN;70=0
0=SEQEND;8=阀门
0=ENDSEC;0=EOF
DXF
cd "$out"
"$bin/zapi-host" --product 16 --root "$out/root" --registry "$out/registry.reg" --search 'C:\Support' \
    --drawing "$out/brush.dxf" "$here/demo-brush.zs"
echo
"$bin/zapi-dxf" info "$out/demo-brush.dxf"
if [ -n "${ZAPI_DEMO_KEEP:-}" ]; then
    mkdir -p "$ZAPI_DEMO_KEEP" && cp "$out"/demo-brush-before.png "$out"/demo-brush.png "$out"/demo-brush.dxf "$ZAPI_DEMO_KEEP"/
    echo "kept demo-brush-before.png, demo-brush.png and demo-brush.dxf in $ZAPI_DEMO_KEEP"
fi
