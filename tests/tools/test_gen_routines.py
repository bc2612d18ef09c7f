#!/usr/bin/env python3
"""Checks that the routine-list generator accepts good lists and refuses bad ones with a clear message."""

import os
import re
import subprocess
import sys
import tempfile
import unittest

GEN = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../tools/gen_routines.py")


def run(defs):
    with tempfile.TemporaryDirectory() as tmp:
        args = []
        for area, text in defs.items():
            path = os.path.join(tmp, f"{area}.def")
            with open(path, "w") as f:
                f.write(text)
            args.append(f"{area}={path}")
        out = os.path.join(tmp, "out")
        proc = subprocess.run([sys.executable, GEN, "--out", out] + args, capture_output=True, text=True)
        files = {}
        if proc.returncode == 0:
            for root, _, names in os.walk(out):
                for n in names:
                    p = os.path.join(root, n)
                    with open(p) as f:
                        files[os.path.relpath(p, out)] = f.read()
        return proc.returncode, proc.stderr, files


class GeneratorTest(unittest.TestCase):
    def assertRefused(self, defs, message):
        rc, err, _ = run(defs)
        self.assertNotEqual(rc, 0)
        self.assertIn(message, err)

    def test_good_lists_give_sorted_tables_for_both_images(self):
        rc, err, files = run({
            "b": "GUEST(Second, 0x82200000, A+0x778)\nGUEST(Third, 0x82300000, NONE)\n",
            "a": "// comment\nGUEST(First, 0x82170000, SAME)\nTHUNK(NtCreateTimer, 0x83A1C000, 0x83A1C800)\n"
                 "HOOK(pugil::FirstHook, 0x82170000, SAME, First)\nALIAS(FirstAlias, First)\n",
        })
        self.assertEqual(rc, 0, err)
        table_a = files[os.path.join("guest", "base013", "function_table.cpp")]
        order = [table_a.index(s) for s in ("0x82170000ull", "0x82200000ull", "0x82300000ull", "0x83A1C000ull")]
        self.assertEqual(order, sorted(order))
        self.assertIn("{0x82170000ull, &::pugil::FirstHook}", table_a)
        self.assertNotIn("&::guest::First}", table_a)
        table_b = files[os.path.join("guest", "tu023", "function_table.cpp")]
        self.assertIn("{0x82200778ull, &::guest::Second}", table_b)
        self.assertNotIn("Third", table_b)
        self.assertIn("{0x83A1C800ull, &::guest::thunks::NtCreateTimer}", table_b)
        code_map = files[os.path.join("guest", "core", "code_address_map.cpp")]
        # Both tables name the thunk; its one definition lies outside them, so a program with both links.
        self.assertIn("&::guest::thunks::NtCreateTimer}", table_a)
        self.assertEqual(code_map.count("::vela::imports::__imp__NtCreateTimer(ctx, base)"), 1)
        self.assertNotIn("__imp__", table_a + table_b)
        header = files[os.path.join("guest", "a", "routines.h")]
        self.assertIn("inline constexpr uint32_t First = 0x82170000u;", header)
        self.assertIn("FirstAlias = &First;", header)
        self.assertIn("{0x82200000u, 0x82200778u}", code_map)

    def test_a_hook_replaces_a_thunk_in_both_images(self):
        rc, err, files = run({
            "a": "THUNK(VdSwap, 0x83A1BB74, 0x83A1C35C)\nHOOK(pugil::VdSwapHook, 0x83A1BB74, 0x83A1C35C, VdSwap)\n",
        })
        self.assertEqual(rc, 0, err)
        for image, address in (("base013", "0x83A1BB74"), ("tu023", "0x83A1C35C")):
            table = files[os.path.join("guest", image, "function_table.cpp")]
            self.assertIn(f"{{{address}ull, &::pugil::VdSwapHook}}", table)
            self.assertNotIn("thunks::VdSwap", table)
        header = files[os.path.join("guest", "a", "routines.h")]
        self.assertIn("namespace pugil { PPC_FUNC(VdSwapHook); }", header)
        self.assertIn("inline constexpr uint32_t VdSwap = 0x83A1BB74u;", header)
        # The replaced thunk stays defined: its header declares it and code may still name it.
        code_map = files[os.path.join("guest", "core", "code_address_map.cpp")]
        self.assertIn("PPC_FUNC(VdSwap) { ::vela::imports::__imp__VdSwap(ctx, base); }", code_map)
        rc, err, _ = run({"a": "THUNK(VdSwap, 0x83A1BB74, 0x83A1C35C)\n"
                               "HOOK(pugil::VdSwapHook, 0x83A1BB74, 0x83A1C35C, Other)\n"})
        self.assertNotEqual(rc, 0)
        self.assertIn("should replace Other", err)

    def test_refusals(self):
        cases = {
            "duplicate address": {"a": "GUEST(One, 0x82170000, SAME)\n", "b": "GUEST(Two, 0x82170000, SAME)\n"},
            "duplicate image B address": {"a": "GUEST(One, 0x82170000, 0x82180000)\nGUEST(Two, 0x82180000, SAME)\n"},
            "duplicate name": {"a": "GUEST(One, 0x82170000, SAME)\n", "b": "GUEST(One, 0x82170004, SAME)\n"},
            "out of order": {"a": "GUEST(One, 0x82170008, SAME)\nGUEST(Two, 0x82170004, SAME)\n"},
            "misaligned": {"a": "GUEST(One, 0x82170002, SAME)\n"},
            "outside the code": {"a": "GUEST(One, 0x83A1C244, NONE)\n"},
            "hook names the wrong routine": {"a": "GUEST(One, 0x82170000, SAME)\nHOOK(H, 0x82170000, SAME, Two)\n"},
            "hook over an unnamed routine": {"a": "GUEST(One, 0x82170000, SAME)\nHOOK(H, 0x82170000, SAME, -)\n"},
            "two hooks at one address": {"a": "GUEST(One, 0x82170000, SAME)\nHOOK(H, 0x82170000, SAME, One)\n"
                                              "HOOK(I, 0x82170000, SAME, One)\n"},
            "alias of nothing": {"a": "ALIAS(X, Missing)\n"},
            "unreadable line": {"a": "GUEST(One 0x82170000)\n"},
            "bad address": {"a": "GUEST(One, 82170000, SAME)\n"},
        }
        for name, defs in cases.items():
            with self.subTest(name):
                self.assertRefused(defs, "gen_routines:")

    def test_image_b_address_on_another_routines_image_a_address(self):
        collision = "GUEST(Close, 0x82170000, 0x82170010)\nGUEST(Release, 0x82170010, NONE)\n"
        self.assertRefused({"a": collision}, "Close's image B address 0x82170010 is the image A address of Release")
        rc, err, files = run({"a": collision + "B_TAKES(Close, Release)\n"})
        self.assertEqual(rc, 0, err)
        table_b = files[os.path.join("guest", "tu023", "function_table.cpp")]
        self.assertIn("{0x82170010ull, &::guest::Close}", table_b)
        for name, line, message in (
                ("wrong pair", "B_TAKES(Release, Close)\n", "does not stand at"),
                ("unknown name", "B_TAKES(Close, Missing)\n", "unknown routine Missing")):
            with self.subTest(name):
                self.assertRefused({"a": collision + line}, message)
        # A pair may be named by second names: a neighbour's list names the routines its own way.
        rc, err, _ = run({"a": collision + "ALIAS(Shut, Close)\nALIAS(Free, Release)\n",
                          "b": "NEIGHBOUR(Shut, 0x82170000, 0x82170010)\nNEIGHBOUR(Free, 0x82170010, NONE)\n"
                               "B_TAKES(Shut, Free)\n"})
        self.assertEqual(rc, 0, err)
        # Shifted pairs that do not land on another routine's image A address need no line.
        rc, err, _ = run({"a": "GUEST(One, 0x82170000, 0x82170004)\nGUEST(Two, 0x82170010, 0x82170014)\n"})
        self.assertEqual(rc, 0, err)

    def test_image_b_routines_stand_in_image_b_only_in_place_of_their_release_routine(self):
        release = "GUEST(Save, 0x82170000, 0x82170020)\nNEIGHBOUR(Later, 0x82170100, 0x82170140)\n"
        tu = ("GUEST_B(Save, 0x82170020, Save)\nALIAS_B(StateSave, Save)\n"
              "GUEST_B(Later, 0x82170140, Later)\nGUEST_B(Fresh, 0x82170200, -)\n")
        rc, err, files = run({"a": release, "tu023": tu})
        self.assertEqual(rc, 0, err)
        table_a = files[os.path.join("guest", "base013", "function_table.cpp")]
        table_b = files[os.path.join("guest", "tu023", "function_table.cpp")]
        self.assertIn("{0x82170000ull, &::guest::Save}", table_a)
        self.assertNotIn("tu023::", table_a)
        self.assertIn("{0x82170020ull, &::guest::tu023::Save}", table_b)
        self.assertNotIn("&::guest::Save}", table_b)
        self.assertIn("{0x82170140ull, &::guest::tu023::Later}", table_b)
        self.assertIn("{0x82170200ull, &::guest::tu023::Fresh}", table_b)
        # Image A code that calls the release routine still reaches its image B place, where the image B
        # routine now stands.
        code_map = files[os.path.join("guest", "core", "code_address_map.cpp")]
        self.assertIn("{0x82170000u, 0x82170020u}", code_map)
        self.assertNotIn("0x82170200u", code_map)
        header = files[os.path.join("guest", "tu023", "routines.h")]
        for line in ("namespace tu023 {", "PPC_FUNC(Save);", "StateSave = &Save;",
                     "inline constexpr uint32_t Save = 0x82170020u;", "inline constexpr uint32_t StateSave = Save;",
                     "inline constexpr uint32_t Fresh = 0x82170200u;", "tu023_image_b[] = {",
                     "{0x82170020ull, &::guest::tu023::Save},"):
            self.assertIn(line, header)
        self.assertNotIn("namespace addr {\ninline constexpr uint32_t Save", header)

    def test_image_b_routine_refusals(self):
        release = "GUEST(Save, 0x82170000, 0x82170020)\nGUEST(Load, 0x82170010, NONE)\n"
        cases = {
            "unknown release routine": ("GUEST_B(Other, 0x82170020, Missing)\n", "which no list names"),
            "release paired elsewhere": ("GUEST_B(Load, 0x82170030, Load)\n", "write 0x82170030 there"),
            "another routine's image B place": ("GUEST_B(Other, 0x82170020, -)\n", "is where Save stands"),
            "two at one address": ("GUEST_B(Save, 0x82170020, Save)\nGUEST_B(Again, 0x82170020, -)\n",
                                   "out of order"),
            "name used twice": ("GUEST_B(Save, 0x82170020, Save)\nGUEST_B(Save, 0x82170040, -)\n",
                                "image B routine name Save already used"),
            "outside the code": ("GUEST_B(Far, 0x83A1D000, -)\n", "outside tu023's code"),
            "on another routine's image A address": ("GUEST_B(Over, 0x82170010, -)\n",
                                                     "the image A address of Load"),
            "alias of nothing": ("ALIAS_B(Second, Missing)\n", "which no GUEST_B line gives"),
            "unreadable": ("GUEST_B(Save, 0x82170020)\n", "GUEST_B takes"),
            "another routine's name": ("GUEST_B(Load, 0x82170020, Save)\n", "is another routine's name"),
            "another routine's name as a second name": ("GUEST_B(Save, 0x82170020, Save)\nALIAS_B(Load, Save)\n",
                                                        "is another routine's name"),
        }
        for name, (tu, message) in cases.items():
            with self.subTest(name):
                self.assertRefused({"a": release, "tu023": tu}, message)
        # An image B routine that image B moved onto another routine's image A place is named by B_TAKES.
        rc, err, files = run({"a": release, "tu023": "GUEST_B(Over, 0x82170010, -)\nB_TAKES(Over, Load)\n"})
        self.assertEqual(rc, 0, err)
        self.assertIn("{0x82170010ull, &::guest::tu023::Over}",
                      files[os.path.join("guest", "tu023", "function_table.cpp")])

    def test_table_entries_name_routines_without_an_address(self):
        rc, err, files = run({
            "a": "GUEST(First, 0x82170000, SAME)\n"
                 "TABLE_ENTRY(Shared, 0x83A4EDD0, 0)\nTABLE_ENTRY(Shared, 0x83A4EDD0, 3)\n"
                 "TABLE_ENTRY(xml::AllocByClass, 0x83A4E910, 2)\n",
            "b": "GUEST(Second, 0x82200000, NONE)\n",
        })
        self.assertEqual(rc, 0, err)
        header = files[os.path.join("guest", "a", "routines.h")]
        self.assertIn('#include "guest/core/table_entry.h"', header)
        self.assertIn("namespace xml { PPC_FUNC(AllocByClass); }", header)
        # One routine, one place cell, however many entries name it.
        self.assertEqual(header.count("PPC_FUNC(Shared);"), 1)
        self.assertEqual(header.count("inline std::atomic<uint32_t> Shared{0};"), 1)
        self.assertIn("namespace xml::placed { inline std::atomic<uint32_t> AllocByClass{0}; }", header)
        entry = '{0x83A4EDD0u, 3u, &::guest::Shared, &::guest::placed::Shared, "Shared"},'
        self.assertIn(entry, header)
        self.assertNotIn("table_entries", files[os.path.join("guest", "b", "routines.h")])
        bindings = files[os.path.join("guest", "core", "table_entry_routines.cpp")]
        self.assertIn(entry, bindings)
        self.assertIn('{0x83A4E910u, 2u, &::guest::xml::AllocByClass, &::guest::xml::placed::AllocByClass, '
                      '"xml::AllocByClass"},', bindings)
        self.assertIn('#include "guest/a/routines.h"', bindings)
        self.assertNotIn('"guest/b/routines.h"', bindings)
        # A routine reached only through a table has no address of its own: no table slot, no addr:: name.
        for image in ("base013", "tu023"):
            self.assertNotIn("Shared", files[os.path.join("guest", image, "function_table.cpp")])
        self.assertNotIn("uint32_t Shared =", header)
        # Without any table entry the binding list is only its terminator.
        rc, err, files = run({"a": "GUEST(First, 0x82170000, SAME)\n"})
        self.assertEqual(rc, 0, err)
        self.assertIn("kTableEntryRoutines[] = {\n    {0, 0, nullptr, nullptr, nullptr}};",
                      files[os.path.join("guest", "core", "table_entry_routines.cpp")])

    def test_table_entry_refusals(self):
        cases = (
            ("fields", {"a": "TABLE_ENTRY(One, 0x83A4EDD0)\n"}, "TABLE_ENTRY takes (Name, 0xTABLE, INDEX)"),
            ("index", {"a": "TABLE_ENTRY(One, 0x83A4EDD0, 0x2)\n"}, "entry index '0x2' is not a decimal number"),
            ("negative index", {"a": "TABLE_ENTRY(One, 0x83A4EDD0, -1)\n"}, "is not a decimal number"),
            ("table address", {"a": "TABLE_ENTRY(One, 83A4EDD0, 0)\n"}, "is not a hex address"),
            ("misaligned table", {"a": "TABLE_ENTRY(One, 0x83A4EDD2, 0)\n"}, "is not on a 4-byte boundary"),
            ("table in the code", {"a": "TABLE_ENTRY(One, 0x82170000, 0)\n"}, "is not in the image's data"),
            ("table past the image", {"a": "TABLE_ENTRY(One, 0x84C10000, 0)\n"}, "is not in the image's data"),
            ("entry past the image", {"a": "TABLE_ENTRY(One, 0x84C0FFF0, 4)\n"},
             "entry 4 of table 0x84C0FFF0 (0x84C10000) is not in the image's data"),
            ("routine with an address", {"a": "GUEST(One, 0x82170000, SAME)\nTABLE_ENTRY(One, 0x83A4EDD0, 0)\n"},
             "One has an address of its own"),
            ("neighbour", {"a": "NEIGHBOUR(One, 0x82170000, NONE)\nTABLE_ENTRY(One, 0x83A4EDD0, 0)\n"},
             "One has an address of its own"),
            ("alias", {"a": "GUEST(One, 0x82170000, SAME)\nALIAS(Two, One)\nTABLE_ENTRY(Two, 0x83A4EDD0, 0)\n"},
             "Two has an address of its own"),
            ("one entry, two routines", {"a": "TABLE_ENTRY(One, 0x83A4EDD0, 1)\nTABLE_ENTRY(Two, 0x83A4EDD4, 0)\n"},
             "entry 0 of table 0x83A4EDD4 is already named by One"),
            ("the same line twice", {"a": "TABLE_ENTRY(One, 0x83A4EDD0, 1)\nTABLE_ENTRY(One, 0x83A4EDD0, 1)\n"},
             "is already named by One"),
            ("two areas", {"a": "TABLE_ENTRY(One, 0x83A4EDD0, 0)\n", "b": "TABLE_ENTRY(One, 0x83A4EDD0, 1)\n"},
             "One is listed by area a"),
        )
        for name, defs, message in cases:
            with self.subTest(name):
                self.assertRefused(defs, message)

    def test_neighbours_are_named_and_checked_against_their_definition(self):
        user = "NEIGHBOUR(Mem_Alloc, 0x82170010, 0x82170030)\nNEIGHBOUR(Later, 0x82170100, NONE)\n"
        rc, err, files = run({"user": user, "other": "NEIGHBOUR(Later, 0x82170100, NONE)\n",
                              "mem": "GUEST(Mem_Alloc, 0x82170010, 0x82170030)\n"})
        self.assertEqual(rc, 0, err)
        header = files[os.path.join("guest", "user", "routines.h")]
        self.assertIn("inline constexpr uint32_t Mem_Alloc = 0x82170010u;", header)
        self.assertIn("inline constexpr uint32_t Later = 0x82170100u;", header)
        self.assertIn("#ifndef PUGIL_ADDR_Later", header)
        self.assertNotIn("PPC_FUNC(Later)", header, "a neighbour has no body here")
        table_a = files[os.path.join("guest", "base013", "function_table.cpp")]
        self.assertNotIn("Later", table_a)
        self.assertEqual(table_a.count("Mem_Alloc}"), 1)
        code_map = files[os.path.join("guest", "core", "code_address_map.cpp")]
        self.assertEqual(code_map.count("{0x82170010u, 0x82170030u}"), 1)
        # A neighbour's image B address serves the address choice even before its routine is built.
        rc, err, files = run({"user": "NEIGHBOUR(Later, 0x82170100, 0x82170140)\n"})
        self.assertEqual(rc, 0, err)
        self.assertIn("{0x82170100u, 0x82170140u}", files[os.path.join("guest", "core", "code_address_map.cpp")])
        # A name the defining list gives through an alias.
        rc, err, _ = run({"user": "NEIGHBOUR(OldName, 0x82170010, NONE)\n",
                          "mem": "GUEST(Mem_Alloc, 0x82170010, NONE)\nALIAS(OldName, Mem_Alloc)\n"})
        self.assertEqual(rc, 0, err)
        # A second name of a neighbour names its address only: the routine has no body in that area.
        rc, err, files = run({"user": "NEIGHBOUR(Later, 0x82170100, NONE)\nALIAS(LaterToo, Later)\n"})
        self.assertEqual(rc, 0, err)
        header = files[os.path.join("guest", "user", "routines.h")]
        self.assertIn("inline constexpr uint32_t LaterToo = Later;", header)
        self.assertNotIn("LaterToo = &Later", header)
        # A second name of a neighbour whose name is the defining list's own second name of the routine.
        rc, err, files = run({"user": "NEIGHBOUR(OldName, 0x82170010, NONE)\nALIAS(OlderName, OldName)\n",
                              "mem": "GUEST(Mem_Alloc, 0x82170010, NONE)\nALIAS(OldName, Mem_Alloc)\n"})
        self.assertEqual(rc, 0, err)
        self.assertIn("inline constexpr uint32_t OlderName = OldName;", files[os.path.join("guest", "user", "routines.h")])

        refusals = {
            "other image A address": ({"user": "NEIGHBOUR(Mem_Alloc, 0x82170014, NONE)\n",
                                       "mem": "GUEST(Mem_Alloc, 0x82170010, NONE)\n"}, "is defined at 0x82170010"),
            "other image B address": ({"user": "NEIGHBOUR(Mem_Alloc, 0x82170010, NONE)\n",
                                       "mem": "GUEST(Mem_Alloc, 0x82170010, 0x82170030)\n"}, "differs from 0x82170030"),
            "other name": ({"user": "NEIGHBOUR(Alloc, 0x82170010, NONE)\n",
                            "mem": "GUEST(Mem_Alloc, 0x82170010, NONE)\n"}, "ALIAS(Alloc, Mem_Alloc)"),
            "two lines disagree": ({"user": "NEIGHBOUR(Later, 0x82170100, NONE)\n",
                                    "other": "NEIGHBOUR(Later, 0x82170104, NONE)\n"}, "differs from the line at"),
            "two names at one place": ({"user": "NEIGHBOUR(Later, 0x82170100, NONE)\n",
                                        "other": "NEIGHBOUR(Sooner, 0x82170100, NONE)\n"}, "at one address"),
            "outside the code": ({"user": "NEIGHBOUR(Later, 0x80000000, NONE)\n"}, "outside base013's code"),
        }
        for name, (defs, message) in refusals.items():
            with self.subTest(name):
                self.assertRefused(defs, message)

    def test_code_rules_give_image_b_addresses(self):
        rc, err, files = run({
            "rules": "CODE_RULE(0x82170000, 0x82180000, +0x20)\nCODE_RULE(0x82180000, 0x82190000, -0x10)\n",
            "a": "GUEST(One, 0x82170000, RULE)\nGUEST(Two, 0x82170020, RULE)\nGUEST(Three, 0x82180010, RULE)\n"
                 "GUEST(Four, 0x82180100, NONE)\nGUEST(Five, 0x82180200, 0x82180300)\n",
        })
        self.assertEqual(rc, 0, err)
        table_b = files[os.path.join("guest", "tu023", "function_table.cpp")]
        self.assertIn("{0x82170020ull, &::guest::One}", table_b, "no B_TAKES needed where a rule moves code")
        self.assertIn("{0x82170040ull, &::guest::Two}", table_b)
        self.assertIn("{0x82180000ull, &::guest::Three}", table_b)
        self.assertNotIn("Four", table_b, "an explicit NONE wins over the rule")
        self.assertIn("{0x82180300ull, &::guest::Five}", table_b)
        code_map = files[os.path.join("guest", "core", "code_address_map.cpp")]
        self.assertIn("{0x82170000u, 0x82180000u, 32},", code_map)
        self.assertIn("{0x82180000u, 0x82190000u, -16},", code_map)
        self.assertIn("kImageBCodeRuleCount = 2;", code_map)
        refusals = {
            "no rule holds it": ("GUEST(One, 0x82170000, RULE)\n", "no code rule holds it"),
            "overlap": ("CODE_RULE(0x82170000, 0x82180000, +0x20)\nCODE_RULE(0x82170100, 0x82170200, +0x4)\n",
                        "overlaps"),
            "empty range": ("CODE_RULE(0x82170000, 0x82170000, +0x20)\n", "START < END"),
            "odd offset": ("CODE_RULE(0x82170000, 0x82170100, +0x2)\n", "4-byte steps"),
            "no sign": ("CODE_RULE(0x82170000, 0x82170100, 0x20)\n", "CODE_RULE takes"),
            "outside the code": ("CODE_RULE(0x82000000, 0x82170100, +0x20)\n", "outside the code"),
        }
        for name, (text, message) in refusals.items():
            with self.subTest(name):
                self.assertRefused({"a": text}, message)

    def test_the_image_table_says_where_each_image_b_address_comes_from(self):
        rc, err, files = run({
            "rules": "CODE_RULE(0x82180000, 0x82190000, +0x20)\n",
            "a": "GUEST(Listed, 0x82170000, 0x82170100)\nGUEST(Missed, 0x82170010, NONE)\n"
                 "GUEST(Save, 0x82170020, 0x82170200)\nGUEST(Timer, 0x82170030, 0x82170300)\n"
                 "HOOK_A(pugil::TimerHookA, 0x82170030, Timer)\nHOOK_B(pugil::TimerHookB, 0x82170300, Timer)\n"
                 "GUEST(Ruled, 0x82180000, RULE)\nGUEST(Unsaid, 0x82180010, NONE)\n"
                 "NEIGHBOUR(Later, 0x82170040, NONE)\nIMPORT(XGetVideoMode)\n",
            "tu023": "GUEST_B(Save, 0x82170200, Save)\nGUEST_B(Fresh, 0x82170400, -)\n",
        })
        self.assertEqual(rc, 0, err)
        text = files[os.path.join("guest", "image_table.txt")].splitlines()
        rows = {line.split()[0]: line.split() for line in text if not line.startswith("#")}
        # routine, kind, image A, image B, from, what the line says, the line, what stands in its place
        expected = {
            "Listed": ("GUEST", "0x82170000", "0x82170100", "line", "0x82170100"),
            "Missed": ("GUEST", "0x82170010", "-", "none", "NONE"),
            "Save": ("GUEST", "0x82170020", "0x82170200", "tu023", "0x82170200"),
            "Timer": ("GUEST", "0x82170030", "0x82170300", "line", "0x82170300"),
            "Later": ("NEIGHBOUR", "0x82170040", "-", "none", "NONE"),
            "Ruled": ("GUEST", "0x82180000", "0x82180020", "rule", "RULE"),
            "Unsaid": ("GUEST", "0x82180010", "0x82180030", "rule", "NONE"),
            "XGetVideoMode": ("IMPORT", "0x83A1D000", "0x83A1D000", "slot", "-"),
            "tu023::Save": ("GUEST_B", "-", "0x82170200", "line", "-"),
            "tu023::Fresh": ("GUEST_B", "-", "0x82170400", "line", "-"),
        }
        self.assertEqual(set(rows) - {"routine"}, set(expected))
        for name, fields in expected.items():
            self.assertEqual(tuple(rows[name][1:6]), fields, name)
        # By image A address, the routines of image B only last.
        self.assertEqual([n for n in rows if n != "routine"][-2:], ["tu023::Save", "tu023::Fresh"])
        places = {line.split()[0]: line for line in text if not line.startswith("#")}
        for name, place in (("Save", "image B tu023::Save"), ("Timer", "image A hook pugil::TimerHookA; "
                                                                        "image B hook pugil::TimerHookB"),
                            ("Later", "built by no list"), ("Unsaid", "image B's table holds nothing there"),
                            ("tu023::Save", "replaces Save"), ("tu023::Fresh", "new in image B")):
            self.assertIn(place, places[name], name)
        self.assertEqual(text[-1], "# 10 routines; image B address from its line 4, from a code rule 2 (1 of them on "
                                   "lines that say NONE, which image B's table does not hold), from its import slot "
                                   "1, held by the Title Update's own routine 1, none (a miss) 2")
        # The same rows for the program's tests, with the routines and what stands in their place.
        source = files[os.path.join("guest", "core", "image_table.cpp")]
        for row in ('0x82170020u, 0x82170200u, ImageBSource::TitleUpdate, "0x82170200", &::guest::Save, nullptr, '
                    '&::guest::tu023::Save, 0x00000000u}',
                    '0x00000000u, 0x82170200u, ImageBSource::Line, "", &::guest::tu023::Save, nullptr, nullptr, '
                    '0x82170020u}',
                    '0x82170030u, 0x82170300u, ImageBSource::Line, "0x82170300", &::guest::Timer, '
                    '&::pugil::TimerHookA, &::pugil::TimerHookB, 0x00000000u}',
                    '0x82170040u, 0x00000000u, ImageBSource::None, "NONE", nullptr, nullptr, nullptr, 0x00000000u}',
                    '0x82180010u, 0x82180030u, ImageBSource::Rule, "NONE", &::guest::Unsaid,',
                    '0x83A1D000u, 0x83A1D000u, ImageBSource::ImportSlot, "", &::guest::thunks::XGetVideoMode,',
                    "kImageTableCount = 10;"):
            self.assertIn(row, source)

    def test_imports_get_slots_past_the_code_in_both_images(self):
        rc, err, files = run({"k": "IMPORT(XNotifyGetNext)\nIMPORT(XGetVideoMode)\n"})
        self.assertEqual(rc, 0, err)
        for image in ("base013", "tu023"):
            table = files[os.path.join("guest", image, "function_table.cpp")]
            self.assertIn("{0x83A1D000ull, &::guest::thunks::XGetVideoMode}", table, "name order")
            self.assertIn("{0x83A1D004ull, &::guest::thunks::XNotifyGetNext}", table)
        header = files[os.path.join("guest", "k", "routines.h")]
        self.assertIn("inline PPC_FUNC(XGetVideoMode) { ::vela::imports::__imp__XGetVideoMode(ctx, base); }", header)
        self.assertIn("inline constexpr uint32_t XGetVideoMode = 0x83A1D000u;", header)
        self.assertIn("{0x83A1D000u, 0x83A1D000u}", files[os.path.join("guest", "core", "code_address_map.cpp")])
        self.assertRefused({"k": "IMPORT(XGetVideoMode, 0x83A1D000)\n"}, "IMPORT takes (Name)")

    def test_unchanged_output_is_not_rewritten(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "a.def")
            with open(path, "w") as f:
                f.write("GUEST(One, 0x82170000, SAME)\n")
            out = os.path.join(tmp, "out")
            cmd = [sys.executable, GEN, "--out", out, f"a={path}"]
            subprocess.run(cmd, check=True)
            header = os.path.join(out, "guest", "a", "routines.h")
            os.utime(header, (1, 1))
            subprocess.run(cmd, check=True)
            self.assertEqual(os.stat(header).st_mtime, 1)


