#!/usr/bin/env bash
# Demonstration: builds a sample drawing in code, reads it back, writes it
# again and shows what the written drawing holds.
set -euo pipefail
bin=${1:-build/bin}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$bin/zapi-sample" "$out/sample.dxf"
"$bin/zapi-dxf" roundtrip "$out/sample.dxf" "$out/sample-copy.dxf"
"$bin/zapi-dxf" info "$out/sample-copy.dxf"
