#!/usr/bin/env bash
# Support-file tools: the unit conversion "dwhs" over a UnitItem.DBF on the
# support path, and the dictionary viewer "zdjc" refusing to delete an
# entry the host needs and deleting one of the drawing's own.
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
mkdir -p "$out/root/C/Support"
printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' \
    长度 米 m 1000 "" 毫米 mm 1 -3 \
    温度 摄氏度 ℃ 1.8 "" 华氏度 °F "" "" |
    "$here/write-dbf.py" "$out/root/C/Support/UnitItem.DBF" \
        Item:C:20,Unit1:C:20,Explain1:C:20,Param1:C:20,Kexuenum1:C:5,Unit2:C:20,Explain2:C:20,Param2:C:20,Kexuenum2:C:5
cd "$out"
"$bin/zapi-host" --product 16 --root "$out/root" --registry "$out/registry.reg" --search 'C:\Support' \
    "$here/demo-units.zs"
echo
tr -d '\r' <"$out/demo-units.dxf" >"$out/demo-units.txt"
for name in ACAD_GROUP ACAD_PLOTSETTINGS; do
    if grep -qx "$name" "$out/demo-units.txt"; then echo "the saved drawing keeps $name"; else echo "$name is gone from the saved drawing"; fi
done
