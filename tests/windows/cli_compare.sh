#!/usr/bin/env bash
# The same brelune-cli commands on Linux and, under Wine, on Windows: the fixed ones of
# cli_commands.txt and generated searches, closest and nearest questions. Standard output,
# standard error and the exit status of each must be the same text, line ends aside.
# Usage: cli_compare.sh LINUX_CLI CLI_RUNNER_EXE WINDOWS_CLI_EXE WORK_FOLDER
# (WINE: the wine program)
set -euo pipefail
mkdir -p "$4"
linux_cli=$(realpath "$1") runner=$(realpath "$2") windows_cli=$(realpath "$3") work=$(realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)
wine=${WINE:-/usr/lib/wine/wine64}
# Both programs run in the work folder, where a stock file has a name with an accent.
cd "$work"
cp "$here/tiroir.txt" "$work/tiroir é.txt"
printf '4k7\n4k7x\n' >"$work/mauvais.txt"
commands=$work/commands.txt

# Generated: every operation over wanted values under several prefixes, with the output
# forms and rankings, then nearest questions; tabs between arguments.
{
  grep -v '^#' "$here/cli_commands.txt"
  series=(E3.lst E6.lst E12.lst E24.lst E48.lst E96.lst E192.lst)
  wanted=(1 4.7 10 33 220 1000 2.2k 10k 47k 1M 100n 15p 1m 330u 1e3k 0.5 3.14159265358979323846k 7e-3)
  i=0
  for op in product parallel sum; do
    for w in "${wanted[@]}"; do
      a=${series[$((i % 7))]} b=${series[$(((i * 3 + 1) % 7))]}
      tol=$((i % 11))
      case $((i % 6)) in
        0) extra=() ;;
        1) extra=(--deviation) ;;
        2) extra=(--closest $((1 + i % 40)) --distinct) ;;
        3) extra=(--format json) ;;
        4) extra=(--format tsv --sort b,a) ;;
        5) extra=(--closest 7 --sort value) ;;
      esac
      printf '%s' search "	$w	--operation	$op	--a	$a	--b	$b	--tolerance	$tol"
      printf '	%s' --a-units p:M --b-units p:M "${extra[@]}"
      printf '\n'
      printf '%s' search "	$w	--operation	$op	--a	$b	--b	$a	--tolerance	$((tol + 1))"
      printf '	%s' --a-units 1:k --b-units n:u "${extra[@]}"
      printf '\n'
      i=$((i + 1))
    done
  done
  # Dividers, feedback networks and networks over the series, with part tolerances.
  outs=(0.5 1.2 1.8 2.5 3.3 5 9)
  for s in E6 E12 E24 E48 E96; do
    for v in "${outs[@]}"; do
      printf 'divider\t%s\t--vin\t12\t--series\t%s\t--closest\t4\t--part-tolerance\t1\n' "$v" "$s"
      printf 'feedback\t%s\t--vref\t0.6\t--series\t%s\t--closest\t3\t--range\t1k:1M\n' "$v" "$s"
    done
    for w in 47 330 4.65k 68k 2.2M; do
      printf 'network\t%s\t--series\t%s\t--parts\t3\t--closest\t4\n' "$w" "$s"
    done
  done
  for s in "${series[@]}"; do
    for w in "${wanted[@]}"; do
      printf 'nearest\t%s\t--series\t%s\n' "$w" "$s"
    done
    printf 'nearest\t4.65k\t--series\t%s\t--units\tk\t--format\tjson\n' "$s"
  done
} >"$commands"

# Linux: the same record per command as cli_runner writes.
: >"$work/linux.txt"
while IFS= read -r line; do
  [ -n "$line" ] || continue
  IFS=$'\t' read -r -a args <<<"$line"
  status=0
  "$linux_cli" "${args[@]}" >"$work/out" 2>"$work/err" </dev/null || status=$?
  { printf '### %s\n' "$line"; cat "$work/out"; printf -- '--- stderr\n'; cat "$work/err"
    printf -- '--- exit %s\n' "$status"; } >>"$work/linux.txt"
done <"$commands"

# Wine's drive Z: is the Linux root.
windows_path() { local p; p=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); echo "Z:${p//\//\\}"; }
"$wine" "$runner" "$(windows_path "$windows_cli")" \
  "$(windows_path "$commands")" >"$work/windows-crlf.txt"
tr -d '\r' <"$work/windows-crlf.txt" >"$work/windows.txt"
# csv ends its lines with CR LF on both systems: compared without them, as Windows' are.
tr -d '\r' <"$work/linux.txt" >"$work/linux-lf.txt" && mv "$work/linux-lf.txt" "$work/linux.txt"

count=$(grep -c '^### ' "$work/linux.txt")
if ! diff -u "$work/linux.txt" "$work/windows.txt" >"$work/differences.txt"; then
  echo "cli_compare: Linux and Windows answers differ ($work/differences.txt):" >&2
  head -n 60 "$work/differences.txt" >&2
  exit 1
fi
echo "cli_compare: $count commands, the same answers on Linux and Windows"
