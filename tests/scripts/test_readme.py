#!/usr/bin/env python3
"""Tests of the README's Set-up: what a player needs comes first, the developer's tools under a heading of their
own, and the two commands stay at the top."""

import os
import re
import sys
import unittest

README = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "README.md")


def sections(text):
    """The README's second-level sections, in order: (heading, body)."""
    parts = re.split(r"^## (.+)$", text, flags=re.MULTILINE)
    return [(parts[i].strip(), parts[i + 1]) for i in range(1, len(parts) - 1, 2)]


class ReadmeTest(unittest.TestCase):
    def setUp(self):
        with open(README, encoding="utf-8") as f:
            self.sections = sections(f.read())
        self.names = [name for name, _ in self.sections]

    def body(self, name):
        return dict(self.sections)[name]

    def test_set_up_comes_first_and_holds_what_a_player_needs(self):
        self.assertEqual(self.names[0], "Set-up")
        set_up = self.body("Set-up")
        for fact in ("scripts/run ", "scripts/test ", "build/bin/game/", "build/bin/user_data/", "--game_data_root=DIR",
                     "--user_data_root=DIR", "xex_console_key", "Without a display", "launcher", "Install Game",
                     "PUGIL_LOBBY", "VELA_NAME"):
            self.assertIn(fact, set_up)
        self.assertLess(set_up.index("scripts/run "), set_up.index("Without a display"))

    def test_the_developers_tools_have_a_heading_of_their_own_after_set_up(self):
        self.assertIn("For developers", self.names)
        self.assertEqual(self.names.index("For developers"), self.names.index("Set-up") + 1)
        set_up = self.body("Set-up")
        developer = self.body("For developers")
        for word in ("--sanitize", "scripts/fuzz", "PUGIL_DEBUG_INFO", "tools/build_cost.py", "tools/mutate.py",
                     "PUGIL_TEST_DRAW", "PUGIL_JOBS", "tools/screenshot/"):
            self.assertNotIn(word, set_up)
            self.assertIn(word, developer)


if __name__ == "__main__":
    unittest.main()
