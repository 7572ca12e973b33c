# Shared by scripts/run and scripts/test: install what is missing, configure, build.
# shellcheck shell=bash

KORIMBE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# Parallel jobs of builds, tests and checks; set it on a shared machine.
KORIMBE_JOBS=${KORIMBE_JOBS:-$(nproc)}

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

# ensure_packages PKG... : apt-get install only what dpkg does not list as installed.
ensure_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update -qq
  as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# librsvg2-bin draws the PNG icons from the SVG at build time.
BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev librsvg2-bin)
# chromium: the browser tests lay pages out; tidy validates them; zsh runs its completion.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev chromium tidy zsh)
FONT_PACKAGES=(fonts-ipafont-gothic fonts-ipafont-mincho fonts-noto-cjk)
# Qt's own texts (file chooser, colour and font choosers, context menus) in the user's language.
RUNTIME_PACKAGES=(qt6-translations-l10n)
# scripts/package and its test: cpack's deb needs dpkg-shlibdeps and file; the
# installed files are checked with the desktop, AppStream and Debian checkers.
PACKAGE_PACKAGES=(dpkg-dev file desktop-file-utils appstream lintian man-db)
# scripts/fuzz and scripts/lint: clang with its libFuzzer runtime, the format and static checkers.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
LINT_PACKAGES=(clang-format clang-tidy cppcheck)
# scripts/test-windows and scripts/package-windows: the cross compiler with the
# posix thread model (GCC 12's win32 model has no std::thread), Wine to run
# what it builds, GoogleTest's sources, the icon's drawer and packer, the installer's
# compiler, the archiver and its reader; a virtual display and the Japanese
# faces for the dialogs' tests.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine wine64 googletest librsvg2-bin icoutils nsis zip unzip xvfb
  fonts-ipafont-gothic fonts-ipafont-mincho)

# fresh_wine_prefix DIR: an empty Wine prefix at DIR, made without a display;
# WINEPREFIX and WINEDEBUG are exported for what follows.
fresh_wine_prefix() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # A server left by a run that was cut short would keep the old prefix.
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  DISPLAY='' wineboot -i >/dev/null 2>&1
  wineserver -w
}

# wine_keep_running: one server and Wine's own services for the whole run
# (every test is a program of its own, and starting them for each costs more
# than the test), started apart from our output: a service that inherited a
# pipe would hold it open, and its reader would wait for the end forever.
wine_keep_running() {
  wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1
}

# wine_virtual_display: an X server of the run's own, exported as DISPLAY
# before Wine's services start (a window goes to the display they were
# started with); KORIMBE_XVFB_PID is to be killed at the end.
wine_virtual_display() {
  local number
  number=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number" </dev/null >/dev/null 2>&1 &
  KORIMBE_XVFB_PID=$!
  for _ in $(seq 100); do
    [[ -s $number ]] && break
    sleep 0.1
  done
  DISPLAY=:$(head -n 1 "$number")
  export DISPLAY
  rm -f "$number"
}

# The faces of the Linux defaults and a Japanese Windows' faces in their
# place, one pair a line: "linux<TAB>windows" (UTF-8).
windows_font_pairs() {
  grep -v '^#' "$KORIMBE_ROOT/data/windows/fonts.txt" | grep -v '^$'
}

# wine_japanese_fonts: the dialogs' Japanese faces drawn with the IPA fonts
# (Wine has none of its own), no crash dialog left waiting on a display, and
# windows not handed to a window manager: none runs on the virtual display,
# and hiding a shown window would wait two seconds for one.
wine_japanese_fonts() {
  local key='HKCU\Software\Wine\Fonts\Replacements' linux windows
  while IFS=$'\t' read -r linux windows; do
    wine reg add "$key" /v "$windows" /t REG_SZ /d "$linux" /f </dev/null >/dev/null 2>&1
  done < <(windows_font_pairs)
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f </dev/null >/dev/null 2>&1
}

# windows_defaults DIR: the three default settings files in DIR as the
# Windows package ships them: data/'s bytes, but for each font name of
# korim2.ini, which becomes the Windows face of its pair (code page 932, as
# the file is). A face without a pair fails: a Linux face would ship.
windows_defaults() {
  local dir=$1 label
  cp "$KORIMBE_ROOT/data/korim1.ini" "$KORIMBE_ROOT/data/korim3.ini" "$dir/"
  label=$(printf '//フォント名' | iconv -f UTF-8 -t CP932)
  windows_font_pairs | iconv -f UTF-8 -t CP932 |
    LC_ALL=C awk -v label="$label" -v table=/dev/stdin -v out="$dir/korim2.ini" '
      BEGIN { while ((getline pair < table) > 0) { split(pair, p, "\t"); face[p[1]] = p[2] } }
      {
        cr = sub(/\r$/, "")
        if (fontNext) {
          if (!($0 in face)) { print "windows_defaults: no Windows face for " $0 > "/dev/stderr"; failed = 1 }
          else $0 = face[$0]
        }
        fontNext = ($0 == label)
        printf "%s%s\n", $0, (cr ? "\r" : "") > out
      }
      END { exit failed }' "$KORIMBE_ROOT/data/korim2.ini"
}

# configure_and_build DIR [cmake options...]
configure_and_build() {
  local dir=$1; shift
  cmake -S "$KORIMBE_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" --parallel "$KORIMBE_JOBS"
}
