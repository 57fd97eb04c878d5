#!/usr/bin/env bash
# Fuzzes the drawing file reader with libFuzzer for a while (default 180 s):
#   tests/fuzz/run-fuzz.sh [seconds] [extra libFuzzer options...]
# Builds the host stand-in with clang into build-fuzz/ (address sanitizer and
# the fuzzer's coverage), seeds the corpus with the outside fixtures, the
# structural cases of the reader's table test (tests/fuzz/dxf_seeds.cpp) and
# the inputs kept in tests/platform/host/dxf_crashers/, and copies any input
# that crashes there, where the regression test reads it.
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
cmake --build "$out" --target zhost -j "$(nproc)"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address -fno-omit-frame-pointer -I. tests/fuzz/dxf_fuzz.cpp \
    -L"$out/bin" -lzhost -lzwin -Wl,-rpath,"$PWD/$out/bin" -o "$out/dxf_fuzz"

mkdir -p "$out/corpus" "$out/artifacts"
if [ -d ../shared/fixtures/dxf ]; then
    cp -n ../shared/fixtures/dxf/*.dxf ../shared/fixtures/dxf/*.DXF "$out/corpus/" 2>/dev/null || true
fi
cp -n tests/platform/host/dxf_crashers/* "$out/corpus/" 2>/dev/null || true
# The structural cases of the reader's table test, one seed each.
clang++ -std=c++20 -O1 -I. tests/fuzz/dxf_seeds.cpp -o "$out/dxf_seeds"
"$out/dxf_seeds" "$out/corpus"

status=0
ASAN_OPTIONS=detect_leaks=1 "$out/dxf_fuzz" "$out/corpus" -max_total_time="$seconds" -max_len=65536 \
    -timeout=20 -rss_limit_mb=4096 -artifact_prefix="$out/artifacts/" -print_final_stats=1 "$@" || status=$?
for a in "$out"/artifacts/*; do
    [ -f "$a" ] || continue
    name=$(basename "$a")
    cp "$a" "tests/platform/host/dxf_crashers/$name"
    echo "kept $name in tests/platform/host/dxf_crashers/"
done
exit $status