class GuestSourcesTest(unittest.TestCase):
    """Every routine address in guest code has a name from the lists: none is written as a number."""

    CODE = (0x82170000, 0x83A20000)

    def test_no_routine_address_is_written_as_a_number(self):
        root = os.path.join(os.path.dirname(os.path.abspath(GEN)), "..")
        found = []
        for folder in ("guest", os.path.join("runtime", "console")):
            for dirpath, _, names in os.walk(os.path.join(root, folder)):
                for n in names:
                    if not n.endswith((".h", ".cpp", ".inc")):
                        continue
                    path = os.path.join(dirpath, n)
                    with open(path, encoding="utf-8") as f:
                        for lineno, line in enumerate(f, 1):
                            for m in re.finditer(r"0x([0-9A-Fa-f]{8})", line):
                                value = int(m.group(1), 16)
                                # Routines start on 4-byte boundaries; other values (name hashes) may fall in
                                # the code range.
                                if self.CODE[0] <= value < self.CODE[1] and value % 4 == 0:
                                    found.append(f"{os.path.relpath(path, root)}:{lineno}: {line.strip()}")
        self.assertEqual(found, [], "routine addresses belong in routines.def:\n" + "\n".join(found))


class CallContractTest(unittest.TestCase):
    """The shared caller refuses at compile time what the console's calls cannot do."""

    def compile(self, body):
        root = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(GEN)), ".."))
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "contract.cpp")
            with open(path, "w") as f:
                f.write('#include "guest/core/call.h"\n#include "guest/core/stack_frame.h"\n'
                        "void Probe(vela::PPCContext& ctx, uint8_t* base) {\n" + body + "\n}\n")
            return subprocess.run(["c++", "-std=c++20", "-fsyntax-only", "-I", root, path],
                                  capture_output=True, text=True)

    def test_refusals_and_the_allowed_forms(self):
        cases = {
            "eight integer arguments": ("guest::Caller call(ctx, base, 0x82170000u);"
                                        "call(0x82170010u, {1, 2, 3, 4, 5, 6, 7, 8});", None),
            "a ninth integer argument": ("guest::Caller call(ctx, base, 0x82170000u);"
                                         "call(0x82170010u, {1, 2, 3, 4, 5, 6, 7, 8, 9});", "a ninth integer argument"),
            "eight after the object": ("guest::Caller call(ctx, base, 0x82170000u);"
                                       "call.Virtual(0x40000000u, 1, {1, 2, 3, 4, 5, 6, 7, 8});", "the object takes r3"),
            "calls from a place known at run time": ("guest::Caller call(ctx, base, guest::InImage(0x82300000u));"
                                                      "call(0x82170010u, {1}); call.At(0x82170020u);"
                                                      "call.Tail(0x82170030u);", None),
            "a run-time place is never an image A address": ("guest::InImage self = 0x82300000u; (void)self;",
                                                             "conversion"),
            "a stack argument the header holds": ("guest::StackFrame<0x60> frame(ctx, base); frame.Arg<1>(5);", None),
            "past the header": ("guest::StackFrame<0x60> frame(ctx, base); frame.Arg<2>(5);", "no slot"),
            "no slots in the smallest header": ("guest::StackFrame<0x50> frame(ctx, base); frame.Arg<0>(5);", "no slot"),
        }
        for name, (body, message) in cases.items():
            with self.subTest(name):
                proc = self.compile(body)
                if message is None:
                    self.assertEqual(proc.returncode, 0, proc.stderr)
                else:
                    self.assertNotEqual(proc.returncode, 0)
                    self.assertIn(message, proc.stderr)


if __name__ == "__main__":
    unittest.main()
