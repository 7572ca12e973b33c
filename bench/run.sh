#!/usr/bin/env bash
# Builds Release with the benchmarks and measures, in one run, each speed
# target beside the figures it is judged against:
#   1. one large file (512 MiB, mode 1, every option on): korimbe-cli convert
#      beside `cat FILE > OUT`, and its peak resident memory;
#   2. 1,000 files of 200 KiB: the default korimbe-cli convert beside -j N,
#      N the processor count;
#   3. CPU per byte: the engine in memory on one thread, every option on and
#      every option off, and the large file on one processor (taskset -c 0)
#      beside cat on one processor;
#   4. one line of 256 MiB beside the same bytes with their line breaks.
# Files live on tmpfs (/dev/shm) unless KORIMBE_BENCH_WORK names a folder.
# Every timing is the median of KORIMBE_BENCH_RUNS paired runs (default 5): in
# each run the commands of a target run one after the other, and a ratio is
# taken within the run, so that they share the machine's conditions.
# Then the window's Create and korimbe-cli's default beside -j P for the
# 1,000 files (bench/rows.sh).
#
# Usage: bench/run.sh [--quick]   (--quick: 64 MiB, 100 files, a 32 MiB line)
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"

quick=0
[ "${1:-}" = "--quick" ] && quick=1
runs=${KORIMBE_BENCH_RUNS:-5}
build=${KORIMBE_BENCH_BUILD:-$KORIMBE_ROOT/build-bench}

# /usr/bin/time reports peak memory, taskset pins to one processor.
ensure_packages "${BUILD_PACKAGES[@]}" libbenchmark-dev time util-linux
configure_and_build "$build" -DCMAKE_BUILD_TYPE=Release -DKORIMBE_BENCH=ON -DKORIMBE_TESTS=OFF

bin=$build/bin
cli=$bin/korimbe-cli
processors=$(nproc)

if [ -n "${KORIMBE_BENCH_WORK:-}" ]; then
  work=$KORIMBE_BENCH_WORK
elif [ -d /dev/shm ] && [ -w /dev/shm ]; then
  work=$(mktemp -d /dev/shm/korimbe-bench.XXXXXX)
  trap 'rm -rf "$work"' EXIT  # about 3 GiB of memory while it runs
else
  work=$build/work
fi
mkdir -p "$work/settings" "$work/out" "$work/one" "$work/many"

large_mib=512 files=1000 line_mib=256
[ $quick = 1 ] && large_mib=64 files=100 line_mib=32
large=$work/corpus-$large_mib.txt
lines=$work/lines-$line_mib.txt
line=$work/line-$line_mib.txt
[ -f "$large" ] || "$bin/korimbe-corpus" "$large_mib" "$large"
# The line: the same text without its line ends (and any 0x1A).
[ -f "$lines" ] || head -c $((line_mib * 1048576)) "$large" >"$lines"
[ -f "$line" ] || tr -d '\r\n\032' <"$lines" >"$line"
if [ ! -f "$work/many/f$((files - 1)).txt" ]; then
  "$bin/korimbe-corpus" $(((files * 200 + 1023) / 1024)) "$work/many.txt" 2
  (cd "$work/many" && split -b 204800 -a 4 -d "$work/many.txt" part && n=0 &&
    for f in part*; do [ $n -lt "$files" ] && mv "$f" "f$n.txt" || rm "$f"; n=$((n + 1)); done)
  rm -f "$work/many.txt"
fi
many=()
for ((i = 0; i < files; i++)); do many+=("$work/many/f$i.txt"); done

# Settings "bench1": mode 1, every option on; "bench1off": every option off.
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
  write_record bench1 1 1
  write_record bench1off 1 0
} >"$work/settings/korim2.ini"
printf 'bench1\r\nbench1off\r\n' >"$work/settings/korim1.ini"

convert() { "$cli" convert --settings-dir "$work/settings" -s bench1 -o "$work/out" -q "$@"; }
copy() { cat "$1" >"$work/out/cat.out"; }
one_processor() { taskset -c 0 "$@"; }

