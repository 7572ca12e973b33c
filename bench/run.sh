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
#   4. one line of 256 MiB beside the same bytes with their line breaks;
#   5. the same on a second corpus of short lines, denser in events
#      (korimbe-corpus --prose), https links on too: the large file on all
#      processors and on one beside cat, its UTF-8 form beside it, the engine
#      in memory;
#   6. many small files (10,000 of 4 KiB, 1,000 of 200 KiB, of the second
#      corpus): the default command beside korimbe-bench-floor, which only
#      reads each source, writes a staged page of 1.3 times its bytes and
#      renames it in list order, on all processors;
#   7. the sources' encodings: a 512 MiB ASCII file (the English and markup
#      lines of the corpus) read as Shift_JIS, and automatic input on the
#      second corpus in UTF-8, each beside cat;
#   8. start-up: an empty file and a 1 MiB file beside cat, in rounds of
#      their own (KORIMBE_BENCH_START_RUNS, default 21).
# Files live on tmpfs (/dev/shm) unless KORIMBE_BENCH_WORK names a folder;
# every timed command starts with nothing left to write (sync, untimed).
# Every timing is the median of KORIMBE_BENCH_RUNS paired runs (default 5): in
# each run the commands of a target run one after the other, and a ratio is
# taken within the run, so that they share the machine's conditions.
# Then the window's Create and korimbe-cli's default beside -j P for the
# 1,000 files (bench/rows.sh).
#
# Usage: bench/run.sh [--quick]   (--quick: 64 MiB, a tenth of the files, a 32 MiB line)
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
  trap 'rm -rf "$work"' EXIT  # about 7 GiB of memory while it runs
else
  work=$build/work
fi
mkdir -p "$work/settings" "$work/out" "$work/one" "$work/many"

large_mib=512 files=1000 line_mib=256 small_files=10000 medium_files=1000
[ $quick = 1 ] && large_mib=64 files=100 line_mib=32 small_files=1000 medium_files=100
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

# The second corpus, and its text in UTF-8.
prose=$work/prose-$large_mib.txt
prose_utf8=$work/prose-$large_mib-utf8.txt
[ -f "$prose" ] || "$bin/korimbe-corpus" --prose "$large_mib" "$prose"
[ -f "$prose_utf8" ] || iconv -f CP932 -t UTF-8 "$prose" >"$prose_utf8"
# ASCII text of large_mib MiB.
ascii=$work/ascii-$large_mib.txt
if [ ! -f "$ascii" ]; then
  LC_ALL=C grep -a -v -P '[\x80-\xFF]' "$large" >"$work/ascii.part" || true
  while [ "$(stat -c %s "$ascii" 2>/dev/null || echo 0)" -lt $((large_mib * 1048576)) ]; do
    cat "$work/ascii.part" >>"$ascii"
  done
  truncate -s $((large_mib * 1048576)) "$ascii"
  rm "$work/ascii.part"
fi
small_start=$work/start-empty.txt
one_mib=$work/start-1.txt
: >"$small_start"
[ -f "$one_mib" ] || head -c 1048576 "$prose" >"$one_mib"
split_prose() {  # name count bytes: the names of count files of the second corpus
  local folder=$work/$1 count=$2 size=$3
  if [ ! -f "$folder/f$(printf %05d $((count - 1))).txt" ]; then
    rm -rf "$folder" && mkdir -p "$folder"
    "$bin/korimbe-corpus" --prose $(((count * size + 1048575) / 1048576)) "$work/$1.txt" 3
    head -c $((count * size)) "$work/$1.txt" | split -b "$size" -d -a 5 --additional-suffix=.txt - "$folder/f"
    rm "$work/$1.txt"
  fi
  mkdir -p "$work/$1-page" "$work/$1-floor"
}
split_prose small "$small_files" 4096
split_prose medium "$medium_files" 204800
small=("$work"/small/f*.txt)
medium=("$work"/medium/f*.txt)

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
# "prose1": the same with https links; "prose8": that, UTF-8 in and out;
# "prose9": UTF-8 in, Shift_JIS out.
all_on=(mode=1 escapeQuote=1 escapeAmp=1 escapeLt=1 escapeGt=1 linkUrls=1 widenKana=1 linkHttps=1)
"$cli" --settings-dir "$work/settings" settings set prose1 "${all_on[@]}" >/dev/null
"$cli" --settings-dir "$work/settings" settings set prose8 "${all_on[@]}" inputEncoding=utf8 outputEncoding=utf8 >/dev/null
"$cli" --settings-dir "$work/settings" settings set prose9 "${all_on[@]}" inputEncoding=utf8 outputEncoding=sjis >/dev/null
"$cli" --settings-dir "$work/settings" settings set proseauto "${all_on[@]}" inputEncoding=auto outputEncoding=utf8 >/dev/null

