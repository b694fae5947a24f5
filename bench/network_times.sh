#!/usr/bin/env bash
# Times brelune-cli network against the program's start-up (brelune-cli series), each
# command started N times, interleaved, and prints the medians, their ratio to start-up
# and each command's peak resident memory.
#   bash bench/network_times.sh build/bin/brelune-cli [N]
set -euo pipefail
cli=${1:-build/bin/brelune-cli}
runs=${2:-20}
commands=(
  "series"
  "network 3.14159k --parts 3 --series E96 --range 1:1M"
  "network 3.14159k --parts 4 --series E24 --range 1:1M"
  "network 3.14159k --parts 4 --series E96 --range 1:1M"
  "network 3.14159k --parts 4 --series E192 --range 1:1M"
)
declare -A times
for ((r = 0; r < runs; r++)); do
  for c in "${commands[@]}"; do
    # Bash's own clock, in microseconds: timing with `date` would add a process each time.
    start=${EPOCHREALTIME/[.,]/}
    $cli $c > /dev/null
    end=${EPOCHREALTIME/[.,]/}
    times[$c]+="$(( end - start )) "
  done
done
median() { tr ' ' '\n' | grep . | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
base=$(echo "${times[series]}" | median)
printf '%-58s %10s %8s %10s\n' command median ratio peak
for c in "${commands[@]}"; do
  m=$(echo "${times[$c]}" | median)
  rss=$( { /usr/bin/time -f '%M' $cli $c > /dev/null; } 2>&1 | tail -1)
  printf '%-58s %8.1f ms %7.2fx %7d KiB\n' "$c" "$(echo "$m / 1000" | bc -l)" \
    "$(echo "$m / $base" | bc -l)" "$rss"
done
