#!/usr/bin/python3
"""Writes the sample worlds data/worlds/VeDoriz.sql and Northreach.sql.

Run from anywhere: /usr/bin/python3 data/tools/make_worlds.py
Every tag script is passed through the editor's syntax rules (tagcheck.py)
and every list that names records of another table is checked against that
table before anything is written.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import northreach  # noqa: E402
import vedoriz  # noqa: E402


def main():
    out_dir = os.path.join(os.path.dirname(HERE), "worlds")
    os.makedirs(out_dir, exist_ok=True)
    for name, module in (("VeDoriz", vedoriz), ("Northreach", northreach)):
        sql = module.build()
        for table, least in getattr(module, "MINIMUM_COUNTS", {}).items():
            if sql.counts.get(table, 0) < least:
                raise SystemExit("%s: %s has %d rows, needs %d" % (name, table, sql.counts.get(table, 0), least))
        path = os.path.join(out_dir, name + ".sql")
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(sql.text())
        counts = ", ".join("%s %d" % kv for kv in sorted(sql.counts.items()))
        print("%s: %s" % (path, counts))


if __name__ == "__main__":
    main()