with() { local setting=$1 out=$2; shift 2; "$cli" convert --settings-dir "$work/settings" -s "$setting" -o "$out" -q "$@"; }
convert() { with bench1 "$work/out" "$@"; }
copy() { cat "$1" >"$work/out/cat.out"; }
one_processor() { taskset -c 0 "$@"; }

now() { date +%s%N; }
# The pages of the second corpus and of the encodings' files are removed
# after each conversion (untimed), so that the work folder stays within a few
# GiB: those conversions write new pages.
drop() { rm -f "$work/out/$(basename "${1%.txt}").html" "$work/one/$(basename "${1%.txt}").html"; }
declare -A times  # key -> nanoseconds of each run, space separated
# What the commands before left to be written goes to the device first
# (untimed): on a disk, a command would otherwise pay for the writeback and
# the write throttling of the gigabytes written before it.
time_once() {  # key command...
  local key=$1; shift
  local start end
  sync
  start=$(now)
  "$@"
  end=$(now)
  times[$key]+="$((end - start)) "
}
median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ms() { echo "${times[$1]}" | median | awk '{ printf "%.0f ms", $1 / 1e6 }'; }
ms1() { echo "${times[$1]}" | median | awk '{ printf "%.1f ms", $1 / 1e6 }'; }
# The median over the runs of key's time divided by peer's in the same run.
ratio() {
  paste -d' ' <(echo "${times[$1]}" | tr ' ' '\n' | grep .) <(echo "${times[$2]}" | tr ' ' '\n' | grep .) |
    awk '{ print $1 / $2 }' | median | awk '{ printf "%.2f", $1 }'
}

echo "Load before the runs: $(cut -d' ' -f1-3 /proc/loadavg) ($processors processors)"
cat "$large" "$lines" "$line" "${many[@]}" "$prose" "$prose_utf8" "${small[@]}" "${medium[@]}" "$ascii" "$one_mib" \
  >/dev/null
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
  time_once pcat copy "$prose"
  time_once prose with prose1 "$work/out" "$prose"
  drop "$prose"
  time_once prose8 with prose8 "$work/out" "$prose_utf8"
  drop "$prose_utf8"
  time_once prose9 with prose9 "$work/out" "$prose_utf8"
  drop "$prose_utf8"
  time_once pcat1 one_processor bash -c 'cat "$1" >"$2"' - "$prose" "$work/one/cat.out"
  time_once prose1 one_processor "$cli" convert --settings-dir "$work/settings" -s prose1 -o "$work/one" -q "$prose"
  drop "$prose"
  time_once small_floor "$bin/korimbe-bench-floor" "$work/small-floor" "${small[@]}"
  time_once small with prose1 "$work/small-page" "${small[@]}"
  time_once medium_floor "$bin/korimbe-bench-floor" "$work/medium-floor" "${medium[@]}"
  time_once medium with prose1 "$work/medium-page" "${medium[@]}"
  time_once acat copy "$ascii"
  time_once ascii convert --input-encoding sjis "$ascii"
  drop "$ascii"
  time_once ucat copy "$prose_utf8"
  time_once auto with proseauto "$work/out" "$prose_utf8"
  drop "$prose_utf8"
done
for ((r = 0; r < ${KORIMBE_BENCH_START_RUNS:-21}; r++)); do
  time_once scat0 copy "$small_start"
  time_once start0 convert "$small_start"
  time_once scat1 copy "$one_mib"
  time_once start1 with prose1 "$work/out" "$one_mib"
done
peak() {  # file: peak resident memory of korimbe-cli in MiB
  /usr/bin/time -v "$cli" convert --settings-dir "$work/settings" -s bench1 -o "$work/out" -q "$1" 2>&1 >/dev/null |
    awk -F: '/Maximum resident set size/ { printf "%.1f MiB", $2 / 1024 }'
}
large_peak=$(peak "$large")
line_peak=$(peak "$line")
echo "Load after the runs: $(cut -d' ' -f1-3 /proc/loadavg)"

