#!/usr/bin/env bash
# The drawing library: writes a small library CIRCUIT (index table, drawing
# archive, slide library) into the product's library folder, inserts three
# of its drawings with "qwtj" in a scripted session, and shows the result.
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The library folder is the "dwb" folder beside the product's sys folder.
mkdir -p "$out/root/C/Prod/sys" "$out/root/C/Support"
"$bin/zapi-library" "$out/root/C/Prod/dwb"
cd "$out"
"$bin/zapi-host" --product 16 --root "$out/root" --registry "$out/registry.reg" --search 'C:\Support' \
    --sys 'C:\Prod\sys\' "$here/demo-library.zs"
echo
"$bin/zapi-dxf" info "$out/demo-library.dxf"
if [ -n "${ZAPI_DEMO_KEEP:-}" ]; then
    mkdir -p "$ZAPI_DEMO_KEEP" && cp "$out"/demo-library.png "$out"/demo-library.dxf "$ZAPI_DEMO_KEEP"/
    echo "kept demo-library.png and demo-library.dxf in $ZAPI_DEMO_KEEP"
fi
