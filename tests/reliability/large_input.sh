#!/usr/bin/env bash
# Peak resident memory of korimbe-cli convert on very large inputs, run by
# hand (not a test), every option on in mode 1: a 64 MiB and a 1 GiB source
# of ordinary lines, one 1 GiB line of the same text (its line ends taken
# out, so its addresses keep their normal length), and 4 GiB of zeros (one
# line without end, from a sparse file). Memory must stay flat: each peak
# below LIMIT_MIB (default 64), or the script fails.
#
# Usage: tests/reliability/large_input.sh   (needs about 5 GiB of disk)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/common.sh"

limit_mib=${LIMIT_MIB:-64}
ensure_packages "${BUILD_PACKAGES[@]}" libbenchmark-dev time
build=${KORIMBE_BENCH_BUILD:-$KORIMBE_ROOT/build-bench}
configure_and_build "$build" -DCMAKE_BUILD_TYPE=Release -DKORIMBE_BENCH=ON -DKORIMBE_TESTS=OFF >/dev/null
bin=$build/bin
work=$build/large
mkdir -p "$work/settings" "$work/out"

{
  printf 'START\r\n//name\r\nlarge\r\n'
  for v in 1 1 0 1 1 1 1 1 1 0 Serif normal 12 000000 FFFFFF 1 10 10 10 10 1.5 em 0 pt; do
    printf '//value\r\n%s\r\n' "$v"
  done
  printf 'END\r\n'
} >"$work/settings/korim2.ini"
printf 'large\r\n' >"$work/settings/korim1.ini"

[ -f "$work/lines-64.txt" ] || "$bin/korimbe-corpus" 64 "$work/lines-64.txt"
[ -f "$work/lines-1024.txt" ] || "$bin/korimbe-corpus" 1024 "$work/lines-1024.txt"
# One line: the ordinary text with its line ends (and any 0x1A) taken out.
if [ ! -f "$work/line-1024.txt" ]; then
  tr -d '\r\n\032' <"$work/lines-1024.txt" >"$work/line-1024.txt"
fi

convert() {  # name source
  /usr/bin/time -v -o "$work/$1.time" \
    "$bin/korimbe-cli" convert --settings-dir "$work/settings" -s large -o "$work/out" -q "$2"
}
[ -f "$work/zeros-4096.txt" ] || truncate -s 4G "$work/zeros-4096.txt"


status=0
printf '%-16s %10s %10s %14s\n' source MiB seconds "peak RSS MiB"
for name in lines-64 lines-1024 line-1024 zeros-4096; do
  convert "$name" "$work/$name.txt"
  mib=$(($(stat -L -c %s "$work/$name.txt") / 1048576))
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/$name.time")
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/$name.time")
  printf '%-16s %10d %10s %14d\n' "$name" "$mib" "$wall" $((rss / 1024))
  [ $((rss / 1024)) -lt "$limit_mib" ] || { echo "  peak above $limit_mib MiB" >&2; status=1; }
  rm -f "$work/out"/*
done
exit $status
