#!/usr/bin/env python3
"""Tests of scripts/run and scripts/build: both run in a copy of the scripts folder beside a stand-in cmake that
only records how it was called, so nothing is installed or built."""

import os
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "scripts")

FAKE_CMAKE = """#!/usr/bin/env bash
echo "$*" >> "$CALLS"
if [ "$1" = "-S" ]; then
  mkdir -p "$4" && : > "$4/build.ninja"
fi
"""

FAKE_PROGRAM = """#!/usr/bin/env bash
echo "program $*" >> "$CALLS"
"""


def write_executable(path, text):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


class ScriptsTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        os.mkdir(os.path.join(self.root, "scripts"))
        for name in ("run", "build"):
            shutil.copy(os.path.join(SCRIPTS, name), os.path.join(self.root, "scripts", name))
        write_executable(os.path.join(self.root, "scripts", "setup"), "#!/usr/bin/env bash\n")
        self.bin = os.path.join(self.root, "fake-bin")
        os.mkdir(self.bin)
        write_executable(os.path.join(self.bin, "cmake"), FAKE_CMAKE)
        self.build = os.path.join(self.root, "build")
        os.makedirs(os.path.join(self.build, "bin"))
        write_executable(os.path.join(self.build, "bin", "pugil_hd_port"), FAKE_PROGRAM)
        self.calls = os.path.join(self.root, "calls.txt")

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def run_script(self, name, *args):
        env = dict(os.environ, PATH=self.bin + os.pathsep + os.environ.get("PATH", ""), CALLS=self.calls,
                   PUGIL_BUILD_DIR=self.build, PUGIL_JOBS="2", DISPLAY=":99")
        subprocess.run([os.path.join(self.root, "scripts", name), *args], env=env, check=True)
        with open(self.calls) as f:
            return f.read().splitlines()

    def build_line(self, calls):
        builds = [line for line in calls if line.startswith("--build")]
        self.assertEqual(len(builds), 1, calls)
        return builds[0].split()

    def test_run_builds_only_the_program_and_starts_it(self):
        calls = self.run_script("run", "--game_data_root=/games/pugilon")
        words = self.build_line(calls)
        self.assertEqual(words[words.index("--target") + 1], "pugil_hd_port")
        self.assertEqual(words.count("--target"), 1)
        self.assertEqual(calls[-1], "program --game_data_root=/games/pugilon")

    def test_build_without_arguments_builds_everything(self):
        words = self.build_line(self.run_script("build"))
        self.assertNotIn("--target", words)
        self.assertEqual(words[:2], ["--build", self.build])

    def test_build_with_targets_builds_those(self):
        words = self.build_line(self.run_script("build", "host_tests", "pugil_hd_port"))
        self.assertEqual(words[-4:], ["--target", "host_tests", "--target", "pugil_hd_port"])


if __name__ == "__main__":
    unittest.main()
