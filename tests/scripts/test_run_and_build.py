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

    def run_script(self, name, *args, environment=None):
        env = dict(os.environ, PATH=self.bin + os.pathsep + os.environ.get("PATH", ""), CALLS=self.calls,
                   PUGIL_BUILD_DIR=self.build, PUGIL_JOBS="2", DISPLAY=":99")
        for variable in ("CI", "PUGIL_SANITIZE"):
            env.pop(variable, None)
        env.update(environment or {})
        subprocess.run([os.path.join(self.root, "scripts", name), *args], env=env, check=True)
        with open(self.calls) as f:
            return f.read().splitlines()

    def configure_lines(self, calls):
        return [line.split() for line in calls if line.startswith("-S")]

    def configured_before(self, **cached):
        """A build folder that cmake configured earlier, holding these cached values."""
        with open(os.path.join(self.build, "build.ninja"), "w"):
            pass
        with open(os.path.join(self.build, "CMakeCache.txt"), "w") as f:
            f.write("# This is the CMakeCache file.\n")
            for name, (kind, value) in cached.items():
                f.write(f"{name}:{kind}={value}\n")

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

    def test_ci_flags_apply_to_a_build_folder_configured_before(self):
        cases = [
            # (what the folder was configured with, the environment, whether cmake runs again)
            ("without CI", {"PUGIL_WERROR": ("BOOL", "OFF"), "PUGIL_DEBUG_INFO": ("STRING", "lines")}, {"CI": "true"},
             True),
            ("half of CI", {"PUGIL_WERROR": ("BOOL", "ON"), "PUGIL_DEBUG_INFO": ("STRING", "lines")}, {"CI": "true"},
             True),
            ("nothing cached", {}, {"CI": "true"}, True),
            ("with CI", {"PUGIL_WERROR": ("BOOL", "ON"), "PUGIL_DEBUG_INFO": ("STRING", "none")}, {"CI": "true"},
             False),
            ("no CI asked", {"PUGIL_WERROR": ("BOOL", "OFF"), "PUGIL_DEBUG_INFO": ("STRING", "lines")}, {}, False),
            ("sanitizers asked", {"PUGIL_SANITIZE": ("STRING", "")}, {"PUGIL_SANITIZE": "address,undefined"}, True),
        ]
        for name, cached, environment, configures in cases:
            with self.subTest(name):
                if os.path.exists(self.calls):
                    os.remove(self.calls)
                self.configured_before(**cached)
                calls = self.run_script("build", "host_tests", environment=environment)
                configured = self.configure_lines(calls)
                self.assertEqual(len(configured), 1 if configures else 0, calls)
                if configures:
                    words = configured[0]
                    self.assertEqual(words[:4], ["-S", self.root, "-B", self.build])
                    if environment.get("CI") == "true":
                        self.assertIn("-DPUGIL_WERROR=ON", words)
                        self.assertIn("-DPUGIL_DEBUG_INFO=none", words)
                    if "PUGIL_SANITIZE" in environment:
                        self.assertIn("-DPUGIL_SANITIZE=address,undefined", words)
                self.build_line(calls)  # and it builds

    def test_a_fresh_build_folder_is_configured_with_ci_flags(self):
        calls = self.run_script("build", environment={"CI": "true"})
        configured = self.configure_lines(calls)
        self.assertEqual(len(configured), 1, calls)
        words = configured[0]
        self.assertEqual(words[words.index("-G") + 1], "Ninja")
        self.assertIn("-DPUGIL_WERROR=ON", words)
        self.assertIn("-DPUGIL_DEBUG_INFO=none", words)

if __name__ == "__main__":
    unittest.main()
