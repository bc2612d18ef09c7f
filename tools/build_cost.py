#!/usr/bin/env python3
"""Build cost from ninja's own timing log.

Reads BUILD_DIR/.ninja_log (the last ninja run in it) and BUILD_DIR/build.ninja (which target each output
belongs to) and prints the seconds spent per library and per program, the slowest translation units and the
wall time of the run. With --project it also projects the cost of a cold build at the whole program's size
from the cost per guest routine and per host source file.

Ninja records each step's start and end; while the machine runs no more steps than it has cores, a step's
duration is its CPU time, so the sums below are called CPU seconds. On a loaded machine they grow with the
load: compare runs made under the same conditions.
"""

import argparse
import collections
import os
import re
import sys

# CMake's Ninja generator names its rules <LANG>_COMPILER__<target>[_unscanned]_<config>,
# <LANG>_STATIC_LIBRARY_LINKER__<target>_<config>, <LANG>_EXECUTABLE_LINKER__<target>_<config>, ...
RULE_RE = re.compile(r"^(?:C|CXX)_(COMPILER|STATIC_LIBRARY_LINKER|SHARED_LIBRARY_LINKER|"
                     r"MODULE_LIBRARY_LINKER|EXECUTABLE_LINKER)__(.+)_[A-Za-z0-9]+$")
BUILD_RE = re.compile(r"^build (.+?): (\S+)")

Step = collections.namedtuple("Step", "start end outputs")


class LogError(Exception):
    pass


def read_last_run(log_text):
    """Steps of the last ninja run in a .ninja_log (v5 or v6): one Step per edge, times in milliseconds."""
    lines = log_text.splitlines()
    if not lines or not re.match(r"^# ninja log v[56]\s*$", lines[0]):
        raise LogError("not a ninja log of version 5 or 6")
    runs = [[]]
    last_end = -1
    for number, line in enumerate(lines[1:], start=2):
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split("\t")
        if len(fields) != 5:
            raise LogError(f"line {number}: expected 5 fields, found {len(fields)}")
        try:
            start, end = int(fields[0]), int(fields[1])
        except ValueError:
            raise LogError(f"line {number}: the times are not numbers") from None
        if start < 0 or end < start:
            raise LogError(f"line {number}: the step ends before it starts")
        # Ninja writes steps as they finish, with times counted from the start of its run: a step that
        # ends before the one written before it begins a new run.
        if end < last_end:
            runs.append([])
        last_end = end
        runs[-1].append((start, end, fields[4], fields[3]))
    # One edge with several outputs is written once per output, with the same times and command hash.
    steps = collections.OrderedDict()
    for start, end, cmd_hash, output in runs[-1]:
        key = (start, end, cmd_hash)
        steps.setdefault(key, []).append(output)
    return [Step(start, end, outputs) for (start, end, _), outputs in steps.items()]


def read_targets(build_ninja_text):
    """Maps each output of build.ninja to (target, kind), kind being compile, library or executable."""
    kinds = {"COMPILER": "compile", "STATIC_LIBRARY_LINKER": "library", "SHARED_LIBRARY_LINKER": "library",
             "MODULE_LIBRARY_LINKER": "library", "EXECUTABLE_LINKER": "executable"}
    owners = {}
    for line in build_ninja_text.splitlines():
        match = BUILD_RE.match(line)
        if not match:
            continue
        rule = RULE_RE.match(match.group(2))
        if not rule:
            continue
        target = rule.group(2)
        if target.endswith("_unscanned"):
            target = target[: -len("_unscanned")]
        # Outputs are separated by unescaped blanks; implicit outputs follow a bare "|".
        outputs = [o.replace("$ ", " ") for o in re.split(r"(?<!\$) ", match.group(1)) if o and o != "|"]
        for output in outputs:
            owners[output] = (target, kinds[rule.group(1)])
    return owners


def target_from_path(output):
    """Fallback when build.ninja does not name the output: CMake's object and artefact paths."""
    match = re.search(r"(?:^|/)CMakeFiles/([^/]+)\.dir/", output)
    if match:
        return match.group(1), "compile"
    base = os.path.basename(output)
    match = re.match(r"^lib(.+)\.(?:a|so)$", base)
    if match:
        return match.group(1), "library"
    return None, "other"


def source_of(output):
    """The translation unit an object file comes from, as a path relative to its target's folder."""
    match = re.search(r"CMakeFiles/[^/]+\.dir/(.+?)(?:\.o|\.obj|\.gch|\.pch)$", output)
    return match.group(1) if match else output


class Cost:
    def __init__(self):
        self.compile_ms = 0
        self.link_ms = 0
        self.units = 0
        self.kind = None
        self.artefact = None

    @property
    def total_ms(self):
        return self.compile_ms + self.link_ms


def classify(target, cost):
    """library, test program, benchmark or program, from the kind and place of the target's artefact."""
    if cost.kind == "library":
        return "library"
    if cost.kind == "executable":
        path = cost.artefact or ""
        if path.startswith("tests/") or target.endswith("_tests"):
            return "test program"
        if path.startswith("bench/") or target.startswith("bench_"):
            return "benchmark"
        return "program"
    return "library"


def summarise(steps, owners):
    targets = collections.defaultdict(Cost)
    units = []
    other_ms = 0
    for step in steps:
        duration = step.end - step.start
        target, kind = None, "other"
        for output in step.outputs:
            target, kind = owners.get(output) or target_from_path(output)
            if target:
                break
        if not target:
            other_ms += duration
            continue
        cost = targets[target]
        if kind == "compile":
            cost.compile_ms += duration
            cost.units += 1
            units.append((duration, target, source_of(step.outputs[0])))
        else:
            cost.link_ms += duration
            cost.kind = kind
            cost.artefact = step.outputs[0]
    wall_ms = (max(s.end for s in steps) - min(s.start for s in steps)) if steps else 0
    return targets, units, other_ms, wall_ms


