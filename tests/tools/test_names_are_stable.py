#!/usr/bin/env python3
"""Every test of the build keeps its name from build to build: no name holds a parameter printed as a dump of its
bytes, a memory address, or the printed parameter GoogleTest adds after '#'.

Usage: test_names_are_stable.py CTEST BUILD_DIR
"""

import re
import subprocess
import sys

# "40-byte object <1D-20 B8-21 ...>" and its test-name form, an address (a pointer parameter), the printed value.
UNSTABLE = [
    (re.compile(r"byte[ _]object"), "a parameter printed as a dump of its bytes"),
    (re.compile(r"0x[0-9A-Fa-f]{10,}"), "a memory address"),
    (re.compile(r"#\s*GetParam\(\)"), "the printed parameter"),
]


def unstable_names(listing):
    """The (name, why) of every test of a `ctest -N` listing whose name changes from build to build."""
    found = []
    for line in listing.splitlines():
        match = re.match(r"\s*Test\s+#\d+: (.*)$", line)
        if not match:
            continue
        name = match.group(1)
        for pattern, why in UNSTABLE:
            if pattern.search(name):
                found.append((name, why))
                break
    return found


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    ctest, build = sys.argv[1:]
    run = subprocess.run([ctest, "--test-dir", build, "-N"], capture_output=True, text=True)
    if run.returncode != 0:
        print(run.stdout + run.stderr, file=sys.stderr)
        return 1
    total = sum(1 for line in run.stdout.splitlines() if re.match(r"\s*Test\s+#\d+: ", line))
    if total == 0:
        print("no tests listed:\n" + run.stdout + run.stderr, file=sys.stderr)
        return 1
    found = unstable_names(run.stdout)
    for name, why in found:
        print(f"{name}: the name holds {why}; give its case type a printer or a name generator "
              "(tests/support/case_names.h)", file=sys.stderr)
    # The check itself, on names it must and must not take.
    assert unstable_names("  Test #1: A/B.C/1-byte object <00>\n  Test #2: A/B.C/0x55e72322bb30\n"
                          "  Test #3: A/B.C/x  # GetParam() = 1\n") == [
        ("A/B.C/1-byte object <00>", UNSTABLE[0][1]), ("A/B.C/0x55e72322bb30", UNSTABLE[1][1]),
        ("A/B.C/x  # GetParam() = 1", UNSTABLE[2][1])]
    assert unstable_names("  Test #1: A/B.C/3_0x40c00000_by_4\n  Test #2: BothImages/B.C/TitleUpdate023\n"
                          "  Test #3: T.C<int>\n") == []
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
