#!/usr/bin/env bash
# Paged multi-row text: "fywz" makes a text with two colours and a larger
# height; a second session edits it again through its edit method. The run
# codes of both saved drawings are printed.
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
mkdir -p "$out/root/C/Support"
cd "$out"
host=("$bin/zapi-host" --root "$out/root" --registry "$out/registry.reg")
"${host[@]}" "$here/demo-pagedtext.zs"
# The edit picks the text by its handle, read from the saved drawing.
# awk reads the file itself: an early exit must not break a pipe under pipefail.
text=$(awk '{ sub(/\r$/, "") } prev == "  0" && $0 == "ZOR_MTEXTNEW" { want = 1 } want && prev == "  5" { print; exit } { prev = $0 }' "$out/demo-pagedtext.dxf")
sed "s/@TEXT@/$text/" "$here/demo-pagedtext-edit.zs" >"$out/demo-pagedtext-edit.zs"
echo
"${host[@]}" "$out/demo-pagedtext-edit.zs"
echo
"$bin/zapi-dxf" info "$out/demo-pagedtext-edited.dxf"
# Group 1 of the paged text: its content with the run codes.
for f in demo-pagedtext.dxf demo-pagedtext-edited.dxf; do
    printf '%s: ' "$f"
    awk '{ sub(/\r$/, "") } prev == "  0" { inside = ($0 == "ZOR_MTEXTNEW") } inside && prev == "  1" { print; exit } { prev = $0 }' "$out/$f"
done
