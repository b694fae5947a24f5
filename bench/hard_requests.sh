#!/usr/bin/env bash
# Times the requests that once hung or grew without bound: each run once, cut off after a
# ceiling, with its wall time, peak resident memory and exit status.
#   bash bench/hard_requests.sh build/bin/brelune-cli [CEILING_SECONDS]
# Needs GNU time (/usr/bin/time, Debian package `time`) and coreutils' timeout.
set -uo pipefail
cli=$(realpath "${1:-build/bin/brelune-cli}")
ceiling=${2:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '0\n100\n220\n' > "$work/Z.lst"
commands=(
  "network 1e30 --series E192"
  "network 1e30 --parts 4"
  "network 1e21 --series E192"
  "network 1e41 --series E96"
  "network 1e4932 --tolerance 0 --series E192"
  "network 1e18"
  "divider 3.3 --vin 1e-4950"
  "divider 3.3 --vin 12 --series E192 --closest 1000000"
  "divider 3.3 --vin 12 --series E192 --closest 1000000 --range 1m:1e9"
  "divider 3.3 --vin 12 --series E192 --closest 1000000 --range 1p:1e12"
  "search 10k --operation parallel --a E192 --b E192 --a-units p:M --b-units p:M --closest 1000000 --part-tolerance 1"
  "search 10k --operation parallel --a E192 --b E192 --a-units p:M --b-units p:M --closest 1000000"
  "search 10k --operation ratio --a E192 --b E192 --a-units p:M --b-units p:M --closest 1000000"
  "search 10k --operation gain --a E192 --b E192 --a-units p:M --b-units p:M --closest 1000000"
  "search 1 --operation ratio --a E192 --b E192 --a-units p:M --b-units p:M --closest 1000000"
  "feedback 3.3 --vref 0.8 --series E192 --closest 1000000"
  "network 3.14159k --closest 1000000"
  "feedback 1 --vref 1 --liste $work --series Z --range 0:1k"
  "divider 3.3 --vin 12 --range 0:100k"
  "divider 3.3 --vin 12 --total 0:10k"
)
printf '%-100s %9s %10s %5s\n' command seconds "peak KiB" exit
for c in "${commands[@]}"; do
  # shellcheck disable=SC2086
  /usr/bin/time -o "$work/time" -f '%e %M' timeout "$ceiling" "$cli" $c > /dev/null 2> "$work/err"
  status=$?
  read -r seconds peak < <(grep -E '^[0-9.]+ [0-9]+$' "$work/time" | tail -n 1)
  [ "$status" = 124 ] && seconds=">$ceiling"
  printf '%-100s %9s %10s %5s\n' "${c//$work/DIR}" "$seconds" "$peak" "$status"
done
