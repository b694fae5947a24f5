#!/usr/bin/env bash
# From the program's start to its window on the screen, the main window against the atelier:
# each started N times (default 12) on an X display, the time until the window is mapped.
# Usage: xvfb-run -a bash bench/atelier/first_window.sh build/bin/brelune [N]
# Needs xdotool; settings and the drawer go to a scratch folder.
set -euo pipefail
program=$1 runs=${2:-12}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
measure() {  # PATTERN ARGS...: the median, fastest and slowest in ms
  local pattern=$1 times=() start end pid i
  shift
  for i in $(seq 1 "$runs"); do
    start=$(date +%s%N)
    XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data LC_ALL=C.UTF-8 \
      QT_QPA_PLATFORM=xcb "$program" "$@" >/dev/null 2>&1 &
    pid=$!
    until xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1; do sleep 0.003; done
    end=$(date +%s%N)
    times+=($(((end - start) / 1000000)))
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    sleep 0.3
  done
  printf '%s\n' "${times[@]}" | sort -n |
    awk '{a[NR] = $1} END {print "median " a[int((NR + 1) / 2)] " ms, " a[1] " to " a[NR] " ms"}'
}
echo "main window: $(measure '^Brelune \(')"
echo "atelier:     $(measure 'atelier$' --atelier)"
