#!/usr/bin/env bash
# The Debian packages as a user gets them. korimbe-cli alone is unpacked into
# a throwaway root, as on a server without a desktop, and, as an ordinary
# user with a fresh home, saves, shows and converts against the installed
# defaults, which stay byte for byte as installed; then korimbe is unpacked
# beside it. The installed desktop entry, AppStream data, icons and man pages
# pass their checkers, the programs carry Debian's hardening, and lintian
# finds no error in either package.
#
#   tests/package/package_test.sh build-package/korimbe-cli_<version>_<arch>.deb \
#                                 build-package/korimbe_<version>_<arch>.deb
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
samples=$(cd "$here/../../samples" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
check() {  # check WHAT COMMAND...: runs the command, reports it when it fails
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else fail "$what"; fi
}

cli_deb='' window_deb=''
for deb in "$@"; do
  case $(dpkg-deb -f "$deb" Package) in
    korimbe-cli) cli_deb=$(realpath "$deb") ;;
    korimbe) window_deb=$(realpath "$deb") ;;
  esac
done
[ -n "$cli_deb" ] && [ -n "$window_deb" ] || { echo "usage: $0 KORIMBE_CLI_DEB KORIMBE_DEB" >&2; exit 2; }

root=$work/root
home=$work/home
mkdir -p "$root" "$home"
dpkg -x "$cli_deb" "$root"
chmod 755 "$work" "$root"
cp "$samples/memo.txt" "$home/"
mkdir "$home/out"

# Root may write anywhere: the commands run as "nobody" when this runs as root.
if [ "$(id -u)" = 0 ]; then
  chown -R nobody:nogroup "$home"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
  as_user=()
fi
user_run() {  # user_run COMMAND...: in the user's clean environment, no display
  "${as_user[@]}" env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"
}

bin=$root/usr/bin
defaults=$root/usr/share/korimbe
(cd "$defaults" && sha256sum korim1.ini korim2.ini korim3.ini) >"$work/defaults.sha256"

# ---- what each package holds, and what it needs
files_of() { dpkg-deb -c "$1" | awk '{print $6}' | grep -v '/$' | sed 's|^\./||' | sort; }
files_of "$cli_deb" >"$work/cli.files"
files_of "$window_deb" >"$work/window.files"
for f in usr/bin/korimbe-cli usr/share/korimbe/korim1.ini usr/share/korimbe/korim2.ini usr/share/korimbe/korim3.ini \
         usr/share/man/man1/korimbe-cli.1.gz usr/share/doc/korimbe-cli/copyright usr/share/doc/korimbe-cli/changelog.gz \
         usr/share/bash-completion/completions/korimbe-cli usr/share/zsh/vendor-completions/_korimbe; do
  grep -qx "$f" "$work/cli.files" || fail "korimbe-cli lacks /$f"
done
for f in usr/bin/korimbe usr/share/applications/korimbe.desktop usr/share/icons/hicolor/scalable/apps/korimbe.svg \
         usr/share/metainfo/org.korimbe.korimbe.metainfo.xml usr/share/man/man1/korimbe.1.gz \
         usr/share/doc/korimbe/copyright usr/share/doc/korimbe/changelog.gz usr/share/bash-completion/completions/korimbe; do
  grep -qx "$f" "$work/window.files" || fail "korimbe lacks /$f"
done
check "no file in both packages" test -z "$(comm -12 "$work/cli.files" "$work/window.files")"
cli_depends=$(dpkg-deb -f "$cli_deb" Depends)
window_depends=$(dpkg-deb -f "$window_deb" Depends)
check "korimbe-cli needs no desktop (no Qt, X or GL)" bash -c "! grep -qiE 'qt|libx|libgl|libegl|fontconfig' <<<'$cli_depends'"
check "korimbe depends on this korimbe-cli" \
  grep -qF "korimbe-cli (= $(dpkg-deb -f "$cli_deb" Version))" <<<"$window_depends"
