#!/usr/bin/env zsh
# The zsh completion of both programs, in an interactive zsh on a pseudo
# terminal: each line is typed with a Tab, and the matches the completion
# adds are collected; then its table of fields and values is held against
# the bash completion's, which its own test holds against the program.
#
#   tests/completion/zsh_completion_test.zsh COMPLETION_DIR BIN_DIR SAMPLES_DIR
emulate -L zsh
setopt err_return no_unset pipe_fail
zmodload zsh/zpty

completions=${1:A}
bin=${2:A}
samples=${3:A}
work=$(mktemp -d)
trap 'zpty -d korimbe 2>/dev/null; kill $watchdog 2>/dev/null; rm -rf $work' EXIT
integer watchdog=0
integer failures=0
fail() { print -r -- "FAIL: $*" >&2; (( ++failures )); return 0 }

export KORIMBE_SETTINGS_DIR=$work/settings LANG=C.UTF-8 LC_ALL=C.UTF-8
mkdir -p $KORIMBE_SETTINGS_DIR $work/other "$work/files/out dir" $work/files/notes
cp $samples/../data/korim{1,2,3}.ini $KORIMBE_SETTINGS_DIR/
cp $KORIMBE_SETTINGS_DIR/*.ini $work/other/
$bin/korimbe-cli settings set '私の 設定' mode=3 || fail "settings set in the test's folder"
$bin/korimbe-cli --settings-dir $work/other settings set 別の設定 mode=2 || fail "settings set in the other folder"
touch $work/files/memo.txt "$work/files/my memo.txt"

# The shell under test: Tab completes, then says it is done; every match
# added on the way is written to a file (those of a compadd that only asks,
# -O, -A or -D, are not matches offered).
cat >$work/zshrc <<EOF
PS1='> '
# Nothing may wait for a key: no list of matches (whose "do you wish to see
# all" question would eat the next line), and a screen of a known size.
unsetopt auto_list list_beep
stty rows 50 cols 200
PATH=$bin:\$PATH
cd $work/files
fpath=($completions \$fpath)
autoload -Uz compinit && compinit -u -D
compadd() {
  if (( \${@[(I)-[OAD]]} )); then builtin compadd "\$@"; return; fi
  local -a hits
  builtin compadd -O hits "\$@"
  (( \$#hits )) && print -rl -- \$hits >>$work/hits
  builtin compadd "\$@"
}
complete-and-tell() { zle complete-word; print done >|$work/done }
zle -N complete-and-tell
bindkey '^I' complete-and-tell
EOF
# Non-blocking: a read that finds half a line (a prompt, a redraw) returns
# with it instead of waiting for a line end that a waiting shell never sends.
zpty -b korimbe "zsh -f -i"
# A hang is reported as one, with the time it took, rather than left to the
# harness's timeout.
{
  trap 'kill $sleeper; exit' TERM
  sleep 150 </dev/null >/dev/null 2>&1 & integer sleeper=$!
  wait $sleeper
  print -r -- "FAIL: no end after 150 s" >&2
  kill -TERM $$
} &!
watchdog=$!
drain() { local chunk; while zpty -rt korimbe chunk 2>/dev/null; do :; done; return 0 }
zpty -w korimbe "source $work/zshrc && print ready >|$work/ready"
integer i
for (( i = 0; i < 200; i++ )); do drain; [[ -e $work/ready ]] && break; sleep 0.05; done
[[ -e $work/ready ]] || { print -r -- "FAIL: the shell under test did not start" >&2; exit 1 }

# replies LINE: the matches a Tab at the end of LINE adds, one a line, sorted.
replies() {
  rm -f $work/hits $work/done
  zpty -w -n korimbe "$1"$'\t'
  integer i
  for (( i = 0; i < 200; i++ )); do drain; [[ -e $work/done ]] && break; sleep 0.05; done
  [[ -e $work/done ]] || print -r -- "<no answer>"
  zpty -w -n korimbe $'\C-e\C-u'
  drain
  [[ -e $work/hits ]] && LC_ALL=C sort -u $work/hits
  return 0
}
expect() {  # expect LINE MATCH...: the matches are exactly these
  local line=$1; shift
  local got=$(replies $line) want=$( (( $# )) && print -rl -- "$@" | LC_ALL=C sort -u)
  [[ $got == $want ]] || fail "'$line': offered [${(f)got}], expected [$*]"
}

expect 'korimbe-cli ' convert settings
expect 'korimbe-cli settings ' delete list path set show
expect 'korimbe-cli settings show ' 'UTF-8出力' 'コリンベDEFAULT' '中央揃え' '段落モード' '私の 設定'
expect 'korimbe-cli --settings-dir ../other settings show 別' '別の設定'
expect 'korimbe-cli settings show 別'
expect 'korimbe-cli convert -s 段' '段落モード'
expect 'korimbe-cli settings set 中央揃え inp' inputEncoding
expect 'korimbe-cli settings set 中央揃え mode=1 lineSpacingUnit=' % cm em ex in mm pc pt px 倍
expect 'korimbe-cli settings set 中央揃え fontName='
expect 'korimbe-cli convert --output-encoding=u' utf8 utf-8
expect 'korimbe-cli convert --input-encoding a' auto
expect 'korimbe-cli convert --k' --keep-going
# The file completion gives its matches quoted already.
expect 'korimbe-cli convert -o ' - notes 'out\ dir'
expect 'korimbe-cli convert m' memo.txt 'my\ memo.txt'
if [[ -x $bin/korimbe ]]; then
  expect 'korimbe --settings-dir o' 'out\ dir'
  expect 'korimbe me' memo.txt
fi
expect 'korimbe-cli settings set 私' '私の 設定'

# Every long option the help names is offered, and only those.
local helped offered command
for command in convert settings; do
  helped=$($bin/korimbe-cli $command --help | grep -oE -- '(^|[ ,])--[a-z][a-z-]*' | grep -oE -- '--[a-z-]+' | LC_ALL=C sort -u)
  offered=$(replies "korimbe-cli $command --")
  [[ $helped == $offered ]] || fail "$command: the long options offered [${(f)offered}] differ from those of --help [${(f)helped}]"
done
if [[ -x $bin/korimbe ]]; then
  helped=$($bin/korimbe --help | grep -oE -- '(^|[ ,])--[a-z][a-z-]*' | grep -oE -- '--[a-z-]+' | LC_ALL=C sort -u)
  offered=$(replies "korimbe --")
  [[ $helped == $offered ]] || fail "korimbe: the long options offered [${(f)offered}] differ from those of --help [${(f)helped}]"
fi

# ---- the same fields and values as the bash completion
typeset -A bash_words
local block=$(sed -n '/^declare -gA _korimbe_cli_words=(/,/^)/p' $completions/korimbe-cli.bash)
while [[ $block =~ '\[([A-Za-z]+)\]="([^"]*)"' ]]; do
  bash_words[$match[1]]=$match[2]
  block=${block[MEND+1,-1]}
done
eval "$(sed -n '/^typeset -gA _korimbe_cli_words/,/^)/p' $completions/_korimbe)"
(( ${#bash_words} > 0 )) || fail "no fields read from the bash completion"
[[ ${(j: :)${(ko)bash_words}} == ${(j: :)${(ko)_korimbe_cli_words}} ]] ||
  fail "the fields differ: bash [${(ko)bash_words}], zsh [${(ko)_korimbe_cli_words}]"
local field
for field in ${(k)bash_words}; do
  [[ ${bash_words[$field]} == ${_korimbe_cli_words[$field]-} ]] ||
    fail "$field: bash offers [${bash_words[$field]}], zsh [${_korimbe_cli_words[$field]-}]"
done

if (( failures )); then
  print -r -- "$failures zsh completion check(s) failed" >&2
  exit 1
fi
print "zsh completion checks passed"
