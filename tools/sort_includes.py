#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Sorts each file's top block of includes as .clang-format says, touching no
# other line (the code itself is not run through the formatter).
#   python3 tools/sort_includes.py [--check] FILE...    (--check: list, change nothing)
import subprocess
import sys


def block(lines):
    i = next((k for k, l in enumerate(lines) if l.startswith('#include')), None)
    if i is None:
        return None
    j = i
    while j < len(lines) and (lines[j].startswith('#include') or not lines[j].strip()):
        j += 1
    while j > i and not lines[j - 1].strip():
        j -= 1
    return i, j


def main(args):
    check = '--check' in args
    unsorted = 0
    for path in (a for a in args if a != '--check'):
        src = open(path).read()
        out = subprocess.run(['clang-format', '--style=file', '--assume-filename=' + path], input=src,
                             capture_output=True, text=True, check=True).stdout
        a, b = src.split('\n'), out.split('\n')
        ra, rb = block(a), block(b)
        if not ra or not rb:
            continue
        old, new = a[ra[0]:ra[1]], b[rb[0]:rb[1]]
        names = lambda xs: sorted(x.strip() for x in xs if x.startswith('#include'))
        if names(old) != names(new) or old == new:
            continue
        unsorted += 1
        if check:
            print(path)
        else:
            a[ra[0]:ra[1]] = new
            open(path, 'w').write('\n'.join(a))
    return 1 if check and unsorted else 0


sys.exit(main(sys.argv[1:]))
