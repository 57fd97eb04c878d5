#!/usr/bin/env bash
# Text tools: the phrase library "DataStore.dbf" on the support path, two
# phrases placed with "zywz" from its dialog, then three copies of the first
# with "dzwz2", each with its number stepped once more.
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
mkdir -p "$out/root/C/Support"
# The library as the product delivers it: a dBASE III table, text in code
# page 936. Group 5 holds the phrases by category; group 0 the value lists.
printf '%s\t%s\t%s\t%s\n' 5 立管编号 JL-1 "" 5 立管编号 WL-1 "" 5 管道 给水管 "" 0 配线方式 SC 穿焊接钢管敷设 |
    "$here/write-dbf.py" "$out/root/C/Support/DataStore.dbf" TYPENUMBER:N:4,TYPENAME:C:40,TYPEVALUE:C:60,REMARK:C:60
cd "$out"
host=("$bin/zapi-host" --product 14 --root "$out/root" --registry "$out/registry.reg" --search 'C:\Support')
"${host[@]}" "$here/demo-text.zs"
# The copy picks the first phrase by its handle (at a point on its first
# character), read from the drawing the first session saved.
first=$(awk '{ sub(/\r$/, "") } prev == "  0" && $0 == "ZOR_TEXT" { want = 1 } want && prev == "  5" { print; exit } { prev = $0 }' "$out/demo-text.dxf")
sed "s/@FIRST_TEXT@/$first/" "$here/demo-text-copy.zs" >"$out/demo-text-copy.zs"
echo
"${host[@]}" "$out/demo-text-copy.zs"
echo
"$bin/zapi-dxf" info "$out/demo-text-copy.dxf"
# The labels in the saved drawing, in drawing order (group 1 of each ZOR_TEXT).
tr -d '\r' <"$out/demo-text-copy.dxf" |
    awk 'prev == "  0" { intext = ($0 == "ZOR_TEXT") } intext && prev == "  1" { printf "%s ", $0 } { prev = $0 } END { print "" }'