def count_routines(source_dir):
    """Guest routines listed in the routines.def lists of guest/ and of the console stand-ins."""
    count = 0
    for top in ("guest", os.path.join("runtime", "console")):
        for root, _, files in os.walk(os.path.join(source_dir, top)):
            if "routines.def" in files:
                with open(os.path.join(root, "routines.def"), encoding="utf-8") as f:
                    count += sum(1 for line in f if line.startswith("GUEST("))
    return count


def count_host_sources(source_dir):
    """C++ sources of the host libraries: everything but the guest areas and the tests."""
    count = 0
    for top in ("src", "launcher_kit", "os", "runtime", os.path.join("tools", "vela")):
        for root, _, files in os.walk(os.path.join(source_dir, top)):
            rel = os.path.relpath(root, source_dir)
            if rel.split(os.sep)[:2] == ["runtime", "console"]:
                continue
            count += sum(1 for name in files if name.endswith(".cpp"))
    return count


def is_guest(target):
    return target.startswith("guest_") or target == "pugil_test_support"


def seconds(ms):
    return f"{ms / 1000:9.1f}"


def report(targets, units, other_ms, wall_ms, top, out):
    total_ms = sum(c.total_ms for c in targets.values()) + other_ms
    print(f"wall time            {seconds(wall_ms)} s", file=out)
    print(f"CPU time, all steps  {seconds(total_ms)} s", file=out)
    if wall_ms:
        print(f"parallelism          {total_ms / wall_ms:9.1f}", file=out)
    for group in ("library", "program", "test program", "benchmark"):
        rows = [(c.total_ms, t, c) for t, c in targets.items() if classify(t, c) == group]
        if not rows:
            continue
        rows.sort(key=lambda r: (-r[0], r[1]))
        print(f"\nCPU seconds per {group}: total  compile  link  units", file=out)
        for total, target, cost in rows:
            print(f"  {target:32} {seconds(total)} {seconds(cost.compile_ms)} {seconds(cost.link_ms)} "
                  f"{cost.units:5}", file=out)
        print(f"  {'(all)':32} {seconds(sum(r[0] for r in rows))}", file=out)
    if other_ms:
        print(f"\nother steps (generators, checks) {seconds(other_ms)} s", file=out)
    units.sort(key=lambda u: (-u[0], u[1], u[2]))
    print(f"\n{min(top, len(units))} slowest translation units, seconds", file=out)
    for duration, target, source in units[:top]:
        print(f"  {seconds(duration)}  {target}: {source}", file=out)


def project(targets, other_ms, routines, host_sources, args, out):
    guest_ms = sum(c.total_ms for t, c in targets.items() if is_guest(t))
    host_ms = sum(c.total_ms for t, c in targets.items() if not is_guest(t)) + other_ms
    print("\nprojection to the whole program (cold build)", file=out)
    if not routines or not host_sources:
        print("  no guest routines or host sources counted: nothing to project", file=out)
        return
    per_routine = guest_ms / routines
    per_host = host_ms / host_sources
    host_total = round(host_sources * args.host_scale)
    cpu_ms = per_routine * args.routines + per_host * host_total
    print(f"  guest: {guest_ms / 1000:.1f} s for {routines} routines = {per_routine / 1000:.3f} s a routine;"
          f" x {args.routines} = {per_routine * args.routines / 1000:.0f} s", file=out)
    print(f"  host:  {host_ms / 1000:.1f} s for {host_sources} source files = {per_host / 1000:.2f} s a file;"
          f" x {host_total} (x{args.host_scale:g}) = {per_host * host_total / 1000:.0f} s", file=out)
    wall_min = cpu_ms / 1000 / args.cores / args.efficiency / 60
    print(f"  CPU {cpu_ms / 1000 / 60:.1f} min; on {args.cores} cores at {args.efficiency:.0%} use"
          f" about {wall_min:.1f} min of build", file=out)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir", nargs="?", default="build", help="build folder (default: build)")
    parser.add_argument("--top", type=int, default=10, help="how many slowest translation units to list")
    parser.add_argument("--project", action="store_true", help="project the cold build at full size")
    parser.add_argument("--source-dir", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                        help="source tree whose routine lists and host sources are counted")
    parser.add_argument("--routines", type=int, default=10000, help="guest routines at full size")
    # Of the host side (shell, launcher, installer, online play, extensions, reports) somewhat less than half is
    # built; three times today's files leaves room for the runtime's growth with the guest code.
    parser.add_argument("--host-scale", type=float, default=3.0,
                        help="host source files at full size, as a multiple of today's (default 3)")
    parser.add_argument("--cores", type=int, default=8, help="cores of the projected machine")
    parser.add_argument("--efficiency", type=float, default=0.9,
                        help="share of the cores a cold build keeps busy")
    args = parser.parse_args(argv)

    try:
        with open(os.path.join(args.build_dir, ".ninja_log"), encoding="utf-8") as f:
            steps = read_last_run(f.read())
    except (OSError, LogError) as error:
        print(f"build_cost: {args.build_dir}/.ninja_log: {error}", file=sys.stderr)
        return 1
    owners = {}
    try:
        with open(os.path.join(args.build_dir, "build.ninja"), encoding="utf-8") as f:
            owners = read_targets(f.read())
    except OSError:
        pass
    targets, units, other_ms, wall_ms = summarise(steps, owners)
    report(targets, units, other_ms, wall_ms, args.top, sys.stdout)
    if args.project:
        project(targets, other_ms, count_routines(args.source_dir), count_host_sources(args.source_dir), args,
                sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main())
