#!/usr/bin/env bash
# Builds Release with the benchmarks, generates a code page 932 corpus and
# reports, in one run:
#   - MiB/s of the engine in memory (Google Benchmark, per mode, all options on),
#   - MiB/s of a whole conversion process (the engine's own driver, and
#     korimbe-cli convert when it is built) beside `cat FILE > OUT`,
#   - peak resident memory of those processes for a 64 MiB and a 512 MiB file,
#     and for the 64 MiB file as one line.
#   - 1,000 files of 200 KiB through the window's Create and korimbe-cli's
#     default thread count beside korimbe-cli -j P (bench/rows.sh).
# Each timing is the best of KORIMBE_BENCH_RUNS runs (default 5), with the
# commands interleaved so that they share the machine's conditions.
#
# Usage: bench/run.sh [--quick]   (--quick: 16 MiB and no 512 MiB memory check)
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"

quick=0
[ "${1:-}" = "--quick" ] && quick=1
runs=${KORIMBE_BENCH_RUNS:-5}
build=${KORIMBE_BENCH_BUILD:-$KORIMBE_ROOT/build-bench}
work=${KORIMBE_BENCH_WORK:-$build/work}

# /usr/bin/time reports peak memory; only the benchmark needs it.
ensure_packages "${BUILD_PACKAGES[@]}" libbenchmark-dev time
configure_and_build "$build" -DCMAKE_BUILD_TYPE=Release -DKORIMBE_BENCH=ON -DKORIMBE_TESTS=OFF

bin=$build/bin
cli=$bin/korimbe-cli
[ -x "$cli" ] || cli=""

mkdir -p "$work/settings" "$work/out"
small_mib=64
[ $quick = 1 ] && small_mib=16
small=$work/corpus-$small_mib.txt
large=$work/corpus-512.txt
[ -f "$small" ] || "$bin/korimbe-corpus" "$small_mib" "$small"
[ $quick = 1 ] || [ -f "$large" ] || "$bin/korimbe-corpus" 512 "$large"
# The same text as one line (line ends and any 0x1A taken out): memory must
# not grow with the line.
line=$work/line-$small_mib.txt
[ -f "$line" ] || tr -d '\r\n\032' <"$small" >"$line"

# Settings "bench1".."bench4": every option on, modes 1 to 4; "bench1off":
# mode 1 with every option off.
write_record() {  # name mode flag
  local name=$1 mode=$2 f=$3
  printf 'START\r\n//name\r\n%s\r\n' "$name"
  local v
  for v in "$mode" 1 0 "$f" "$f" "$f" "$f" "$f" "$f" 0 Serif normal 12 000000 FFFFFF 1 10 10 10 10 \
           1.5 em 0 pt; do
    printf '//value\r\n%s\r\n' "$v"
  done
  printf 'END\r\n'
}
{
  for m in 1 2 3 4; do write_record "bench$m" "$m" 1; done
  write_record bench1off 1 0
} >"$work/settings/korim2.ini"
printf 'bench1\r\nbench2\r\nbench3\r\nbench4\r\nbench1off\r\n' >"$work/settings/korim1.ini"

now() { date +%s%N; }

# best_of VAR COMMAND...: the shortest wall time of the command in seconds.
declare -A best
time_once() {  # key command...
  local key=$1; shift
  local start end
  sync
  start=$(now)
  "$@"
  end=$(now)
  local t=$(( end - start ))
  if [ -z "${best[$key]:-}" ] || [ "$t" -lt "${best[$key]}" ]; then best[$key]=$t; fi
}

engine() { "$bin/korimbe-bench-convert" "$work/settings" "$1" "$work/out" "$2"; }
cli_convert() { "$cli" convert --settings-dir "$work/settings" -s "$1" -o "$work/out" -q "$2"; }
copy() { cat "$1" >"$work/out/cat.out"; }

size=$(stat -c %s "$small")
mib() { awk -v b="$size" -v ns="$1" 'BEGIN { printf "%8.1f", b / 1048576 / (ns / 1e9) }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%5.2f", a / b }'; }

cat "$small" >/dev/null  # into the page cache
configs=(bench1 bench2 bench3 bench4 bench1off)
for ((r = 0; r < runs; r++)); do
  time_once cat copy "$small"
  for c in "${configs[@]}"; do
    time_once "engine-$c" engine "$c" "$small"
    [ -n "$cli" ] && time_once "cli-$c" cli_convert "$c" "$small"
  done
done

echo
echo "Corpus: $small ($(awk -v b="$size" 'BEGIN { printf "%.1f", b / 1048576 }') MiB), best of $runs runs"
printf '%-28s %10s %8s\n' "command" "MiB/s" "x cat"
printf '%-28s %10s %8s\n' "cat FILE > OUT" "$(mib "${best[cat]}")" "1.00"
for c in "${configs[@]}"; do
  printf '%-28s %10s %8s\n' "engine run, $c" "$(mib "${best[engine-$c]}")" "$(ratio "${best[engine-$c]}" "${best[cat]}")"
  if [ -n "$cli" ]; then
    printf '%-28s %10s %8s\n' "korimbe-cli convert, $c" "$(mib "${best[cli-$c]}")" "$(ratio "${best[cli-$c]}" "${best[cat]}")"
  fi
done
[ -n "$cli" ] || echo "(korimbe-cli is not built in this tree; only the engine's driver was timed)"

peak() {  # file command-prefix...: peak RSS in KiB
  local file=$1; shift
  /usr/bin/time -v "$@" "$file" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }'
}
echo
echo "Peak resident memory, mode 1, all options on (KiB):"
files=("$small" "$line")
[ $quick = 1 ] || files+=("$large")
for f in "${files[@]}"; do
  line="  $(basename "$f"): engine run $(peak "$f" "$bin/korimbe-bench-convert" "$work/settings" bench1 "$work/out")"
  [ -n "$cli" ] && line+=", korimbe-cli $(peak "$f" "$cli" convert --settings-dir "$work/settings" -s bench1 -o "$work/out" -q)"
  line+=", cat $(peak "$f" cat)"
  echo "$line"
done
rm -f "$work/out"/*

echo
echo "Engine in memory (32 MiB corpus, 64 KiB blocks):"
"$bin/korimbe-bench-engine" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_filter='Assemble' 2>/dev/null | awk '/_median/ { sub(/_median/, "", $1); print "  " $0 }'

if [ -n "$cli" ] && [ -x "$bin/korimbe-bench-window" ]; then
  echo
  KORIMBE_BENCH_BUILT=1 KORIMBE_BENCH_BUILD="$build" KORIMBE_BENCH_WORK="$work" KORIMBE_BENCH_RUNS="$runs" \
    "$KORIMBE_ROOT/bench/rows.sh"
fi
