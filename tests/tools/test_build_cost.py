#!/usr/bin/env python3
"""Tests of the build-cost report: ninja logs and build files written here, small and by hand."""

import contextlib
import importlib.util
import io
import os
import sys
import tempfile
import unittest

spec = importlib.util.spec_from_file_location(
    "build_cost", sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "tools", "build_cost.py"))
build_cost = importlib.util.module_from_spec(spec)
spec.loader.exec_module(build_cost)

BUILD_NINJA = """\
rule CXX_COMPILER__pugil_os_unscanned_RelWithDebInfo
build os/CMakeFiles/pugil_os.dir/a.cpp.o: CXX_COMPILER__pugil_os_unscanned_RelWithDebInfo /src/os/a.cpp
build os/CMakeFiles/pugil_os.dir/b.cpp.o: CXX_COMPILER__pugil_os_unscanned_RelWithDebInfo /src/os/b.cpp
build os/libpugil_os.a: CXX_STATIC_LIBRARY_LINKER__pugil_os_RelWithDebInfo os/CMakeFiles/pugil_os.dir/a.cpp.o
build tests/CMakeFiles/host_tests.dir/Unity/unity_0_cxx.cxx.o: CXX_COMPILER__host_tests_RelWithDebInfo x.cxx
build tests/CMakeFiles/host_tests.dir/cmake_pch.hxx.gch: CXX_COMPILER__host_tests_RelWithDebInfo x.hxx
build tests/host_tests: CXX_EXECUTABLE_LINKER__host_tests_RelWithDebInfo a.o | os/libpugil_os.a
build bin/pugil_hd_port: CXX_EXECUTABLE_LINKER__pugil_hd_port_RelWithDebInfo m.o
build bench/bench_dispatch: CXX_EXECUTABLE_LINKER__bench_dispatch_RelWithDebInfo d.o
build gen/x.h gen/y.h: CUSTOM_COMMAND tools/gen.py
"""


def log(*rows):
    """A ninja log; ninja writes each step when it ends, so the rows go in order of their end."""
    return "# ninja log v5\n" + "".join(f"{s}\t{e}\t0\t{out}\t{h}\n" for s, e, out, h in rows)


class ReadLastRun(unittest.TestCase):
    def test_takes_only_the_last_run(self):
        text = log((0, 100, "a.o", "h1"), (0, 300, "b.o", "h2"), (0, 50, "a.o", "h3"), (10, 70, "c.o", "h4"))
        steps = build_cost.read_last_run(text)
        self.assertEqual([(s.start, s.end, s.outputs) for s in steps], [(0, 50, ["a.o"]), (10, 70, ["c.o"])])

    def test_one_edge_with_several_outputs_counts_once(self):
        steps = build_cost.read_last_run(log((0, 40, "gen/x.h", "h"), (0, 40, "gen/y.h", "h")))
        self.assertEqual(len(steps), 1)
        self.assertEqual(steps[0].outputs, ["gen/x.h", "gen/y.h"])

    def test_rejects_what_is_not_a_ninja_log(self):
        cases = [
            ("", "version"),
            ("# ninja log v4\n", "version"),
            ("# ninja log v5\n1\t2\t3\n", "5 fields"),
            ("# ninja log v5\nx\t2\t0\ta.o\th\n", "numbers"),
            ("# ninja log v5\n9\t2\t0\ta.o\th\n", "ends before"),
        ]
        for text, message in cases:
            with self.subTest(text=text):
                with self.assertRaisesRegex(build_cost.LogError, message):
                    build_cost.read_last_run(text)


