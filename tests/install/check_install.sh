#!/usr/bin/env bash
# Installs a built tree into a temporary prefix, and through DESTDIR, and checks what a desktop
# and a user find there: every file in its place and nothing else, the desktop entry, the
# metainfo and the manual page clean for their validators, the manual page naming every option
# --help names, the installed binary's --version, and an uninstall that leaves nothing behind.
# check_install.sh BUILD_DIR APP_ID VERSION
set -uo pipefail
build=$1 id=$2 version=$3
tmp=$(mktemp -d /tmp/tincturo-install-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install --prefix"

expected=(
  bin/tincturo
  libexec/tincturo/tincturo-keeper
  "share/applications/$id.desktop"
  "share/metainfo/$id.metainfo.xml"
  share/man/man1/tincturo.1.gz
  share/doc/tincturo/copyright
  share/doc/tincturo/changelog.gz
  share/doc/tincturo/README.md
  "share/icons/hicolor/scalable/apps/$id.svg"
)
sizes=(16 22 24 32 48 64 128 256)
for size in "${sizes[@]}"; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . -type f -printf '%P\n' | sort) \
  || fail "the installed files differ from the expected ones (< expected, > installed)"

# Each PNG is as large as the folder it is in says (width and height from its IHDR chunk).
for size in "${sizes[@]}"; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$png" ] || continue
  read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$png")
  w=$(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4))
  h=$(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4))
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$png is ${w}x${h}"
done

desktop=$prefix/share/applications/$id.desktop
# Not even a hint: two main categories, which it hints at, list the program twice in menus.
said=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate exited non-zero"
[ -z "$said" ] || fail "desktop-file-validate: $said"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not name the icon $id"
grep -qx "Exec=tincturo" "$desktop" || fail "the desktop entry does not run tincturo"
# Its action, for launchers and key bindings: the pick, copied to the clipboard.
grep -qx "Actions=pick-colour;" "$desktop" || fail "the desktop entry lists no pick action"
sed -n '/^\[Desktop Action pick-colour\]$/,$p' "$desktop" | grep -qx "Exec=tincturo --pick --copy" \
  || fail "the desktop entry's pick action does not run tincturo --pick --copy"

said=$(appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" 2>&1) \
  || fail "appstreamcli validate: $said"

man_page=$prefix/share/man/man1/tincturo.1.gz
said=$(MANWIDTH=80 man --warnings -l "$man_page" 2>&1 >/dev/null)
[ -z "$said" ] || fail "man --warnings: $said"
# Debian's rules: gzip at its best compression, without the file's name or time in it.
gzip -t "$man_page" 2>/dev/null || fail "the manual page is not gzip-compressed"
[ "$(od -An -tu1 -j3 -N1 "$man_page" | tr -d ' ')" = 0 ] || fail "the manual page's gzip names a file"
[ "$(od -An -tu1 -j8 -N1 "$man_page" | tr -d ' ')" = 2 ] || fail "the manual page is not gzip -9"
# Every option the program's help names is in the manual page too.
manual=$(LC_ALL=C MANWIDTH=200 man -l "$man_page" 2>/dev/null)
options=$(env -u DISPLAY "$prefix/bin/tincturo" --help | grep -oE -- '(^|[][ |,])--?[a-z][a-z-]*' |
  sed 's/^[][ |,]//' | sort -u)
[ -n "$options" ] || fail "tincturo --help names no option"
for option in $options; do
  grep -qe "$option" <<<"$manual" || fail "the manual page does not name $option"
done

copyright=$prefix/share/doc/tincturo/copyright
head -n 1 "$copyright" | grep -q "^Format: .*copyright-format/1.0/$" \
  || fail "the copyright file is not in Debian's machine-readable form"
grep -q "^License: Expat$" "$copyright" || fail "the copyright file names no Expat (MIT) licence"
gzip -t "$prefix/share/doc/tincturo/changelog.gz" 2>/dev/null || fail "changelog.gz is not gzip"

# The clipboard keeper, which may run for days, maps libxcb and the C library only (and the
# sanitizers' run-times in a sanitizer build).
needed=$(readelf -d "$prefix/libexec/tincturo/tincturo-keeper" 2>/dev/null |
  sed -n 's/.*Shared library: \[\(.*\)\]$/\1/p' | grep -Ev '^lib(asan|ubsan)\.' | sort | tr '\n' ' ')
[ "$needed" = "libc.so.6 libxcb.so.1 " ] \
  || fail "the clipboard keeper links more than libxcb and the C library: $needed"

said=$(env -u DISPLAY "$prefix/bin/tincturo" --version 2>&1)
[ "$said" = "Tincturo $version" ] || fail "the installed tincturo --version said: $said"

# The uninstall of a source install removes every file and every folder the install created.
cmake -P "$build/uninstall.cmake" >/dev/null || fail "cmake -P uninstall.cmake"
if [ -e "$prefix" ]; then
  fail "the uninstall left: $(cd "$prefix" && find . -mindepth 1 | sort | tr '\n' ' ')"
fi
# Folders that were there before the install stay, even when empty.
mkdir -p "$tmp/kept/share/applications" "$tmp/kept/bin"
cmake --install "$build" --prefix "$tmp/kept" >/dev/null && cmake -P "$build/uninstall.cmake" >/dev/null \
  || fail "install and uninstall into $tmp/kept"
[ "$(cd "$tmp/kept" && find . -mindepth 1 | sort | tr '\n' ' ')" = "./bin ./share ./share/applications " ] \
  || fail "the uninstall removed folders it did not create, or left others: $(cd "$tmp/kept" && find . -mindepth 1 | sort | tr '\n' ' ')"

# DESTDIR puts the same tree under the staging root.
DESTDIR=$tmp/stage cmake --install "$build" --prefix /usr/local >/dev/null || fail "DESTDIR install"
[ -x "$tmp/stage/usr/local/bin/tincturo" ] && [ -f "$tmp/stage/usr/local/share/applications/$id.desktop" ] \
  || fail "DESTDIR did not stage the tree under $tmp/stage/usr/local"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "install tree: ${#expected[@]} files in place, validators clean, --version answers"
