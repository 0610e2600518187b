#!/bin/sh
# Renders every product PNG from the scene and writes them into the product's
# resources. Offline tool: not part of the plug-in build.
#
#   tools/artwork/render_all.sh [JOB ...]     (default: every job)
#
# Jobs: panel, knob_1 .. knob_6, air_band, in_out, peak, signal, inled.
# Runs Blender niced with two threads; 30 to 60 minutes for the whole set on a
# two-core machine (see README.md).
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
RAW="$HERE/out/raw"
RES="$ROOT/units/velmeq/resources"
PY=/usr/bin/python3
SAMPLES_PANEL=48
SAMPLES_STRIP=48

JOBS=${*:-"air_band in_out peak signal inled panel knob_1 knob_2 knob_3 knob_4 knob_5 knob_6"}

mkdir -p "$RAW"
cd "$HERE"
$PY legends.py "$RAW/legends.png"
for job in $JOBS; do
    samples=$SAMPLES_STRIP
    [ "$job" = panel ] && samples=$SAMPLES_PANEL
    start=$(date +%s)
    nice -n 19 blender -b --factory-startup -t 2 --python scene.py -- "$job" "$RAW" "$samples" \
        > "$RAW/$job.log" 2>&1 || { tail -20 "$RAW/$job.log"; exit 1; }
    $PY finish.py "$RAW" "$RES" "$job"
    echo "$job: $(( $(date +%s) - start )) s"
done