class Summarise(unittest.TestCase):
    def setUp(self):
        self.owners = build_cost.read_targets(BUILD_NINJA)

    def test_outputs_belong_to_their_targets(self):
        cases = [
            ("os/CMakeFiles/pugil_os.dir/a.cpp.o", ("pugil_os", "compile")),
            ("os/libpugil_os.a", ("pugil_os", "library")),
            ("tests/CMakeFiles/host_tests.dir/cmake_pch.hxx.gch", ("host_tests", "compile")),
            ("tests/host_tests", ("host_tests", "executable")),
        ]
        for output, owner in cases:
            with self.subTest(output=output):
                self.assertEqual(self.owners[output], owner)
        self.assertNotIn("gen/x.h", self.owners)

    def test_costs_per_target_and_kind(self):
        steps = build_cost.read_last_run(log(
            (0, 20, "gen/x.h", "8"),
            # Not in build.ninja: placed by CMake's object path.
            (0, 700, "guest/CMakeFiles/guest_engine.dir/Unity/unity_0_cxx.cxx.o", "9"),
            (0, 1000, "os/CMakeFiles/pugil_os.dir/a.cpp.o", "1"),
            (0, 3000, "os/CMakeFiles/pugil_os.dir/b.cpp.o", "2"),
            (3000, 3100, "os/libpugil_os.a", "3"),
            (3000, 8000, "tests/CMakeFiles/host_tests.dir/Unity/unity_0_cxx.cxx.o", "4"),
            (8000, 8200, "bin/pugil_hd_port", "6"),
            (8000, 8300, "bench/bench_dispatch", "7"),
            (8000, 8500, "tests/host_tests", "5"),
        ))
        targets, units, other_ms, wall_ms = build_cost.summarise(steps, self.owners)
        self.assertEqual(wall_ms, 8500)
        self.assertEqual(other_ms, 20)
        os_cost = targets["pugil_os"]
        self.assertEqual((os_cost.compile_ms, os_cost.link_ms, os_cost.units), (4000, 100, 2))
        self.assertEqual(targets["guest_engine"].compile_ms, 700)
        kinds = {t: build_cost.classify(t, c) for t, c in targets.items()}
        self.assertEqual(kinds, {"pugil_os": "library", "host_tests": "test program", "pugil_hd_port": "program",
                                 "bench_dispatch": "benchmark", "guest_engine": "library"})
        self.assertEqual(max(units)[1:], ("host_tests", "Unity/unity_0_cxx.cxx"))

    def test_report_lists_the_slowest_units_first(self):
        steps = build_cost.read_last_run(log(
            (0, 1000, "os/CMakeFiles/pugil_os.dir/a.cpp.o", "1"),
            (0, 3000, "os/CMakeFiles/pugil_os.dir/b.cpp.o", "2")))
        out = io.StringIO()
        build_cost.report(*build_cost.summarise(steps, self.owners), top=1, out=out)
        text = out.getvalue()
        self.assertIn("1 slowest translation units", text)
        self.assertIn("3.0  pugil_os: b.cpp", text)
        self.assertNotIn("pugil_os: a.cpp", text)
        self.assertRegex(text, r"wall time +3\.0 s")
        self.assertRegex(text, r"CPU time, all steps +4\.0 s")


class Projection(unittest.TestCase):
    def test_counts_routines_and_host_sources_and_projects(self):
        with tempfile.TemporaryDirectory() as root:
            files = {
                "guest/engine/ui/routines.def": "// list\nGUEST(A, 0x1, NONE)\nGUEST(B, 0x2, NONE)\nALIAS(C, A)\n",
                "runtime/console/kernel/routines.def": "GUEST(K, 0x3, NONE)\n",
                "runtime/console/kernel/k.cpp": "",
                "runtime/vela/memory.cpp": "",
                "src/app.cpp": "",
                "src/app.h": "",
                "launcher_kit/kit.cpp": "",
                "tests/src/app_test.cpp": "",
            }
            for name, text in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
                with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                    f.write(text)
            self.assertEqual(build_cost.count_routines(root), 3)
            self.assertEqual(build_cost.count_host_sources(root), 3)

        targets = {"guest_engine": build_cost.Cost(), "pugil_host": build_cost.Cost()}
        targets["guest_engine"].compile_ms = 3000
        targets["pugil_host"].compile_ms = 6000

        class Args:
            routines, host_scale, cores, efficiency = 300, 2.0, 8, 0.5

        out = io.StringIO()
        build_cost.project(targets, 0, 3, 3, Args, out)
        text = out.getvalue()
        # 1 s a routine x 300 + 2 s a file x 6 = 312 s of CPU; over 8 cores at half use: 1.3 minutes.
        self.assertIn("1.000 s a routine; x 300 = 300 s", text)
        self.assertIn("2.00 s a file; x 6 (x2) = 12 s", text)
        self.assertIn("CPU 5.2 min; on 8 cores at 50% use about 1.3 min of build", text)


class Main(unittest.TestCase):
    def test_reports_a_missing_log_as_a_failure(self):
        with tempfile.TemporaryDirectory() as root:
            err = io.StringIO()
            with contextlib.redirect_stderr(err):
                self.assertEqual(build_cost.main([root]), 1)
            self.assertIn(".ninja_log", err.getvalue())

    def test_reads_a_build_folder(self):
        with tempfile.TemporaryDirectory() as root:
            with open(os.path.join(root, ".ninja_log"), "w", encoding="utf-8") as f:
                f.write(log((0, 2000, "os/CMakeFiles/pugil_os.dir/a.cpp.o", "1")))
            with open(os.path.join(root, "build.ninja"), "w", encoding="utf-8") as f:
                f.write(BUILD_NINJA)
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                self.assertEqual(build_cost.main([root, "--project", "--source-dir", root]), 0)
            self.assertIn("pugil_os", out.getvalue())
            self.assertIn("nothing to project", out.getvalue())


if __name__ == "__main__":
    unittest.main()
