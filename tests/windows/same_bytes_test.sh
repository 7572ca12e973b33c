#!/usr/bin/env bash
# The Linux and the Windows command lines on the same sources, lists and
# settings: every page, every store file, what reaches standard output and
# every exit status must be the same bytes. The Windows program runs under
# Wine, in the prefix WINEPREFIX names.
#
#   tests/windows/same_bytes_test.sh LINUX_KORIMBE_CLI WINDOWS_KORIMBE_CLI_EXE
set -euo pipefail

[ $# = 2 ] || { echo "usage: $0 LINUX_KORIMBE_CLI WINDOWS_KORIMBE_CLI_EXE" >&2; exit 2; }
linux_cli=$(realpath "$1")
windows_cli=$(realpath "$2")
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One tree per program, the same files in each.
make_tree() {
  local dir=$1
  mkdir -p "$dir/src" "$dir/out" "$dir/settings"
  cp "$root"/data/korim1.ini "$root"/data/korim2.ini "$root"/data/korim3.ini "$dir/settings/"
  cp "$root"/samples/*.txt "$dir/src/"
  cp "$root/samples/memo.txt" "$dir/src/メモ.txt"
  # Half-width katakana with sound marks, addresses, what must be escaped,
  # a line that ends in CR alone, and text after an end-of-file byte.
  printf 'ｶﾞｷﾞｸﾞ ﾊﾟﾋﾟ ｱｲｳ\r\nhttp://example.jp/a?b=1&c=2 https://example.jp/s\r\n<a href="x">&amp;</a>\rCR\r\nend\x1Aafter\r\n' |
    iconv -f UTF-8 -t CP932 >"$dir/src/kana.txt"
  printf 'UTF-8 の本文 ｶﾀｶﾅ 髙橋 ①\nhttp://example.jp/ü <b>&</b>\n' >"$dir/src/utf8.txt"
  printf '\xEF\xBB\xBFmark first\n' >"$dir/src/bom.txt"
}
make_tree "$work/linux"
make_tree "$work/windows"

status=0
steps=0
# both STATUS ARGS...: runs each program with ARGS in its own tree; both
# must end with STATUS, and their standard outputs must agree.
both() {
  steps=$((steps + 1))
  local expected=$1 l w
  shift
  l=$(cd "$work/linux" && { "$linux_cli" "$@" >"out/stdout.$steps" 2>/dev/null; echo $?; })
  w=$(cd "$work/windows" && { wine "$windows_cli" "$@" >"out/stdout.$steps" 2>/dev/null; echo $?; })
  if [ "$l" != "$expected" ] || [ "$w" != "$expected" ]; then
    echo "FAIL: exit status $l on Linux, $w on Windows, not $expected: $*" >&2
    status=1
  fi
}

s=(--settings-dir settings)
# Settings of every mode, both encodings each way, links and widening.
both 0 settings set "${s[@]}" モード1 mode=1 textAlign=2 fontName=ＭＳ明朝 linkUrls=1
both 0 settings set "${s[@]}" モード2 mode=2 widenKana=1 linkUrls=1 linkHttps=1
both 0 settings set "${s[@]}" モード3 mode=3 escapeQuote=0 upperCaseExtension=1
both 0 settings set "${s[@]}" モード4 mode=4 extension=2 widenKana=1
both 0 settings set "${s[@]}" UTF8 mode=2 inputEncoding=utf8 outputEncoding=utf8 linkUrls=1 linkHttps=1
both 0 settings set "${s[@]}" 自動 mode=4 inputEncoding=auto outputEncoding=sjis declareCharset=1 widenKana=1
both 0 settings set "${s[@]}" 出力UTF8 mode=1 inputEncoding=sjis outputEncoding=utf8 textAlign=3
both 0 settings set "${s[@]}" 消す mode=3
both 0 settings delete "${s[@]}" 消す
both 0 settings list "${s[@]}"
both 0 settings show "${s[@]}" モード2

sources=(src/memo.txt src/tabi.txt src/uta.txt src/メモ.txt src/kana.txt src/utf8.txt src/bom.txt)
for name in コリンベDEFAULT モード1 モード2 モード3 モード4 UTF8 自動 出力UTF8; do
  (cd "$work/linux" && mkdir -p "out/$name")
  (cd "$work/windows" && mkdir -p "out/$name")
  both 0 convert "${s[@]}" -q -s "$name" -o "out/$name" "${sources[@]}"
done

# A failure in the middle of a list: the rows before it are written, the
# run stops; with --keep-going the rows after it are written too.
(cd "$work/linux" && mkdir -p out/stop out/going)
(cd "$work/windows" && mkdir -p out/stop out/going)
both 1 convert "${s[@]}" -q -s モード2 -o out/stop src/memo.txt src/missing.txt src/tabi.txt
both 1 convert "${s[@]}" -q --keep-going -s モード2 -o out/going src/memo.txt src/missing.txt src/tabi.txt
# A list of rows: output names and titles of its own.
for tree in linux windows; do
  printf 'src/kana.txt\tかな.html\tかなの題\nsrc/uta.txt\n\nsrc/tabi.txt\ttabi.htm\t旅\n' >"$work/$tree/行.txt"
  mkdir -p "$work/$tree/out/list"
done
both 0 convert "${s[@]}" -q -s モード3 -o out/list --list 行.txt
# One page to standard output, and one from standard input.
both 0 convert "${s[@]}" -q -s モード4 -o - src/kana.txt
for tree in linux windows; do mkdir -p "$work/$tree/out/stdin"; done
(cd "$work/linux" && "$linux_cli" convert "${s[@]}" -q -s UTF8 -o out/stdin - <src/utf8.txt) ||
  { echo "FAIL: standard input on Linux" >&2; status=1; }
(cd "$work/windows" && wine "$windows_cli" convert "${s[@]}" -q -s UTF8 -o out/stdin - <src/utf8.txt) ||
  { echo "FAIL: standard input on Windows" >&2; status=1; }

# Every byte of every page and store file. The lock file is Windows' own: a
# folder cannot carry a lock there.
rm -f "$work/windows/settings/korimbe.lock"
if ! diff -r "$work/linux" "$work/windows" >"$work/diff.txt"; then
  echo "FAIL: the trees differ:" >&2
  head -40 "$work/diff.txt" >&2
  status=1
fi
# 8 settings x 7 sources, 1 before the failure, 2 around it, 3 of the list, 1 of standard input.
pages=$(find "$work/linux/out" -type f -iname '*.htm*' | wc -l)
[ "$pages" -eq 63 ] || { echo "FAIL: $pages pages written, not 63" >&2; status=1; }
[ $status = 0 ] && echo "same bytes: $steps runs, $pages pages, the outputs and the store files alike"
exit $status
