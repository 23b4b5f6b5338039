#!/bin/sh
# The broadcast window's speed, against a PulseAudio server of its own with
# a null sink (nothing is heard, nothing of the user's is touched): a step
# of five seconds on a 21-minute Ogg file from the key to the sound going
# on from the new place, the start of a recording from the click (also
# right after the input list is refreshed), and the share of one core that
# playing at each speed and recording take, for this process alone.
#
#   bench/broadcast_bench.sh [MEASURE]
#
# MEASURE defaults to build/bench/broadcast_measure. The machine should be
# otherwise idle; other work shows in every figure.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
measure=${1:-$here/build/bench/broadcast_measure}
[ -x "$measure" ] || { echo "broadcast_bench: $measure: no such program (build first)" >&2; exit 1; }
exec "$measure"
