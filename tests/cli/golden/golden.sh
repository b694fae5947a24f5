#!/usr/bin/env bash
# A byte-for-byte record of brelune-cli: each command of commands.txt, run from this folder,
# with its standard output, standard error and exit status, compared with expected.txt.
# Usage: golden.sh CLI_BINARY SOURCE_DIR [--record] [--times]
#   --record  writes expected.txt instead of comparing
#   --times   also reports the slowest commands on standard error (a figure, never a check)
# A line of commands.txt is the arguments after brelune-cli, read as bash words with
# globbing off ('…', "…" and $'\x..' quoting; no expansions); # starts a comment line.
set -euo pipefail

usage() { echo "usage: golden.sh CLI_BINARY SOURCE_DIR [--record] [--times]" >&2; exit 64; }
[ $# -ge 2 ] || usage
cli=$(realpath "$1")
here=$(realpath "$2")/tests/cli/golden
shift 2
record=false times=false
for arg in "$@"; do
  case $arg in
    --record) record=true ;;
    --times) times=true ;;
    *) usage ;;
  esac
done
[ -x "$cli" ] || { echo "golden.sh: no program at $cli" >&2; exit 2; }
[ -f "$here/commands.txt" ] || { echo "golden.sh: no $here/commands.txt" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
actual=$work/actual.txt
: >"$actual"

# The environment the program sees: the C locale's point as decimal separator, no terminal,
# nothing else of the caller's but the sanitizers' settings.
run_env=(env -i PATH=/usr/bin:/bin LC_ALL=C.UTF-8)
for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
  if [ -n "${!name:-}" ]; then run_env+=("$name=${!name}"); fi
done

# One stream: every line behind "| ", so that no output can pass for a delimiter; a last
# line without its line end is said so.
append_stream() {
  local label=$1 file=$2
  printf -- '--- %s\n' "$label" >>"$actual"
  [ -s "$file" ] || return 0
  LC_ALL=C sed 's/^/| /' "$file" >>"$actual"
  if [ "$(tail -c 1 "$file" | od -An -tx1 | tr -d ' ')" != 0a ]; then
    printf '\n\\ sans fin de ligne\n' >>"$actual"
  fi
}

cd "$here"
set -f
declare -A seen=()
count=0
timings=$work/times.txt
: >"$timings"
# Microseconds, from bash's clock.
now() { local t=${EPOCHREALTIME/[.,]/}; echo $((10#$t)); }
seconds() { printf '%d.%03d' $(($1 / 1000000)) $(($1 % 1000000 / 1000)); }
started=$(now)
while IFS= read -r line || [ -n "$line" ]; do
  case $line in '' | '#'*) continue ;; esac
  if [ -n "${seen[$line]+x}" ]; then
    echo "golden.sh: command listed twice: $line" >&2
    exit 2
  fi
  seen[$line]=1
  args=()
  eval "args=($line)"
  status=0
  before=$(now)
  # A command that hangs is cut off: its record then shows the timeout's status.
  "${run_env[@]}" timeout -k 5 120 "$cli" "${args[@]}" >"$work/out" 2>"$work/err" </dev/null || status=$?
  printf '%s %s\n' "$(seconds $(($(now) - before)))" "$line" >>"$timings"
  printf '### %s\n' "$line" >>"$actual"
  append_stream stdout "$work/out"
  append_stream stderr "$work/err"
  printf -- '--- exit %s\n' "$status" >>"$actual"
  count=$((count + 1))
done <"$here/commands.txt"
set +f
elapsed=$(seconds $(($(now) - started)))

if $times; then
  echo "golden.sh: the slowest commands (seconds):" >&2
  sort -rn "$timings" | head -n 15 >&2
fi

if $record; then
  cp "$actual" "$here/expected.txt"
  echo "golden.sh: $count commands recorded in $here/expected.txt (${elapsed} s)"
  exit 0
fi
if [ ! -f "$here/expected.txt" ]; then
  echo "golden.sh: no $here/expected.txt: write it with --record" >&2
  exit 1
fi
if cmp -s "$here/expected.txt" "$actual"; then
  echo "golden.sh: $count commands, the same record (${elapsed} s)"
  exit 0
fi
# The commands whose records differ, by their header lines, then the text's differences.
echo "golden.sh: the record differs from expected.txt:" >&2
LC_ALL=C awk '
  FNR == 1 { file++ }
  /^### / {
    key = $0
    if (file == 1) order[++n] = key
    else if (!(key in expected)) added[++m] = key
  }
  { if (file == 1) expected[key] = expected[key] $0 "\n"; else actual[key] = actual[key] $0 "\n" }
  END {
    for (i = 1; i <= n; i++) {
      k = order[i]
      if (!(k in actual)) print "  gone:    " substr(k, 5)
      else if (expected[k] != actual[k]) print "  changed: " substr(k, 5)
    }
    for (i = 1; i <= m; i++) print "  new:     " substr(added[i], 5)
  }' "$here/expected.txt" "$actual" | head -n 60 >&2
echo "golden.sh: the first differences:" >&2
diff -u -F '^### ' --label expected.txt --label actual "$here/expected.txt" "$actual" |
  head -n 200 >&2 || true
exit 1
