# Debian packages each task needs, the one routine that installs the missing ones, and the
# build of the program alone. Sourced by the scripts in scripts/ and by bench/run.

BUILD_PACKAGES=(cmake ninja-build g++ pkg-config
  libx11-dev libxrender-dev libxinerama-dev libxrandr-dev
  libxfixes-dev libxdamage-dev libxft-dev libfontconfig-dev libpng-dev zlib1g-dev libjpeg62-turbo-dev
  librsvg2-bin libsystemd-dev libwayland-dev)
# libsystemd0 gives the D-Bus client the program loads for a pick through the desktop portal.
RUN_PACKAGES=(fonts-liberation fonts-wine xdg-utils libsystemd0 libwayland-client0)
# The Wayland tests: headless sway with XWayland, started as nobody through setpriv
# (util-linux) and opened to root with xhost (x11-xserver-utils); the portal front-end on a
# private dbus-daemon, with a test back-end built on libsystemd's sd-bus; wl-clipboard copies and
# pastes as a Wayland program does. The screen-reader tests: the accessibility bus launcher and
# registry (at-spi2-core), read through the AT-SPI client library from Python (python3-pyatspi,
# its typelib gir1.2-atspi-2.0, python3-dbus), driven with xdotool and xprop (x11-utils).
TEST_PACKAGES=(googletest libgtest-dev libxtst-dev xvfb openbox xclip x11-xserver-utils xauth
  desktop-file-utils appstream man-db
  sway xwayland util-linux xdg-desktop-portal dbus-daemon libsystemd-dev wl-clipboard
  at-spi2-core python3-pyatspi gir1.2-atspi-2.0 python3-gi python3-dbus xdotool x11-utils)
# scripts/package: CPack's Debian generator computes the run-time dependencies with dpkg-dev
# and file; lintian checks the package by Debian's rules.
PACKAGE_PACKAGES=(dpkg-dev file lintian)
# scripts/screenshots: the program under Xvfb and openbox, photographed.
SCREENSHOT_PACKAGES=(xvfb openbox x11-utils x11-xserver-utils xdotool imagemagick)
# The build always configures the tests, so GoogleTest is needed to configure the benchmarks too.
# valgrind: bench/run counts instructions to the first frame with callgrind; xclip serves a text
# for the clipboard keeper's memory to be compared with.
BENCH_PACKAGES=(libbenchmark-dev googletest libgtest-dev libxtst-dev libxft-dev xvfb openbox
  valgrind xclip)
# scripts/fuzz: clang and its libFuzzer runtime.
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)
# Other colour pickers bench/run --with-peers compares against, each optional; a session bus
# for them, as a desktop has.
BENCH_PEER_PACKAGES=(gpick gcolor3 kcolorchooser)
BENCH_PEER_SUPPORT_PACKAGES=(dbus-daemon)
# The command-line picker the pick's start is compared with; optional too.
BENCH_PICK_PEER_PACKAGES=(grabc)

# install_missing PKG...: apt-get installs only what dpkg does not report as installed.
install_missing() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# The tree scripts/run and scripts/screenshots build: the program alone, without the tests, so
# that it needs only BUILD_PACKAGES. It is the tree scripts/test builds too, which turns the
# tests back on: switching costs a configure, not a rebuild.
PROGRAM_BUILD_DIR=build

# build_program [DIR]: configures DIR (PROGRAM_BUILD_DIR by default) without the tests and
# builds the program in it, DIR/tincturo.
build_program() {
  local dir=${1:-$PROGRAM_BUILD_DIR}
  cmake -S . -B "$dir" -G Ninja -DTINCTURO_TESTS=OFF >/dev/null
  cmake --build "$dir" --target tincturo -j "$(nproc)"
}

# need_display SCRIPT: stops with a message, before anything is installed or built, when there
# is no X display to show the program on: DISPLAY is not set, is not a display name, or nothing
# accepts a connection at the address it names. The addresses are those Xlib tries, as the
# program's own message looks at them (desktop/x11display/DisplayOpening.cpp): for :n or unix:n
# the abstract socket, then the file /tmp/.X11-unix/Xn; for host:n, TCP port 6000 + n. Perl
# connects, because perl-base is on every Debian system, a minimal one too, and the shell has no
# way to reach a Unix socket. A server that accepts and then refuses us (not authorised) is left
# to the program, which says so.
need_display() {
  if [ -z "${DISPLAY:-}" ]; then
    echo "$1: no X display (DISPLAY is not set); run it inside an X session." >&2
    exit 1
  fi
  local why
  if ! why=$(perl -MIO::Socket::UNIX -MIO::Socket::IP -e '
      my $name = $ARGV[0];
      # [protocol/][host]:display[.screen]
      (my $rest = $name) =~ s{^[^/]*/}{};
      my ($host, $number) = $rest =~ /^(.*):(\d+)(?:\.\d+)?$/
        or print("that is not a display name (it looks like :0)\n"), exit 1;
      $number <= 60000 or print("that is not a display name (it looks like :0)\n"), exit 1;
      if ($host eq "" || $host eq "unix") {
        my $path = "/tmp/.X11-unix/X$number";
        exit 0 if IO::Socket::UNIX->new(Peer => "\0$path");
        exit 0 if IO::Socket::UNIX->new(Peer => $path);
        print "no X server is running there (nothing accepts a connection at $path: $!)\n";
      } else {
        $host =~ s/^\[(.*)\]$/$1/;
        my $port = 6000 + $number;
        exit 0 if IO::Socket::IP->new(PeerHost => $host, PeerPort => $port, Timeout => 5);
        print "no X server is running there (nothing accepts a connection at $host port $port: ",
          "$@)\n";
      }
      exit 1' -- "$DISPLAY"); then
    echo "$1: cannot open the X display $DISPLAY: $why" >&2
    exit 1
  fi
}