now() { date +%s%N; }
declare -A times  # key -> nanoseconds of each run, space separated
time_once() {  # key command...
  local key=$1; shift
  local start end
  start=$(now)
  "$@"
  end=$(now)
  times[$key]+="$((end - start)) "
}
median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ms() { echo "${times[$1]}" | median | awk '{ printf "%.0f ms", $1 / 1e6 }'; }
# The median over the runs of key's time divided by peer's in the same run.
ratio() {
  paste -d' ' <(echo "${times[$1]}" | tr ' ' '\n' | grep .) <(echo "${times[$2]}" | tr ' ' '\n' | grep .) |
    awk '{ print $1 / $2 }' | median | awk '{ printf "%.2f", $1 }'
}

echo "Load before the runs: $(cut -d' ' -f1-3 /proc/loadavg) ($processors processors)"
cat "$large" "$lines" "$line" "${many[@]}" >/dev/null
for ((r = 0; r < runs; r++)); do
  time_once cat copy "$large"
  time_once large convert "$large"
  # A folder of their own: replacing a page written on one processor costs
  # a later run on every processor far more than one written on many.
  time_once cat1 one_processor bash -c 'cat "$1" >"$2"' - "$large" "$work/one/cat.out"
  time_once large1 one_processor "$cli" convert --settings-dir "$work/settings" -s bench1 -o "$work/one" -q "$large"
  time_once lines convert "$lines"
  time_once line convert "$line"
  time_once many convert "${many[@]}"
  time_once manyj convert -j "$processors" "${many[@]}"
done
peak() {  # file: peak resident memory of korimbe-cli in MiB
  /usr/bin/time -v "$cli" convert --settings-dir "$work/settings" -s bench1 -o "$work/out" -q "$1" 2>&1 >/dev/null |
    awk -F: '/Maximum resident set size/ { printf "%.1f MiB", $2 / 1024 }'
}
large_peak=$(peak "$large")
line_peak=$(peak "$line")
echo "Load after the runs: $(cut -d' ' -f1-3 /proc/loadavg)"

engine=$("$bin/korimbe-bench-engine" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_filter='^Assemble/mode1_all_(on|off)$' --benchmark_format=csv 2>/dev/null |
  awk -F, '/_median/ { printf "%s %.0f\n", ($1 ~ /all_on/ ? "on" : "off"), $6 / 1048576 }')
engine_on=$(awk '$1 == "on" { print $2 }' <<<"$engine")
engine_off=$(awk '$1 == "off" { print $2 }' <<<"$engine")

rm -f "$work/out"/* "$work/one"/*
size_mib=$(awk -v b="$(stat -c %s "$large")" 'BEGIN { printf "%.0f", b / 1048576 }')
echo
echo "korimbe-cli convert, mode 1, every option on; median of $runs paired runs on $(df --output=fstype "$work" | tail -1)"
printf '%-44s %-22s %-30s %s\n' "target" "figure" "beside" "goal"
printf '%-44s %-22s %-30s %s\n' "1. one $size_mib MiB file" "$(ratio large cat) x cat ($(ms large))" \
  "cat FILE > OUT: $(ms cat)" "<= 1.2 x cat"
printf '%-44s %-22s %-30s %s\n' "   peak memory" "$large_peak" "one $line_mib MiB line: $line_peak" "<= 48 MiB"
printf '%-44s %-22s %-30s %s\n' "2. $files files of 200 KiB, default" "$(ms many)" \
  "-j $processors: $(ms manyj) ($(ratio many manyj) x)" "<= 1.3 x -j $processors"
printf '%-44s %-22s %-30s %s\n' "3. engine in memory, one thread, all on" "${engine_on:-?} MiB/s" "" ">= 1024 MiB/s"
printf '%-44s %-22s %-30s %s\n' "   engine in memory, one thread, all off" "${engine_off:-?} MiB/s" "" ">= 4096 MiB/s"
printf '%-44s %-22s %-30s %s\n' "   one $size_mib MiB file, one processor" "$(ratio large1 cat1) x cat ($(ms large1))" \
  "cat on one processor: $(ms cat1)" "<= 2 x cat"
printf '%-44s %-22s %-30s %s\n' "4. one line of $line_mib MiB" "$(ratio line lines) x ($(ms line))" \
  "with its line breaks: $(ms lines)" "<= 1.5 x"

if [ -n "$cli" ] && [ -x "$bin/korimbe-bench-window" ]; then
  echo
  KORIMBE_BENCH_BUILT=1 KORIMBE_BENCH_BUILD="$build" KORIMBE_BENCH_WORK="$work" KORIMBE_BENCH_RUNS="$runs" \
    "$KORIMBE_ROOT/bench/rows.sh"
fi
