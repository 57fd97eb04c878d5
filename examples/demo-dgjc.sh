#!/usr/bin/env bash
# Multi-pipe labels: "dgjc" finds the label whose pipe was erased, shows it,
# repairs it from the pipes its leader crosses, and the repaired drawing is
# rendered. Takes the bin folder.
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cp "$here/demo-dgjc.dxf" "$out/"
cd "$out"
"$bin/zapi-host" --product 16 --root "$out/root" --registry "$out/registry.reg" "$here/demo-dgjc.zs"
echo
"$bin/zapi-dxf" info "$out/demo-dgjc-out.dxf" | sed -n '/^model space/,$p'
if [ -n "${ZAPI_DEMO_KEEP:-}" ]; then
    mkdir -p "$ZAPI_DEMO_KEEP" && cp "$out"/demo-dgjc.png "$out"/demo-dgjc-out.dxf "$ZAPI_DEMO_KEEP"/
    echo "kept demo-dgjc.png and demo-dgjc-out.dxf in $ZAPI_DEMO_KEEP"
fi
