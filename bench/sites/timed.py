"""timed.py OUT SITE-PIDS CMD...: runs CMD with its output in OUT and prints one line:

    wall-ms peak-rss-kib cmd-cpu-ms sites-cpu-ms load ok|failed

wall-ms: CMD's wall time. peak-rss-kib: the largest sum of resident set sizes over CMD's whole
process tree, sampled every 50 ms. cmd-cpu-ms: the CPU time of that tree (every process of it
has ended and been waited for). sites-cpu-ms: the CPU time the process trees under SITE-PIDS
(space-separated; the simulators) spent meanwhile. load: the machine's 1-minute load average
when CMD began, since other work on the machine slows every run."""

import os
import resource
import subprocess
import sys
import time

PAGE_KIB = os.sysconf("SC_PAGE_SIZE") // 1024
TICK_MS = 1000 / os.sysconf("SC_CLK_TCK")


def processes():
    """pid: (ppid, resident KiB, CPU ms) of every process there is."""
    table = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % name) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            with open("/proc/%s/statm" % name) as f:
                rss = int(f.read().split()[1]) * PAGE_KIB
        except (OSError, ValueError, IndexError):
            continue  # ended meanwhile
        table[int(name)] = (int(fields[1]), rss, (int(fields[11]) + int(fields[12])) * TICK_MS)
    return table


def tree(table, roots):
    children = {}
    for pid, (ppid, _, _) in table.items():
        children.setdefault(ppid, []).append(pid)
    found, todo = [], list(roots)
    while todo:
        pid = todo.pop()
        if pid in table:
            found.append(pid)
        todo += children.get(pid, [])
    return found


def cpu(table, roots):
    return sum(table[pid][2] for pid in tree(table, roots))


def main():
    out_path, sites, command = sys.argv[1], [int(p) for p in sys.argv[2].split()], sys.argv[3:]
    with open("/proc/loadavg") as f:
        load = f.read().split()[0]
    with open(out_path, "wb") as out:
        before = cpu(processes(), sites)
        t0 = time.monotonic()
        p = subprocess.Popen(command, stdout=out, stderr=subprocess.STDOUT)
        peak = 0
        while p.poll() is None:
            table = processes()
            peak = max(peak, sum(table[pid][1] for pid in tree(table, [p.pid])))
            time.sleep(0.05)
        elapsed = time.monotonic() - t0
        simulators = cpu(processes(), sites) - before
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    print(round(elapsed * 1000), peak, round((usage.ru_utime + usage.ru_stime) * 1000),
          round(simulators), load, "failed" if p.returncode else "ok")


if __name__ == "__main__":
    main()