check "korimbe's dependencies from dpkg-shlibdeps" grep -q 'libqt6widgets6' <<<"$window_depends"
check "korimbe recommends the fonts of the installed settings" \
  grep -q 'fonts-ipafont-gothic.*fonts-ipafont-mincho' <(dpkg-deb -f "$window_deb" Recommends)
check "no Homepage invented" test -z "$(dpkg-deb -f "$cli_deb" Homepage)$(dpkg-deb -f "$window_deb" Homepage)"

# ---- as an ordinary user, against the installed defaults
user_dir=$home/.config/korimbe/
check "settings path is the user's folder" test "$(user_run "$bin/korimbe-cli" settings path)" = "$user_dir"
check "settings set" user_run "$bin/korimbe-cli" settings set 私の設定 mode=3 linkUrls=0
check "settings show" grep -qx 'mode=3' <(user_run "$bin/korimbe-cli" settings show 私の設定)
check "settings list" test "$(user_run "$bin/korimbe-cli" settings list | tail -n 1)" = 私の設定
check "convert with the new setting" user_run "$bin/korimbe-cli" convert -q -s 私の設定 -o "$home/out/" "$home/memo.txt"
check "page in paragraphs" grep -q '^<P>' "$home/out/memo.html"
check "convert with the default" user_run "$bin/korimbe-cli" convert -q -o "$home/" "$home/memo.txt"
check "page with a style sheet" grep -q '<STYLE TYPE="text/css">' "$home/memo.html"
check "the user's files are the user's" test "$(stat -c %U "$user_dir/korim2.ini")" = "$(user_run id -un)"
check "installed defaults unchanged" bash -c "cd '$defaults' && sha256sum --quiet -c '$work/defaults.sha256'"
check "nothing else in the installed defaults" test "$(ls "$defaults")" = "$(printf 'korim1.ini\nkorim2.ini\nkorim3.ini')"

# ---- the window program beside it
dpkg -x "$window_deb" "$root"
for size in 16 24 32 48 64 128 256; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/korimbe.png
  check "icon ${size}x${size}" grep -q "PNG image data, $size x $size," <(file "$png")
done
check "no settings files beside the programs" test -z "$(find "$bin" -name 'korim*.ini')"
check "korimbe --help without a display" grep -q -- '--settings-dir' <(user_run "$bin/korimbe" --help)

# ---- hardening: what Debian's build flags leave in a binary
for program in korimbe korimbe-cli; do
  elf=$bin/$program
  check "$program: position independent" grep -q 'DYN' <(readelf -hW "$elf" | grep 'Type:')
  check "$program: read-only relocations" grep -q 'GNU_RELRO' <(readelf -lW "$elf")
  check "$program: bound at load (BIND_NOW)" grep -qE 'BIND_NOW|FLAGS_1.*NOW' <(readelf -dW "$elf")
  check "$program: stack protector" grep -q '__stack_chk_fail' <(readelf --dyn-syms -W "$elf")
  check "$program: fortified calls" grep -qE '__[a-z0-9_]+_chk@' <(readelf --dyn-syms -W "$elf" | grep -v __stack_chk_fail)
done

# ---- the installed desktop files, man pages and the package
check "desktop-file-validate" desktop-file-validate "$root/usr/share/applications/korimbe.desktop"
check "appstreamcli validate" appstreamcli validate --no-net --strict --pedantic "$root"/usr/share/metainfo/*.xml
for page in korimbe korimbe-cli; do
  man_out=$work/$page.man
  check "man -l $page.1.gz" bash -c "LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l '$root/usr/share/man/man1/$page.1.gz' \
    >'$man_out' 2>'$man_out.err' && ! [ -s '$man_out.err' ] && grep -q '^NAME' '$man_out'"
done
check "lintian reports no error" lintian --fail-on error "$cli_deb" "$window_deb"
lintian -I -E --pedantic "$cli_deb" "$window_deb" >"$work/lintian.txt" 2>/dev/null || true
check "lintian reports no hardening tag" bash -c "! grep 'hardening' '$work/lintian.txt'"

if [ "$failures" -gt 0 ]; then
  echo "$failures package check(s) failed" >&2
  exit 1
fi
echo "package checks passed"
