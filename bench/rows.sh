#!/usr/bin/env bash
# Many small files: 1,000 files of 200 KiB, mode 1, every option on, made by
# the window's 作成 (driven offscreen by korimbe-bench-window; only the Create
# is timed) and by korimbe-cli convert with its default thread count (the
# whole process), each beside korimbe-cli -j P, P being the processors this
# process may run on, and -j 1. The median of KORIMBE_BENCH_RUNS runs
# (default 5), the commands interleaved so that they share the machine's
# conditions. bench/run.sh runs it; it runs on its own too.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"

runs=${KORIMBE_BENCH_RUNS:-5}
build=${KORIMBE_BENCH_BUILD:-$KORIMBE_ROOT/build-bench}
work=${KORIMBE_BENCH_WORK:-$build/work}
if [ "${KORIMBE_BENCH_BUILT:-0}" != 1 ]; then
  ensure_packages "${BUILD_PACKAGES[@]}" libbenchmark-dev
  configure_and_build "$build" -DCMAKE_BUILD_TYPE=Release -DKORIMBE_BENCH=ON -DKORIMBE_TESTS=OFF
fi
bin=$build/bin
cli=$bin/korimbe-cli
window=$bin/korimbe-bench-window

count=1000
size=204800
rows=$work/rows
out=$work/rows-out
settings=$work/rows-settings
if [ ! -f "$rows/f$(printf %04d $((count - 1))).txt" ]; then
  rm -rf "$rows"
  mkdir -p "$rows"
  "$bin/korimbe-corpus" $(((count * size + 1048575) / 1048576)) "$work/rows-corpus.txt"
  head -c $((count * size)) "$work/rows-corpus.txt" |
    split -b $size -d -a 4 --additional-suffix=.txt - "$rows/f"
  rm "$work/rows-corpus.txt"
fi
mkdir -p "$settings" "$out"
cp "$bin/korim1.ini" "$bin/korim2.ini" "$settings/"
"$cli" --settings-dir "$settings" settings set rows mode=1 escapeQuote=1 escapeAmp=1 escapeLt=1 \
  escapeGt=1 linkUrls=1 widenKana=1 >/dev/null
files=("$rows"/f*.txt)
processors=$(nproc)  # the affinity mask, as the programs count

now() { date +%s%N; }
declare -A times  # key -> milliseconds of each run, space separated
record() { times[$1]="${times[$1]:-} $2"; }
fresh() { rm -rf "$out"; mkdir -p "$out"; sync; }

time_cli() {  # key cli-options...
  local key=$1; shift
  fresh
  local start end
  start=$(now)
  "$cli" convert --settings-dir "$settings" -s rows -o "$out" -q "$@" "${files[@]}"
  end=$(now)
  record "$key" "$(awk -v ns=$((end - start)) 'BEGIN { printf "%.1f", ns / 1e6 }')"
}
time_window() {  # key window-options...
  local key=$1; shift
  fresh
  record "$key" "$("$window" "$@" "$settings" rows "$out" "${files[@]}")"
}

for ((r = 0; r < runs; r++)); do
  time_cli cli-p -j "$processors"
  time_cli cli-default
  time_window window-default
  time_cli cli-1 -j 1
  time_window window-1 -j 1
done
rm -rf "$out"

median() {  # key
  # shellcheck disable=SC2086
  printf '%s\n' ${times[$1]} | sort -g | awk '{ v[NR] = $1 } END { printf "%.1f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
peer=$(median cli-p)
line() {  # label key
  local m
  m=$(median "$2")
  printf '%-36s %9s %10s\n' "$1" "$m" "$(awk -v a="$m" -v b="$peer" 'BEGIN { printf "%.2f", a / b }')"
}
echo "$count files of $((size / 1024)) KiB, mode 1, every option on, median of $runs runs, P = $processors:"
printf '%-36s %9s %10s\n' "command" "ms" "x (-j $processors)"
line "korimbe-cli convert -j $processors" cli-p
line "korimbe-cli convert (default -j)" cli-default
line "window Create (default -j)" window-default
line "korimbe-cli convert -j 1" cli-1
line "window Create -j 1" window-1
