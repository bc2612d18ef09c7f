#!/usr/bin/env python3
"""Tests of the mutation tool's scanning and changes: small sources written here, nothing built or run."""

import importlib.util
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

spec = importlib.util.spec_from_file_location(
    "mutate", sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "tools", "mutate.py"))
mutate = importlib.util.module_from_spec(spec)
spec.loader.exec_module(mutate)

SOURCE = """\
// A comment with { a brace and a call Foo(1); inside.
namespace guest {

uint32_t Helper(uint32_t a, uint32_t b) {
  if (a < b) return 1;
  return a + b;
}

PPC_FUNC(Sample_Routine) {
  const char* text = "} not a brace";
  for (uint32_t i = 0; i < 4; ++i) vela::Store32(base, 0x100 + 4 * i, Helper(i, 2));
  ctx.r3.u64 = int16_t(ctx.r4.u32) == -1 ? 0 : 1;
}

}  // namespace guest
"""


class ScanTest(unittest.TestCase):
    def test_comments_and_literals_are_blanked_and_keep_their_length(self):
        code = mutate.strip_code(SOURCE)
        self.assertEqual(len(code), len(SOURCE))
        self.assertEqual(code.count("\n"), SOURCE.count("\n"))
        self.assertNotIn("Foo(1)", code)
        self.assertNotIn("not a brace", code)
        self.assertIn("PPC_FUNC(Sample_Routine)", code)

    def test_a_routine_and_a_function_are_found_by_their_braces(self):
        with tempfile.TemporaryDirectory() as folder:
            path = Path(folder) / "sample.cpp"
            path.write_text(SOURCE)
            code = mutate.strip_code(SOURCE)
            routines = mutate.guest_routines(path, SOURCE, code)
            self.assertEqual([r[0] for r in routines], ["Sample_Routine"])
            _, open_at, end, via = routines[0]
            self.assertIsNone(via)
            self.assertEqual((mutate.line_of(SOURCE, open_at), mutate.line_of(SOURCE, end)), (9, 13))
            names = [f[0] for f in mutate.function_bodies(path, SOURCE, code)]
            self.assertIn("Helper", names)
            self.assertNotIn("if", names)


class MutationTest(unittest.TestCase):
    def kinds(self, line):
        code = mutate.strip_code(line)
        return {kind: after for op in mutate.OPERATORS for kind, after in op(code, line) if after != line}

    def test_each_kind_changes_one_place_of_the_line(self):
        self.assertEqual(self.kinds("  if (a < b) return;")["drop return"], "  if (a < b) {}")
        self.assertEqual(self.kinds("  if (a < b) return;")["boundary"], "  if (a <= b) return;")
        self.assertEqual(self.kinds("  if (a < b) return;")["branch inverted"], "  if (!(a < b)) return;")
        self.assertEqual(self.kinds("  call(addr::X, {a});")["drop call"], "  if (false) call(addr::X, {a});")
        self.assertEqual(self.kinds("  x.y = z;")["drop store"], "  if (false) x.y = z;")
        self.assertEqual(self.kinds("  Store16(base, a, b);")["store width"], "  Store32(base, a, b);")
        self.assertEqual(self.kinds("  v = int16_t(w);")["signed read made unsigned"], "  v = uint16_t(w);")
        self.assertEqual(self.kinds("  f(alpha, beta);")["arguments swapped"], "  f(beta, alpha);")
        self.assertEqual(self.kinds("  n = 0x1F;")["constant"], "  n = 0x20;")
        self.assertEqual(self.kinds("  for (i = 0; i < n; ++i) {}")["loop bound"], "  for (i = 0; i <= n; ++i) {}")

    def test_nothing_inside_a_string_or_a_comment_changes(self):
        self.assertEqual(self.kinds('  Log("a < b", 3);  // 7 == 7').get("constant"), '  Log("a < b", 4);  // 7 == 7')
        self.assertNotIn("comparison inverted", self.kinds('  Log("a == b");'))

    def test_a_declaration_is_not_taken_for_a_store(self):
        self.assertNotIn("drop store", self.kinds("  const uint32_t x = y;"))
        self.assertNotIn("drop store", self.kinds("  uint32_t x = y;"))


class RunTest(unittest.TestCase):
    def test_a_time_out_ends_the_program_and_what_it_started(self):
        with tempfile.TemporaryDirectory() as folder:
            tests = Path(folder) / "build" / "tests"
            tests.mkdir(parents=True)
            program = tests / "looping_tests"
            program.write_text("#!/bin/sh\nsleep 300 &\necho $! > child.pid\nwait\n")
            program.chmod(0o755)
            root = mutate.ROOT
            mutate.ROOT = Path(folder)
            try:
                outcome, failed, _ = mutate.run_tests("looping_tests", 1)
            finally:
                mutate.ROOT = root
            self.assertEqual((outcome, failed), ("killed", ["(time-out)"]))
            child = int((tests / "child.pid").read_text())
            for _ in range(50):
                try:
                    os.kill(child, 0)
                except ProcessLookupError:
                    break
                time.sleep(0.1)
            else:
                os.kill(child, 9)
                self.fail("the program's child outlived the time-out")

    def test_a_stopped_tool_ends_the_program_and_what_it_started(self):
        # The tool stopped with SIGTERM while a test program runs: the program's session ends with it.
        with tempfile.TemporaryDirectory() as folder:
            tests = Path(folder) / "build" / "tests"
            tests.mkdir(parents=True)
            program = tests / "looping_tests"
            program.write_text("#!/bin/sh\necho $$ > program.pid\nsleep 300 &\necho $! > child.pid\nwait\n")
            program.chmod(0o755)
            driver = Path(folder) / "driver.py"
            driver.write_text(
                "import importlib.util, signal, sys\n"
                "for number in (signal.SIGINT, signal.SIGTERM):\n"
                "    signal.signal(number, signal.SIG_DFL)\n"
                "signal.pthread_sigmask(signal.SIG_UNBLOCK, {signal.SIGINT, signal.SIGTERM})\n"
                "from pathlib import Path\n"
                "spec = importlib.util.spec_from_file_location('mutate', sys.argv[1])\n"
                "mutate = importlib.util.module_from_spec(spec)\n"
                "spec.loader.exec_module(mutate)\n"
                "mutate.ROOT = Path(sys.argv[2])\n"
                "mutate.stop_on_signals()\n"
                "try:\n"
                "    mutate.run_tests('looping_tests', 300)\n"
                "except KeyboardInterrupt:\n"
                "    sys.exit(130)\n"
                "sys.exit(1)\n")
            tool = subprocess.Popen([sys.executable, str(driver), spec.origin, folder])
            try:
                for _ in range(100):
                    if (tests / "child.pid").exists() and (tests / "child.pid").read_text().strip():
                        break
                    time.sleep(0.05)
                else:
                    self.fail("the program did not start")
                program_pid = int((tests / "program.pid").read_text())
                child = int((tests / "child.pid").read_text())
                tool.send_signal(signal.SIGTERM)
                self.assertEqual(tool.wait(timeout=30), 130)
            finally:
                if tool.poll() is None:
                    tool.kill()
                    tool.wait()
            for pid in (program_pid, child):
                for _ in range(50):
                    if not alive(pid):
                        break
                    time.sleep(0.1)
                else:
                    os.kill(pid, signal.SIGKILL)
                    self.fail(f"process {pid} of the test program outlived the stopped tool")


def alive(pid):
    """Whether the process runs (a zombie waiting for its parent does not)."""
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    try:
        return Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False


if __name__ == "__main__":
    unittest.main()
