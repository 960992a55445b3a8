# Debian packages each task needs, and the one routine that installs the missing ones.
# Sourced by scripts/run, scripts/test and bench/run.

BUILD_PACKAGES=(cmake ninja-build g++ pkg-config
  libfltk1.3-dev libx11-dev libxext-dev libxrender-dev libxcursor-dev libxinerama-dev
  libxfixes-dev libxft-dev libfontconfig-dev libpng-dev zlib1g-dev libjpeg62-turbo-dev)
RUN_PACKAGES=(fonts-liberation fonts-wine xdg-utils)
TEST_PACKAGES=(googletest libgtest-dev libxtst-dev xvfb openbox xclip x11-xserver-utils xauth)
# The build always configures the tests, so GoogleTest is needed to configure the benchmarks too.
BENCH_PACKAGES=(libbenchmark-dev googletest libgtest-dev libxtst-dev libxft-dev xvfb openbox)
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
