#!/usr/bin/env bash
# Fuzzes the drawing and slide library container (.dwb/.slb) with libFuzzer
# for a while (default 180 s):
#   tests/fuzz/fuzz-storage.sh [seconds] [extra libFuzzer options...]
# Builds the kernel stand-in with clang into build-fuzz/ (address sanitizer
# and the fuzzer's coverage), seeds the corpus with a few libraries (names of
# valid and invalid UTF-8 among them), and copies any input that fails into
# tests/platform/kernel/storage_crashers/.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-180}
shift || true
out=build-fuzz
flags="-g -O1 -fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer"
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZAPI_BENCH=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address" >/dev/null
cmake --build "$out" --target zkernel -j 4
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address -fno-omit-frame-pointer -I. tests/fuzz/storage_fuzz.cpp \
    -L"$out/bin" -lzkernel -lzhost -lzmfc -lzwin -Wl,-rpath,"$PWD/$out/bin" -o "$out/storage_fuzz"

corpus="$out/storage-corpus"
mkdir -p "$corpus" "$out/storage-artifacts" tests/platform/kernel/storage_crashers
python3 - "$corpus" <<'PY'
import os, struct, sys
def lib(magic, members):
    b = magic + struct.pack('<HI', 1, len(members))
    for name, data in members:
        b += struct.pack('<H', len(name)) + name + struct.pack('<I', len(data)) + data
    return b
seeds = {
    'empty.dwb': lib(b'ZDWB', []),
    'two.dwb': lib(b'ZDWB', [(b'00000001', b'0\nSECTION\n'), ('阀门'.encode(), b'\x00\xff')]),
    'odd.slb': lib(b'ZSLB', [(b'\xc3\x28', b'x'), (b'\xff' * 200, b''), (b'\xfe', b'1'), (b'plain', b'p')]),
}
for name, data in seeds.items():
    with open(os.path.join(sys.argv[1], name), 'wb') as f:
        f.write(data)
PY
cp -n tests/platform/kernel/storage_crashers/* "$corpus/" 2>/dev/null || true

status=0
ASAN_OPTIONS=detect_leaks=1 "$out/storage_fuzz" "$corpus" -max_total_time="$seconds" -max_len=4096 \
    -timeout=20 -rss_limit_mb=4096 -artifact_prefix="$out/storage-artifacts/" -print_final_stats=1 "$@" || status=$?
for a in "$out"/storage-artifacts/*; do
    [ -f "$a" ] || continue
    name=$(basename "$a")
    cp "$a" "tests/platform/kernel/storage_crashers/$name"
    echo "kept $name in tests/platform/kernel/storage_crashers/"
done
exit $status
