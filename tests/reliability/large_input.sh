#!/usr/bin/env bash
# Peak resident memory of a whole conversion run on very large inputs, run by
# hand (not a test): a 64 MiB and a 1 GiB source of ordinary lines, and a
# single 256 MiB line without a line feed, each converted with every option
# on in mode 1. Memory must not grow with the file, only with the longest line.
#
# Usage: tests/reliability/large_input.sh   (needs about 4 GiB of disk)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/common.sh"

ensure_packages "${BUILD_PACKAGES[@]}" libbenchmark-dev time
build=${KORIMBE_BENCH_BUILD:-$KORIMBE_ROOT/build-bench}
configure_and_build "$build" -DCMAKE_BUILD_TYPE=Release -DKORIMBE_BENCH=ON -DKORIMBE_TESTS=OFF \
  -DKORIMBE_BUILD_UI=OFF >/dev/null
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
# (head ends the pipe early on purpose.)
if [ ! -f "$work/line-256.txt" ]; then
  { tr -d '\r\n\032' <"$work/lines-1024.txt" || true; } | head -c $((256 * 1024 * 1024)) >"$work/line-256.txt"
fi

printf '%-16s %10s %10s %14s\n' source MiB seconds "peak RSS MiB"
for name in lines-64 lines-1024 line-256; do
  src=$work/$name.txt
  /usr/bin/time -v -o "$work/$name.time" "$bin/korimbe-bench-convert" "$work/settings" large "$work/out" "$src"
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/$name.time")
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/$name.time")
  printf '%-16s %10d %10s %14d\n' "$name" $(($(stat -L -c %s "$src") / 1048576)) "$wall" $((rss / 1024))
  rm -f "$work/out/$name.txt.html"
done
