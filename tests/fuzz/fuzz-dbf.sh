#!/usr/bin/env bash
# Fuzzes the dBASE table reader and writer with libFuzzer for a while
# (default 180 s):
#   tests/fuzz/fuzz-dbf.sh [seconds] [extra libFuzzer options...]
# Builds with clang into build-fuzz/dbf/ (address sanitizer and the fuzzer's
# coverage on the dBASE and Windows stand-ins), seeds the corpus with a few
# well-formed tables and the inputs the tests keep, and copies any input that
# crashes into tests/platform/dbf/crashers/ for the regression test.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-180}
shift || true
out=build-fuzz/dbf
mkdir -p "$out/obj" "$out/corpus" "$out/artifacts"
pkgs="fontconfig cairo cairo-ft"
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer -I. $(pkg-config --cflags $pkgs))
srcs=(platform/win/*.cpp platform/dbf/*.cpp)
objs=()
for s in "${srcs[@]}"; do
    objs+=("$out/obj/$(echo "$s" | tr '/' '_').o")
done
# (the list is made first: the loop below runs in the pipeline's subshell)
for s in "${srcs[@]}"; do
    o="$out/obj/$(echo "$s" | tr '/' '_').o"
    if [ ! -f "$o" ] || [ "$s" -nt "$o" ] || [ -n "$(find platform/win platform/dbf -name '*.h' -newer "$o" | head -1)" ]; then
        echo "$s $o"
    fi
done | xargs -r -P "$(nproc)" -n 2 sh -c 'clang++ '"${flags[*]}"' -c "$0" -o "$1"'
clang++ "${flags[@]}" -fsanitize=fuzzer tests/fuzz/dbf_fuzz.cpp "${objs[@]}" $(pkg-config --libs $pkgs) -o "$out/dbf_fuzz"

# Seeds: small well-formed tables (character, wide character, numeric, date
# and logical fields; live, deleted and blank records) and the kept inputs.
python3 - "$out/corpus" <<'PY'
import os, struct, sys
def table(fields, rows, deleted=(), end=True):
    hl = 32 + 32 * len(fields) + 1
    rl = 1 + sum(f[2] for f in fields)
    h = struct.pack('<B3BIHH20x', 3, 124, 1, 15, len(rows), hl, rl)
    for name, t, w, d in fields:
        lo, hi = (w & 0xFF, w >> 8) if t == 'C' else (w, d)
        h += struct.pack('<11sc4xBB14x', name.encode(), t.encode(), lo, hi)
    h += b'\r'
    for i, r in enumerate(rows):
        h += b'*' if i in deleted else b' '
        for (name, t, w, d), v in zip(fields, r):
            v = v.encode('gbk')
            h += v.rjust(w) if t in 'NF' else v.ljust(w)
    return h + (b'\x1a' if end else b'')
seeds = {
    'plain.dbf': table([('NAME', 'C', 8, 0), ('QTY', 'N', 8, 2)], [('a', '12.50'), ('墙线', '-1'), ('', '')], {1}),
    'wide.dbf': table([('CONTENT', 'C', 300, 0), ('F', 'F', 6, 1)], [('x' * 300, '2.5')]),
    'types.dbf': table([('DAY', 'D', 8, 0), ('OK', 'L', 1, 0), ('N1', 'N', 1, 0)], [('20240115', 'T', '1'), ('', '?', '')]),
    'empty.dbf': table([('A', 'C', 1, 0)], []),
    'noend.dbf': table([('A', 'C', 2, 0)], [('ab',)], end=False),
}
for name, data in seeds.items():
    with open(os.path.join(sys.argv[1], name), 'wb') as f:
        f.write(data)
PY
cp -n tests/platform/dbf/crashers/* "$out/corpus/" 2>/dev/null || true

status=0
"$out/dbf_fuzz" "$out/corpus" -max_total_time="$seconds" -max_len=4096 -timeout=20 -rss_limit_mb=4096 \
    -artifact_prefix="$out/artifacts/" -print_final_stats=1 "$@" || status=$?
for a in "$out"/artifacts/*; do
    [ -f "$a" ] || continue
    name=$(basename "$a")
    cp "$a" "tests/platform/dbf/crashers/$name"
    echo "kept $name"
done
exit $status
