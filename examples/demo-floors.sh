#!/usr/bin/env bash
# Floor frames: defines three floors on the sample plan and copies the plan
# from the first floor to the two others, then shows what the saved drawing
# holds. Takes the bin folder.
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$bin/zapi-sample" "$out/sample.dxf" >/dev/null
cd "$out"
"$bin/zapi-host" --product 16 --root "$out/root" --registry "$out/registry.reg" \
    --drawing "$out/sample.dxf" "$here/demo-floors.zs"
echo
"$bin/zapi-dxf" info "$out/demo-floors.dxf" | sed -n '1,/^model space/p'
if [ -n "${ZAPI_DEMO_KEEP:-}" ]; then
    mkdir -p "$ZAPI_DEMO_KEEP" && cp "$out"/demo-floors.png "$out"/demo-floors.dxf "$ZAPI_DEMO_KEEP"/
    echo "kept demo-floors.png and demo-floors.dxf in $ZAPI_DEMO_KEEP"
fi
