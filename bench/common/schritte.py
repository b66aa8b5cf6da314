#!/usr/bin/env python3
# The system calls of each measured step in an strace log (strace -f -o <log> <benchmark>): the
# calls of any thread between the markers a benchmark puts around a step (access(2) of
# "velto-schritt-anfang" and "velto-schritt-ende", see bench/entry/bench_entry.cpp), counted per
# step. Prints the steps' count, the calls of a step on average and of each kind.
import collections
import re
import sys

aufruf = re.compile(r'^(?:\[pid\s+\d+\]\s+|\d+\s+)?(?:<\.\.\. )?([a-z_0-9]+)[( ]')
schritte = []
offen = None
with open(sys.argv[1], errors='replace') as log:
    for zeile in log:
        if 'velto-schritt-anfang' in zeile:
            offen = collections.Counter()
            continue
        if 'velto-schritt-ende' in zeile:
            if offen is not None:
                schritte.append(offen)
            offen = None
            continue
        if offen is None or 'resumed>' in zeile or '+++' in zeile or '---' in zeile:
            continue
        m = aufruf.match(zeile)
        if m:
            offen[m.group(1)] += 1
# The first steps of a run warm up (caches, the folder's first reading): left out where more follow.
if len(schritte) > 4:
    schritte = schritte[2:]
if not schritte:
    sys.exit('no step between markers in ' + sys.argv[1])
summe = collections.Counter()
for s in schritte:
    summe.update(s)
n = len(schritte)
print('steps %d, calls per step %.1f' % (n, sum(summe.values()) / n))
for name, zahl in summe.most_common():
    print('  %-20s %.1f' % (name, zahl / n))
