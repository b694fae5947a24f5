#!/usr/bin/env bash
# From the program's start to its first frame, the atelier against a bare Qt window (an
# empty QWidget that writes the clock at its first paint and quits: bench/atelier/
# bare_window.cpp, built with the benchmarks beside brelune). Started by turns, N times
# each (default 12), on an X display; the atelier's time runs until its window is on the
# screen. Prints both medians and their ratio.
# Usage: xvfb-run -a bash bench/atelier/first_window.sh build/bin/brelune [N]
# Needs xdotool; settings and the drawer go to a scratch folder.
set -euo pipefail
program=$1 runs=${2:-12}
bare=$(dirname "$program")/bare_window
[ -x "$bare" ] || { echo "first_window: $bare is missing (configure with -DBRELUNE_BENCH=ON)" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb

bare_once() {  # ms from start to the bare window's first paint
  local start painted
  start=$(date +%s%N)
  painted=$("$bare" 2>/dev/null)
  echo $(((painted - start) / 1000000))
}
atelier_once() {  # ms from start to the atelier on the screen
  local start end pid
  start=$(date +%s%N)
  "$program" --atelier >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --name 'atelier$' >/dev/null 2>&1; do sleep 0.003; done
  end=$(date +%s%N)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo $(((end - start) / 1000000))
}
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
range() { sort -n | awk '{a[NR] = $1} END {print a[1] " to " a[NR]}'; }

bare_times=() atelier_times=()
for i in $(seq 1 "$runs"); do
  bare_times+=("$(bare_once)")
  sleep 0.2
  atelier_times+=("$(atelier_once)")
  sleep 0.3
done
b=$(printf '%s\n' "${bare_times[@]}" | median)
a=$(printf '%s\n' "${atelier_times[@]}" | median)
echo "bare window: median $b ms, $(printf '%s\n' "${bare_times[@]}" | range) ms"
echo "atelier:     median $a ms, $(printf '%s\n' "${atelier_times[@]}" | range) ms"
awk -v a="$a" -v b="$b" 'BEGIN {printf "ratio:       %.2f×\n", a / b}'
