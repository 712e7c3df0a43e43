#!/usr/bin/env python3
"""Compares the start of several builds of Karvel in paired rounds.

    bench/compare_starts.py ROUNDS FLOOR_WINDOW PROBE...

Each PROBE is a karvel_probe (build-bench/bench/karvel_probe of a build) copied into a folder
of its own beside the same default.xml; FLOOR_WINDOW is build-bench/bench/floor_window. Each
round runs every probe once and the window with one line of text, in a shuffled order, each
right after an untimed empty window (as StartToFilledWindow does). Printed: each program's
median wall time and CPU time, its median ratio to the window with one line of text, and for
each probe the median of its rounds' differences to the probe before it, with the quartiles.
"""
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time


def main():
    rounds, floor, probes = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen', LANG='en_US.UTF-8',
               XDG_RUNTIME_DIR=tempfile.mkdtemp(), XDG_CONFIG_HOME=tempfile.mkdtemp())

    def run(command):
        start = time.perf_counter()
        done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        wall = (time.perf_counter() - start) * 1e3
        if done.returncode:
            sys.exit('%s did not end at its first paint' % command)
        fields = dict(f.split('=') for f in done.stdout.decode().split() if '=' in f)
        return wall, float(fields.get('cpu_ms', 'nan'))

    programs = [('text', [floor, 'text'])]
    programs += [(os.path.basename(os.path.dirname(os.path.abspath(p))), [p]) for p in probes]
    wall = {name: [] for name, _ in programs}
    cpu = {name: [] for name, _ in programs}
    shuffler = random.Random(20261217)
    for _ in range(rounds):
        order = programs[:]
        shuffler.shuffle(order)
        for name, command in order:
            run([floor])
            w, c = run(command)
            wall[name].append(w)
            cpu[name].append(c)
    median = statistics.median
    for name, _ in programs:
        ratio = median(a / b for a, b in zip(wall[name], wall['text']))
        print('%-12s wall %6.1f ms  cpu %6.1f ms  %.3fx the window with one line of text'
              % (name, median(wall[name]), median(cpu[name]), ratio))
    names = [name for name, _ in programs[1:]]
    for before, after in zip(names, names[1:]):
        for label, values in (('wall', wall), ('cpu', cpu)):
            d = sorted(b - a for a, b in zip(values[before], values[after]))
            print('%s -> %s %s: %+.2f ms (quartiles %+.2f .. %+.2f), %d rounds'
                  % (before, after, label, median(d), d[len(d) // 4], d[3 * len(d) // 4], len(d)))


if __name__ == '__main__':
    main()
