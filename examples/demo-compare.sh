#!/usr/bin/env bash
# Drawing comparison: the sample plan and a changed copy of it (a wall
# moved, the circle taken away, a text added, written by an outside DXF
# writer, ezdxf) are compared by "tzbd" inside a new drawing. What both
# hold turns white and its copy from the second file goes; what only the
# plan holds stays red, what only the copy holds yellow. The result is
# rendered to a PNG and its blocks listed. Takes the bin folder.
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
mkdir -p "$out/root/C/Work" "$out/root/C/Support"
"$bin/zapi-sample" "$out/root/C/Work/plan.dwg" >/dev/null
py=/usr/bin/python3
[ -x "$py" ] || py=python3
"$py" - "$out/root/C/Work/plan.dwg" "$out/root/C/Work/plan-changed.dwg" <<'PY'
import sys
import ezdxf

doc = ezdxf.readfile(sys.argv[1])
msp = doc.modelspace()
lines = msp.query("LINE")
lines[0].translate(0, 300, 0)
for circle in msp.query("CIRCLE"):
    msp.delete_entity(circle)
msp.add_text("新增", dxfattribs={"height": 250, "insert": (500, -800)})
doc.saveas(sys.argv[2])
PY
cd "$out"
"$bin/zapi-host" --product 16 --root "$out/root" --registry "$out/registry.reg" --search 'C:\Support' \
    "$here/demo-compare.zs"
echo
"$bin/zapi-dxf" info "$out/root/C/Work/compared.dwg" | sed -n '/^blocks:/,/^layers:/p' | sed '$d'
if [ -n "${ZAPI_DEMO_KEEP:-}" ]; then
    mkdir -p "$ZAPI_DEMO_KEEP" && cp "$out/root/C/Work/compared.png" "$ZAPI_DEMO_KEEP"/demo-compare.png
    echo "kept demo-compare.png in $ZAPI_DEMO_KEEP"
fi
