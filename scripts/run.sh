#!/usr/bin/env bash
# Builds BK-T2 Velm EQ (Release), installs the VST3 into ~/.vst3 and the LV2 into ~/.lv2, and
# starts the Standalone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
jobs=$(nproc 2>/dev/null || echo 2)

"$root/scripts/deps.sh"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target BKT2VelmEq_VST3 BKT2VelmEq_LV2 BKT2VelmEq_Standalone velmeq-render -j"$jobs"

artefacts="$build/plugin/BKT2VelmEq_artefacts/Release"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/BK-T2 Velm EQ.vst3"
cp -R "$artefacts/VST3/BK-T2 Velm EQ.vst3" "$HOME/.vst3/"
echo "Installed: $HOME/.vst3/BK-T2 Velm EQ.vst3"
mkdir -p "$HOME/.lv2"
rm -rf "$HOME/.lv2/BK-T2 Velm EQ.lv2"
cp -R "$artefacts/LV2/BK-T2 Velm EQ.lv2" "$HOME/.lv2/"
echo "Installed: $HOME/.lv2/BK-T2 Velm EQ.lv2"

app="$artefacts/Standalone/BK-T2 Velm EQ"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo
  echo "No display here, so the Standalone was not started."
  echo "Start it from a desktop session:  \"$app\""
  echo "or headless (no window you can see):  xvfb-run -a \"$app\""
  exit 0
fi
echo "Starting the Standalone: $app"
exec "$app"
