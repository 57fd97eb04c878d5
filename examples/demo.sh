#!/usr/bin/env bash
# Demonstration: builds a sample drawing in code, runs a scripted session on
# it in the console host with the module zor_public.arx as the electrical
# product, then shows what the saved drawing holds and the settings the
# module saved when the session unloaded it.
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$bin/zapi-sample" "$out/sample.dxf"
# The layer standard of the demonstration: one line a layer (Chinese name,
# layer name, colour, line type, system), code page 936 with CR LF, on the
# support path as the product installs it.
mkdir -p "$out/root/C/Support" "$out/root/C/Exchange"
printf '%s\r\n' "墙体 墙体 1 Continuous 建筑" "门窗 门窗 4 Continuous 建筑" "标注 标注 3 Continuous 建筑" \
    "文字 文字 7 Continuous 建筑" "轴线 轴线 1 DASHED 建筑" | iconv -f UTF-8 -t GBK >"$out/root/C/Support/layerdef.dat"
cd "$out"
"$bin/zapi-host" --product 16 --root "$out/root" --registry "$out/registry.reg" --search 'C:\Support' \
    --drawing "$out/sample.dxf" "$here/demo.zs"
echo
"$bin/zapi-dxf" info "$out/demo-out.dxf"
for what in _DOR_ATTDEF ZOR_DBCONFIG; do
    if grep -q "^$what\s*$" "$out/demo-out.dxf"; then echo "the saved drawing holds $what"; else echo "the saved drawing lacks $what"; fi
done
echo "the settings exported to C:\\Exchange: $(cd "$out/root/C/Exchange" && ls | sort | tr '\n' ' ')"
echo
# The registry file lists each key as [HKEY_CURRENT_USER\...] followed by its values.
awk '/^\[/ { inkey = ($0 ~ /\\DorixConfig\]$/) } inkey && /^"/ { n++ } END { printf "electrical settings saved at unload: %d values under DorixConfig\n", n }' \
    "$out/registry.reg"
if [ -n "${ZAPI_DEMO_KEEP:-}" ]; then
    mkdir -p "$ZAPI_DEMO_KEEP" && cp "$out"/demo-view.png "$out"/demo-out.dxf "$ZAPI_DEMO_KEEP"/
    echo "kept demo-view.png and demo-out.dxf in $ZAPI_DEMO_KEEP"
fi

# Further demonstrations, one script a feature; each takes the bin folder.
for more in "$here"/demo-*.sh; do
    [ -e "$more" ] || continue
    echo
    echo "== $(basename "$more" .sh)"
    "$more" "$bin"
done
