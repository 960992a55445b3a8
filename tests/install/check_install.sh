#!/usr/bin/env bash
# Installs a built tree into a temporary prefix, and through DESTDIR, and checks what a desktop
# and a user find there: every file in its place and nothing else, the desktop entry, the
# metainfo and the manual page clean for their validators, and the installed binary's --version.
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
  "share/applications/$id.desktop"
  "share/metainfo/$id.metainfo.xml"
  share/man/man1/tincturo.1
  share/doc/tincturo/LICENSE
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
# Errors and warnings fail; a hint does not (Graphics and Utility are both main categories, which
# it hints may list the program twice in a menu).
said=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate exited non-zero"
if grep -E "(error|warning):" <<<"$said"; then fail "desktop-file-validate: $said"; fi
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not name the icon $id"
grep -qx "Exec=tincturo" "$desktop" || fail "the desktop entry does not run tincturo"
# Its action, for launchers and key bindings: the pick, copied to the clipboard.
grep -qx "Actions=pick-colour;" "$desktop" || fail "the desktop entry lists no pick action"
sed -n '/^\[Desktop Action pick-colour\]$/,$p' "$desktop" | grep -qx "Exec=tincturo --pick --copy" \
  || fail "the desktop entry's pick action does not run tincturo --pick --copy"

said=$(appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" 2>&1) \
  || fail "appstreamcli validate: $said"

said=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/tincturo.1" 2>&1 >/dev/null)
[ -z "$said" ] || fail "man --warnings: $said"
MANWIDTH=80 man -l "$prefix/share/man/man1/tincturo.1" 2>/dev/null | grep -q -- "--version" \
  || fail "the manual page does not render"

said=$(env -u DISPLAY "$prefix/bin/tincturo" --version 2>&1)
[ "$said" = "Tincturo $version" ] || fail "the installed tincturo --version said: $said"

# DESTDIR puts the same tree under the staging root.
DESTDIR=$tmp/stage cmake --install "$build" --prefix /usr/local >/dev/null || fail "DESTDIR install"
[ -x "$tmp/stage/usr/local/bin/tincturo" ] && [ -f "$tmp/stage/usr/local/share/applications/$id.desktop" ] \
  || fail "DESTDIR did not stage the tree under $tmp/stage/usr/local"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "install tree: ${#expected[@]} files in place, validators clean, --version answers"
