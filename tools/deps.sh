#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Usage: tools/deps.sh [test]   ("test" adds GoogleTest, and Ninja and lld,
# which make the test build faster; the build works without those two)
set -eu
pkgs="g++ cmake make pkg-config libsdl2-dev"
optional=""
if [ "${1:-}" = test ]; then
  pkgs="$pkgs libgtest-dev libgmock-dev"
  # The window tests: a virtual X display and real key and pointer events.
  pkgs="$pkgs xvfb xdotool"
  optional="ninja-build lld"
fi
missing() {
  local out=""
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || out="$out $p"
  done
  echo "$out"
}
need=$(missing $pkgs)
want=$(missing $optional)
[ -z "$need$want" ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq || [ -z "$need" ]
if [ -n "$need" ]; then
  echo "Installing:$need"
  $sudo apt-get install -y -qq $need
fi
if [ -n "$want" ]; then
  echo "Installing:$want"
  $sudo apt-get install -y -qq $want || echo "Could not install$want; building without them"
fi
