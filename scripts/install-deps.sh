#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the screenshots need.
# Does nothing when every package is already present.
set -euo pipefail
PKGS=(g++ cmake make pkg-config libsdl2-dev libglm-dev nlohmann-json3-dev librecast-dev
      libimgui-dev libtweeny-dev libsqlite3-dev libbullet-dev libgles-dev libegl-dev
      libgl1-mesa-dri libglx-mesa0 libegl-mesa0 fonts-dejavu-core libgtest-dev libgmock-dev
      libbenchmark-dev xvfb xauth xdotool imagemagick sqlite3 python3)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "install-deps: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
