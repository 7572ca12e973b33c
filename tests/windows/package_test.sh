#!/usr/bin/env bash
# What a Windows user downloads, used as such a user would, under Wine in the
# prefix WINEPREFIX names: the defaults name the faces of a Japanese Windows
# and are data/'s bytes otherwise; the zip unzipped is a portable copy that
# keeps its settings beside itself; the installer, run silently, installs
# into Program Files, the installed program converts a file and saves a
# setting into %APPDATA%\Korimbe\ (the installed defaults unchanged); the
# window has a Start-menu entry and is offered in "Open with" for .txt, the
# default opener kept; a file opened with that command is made into the same
# page by the window's 作成 as by the command line; and the silent
# uninstaller removes the program and its entries and leaves the user's
# settings. The window is driven from outside by DRIVER
# (tests/windows/window_driver.cpp) on the display Wine's services run on.
#
#   tests/windows/package_test.sh korimbe-<version>-win64.zip korimbe-<version>-win64-setup.exe DRIVER
set -euo pipefail

[ $# = 3 ] || { echo "usage: $0 ZIP SETUP_EXE DRIVER" >&2; exit 2; }
zip=$(realpath "$1")
setup=$(realpath "$2")
driver=$(realpath "$3")
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
check() {  # check WHAT COMMAND...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else fail "$what"; fi
}
# A Windows path as Wine shows a Linux one, for comparing with what the program prints.
windows_path() { winepath -w "$1" 2>/dev/null | tr -d '\r'; }

drive_c=$WINEPREFIX/drive_c
sample=$root/samples/memo.txt

# The lines of a settings file without the values of its font names: what
# must be data/'s bytes in the Windows defaults.
label=$(printf '//フォント名' | iconv -f UTF-8 -t CP932)
without_fonts() { LC_ALL=C awk -v label="$label" '!font { print } { font = ($0 == label "\r") }' "$1"; }
# The font name of a setting as the given program reads it from its defaults.
font_of() {  # font_of PROGRAM SETTING
  wine "$1" --settings-dir "$(windows_path "$shipped")" settings show "$2" | tr -d '\r' | sed -n 's/^fontName=//p'
}

# ---- the zip: a portable copy
unzip -q "$zip" -d "$work/portable"
copy=$(find "$work/portable" -name korimbe-cli.exe -printf '%h\n')
check "the zip holds both programs, the three settings files and the README" \
  test -f "$copy/korimbe.exe" -a -f "$copy/korim1.ini" -a -f "$copy/korim2.ini" -a -f "$copy/korim3.ini" \
  -a -f "$copy/README.txt"
# The icon the Explorer, the Start menu and the window show: group 128.
check "the window carries its icon" grep -q -- '--type=14 --name=128 ' <(wrestool -l "$copy/korimbe.exe")

# ---- the defaults as shipped: the faces of a Japanese Windows, read back
# by the program; every other byte as in data/.
shipped=$work/shipped
mkdir -p "$shipped"
cp "$copy"/korim?.ini "$shipped/"
for ini in korim1.ini korim3.ini; do
  check "the shipped $ini is data/'s" cmp -s "$root/data/$ini" "$shipped/$ini"
done
check "the shipped korim2.ini is data/'s but for the font names" \
  cmp -s <(without_fonts "$root/data/korim2.ini") <(without_fonts "$shipped/korim2.ini")
check "the shipped korim2.ini names no IPA face" bash -c '! grep -aq IPA "$0"' "$shipped/korim2.ini"
for pair in "コリンベDEFAULT=ＭＳ Ｐゴシック" "段落モード=ＭＳ Ｐゴシック" "中央揃え=ＭＳ Ｐ明朝" "UTF-8出力=ＭＳ Ｐゴシック"; do
  face=$(font_of "$copy/korimbe-cli.exe" "${pair%%=*}")
  check "the shipped ${pair%%=*} names ${pair#*=} ($face)" test "$face" = "${pair#*=}"
done
where=$(cd "$copy" && wine korimbe-cli.exe settings path | tr -d '\r')
check "an unzipped copy keeps its settings beside itself ($where)" \
  test "$where" = "$(windows_path "$copy")\\"
(cd "$copy" && wine korimbe-cli.exe settings set ポータブル mode=3 >/dev/null)
check "a portable save lands beside the program" grep -qF "$(printf '\x83\x7C\x81\x5B\x83\x5E\x83\x75\x83\x8B')" "$copy/korim1.ini"

# ---- the installer, silently
# A registry value as `reg query` prints it (empty when the key is missing).
reg_value() {  # reg_value KEY [/v NAME | /ve]
  { wine reg query "$@" 2>/dev/null || true; } | tr -d '\r' | sed -n 's/^ *[^ ]* *REG_[A-Z_]* *//p'
}
reg_has() { wine reg query "$@" >/dev/null 2>&1; }
none_registered() {
  local key
  for key; do ! reg_has "$key" || return 1; done
}
app='HKLM\Software\Classes\Applications\korimbe.exe'
openwith='HKLM\Software\Classes\.txt\OpenWithList\korimbe.exe'
# The user's default opener for .txt, which the installer must leave alone
# (a fresh prefix has none).
wine reg add 'HKLM\Software\Classes\.txt' /ve /d txtfile /f >/dev/null 2>&1
txt_default=$(reg_value 'HKCR\.txt' /ve)
start_menu=$drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Korimbe.lnk

wine "$setup" /S
installed="$drive_c/Program Files/Korimbe"
check "installed into Program Files" test -f "$installed/korimbe-cli.exe" -a -f "$installed/korimbe.exe"
# The link's target is held in it as text (UTF-16 or the code page).
check "a Start-menu entry for every user starts the window" \
  grep -q 'Korimbe\\korimbe\.exe' <(tr -d '\0' <"$start_menu" 2>/dev/null)
command=$(reg_value "$app\\shell\\open\\command" /ve)
check "\"Open with\" runs the installed window on the file ($command)" \
  test "$command" = '"C:\Program Files\Korimbe\korimbe.exe" "%1"'
check "the window is offered for .txt files" reg_has "$app\\SupportedTypes" /v .txt
check ".txt offers the window in its \"Open with\" list" reg_has "$openwith"
check ".txt keeps its default opener ($txt_default)" test "$(reg_value 'HKCR\.txt' /ve)" = "$txt_default"
for ini in korim1.ini korim2.ini korim3.ini; do
  check "$ini installed beside the program as shipped" cmp -s "$shipped/$ini" "$installed/$ini"
done
appdata=$(wine cmd /c echo %APPDATA% | tr -d '\r')
appdata_unix=$(winepath -u "$appdata" | tr -d '\r')
rm -rf "$appdata_unix/Korimbe"

# A user's file in the user's own folder, converted by the installed program.
documents=$drive_c/users/$(whoami)/Documents/korimbe-test
mkdir -p "$documents/出力"
cp "$sample" "$documents/メモ.txt"
(cd "$documents" && wine "C:\\Program Files\\Korimbe\\korimbe-cli.exe" convert -q -o 出力 メモ.txt)
check "the installed program converts a file" grep -q '</HTML>' "$documents/出力/メモ.html"
where=$(cd "$documents" && wine "C:\\Program Files\\Korimbe\\korimbe-cli.exe" settings path | tr -d '\r')
check "the installed program keeps its settings in %APPDATA%\\Korimbe ($where)" test "$where" = "$appdata\\Korimbe\\"
(cd "$documents" && wine "C:\\Program Files\\Korimbe\\korimbe-cli.exe" settings set 保存 mode=2 widenKana=1)
check "the saved setting is in %APPDATA%\\Korimbe" grep -qF "$(printf '\x95\xdb\x91\xb6')" "$appdata_unix/Korimbe/korim1.ini"
for ini in korim1.ini korim2.ini korim3.ini; do
  check "the installed $ini is unchanged" cmp -s "$shipped/$ini" "$installed/$ini"
done
face=$(cd "$documents" && wine "C:\\Program Files\\Korimbe\\korimbe-cli.exe" settings show 中央揃え | tr -d '\r' |
  sed -n 's/^fontName=//p')
check "the user's settings, made from the installed defaults, name the Windows face ($face)" test "$face" = "ＭＳ Ｐ明朝"

# The window, as the Explorer starts it for "Open with": the file is in the
# list, 作成 writes its page into the output folder box's folder, and the
# page is the command line's of the same file and setting.
rm -rf "$documents/出力"/*
page=
if said=$(wine "$driver" "$(windows_path "$documents/メモ.txt")" 2>&1 | tr -d '\r'); then
  echo "$said" | sed 's/^/  window: /'
  check "the opened file is the list's one row" grep -qx 'rows=1' <<<"$said"
  check "the completion box counts one page" grep -qx 'done=1 ページ' <<<"$said"
  check "the window ends with 0 when closed" grep -qx 'exit=0' <<<"$said"
  output=$(sed -n 's/^output=//p' <<<"$said")
  page=$(winepath -u "${output%\\}\\メモ.html" 2>/dev/null | tr -d '\r')
  (cd "$documents" && wine "C:\\Program Files\\Korimbe\\korimbe-cli.exe" convert -q -s コリンベDEFAULT -o 出力 メモ.txt)
  check "the window's page ($output) is the command line's, byte for byte" \
    cmp "$page" "$documents/出力/メモ.html"
else
  fail "the window was not driven through 作成: $said"
fi

# ---- the uninstaller, silently: it runs from a copy of itself and returns
# at once, so its work is waited for.
wine "C:\\Program Files\\Korimbe\\uninstall.exe" /S
for _ in $(seq 1 60); do
  [ -e "$installed" ] || break
  sleep 0.5
done
check "the uninstaller removes the program and its folder" test ! -e "$installed"
check "the uninstaller removes the Start-menu entry" test ! -e "$start_menu"
check "the uninstaller removes the \"Open with\" entries" none_registered "$app" "$openwith"
check ".txt keeps its default opener after the uninstaller" test "$(reg_value 'HKCR\.txt' /ve)" = "$txt_default"
check "the uninstaller leaves the user's settings" test -f "$appdata_unix/Korimbe/korim2.ini"
rm -rf "$documents" "$appdata_unix/Korimbe" "$page"

[ $failures = 0 ] && echo "package_test: all passed"
exit $((failures > 0))