# name MiB/s, one a line, the median of three repetitions
engine=$("$bin/korimbe-bench-engine" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_filter='^(Assemble|Prose)/mode1_all_(on|off)$|^Prose/utf8_mode1_all_on$' --benchmark_format=csv 2>/dev/null |
  awk -F, '/_median/ { gsub(/"|_median/, "", $1); printf "%s %.0f\n", $1, $6 / 1048576 }')
engine_of() { awk -v name="$1" '$1 == name { print $2 }' <<<"$engine"; }
engine_on=$(engine_of Assemble/mode1_all_on)
engine_off=$(engine_of Assemble/mode1_all_off)

rm -f "$work/out"/* "$work/one"/*
rm -rf "$work"/{small,medium}-{page,floor}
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

echo
echo "The second corpus (short lines, half-width katakana, http and https addresses), every option on, https links on"
printf '%-44s %-22s %-30s %s\n' "target" "figure" "beside" "goal"
printf '%-44s %-22s %-30s %s\n' "5. one $size_mib MiB file" "$(ratio prose pcat) x cat ($(ms prose))" \
  "cat FILE > OUT: $(ms pcat)" "<= 1.2 x cat"
printf '%-44s %-22s %-30s %s\n' "   one $size_mib MiB file, one processor" "$(ratio prose1 pcat1) x cat ($(ms prose1))" \
  "cat on one processor: $(ms pcat1)" "<= 2 x cat"
printf '%-44s %-22s %-30s %s\n' "   the same text in UTF-8, UTF-8 page" "$(ratio prose8 prose) x ($(ms prose8))" \
  "the code page 932 file" "<= 1.3 x"
printf '%-44s %-22s %-30s %s\n' "   the same text in UTF-8, Shift_JIS page" "$(ratio prose9 prose) x ($(ms prose9))" \
  "the code page 932 file" "<= 1.3 x"
printf '%-44s %-22s %-30s %s\n' "   engine in memory, one thread, all on" "$(engine_of Prose/mode1_all_on) MiB/s" "" ">= 1024 MiB/s"
printf '%-44s %-22s %-30s %s\n' "   engine in memory, one thread, all off" "$(engine_of Prose/mode1_all_off) MiB/s" "" ">= 4096 MiB/s"
printf '%-44s %-22s %-30s %s\n' "   engine, the text in UTF-8, all on" "$(engine_of Prose/utf8_mode1_all_on) MiB/s" \
  "(MiB of the code page 932 text)" ">= 1 / 1.3 of all on"
printf '%-44s %-22s %-30s %s\n' "6. $small_files files of 4 KiB, default" "$(ratio small small_floor) x floor ($(ms small))" \
  "korimbe-bench-floor: $(ms small_floor)" "<= 1.5 x floor"
printf '%-44s %-22s %-30s %s\n' "   $medium_files files of 200 KiB, default" "$(ratio medium medium_floor) x floor ($(ms medium))" \
  "korimbe-bench-floor: $(ms medium_floor)" "<= 1.5 x floor"
printf '%-44s %-22s %-30s %s\n' "7. $size_mib MiB of ASCII read as Shift_JIS" "$(ratio ascii acat) x cat ($(ms ascii))" \
  "cat FILE > OUT: $(ms acat)" "<= 1.25 x cat"
printf '%-44s %-22s %-30s %s\n' "   the second corpus in UTF-8, automatic" "$(ratio auto ucat) x cat ($(ms auto))" \
  "cat FILE > OUT: $(ms ucat)" "<= 1.4 x cat"
# A difference of the medians, in milliseconds.
over() { awk -v a="$(echo "${times[$1]}" | median)" -v b="$(echo "${times[$2]}" | median)" 'BEGIN { printf "%.1f ms", (a - b) / 1e6 }'; }
printf '%-44s %-22s %-30s %s\n' "8. an empty file" "$(over start0 scat0) over cat" \
  "cat: $(ms1 scat0), $(ms1 start0) in all" "<= 3 ms over cat"
printf '%-44s %-22s %-30s %s\n' "   a 1 MiB file" "$(ratio start1 scat1) x cat ($(ms1 start1))" "cat: $(ms1 scat1)" "<= 1.5 x cat"

if [ -n "$cli" ] && [ -x "$bin/korimbe-bench-window" ]; then
  echo
  KORIMBE_BENCH_BUILT=1 KORIMBE_BENCH_BUILD="$build" KORIMBE_BENCH_WORK="$work" KORIMBE_BENCH_RUNS="$runs" \
    "$KORIMBE_ROOT/bench/rows.sh"
fi
