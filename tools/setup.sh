#!/usr/bin/env bash
# Installs the Debian packages the build needs (only the missing ones), then configures and builds.
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(cmake make g++ qt6-base-dev qt6-qpa-plugins libsqlite3-dev libgtest-dev libgmock-dev
          libbenchmark-dev zlib1g-dev fonts-wqy-microhei qt6-translations-l10n libxcb1-dev xvfb)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get update
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
