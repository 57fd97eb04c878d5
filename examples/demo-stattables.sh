#!/usr/bin/env bash
# Material statistics tables: merges the two statistics tables of the
# example drawing into a new table and queries one of its rows, then lists
# the new table's cells. Takes the bin folder.
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cp "$here/demo-stattables.dxf" "$out/"
cd "$out"
"$bin/zapi-host" --product 16 --root "$out/root" --registry "$out/registry.reg" "$here/demo-stattables.zs"
echo
"$bin/zapi-dxf" info "$out/demo-stattables-out.dxf" | sed -n '/^model space/,$p'
