#!/usr/bin/env bash
# Times brelune-cli network against the program's start-up (brelune-cli series): each command
# started N times straight by hyperfine, without a shell between (a shell's own launch would
# pad the start-up and shrink the ratios), then the medians, their ratio to start-up and each
# command's peak resident memory.
#   bash bench/network_times.sh build/bin/brelune-cli [N]
# Needs hyperfine (Debian package `hyperfine`) and python3.
set -euo pipefail
cli=${1:-build/bin/brelune-cli}
runs=${2:-200}
if ! command -v hyperfine > /dev/null; then
  echo "network_times: hyperfine is missing (apt-get install hyperfine)" >&2
  exit 1
fi
commands=(
  "series"
  "network 3.14159k --parts 3 --series E96 --range 1:1M"
  "network 3.14159k --parts 4 --series E24 --range 1:1M"
  "network 3.14159k --parts 4 --series E96 --range 1:1M"
  "network 3.14159k --parts 4 --series E192 --range 1:1M"
  "network 3.14159k --parts 4 --series E192 --range 1m:1M"
)
json=$(mktemp)
trap 'rm -f "$json"' EXIT
args=()
for c in "${commands[@]}"; do args+=("$cli $c"); done
hyperfine -N --style none --warmup 20 --runs "$runs" --export-json "$json" "${args[@]}" > /dev/null
python3 - "$json" "$cli" <<'EOF'
import json, subprocess, sys
results = json.load(open(sys.argv[1]))["results"]
cli = sys.argv[2]
base = results[0]["median"]
print(f"{'command':58} {'median':>10} {'ratio':>8} {'peak':>11}")
for r in results:
    command = r["command"][len(cli) + 1:]
    time = subprocess.run(["/usr/bin/time", "-f", "%M", cli, *command.split()],
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    peak = int(time.stderr.strip().splitlines()[-1])
    print(f"{command:58} {r['median'] * 1e3:7.2f} ms {r['median'] / base:7.2f}x {peak:7d} KiB")
EOF
