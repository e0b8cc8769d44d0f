#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
# SPDX-License-Identifier: MIT
"""lint_units.py BUILD_DIR COUNT_FILE: the compiled units that clang-tidy is to check.

Prints, one per line, an anchored pattern for each unit of BUILD_DIR's compile_commands.json
that holds a source of ours: the source itself, or the unity batch that includes it (generated
code such as moc's is not ours to check). run-clang-tidy takes regular expressions, hence the
patterns. Writes the count of our sources that the units cover to COUNT_FILE.
"""
import json
import os
import re
import subprocess
import sys

# The folders whose C++ is ours.
OURS = re.compile(r"(platform|codec|document|window|ui|win|app|cli|tests|bench|fuzz)/")
UNITY_BATCH = re.compile(r"/Unity/unity_[^/]*\.cxx$")


def main(build, count_file):
    listed = subprocess.run(["git", "ls-files", "*.cpp"], capture_output=True, text=True,
                            check=True).stdout.split()
    ours = {os.path.realpath(f) for f in listed if OURS.match(f)}
    units, covered = set(), set()
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as db:
        for entry in json.load(db):
            unit = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
            if unit in ours:
                units.add(unit)
                covered.add(unit)
            elif UNITY_BATCH.search(unit):
                with open(unit, encoding="utf-8") as batch:
                    included = set(re.findall(r'^#include "(.*)"$', batch.read(), re.M))
                included = {os.path.realpath(f) for f in included} & ours
                if included:
                    units.add(unit)
                    covered |= included
    for unit in sorted(units):
        print("^" + re.escape(unit) + "$")
    with open(count_file, "w", encoding="utf-8") as count:
        print(len(covered), file=count)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
