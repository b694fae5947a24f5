#!/usr/bin/env bash
# From the program's start to its first frame, the atelier against a bare Qt window (an
# empty QWidget: bench/atelier/bare_window.cpp, built with the benchmarks beside brelune).
# Both write the wall clock (nanoseconds since 1970, as `date +%s%N`) once their window's
# first paint is drawn and flushed, and end: the bare window always, brelune when started
# with BRELUNE_FIRST_FRAME_CLOCK=1 (ui/atelier/first_frame_clock.h; without it the variable
# changes nothing). Started by turns, N times each (default 12), on an X display; with more
# than one brelune (two builds, say), each takes its turn after the bare window. Prints the
# medians, each one's ratio to the bare window's, and the median of the ratios turn by turn
# (steadier on a busy machine, whose load drifts between turns).
# Usage: xvfb-run -a bash bench/atelier/first_window.sh build/bin/brelune [N] [OTHER_BRELUNE...]
# Settings and the drawer go to a scratch folder. BARE_SIZE=WIDTHxHEIGHT sizes the bare window
# otherwise than 640x480: at the atelier's own size (1178x728 on xvfb-run's screen) both
# frames fill as many pixels, and only what the atelier shows tells them apart.
set -euo pipefail
program=$1 runs=${2:-12}
programs=("$program" "${@:3}")
bare=$(dirname "$program")/bare_window
[ -x "$bare" ] || { echo "first_window: $bare is missing (configure with -DBRELUNE_BENCH=ON)" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb

# ms from the start of "$@" to the clock it writes at its first frame.
first_frame() {
  local start painted
  start=$(date +%s%N)
  painted=$(BRELUNE_FIRST_FRAME_CLOCK=1 timeout 30 "$@" 2>/dev/null) || true
  [[ $painted =~ ^[0-9]+$ ]] || { echo "first_window: $1 wrote no clock" >&2; exit 1; }
  echo $(((painted - start) / 1000000))
}
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
range() { sort -n | awk '{a[NR] = $1} END {print a[1] " to " a[NR]}'; }

bare_times=()
declare -A times
for i in $(seq 1 "$runs"); do
  bare_times+=("$(first_frame "$bare" ${BARE_SIZE:+"$BARE_SIZE"})")
  for p in "${!programs[@]}"; do
    sleep 0.2
    times[$p]+="$(first_frame "${programs[$p]}" --atelier) "
  done
  sleep 0.3
done
b=$(printf '%s\n' "${bare_times[@]}" | median)
echo "bare window: median $b ms, $(printf '%s\n' "${bare_times[@]}" | range) ms"
for p in "${!programs[@]}"; do
  a=$(printf '%s\n' ${times[$p]} | median)
  turns=$(paste -d' ' <(printf '%s\n' "${bare_times[@]}") <(printf '%s\n' ${times[$p]}) |
    awk '{printf "%.4f\n", $2 / ($1 > 0 ? $1 : 1)}' | median)
  echo "atelier $((p + 1)):   median $a ms, $(printf '%s\n' ${times[$p]} | range) ms ($(
    awk -v a="$a" -v b="$b" 'BEGIN {printf "%.2f×", a / b}') the bare window; turn by turn $(
    printf '%.2f×' "$turns")), ${programs[$p]}"
done
