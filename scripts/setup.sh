#!/bin/sh
# Installs the Debian packages the build and the tests need. As root it runs
# apt-get; otherwise it names what is missing and stops.
set -e
PACKAGES="cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
libncurses-dev libpng-dev zlib1g-dev libsdl2-dev libeccodes-dev libeccodes-tools libeccodes0
tmux xvfb xdotool x11-apps time man-db groff-base dpkg-dev file lintian
clang libclang-rt-14-dev libcairo2-dev fonts-dejavu-core poppler-utils librsvg2-bin
libnetcdf-dev libnetcdf19 gmt-gshhg-low"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends $missing
else
  echo "Please install these Debian packages first (as root):" >&2
  echo "  apt-get install$missing" >&2
  exit 1
fi
