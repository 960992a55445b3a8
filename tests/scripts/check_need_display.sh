#!/usr/bin/env bash
# scripts/run's display check (need_display in scripts/packages.sh) against a real Xvfb that
# listens on its sockets and on TCP: every way to name it passes; once it is gone, killed so
# that its socket file stays behind as after a crash, each name fails and the message names the
# display. Last, scripts/run itself with that display stops before it installs or builds
# anything: apt-get, dpkg-query and cmake are stand-ins that record a call.
# check_need_display.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
tmp=$(mktemp -d /tmp/tincturo-display-check-XXXXXX)
server=
n=
stale=
cleanup() {
  [ -n "$server" ] && kill -KILL "$server" 2>/dev/null
  # The socket file the killed server left, unless another server has made its own since.
  if [ -n "$stale" ] && [ "$(stat -c %i "/tmp/.X11-unix/X$n" 2>/dev/null)" = "$stale" ]; then
    rm -f "/tmp/.X11-unix/X$n"
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# check DISPLAY|-unset EXPECT [TEXT]: need_display's verdict (pass or fail), and for a failure
# the text its message must hold.
check() {
  local display=$1 expect=$2 text=${3:-} said status=0
  said=$(
    if [ "$display" = -unset ]; then unset DISPLAY; else export DISPLAY=$display; fi
    . "$source_dir/scripts/packages.sh"
    need_display probe 2>&1
  ) || status=$?
  case "$expect" in
    pass) [ "$status" = 0 ] || fail "DISPLAY=$display: refused: $said" ;;
    fail)
      [ "$status" = 1 ] || fail "DISPLAY=$display: exit status $status, expected 1 ($said)"
      [[ $said == probe:*"$text"* ]] || fail "DISPLAY=$display: the message lacks '$text': $said"
      ;;
  esac
}

# A number far above those servers take by themselves (the lowest free) and those the end-to-end
# tests take (from :90), so that none takes it while the dead one is looked at; -displayfd
# writes it once the server accepts connections (and the server then writes no lock file).
for _ in 1 2 3 4 5; do
  n=$((2000 + RANDOM % 8000))
  { [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; } && continue
  Xvfb ":$n" -displayfd 3 -listen tcp -screen 0 64x64x24 3>"$tmp/ready" 2>"$tmp/log" &
  server=$!
  for _ in $(seq 100); do
    { [ -s "$tmp/ready" ] || ! kill -0 "$server" 2>/dev/null; } && break
    sleep 0.1
  done
  [ -s "$tmp/ready" ] && break
  kill -KILL "$server" 2>/dev/null
  server=
done
if [ -z "$server" ]; then
  echo "FAIL: Xvfb did not start: $(cat "$tmp/log")"
  exit 1
fi

check -unset fail "DISPLAY is not set"
check "bogus" fail "bogus: that is not a display name"
for display in ":$n" ":$n.0" "unix:$n" "127.0.0.1:$n" "localhost:$n.0"; do
  check "$display" pass
done

kill -KILL "$server"
wait "$server" 2>/dev/null
server=
if [ -S "/tmp/.X11-unix/X$n" ]; then
  stale=$(stat -c %i "/tmp/.X11-unix/X$n")
else
  fail "the killed Xvfb left no socket file; the stale case is not tried"
fi
for display in ":$n" "unix:$n" "127.0.0.1:$n"; do
  check "$display" fail "cannot open the X display $display: no X server is running there"
done

mkdir "$tmp/bin"
for tool in apt-get dpkg-query cmake sudo; do
  printf '#!/bin/sh\necho %s >>"%s/called"\n' "$tool" "$tmp" >"$tmp/bin/$tool"
  chmod +x "$tmp/bin/$tool"
done
said=$(DISPLAY=":$n" PATH="$tmp/bin:$PATH" "$source_dir/scripts/run" 2>&1) && fail "scripts/run went on"
[[ $said == "scripts/run: cannot open the X display :$n: "* ]] || fail "scripts/run said: $said"
[ ! -e "$tmp/called" ] || fail "scripts/run ran $(sort -u "$tmp/called" | tr "\n" " ")before the display check"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "the display check passes a running display however named, and stops scripts/run at a dead one"
