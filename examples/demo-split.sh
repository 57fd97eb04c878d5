#!/usr/bin/env bash
# Drawing split: two title frames with their title blocks are added to the
# sample plan by an outside DXF writer (ezdxf), "bdct" splits the plan into
# one sheet a frame in a folder of its own, and each sheet is listed.
# Takes the bin folder.
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$bin/zapi-sample" "$out/sample.dxf" >/dev/null
mkdir -p "$out/root/C/Work" "$out/root/C/Sheets" "$out/root/C/Support"
# The name and number tags, and a hyphen between them in the file names.
printf '<?xml version="1.0" encoding="UTF-8"?>\n<TitleFrame NoTag="图号" NameTag="图名" SpNoSign="-"/>\n' \
    >"$out/root/C/Support/TTitleFrame.xml"
py=/usr/bin/python3
[ -x "$py" ] || py=python3
"$py" - "$out/sample.dxf" "$out/root/C/Work/plan.dwg" <<'PY'
import sys
import ezdxf

doc = ezdxf.readfile(sys.argv[1])
msp = doc.modelspace()
doc.layers.add("TITLE", color=7)
block = doc.blocks.new("TITLEBLOCK")
block.add_lwpolyline([(0, 0), (1800, 0), (1800, 600), (0, 600)], close=True)
block.add_attdef("图名", (100, 350), dxfattribs={"height": 150})
block.add_attdef("图号", (100, 100), dxfattribs={"height": 150})
# Two frames side by side over the plan: what crosses x = 3000 goes to both.
for x0, x1, name, number in ((-1000, 3000, "平面左", "S-02"), (3000, 7500, "平面右", "S-01")):
    msp.add_lwpolyline([(x0, -1000), (x1, -1000), (x1, 5000), (x0, 5000)], close=True,
                       dxfattribs={"layer": "TITLE"})
    ref = msp.add_blockref("TITLEBLOCK", (x1 - 1900, -900), dxfattribs={"layer": "TITLE"})
    ref.add_auto_attribs({"图名": name, "图号": number})
doc.saveas(sys.argv[2])
PY
cd "$out"
"$bin/zapi-host" --product 16 --root "$out/root" --registry "$out/registry.reg" --search 'C:\Support' \
    "$here/demo-split.zs"
for sheet in "$out"/root/C/Sheets/*.dwg; do
    echo
    echo "-- $(basename "$sheet")"
    "$bin/zapi-dxf" info "$sheet" | sed -n '1,/^model space/p'
done
