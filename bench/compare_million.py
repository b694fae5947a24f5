# A million rows: two builds of brelune-cli timed against each other on the --closest 1000000
# commands, interleaved (each command by OLD, then NEW, RUNS times), with the medians of the
# wall time and of the peak memory (ru_maxrss). Each binary finds its series beside it.
#   python3 bench/compare_million.py OLD_CLI NEW_CLI [RUNS]
import os, statistics, sys, time
old, new = sys.argv[1], sys.argv[2]
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
space = ["--a", "E192", "--b", "E192", "--a-units", "p:M", "--b-units", "p:M"]
commands = {
  "network 3.14159k": ["network", "3.14159k", "--closest", "1000000"],
  "search parallel": ["search", "10k", "--operation", "parallel"] + space + ["--closest", "1000000", "--part-tolerance", "1"],
  "search ratio": ["search", "10k", "--operation", "ratio"] + space + ["--closest", "1000000", "--part-tolerance", "1"],
  "search ratio, no band": ["search", "10k", "--operation", "ratio"] + space + ["--closest", "1000000"],
  "divider": ["divider", "3.3", "--vin", "12", "--series", "E192", "--closest", "1000000"],
}
devnull = os.open(os.devnull, os.O_WRONLY)
def run(binary, args):
    start = time.perf_counter()
    pid = os.posix_spawn(binary, [binary] + args, os.environ, file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 1), (os.POSIX_SPAWN_DUP2, devnull, 2)])
    _, status, usage = os.wait4(pid, 0)
    assert status == 0
    return time.perf_counter() - start, usage.ru_maxrss
t = {(b, n): [] for b in (old, new) for n in commands}
for _ in range(runs):
    for n, a in commands.items():
        for b in (old, new):
            t[(b, n)].append(run(b, a))
print("| command | old s | old MB | new s | new MB | new/old time |\n|---|---|---|---|---|---|")
for n in commands:
    os_ = statistics.median(x[0] for x in t[(old, n)]); ns = statistics.median(x[0] for x in t[(new, n)])
    om = statistics.median(x[1] for x in t[(old, n)]) / 1024; nm = statistics.median(x[1] for x in t[(new, n)]) / 1024
    print(f"| {n} | {os_:.2f} | {om:.0f} | {ns:.2f} | {nm:.0f} | {ns/os_:.2f} |")
