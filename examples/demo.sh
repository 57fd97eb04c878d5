#!/usr/bin/env bash
# Demonstration: builds a sample drawing in code, runs a scripted session on
# it in the console host (with the small test module, until the product
# module is built), then shows what the saved drawing holds.
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$bin/zapi-sample" "$out/sample.dxf"
cd "$out"
"$bin/zapi-host" --root "$out/root" --drawing "$out/sample.dxf" --module "$bin/ztestmodule.arx" "$here/demo.zs"
echo
"$bin/zapi-dxf" info "$out/demo-out.dxf"
if [ -n "${ZAPI_DEMO_KEEP:-}" ]; then
    mkdir -p "$ZAPI_DEMO_KEEP" && cp "$out"/demo-view.png "$out"/demo-out.dxf "$ZAPI_DEMO_KEEP"/
    echo "kept demo-view.png and demo-out.dxf in $ZAPI_DEMO_KEEP"
fi
