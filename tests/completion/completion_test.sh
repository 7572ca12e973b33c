#!/usr/bin/env bash
# The bash completions of both programs, run in this shell as bash would run
# them on a Tab, against the built korimbe-cli and settings folders of the
# test's own; then what the completion offers is held against what the
# program takes, so that neither can change without the other.
#
#   tests/completion/completion_test.sh COMPLETION_DIR BIN_DIR SAMPLES_DIR
set -uo pipefail

completions=$(realpath "$1")
bin=$(realpath "$2")
PATH=$bin:$PATH
samples=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# compopt works only inside a real completion; outside it the options it
# would set do not matter to the replies.
compopt() { :; }
# shellcheck source=/dev/null
. "$completions/korimbe-cli.bash"
# shellcheck source=/dev/null
. "$completions/korimbe.bash"

# replies LINE: what a Tab at the end of LINE offers, one reply a line, sorted.
# The line is split as bash splits it: at blanks, '=' a word of its own.
replies() {
  local line=$1 function
  local -a words
  read -ra words <<<"${line//=/ = }"
  [[ $line == *' ' ]] && words+=('')
  COMP_LINE=$line COMP_POINT=${#line}
  COMP_WORDS=("${words[@]}")
  COMP_CWORD=$((${#words[@]} - 1))
  COMPREPLY=()
  function=$(complete -p "${words[0]}" | sed 's/.*-F \([^ ]*\).*/\1/')
  "$function" "${words[0]}" "${words[COMP_CWORD]}" "${words[COMP_CWORD - 1]:-}"
  ((${#COMPREPLY[@]})) && printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}
expect() {  # expect LINE REPLY...: the replies are exactly these
  local line=$1; shift
  local got want
  got=$(replies "$line")
  want=$( (($#)) && printf '%s\n' "$@" | LC_ALL=C sort)
  [[ $got == "$want" ]] || fail "'$line': offered [${got//$'\n'/ }], expected [${want//$'\n'/ }]"
}

# Two settings folders: the one of the environment, with a name holding a
# space, and one named on the command line.
export KORIMBE_SETTINGS_DIR=$work/settings
mkdir -p "$KORIMBE_SETTINGS_DIR" "$work/other"
cp "$samples/../data/korim1.ini" "$samples/../data/korim2.ini" "$samples/../data/korim3.ini" "$KORIMBE_SETTINGS_DIR/"
cp "$KORIMBE_SETTINGS_DIR"/*.ini "$work/other/"
korimbe-cli settings set '私の 設定' mode=3 || fail "settings set in the test's folder"
korimbe-cli --settings-dir "$work/other" settings set 別の設定 mode=2 || fail "settings set in the other folder"

# Files to complete: a text, a folder, and a name with a space.
mkdir -p "$work/files/out dir" "$work/files/notes"
touch "$work/files/memo.txt" "$work/files/my memo.txt"
cd "$work/files" || exit 1

# ---- korimbe-cli: commands, actions, options, setting names, fields and their words
expect 'korimbe-cli ' convert settings
expect 'korimbe-cli se' settings
expect 'korimbe-cli settings ' delete list path set show
expect 'korimbe-cli --settings-dir ../other settings s' set show
expect 'korimbe-cli settings show ' 'UTF-8出力' 'コリンベDEFAULT' '中央揃え' '段落モード' '私の\ 設定'
expect 'korimbe-cli settings delete 私' '私の\ 設定'
expect 'korimbe-cli --settings-dir ../other settings show 別' '別の設定'
expect 'korimbe-cli settings show 別'
expect 'korimbe-cli convert -s 段' '段落モード'
expect 'korimbe-cli convert --setting=中' '中央揃え'
expect 'korimbe-cli settings set 中央揃え inp' 'inputEncoding='
expect 'korimbe-cli settings set 中央揃え esc' 'escapeAmp=' 'escapeGt=' 'escapeLt=' 'escapeQuote='
expect 'korimbe-cli settings set 中央揃え mode=1 inputEncoding=s' sjis shift_jis shift-jis
expect 'korimbe-cli settings set 中央揃え outputEncoding=u' utf8 utf-8
expect 'korimbe-cli settings set 中央揃え lineSpacingUnit=' % cm em ex in mm pc pt px 倍
expect 'korimbe-cli settings set 中央揃え fontName='
expect 'korimbe-cli settings show 中央揃え '
expect 'korimbe-cli convert --input-encoding a' auto
expect 'korimbe-cli convert --output-encoding=' sjis shift_jis Shift_JIS shift-jis cp932 ms932 windows-31j utf8 utf-8 UTF-8
expect 'korimbe-cli convert --k' --keep-going
expect 'korimbe-cli settings --' --help --list-encodings --settings-dir --version
expect 'korimbe-cli convert -o ' - notes 'out dir'
expect 'korimbe-cli convert -o out' 'out dir'
expect 'korimbe-cli convert -j ' 
expect 'korimbe-cli convert -q m' memo.txt 'my memo.txt'
expect 'korimbe-cli convert --list n' notes
expect 'korimbe-cli convert --list ' - 'my memo.txt' memo.txt notes 'out dir'
expect 'korimbe-cli --settings-dir ' notes 'out dir'
# ---- korimbe, where the window is built: its options and the files it adds to the list
if [ -x "$bin/korimbe" ]; then
  expect 'korimbe --v' --version
  expect 'korimbe --settings-dir o' 'out dir'
  expect 'korimbe me' memo.txt
fi

# ---- what the completion offers is what the program takes
shown=$(korimbe-cli settings show 'コリンベDEFAULT' | cut -d= -f1 | LC_ALL=C sort)
offered=$(printf '%s\n' "${!_korimbe_cli_words[@]}" | LC_ALL=C sort)
[[ $shown == "$offered" ]] || fail "the fields offered differ from those settings show prints:
$(diff <(echo "$offered") <(echo "$shown"))"
for field in "${!_korimbe_cli_words[@]}"; do
  for word in ${_korimbe_cli_words[$field]}; do
    korimbe-cli settings set 試し "$field=$word" >/dev/null 2>&1 || fail "settings set refuses the offered $field=$word"
  done
done
for word in ${_korimbe_cli_words[inputEncoding]}; do
  korimbe-cli convert -q --input-encoding "$word" -o - "$samples/memo.txt" >/dev/null 2>&1 ||
    fail "convert refuses the offered --input-encoding $word"
done
for word in ${_korimbe_cli_words[outputEncoding]}; do
  korimbe-cli convert -q --output-encoding "$word" -o - "$samples/memo.txt" >/dev/null 2>&1 ||
    fail "convert refuses the offered --output-encoding $word"
done
# Every name --list-encodings gives is offered ("auto" for sources only).
listed=$(korimbe-cli --list-encodings | sed -n 's/^\([a-z0-9]*\)  .*; also \(.*\)$/\1, \2/p; s/^\([a-z0-9]*\)  [^;]*$/\1/p' |
  tr ',' '\n' | tr -d ' ' | grep . | LC_ALL=C sort -u)
[ -n "$listed" ] || fail "no names read from --list-encodings"
for word in $listed; do
  [[ " ${_korimbe_cli_words[inputEncoding]} " == *" $word "* ]] || fail "--list-encodings names $word, not offered"
  [[ $word == auto || " ${_korimbe_cli_words[outputEncoding]} " == *" $word "* ]] ||
    fail "--list-encodings names $word, not offered for pages"
done
# Every long option the help names is offered, and only those.
for command in convert settings; do
  helped=$(korimbe-cli "$command" --help | grep -oE -- '(^|[ ,])--[a-z][a-z-]*' | grep -oE -- '--[a-z-]+' | LC_ALL=C sort -u)
  offered=$(replies "korimbe-cli $command --" | LC_ALL=C sort -u)
  [[ $helped == "$offered" ]] || fail "$command: the long options offered differ from those of --help:
$(diff <(echo "$offered") <(echo "$helped"))"
done
if [ -x "$bin/korimbe" ]; then
  helped=$(korimbe --help | grep -oE -- '(^|[ ,])--[a-z][a-z-]*' | grep -oE -- '--[a-z-]+' | LC_ALL=C sort -u)
  offered=$(replies "korimbe --" | LC_ALL=C sort -u)
  [[ $helped == "$offered" ]] || fail "korimbe: the long options offered differ from those of --help:
$(diff <(echo "$offered") <(echo "$helped"))"
fi

if ((failures)); then
  echo "$failures completion check(s) failed" >&2
  exit 1
fi
echo "completion checks passed"
