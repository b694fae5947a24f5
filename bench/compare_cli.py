# Times brelune-cli against another build of it, interleaved: each command run by one binary,
# then the other, RUNS times, from the folder holding the series files (build/bin).
#   cd build/bin && python3 ../../bench/compare_cli.py OLD_CLI NEW_CLI [RUNS]
# Prints the medians and each one against its own binary's start-up (`series`); with
# STAT=min, the fastest runs instead (steadier on a busy machine; pin it with taskset -c K).
import os, statistics, sys, time
old, new = sys.argv[1], sys.argv[2]
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 100
space = ["--a", "E192.lst", "--b", "E192.lst", "--a-units", "p:M", "--b-units", "p:M"]
e96 = ["--series", "E96.lst", "--range", "1:10M", "--closest", "10"]
commands = {
 "series": ["series"],
 "plain search --tolerance 1": ["search", "--operation", "parallel", "--tolerance", "1"] + space + ["10k"],
 "closest 10 distinct --tolerance 1": ["search", "10k", "--operation", "parallel", "--tolerance", "1"] + space + ["--closest", "10", "--distinct"],
 "closest 10 distinct": ["search", "10k", "--operation", "parallel"] + space + ["--closest", "10", "--distinct"],
 "divider E96": ["divider", "3.3", "--vin", "12"] + e96,
 "feedback E96": ["feedback", "3.3", "--vref", "0.8"] + e96,
 "divider E96 guaranteed": ["divider", "3.3", "--vin", "12"] + e96 + ["--part-tolerance", "1", "--tolerance", "2", "--guaranteed"],
 "network 3 E96": ["network", "3.14159k", "--parts", "3", "--series", "E96", "--range", "1:1M"],
 "network 4 E24": ["network", "3.14159k", "--parts", "4", "--series", "E24", "--range", "1:1M"],
 "network 4 E24 --min-effect 0": ["network", "3.14159k", "--parts", "4", "--series", "E24", "--range", "1:1M", "--min-effect", "0"],
}
devnull = os.open(os.devnull, os.O_WRONLY)
def run(binary, args):
    start = time.perf_counter_ns()
    pid = os.posix_spawn(binary, [binary] + args, os.environ, file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 1), (os.POSIX_SPAWN_DUP2, devnull, 2)])
    os.waitpid(pid, 0)
    return (time.perf_counter_ns() - start) / 1e6
t = {(b, n): [] for b in (old, new) for n in commands}
for n, a in commands.items():
    for b in (old, new):
        if b == old and "min-effect" in n: continue
        for _ in range(3): run(b, a)
for _ in range(runs):
    for n, a in commands.items():
        for b in (old, new):
            if b == old and "min-effect" in n: continue
            t[(b, n)].append(run(b, a))
stat = min if os.environ.get("STAT") == "min" else statistics.median
bo = stat(t[(old, "series")]); bn = stat(t[(new, "series")])
print("| command | old | × start-up | new | × start-up | new/old |\n|---|---|---|---|---|---|")
for n in commands:
    mn = stat(t[(new, n)])
    if t[(old, n)]:
        mo = stat(t[(old, n)])
        print(f"| {n} | {mo:.2f} ms | {mo/bo:.2f} | {mn:.2f} ms | {mn/bn:.2f} | {mn/mo:.2f} |")
    else:
        print(f"| {n} | | | {mn:.2f} ms | {mn/bn:.2f} | |")
