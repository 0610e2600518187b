#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; skips what is present.
# Usage: scripts/deps.sh [sanitizers|screen]   (sanitizers: also clang and its sanitizer runtimes;
#        screen: a window manager and ImageMagick for the editor's window probe and screen pictures)
set -euo pipefail
want=(build-essential cmake pkg-config git ca-certificates
      juce-modules-source libasound2-dev libfreetype-dev libfontconfig1-dev
      libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev
      libxrandr-dev libxrender-dev libcurl4-openssl-dev libsodium-dev nlohmann-json3-dev libpugixml-dev
      libgtest-dev libgmock-dev libbenchmark-dev ccache xvfb xauth)
[ "${1:-}" = "sanitizers" ] && want+=(clang libclang-rt-14-dev)
[ "${1:-}" = "screen" ] && want+=(openbox imagemagick)
missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
