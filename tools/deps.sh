#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Usage: tools/deps.sh [test]   ("test" adds GoogleTest)
set -eu
pkgs="g++ cmake make pkg-config libsdl2-dev"
[ "${1:-}" = test ] && pkgs="$pkgs libgtest-dev libgmock-dev"
# The window tests: a virtual X display (its screen kept in a file for pictures), real key and pointer events.
[ "${1:-}" = test ] && pkgs="$pkgs xvfb xdotool"
missing=""
for p in $pkgs; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq $missing
