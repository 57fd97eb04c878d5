#!/usr/bin/env bash
# Font check: two shape fonts in a font folder on the search path (the kind
# is in bytes 11 to 15 of each file), a drawing with a text style naming a
# font that is missing, and "ztjc" replacing it in the style.
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
mkdir -p "$out/root/C/Support" "$out/root/C/Fonts"
printf 'ZAPI-FONT: shape 1.0\r\n\032' >"$out/root/C/Fonts/TXT.SHX"
printf 'ZAPI-FONT: bigfont 1.0\r\n\032' >"$out/root/C/Fonts/HZTXT.SHX"
# A drawing as another program writes it: one text style, txt with hzfs.
printf '%s\n' 0 SECTION 2 HEADER 9 '$ACADVER' 1 AC1024 0 ENDSEC \
    0 SECTION 2 TABLES 0 TABLE 2 STYLE 70 1 \
    0 STYLE 2 说明 70 0 40 0.0 41 0.7 50 0.0 71 0 42 3.5 3 txt.shx 4 hzfs.shx \
    0 ENDTAB 0 ENDSEC 0 SECTION 2 ENTITIES 0 ENDSEC 0 EOF >"$out/fonts-in.dxf"
cd "$out"
"$bin/zapi-host" --product 1 --root "$out/root" --registry "$out/registry.reg" \
    --search 'C:\Support' --search 'C:\Fonts' "$here/demo-fonts.zs"
echo
# The style's fonts in the saved drawing (groups 3 and 4 of its record).
awk '{ sub(/\r$/, "") } prev == "  2" && $0 == "说明" { want = 1 } want && prev == "  3" { printf "font %s, ", $0 }
     want && prev == "  4" { print "big font " $0; exit } { prev = $0 }' "$out/demo-fonts.dxf"
