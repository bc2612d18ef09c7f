#!/usr/bin/env python3
"""Mutation sweep: changes one line of a guest routine or a host function at a time, rebuilds only the test
program that covers its area, runs it and records whether the change was killed (a test failed), survived (every
test passed) or was invalid (the change did not build).

  tools/mutate.py --routine TaskList_Run                 # every mutation of one routine or function
  tools/mutate.py --routine TaskList_Run --list          # only list them
  tools/mutate.py --sweep --seed 53 --sample 3 --per-routine 3 --out mutations.jsonl
  tools/mutate.py --sweep --area guest/ui --area src ...

A guest routine is found by its name in a PPC_FUNC(Name) body or in the area's registration macros (a member
of a shared engine: the engine's function is mutated); a host function by its name (Class::Name or Name) with a
brace-matching scan. The source is restored after every mutation, also on Ctrl-C or SIGTERM, which also end the
test program that is running and everything it started (a backup copy under build/mutate-backup/ is put back
first thing on the next run if the tool was killed outright).
"""
import argparse
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BACKUP = ROOT / "build" / "mutate-backup"

GUEST_AREAS = sorted(
    ["guest/" + p.name for p in (ROOT / "guest").iterdir() if p.is_dir()] + ["runtime/console"]
) if (ROOT / "guest").is_dir() else []
HOST_AREAS = ["src", "launcher_kit", "lumo_updater", "os", "runtime/vela"]

# The test program of each host folder (the first one is the one built and run).
HOST_TARGETS = {
    "src": "host_tests",
    "launcher_kit": "host_tests",
    "lumo_updater": "host_tests",
    "os": "host_tests",
    "runtime/vela": "runtime_tests",
}


# ----------------------------------------------------------------------------------------------------------------
# Source scanning


def strip_code(text):
    """The text with comments, string and character literals blanked (same length, newlines kept), so braces,
    operators and numbers are only looked for in code."""
    out = list(text)
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == "/" and i + 1 < n and text[i + 1] == "/":
            while i < n and text[i] != "\n":
                out[i] = " "
                i += 1
        elif c == "/" and i + 1 < n and text[i + 1] == "*":
            while i < n and not (text[i] == "*" and i + 1 < n and text[i + 1] == "/"):
                if text[i] != "\n":
                    out[i] = " "
                i += 1
            if i < n:
                out[i] = out[i + 1] = " "
                i += 2
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(]*)\(', text[i:])
            if not m:
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            end = n if end < 0 else end + len(m.group(1)) + 2
            for k in range(i, end):
                if text[k] != "\n":
                    out[k] = " "
            i = end
        elif c in "\"'":
            if c == "'" and i > 0 and (text[i - 1].isalnum()) and i + 1 < n and text[i + 1].isalnum():
                i += 1  # a digit separator (0x8000'0000)
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            for k in range(i + 1, min(j, n)):
                out[k] = " "
            i = j + 1
        else:
            i += 1
    return "".join(out)


def match_brace(code, open_at):
    depth = 0
    for i in range(open_at, len(code)):
        if code[i] == "{":
            depth += 1
        elif code[i] == "}":
            depth -= 1
            if depth == 0:
                return i
    return -1


def match_paren(code, open_at):
    depth = 0
    for i in range(open_at, len(code)):
        if code[i] == "(":
            depth += 1
        elif code[i] == ")":
            depth -= 1
            if depth == 0:
                return i
    return -1


class Body:
    """A function body: file, the name searched, and the line range strictly inside its braces (the one line of
    a body written on one line)."""

    def __init__(self, path, name, first_line, last_line, via=None):
        if last_line == first_line - 2:
            first_line = last_line = first_line - 1
        self.path, self.name, self.first_line, self.last_line, self.via = path, name, first_line, last_line, via

    def __repr__(self):
        via = f" (via {self.via})" if self.via else ""
        return f"{self.path.relative_to(ROOT)}:{self.first_line}-{self.last_line} {self.name}{via}"


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


CONTROL = {"if", "for", "while", "switch", "return", "catch", "sizeof", "decltype", "alignof", "static_assert",
           "defined", "noexcept", "requires", "else", "do", "case", "new", "delete", "throw"}


def function_bodies(path, text=None, code=None):
    """Every function definition of a C++ file: (qualified name, open-brace offset, close-brace offset)."""
    text = text if text is not None else path.read_text(errors="replace")
    code = code if code is not None else strip_code(text)
    found = []
    for m in re.finditer(r"([A-Za-z_~][\w:~]*(?:<[^;{}()]*>)?)\s*\(", code):
        name = re.sub(r"<.*>", "", m.group(1))
        base = name.split("::")[-1]
        if base in CONTROL or not base:
            continue
        # A definition: the parentheses close, then qualifiers and maybe an initialiser list, then a brace.
        close = match_paren(code, m.end() - 1)
        if close < 0:
            continue
        rest = code[close + 1 : close + 400]
        q = re.match(r"\s*(?:const\s*|noexcept\s*|override\s*|final\s*|->\s*[\w:<>,\s*&]+?\s*)*(:[^;{]*?)?\{", rest)
        if not q:
            continue
        # A statement start: what precedes the name is a type, a start of line or a closing brace, not an
        # expression (a call inside an expression is followed by '{' only in lambdas and initialisers).
        before = code[max(0, m.start() - 200) : m.start()]
        prev = before.rstrip()[-1:] if before.strip() else "\n"
        if prev in "=(,+-*/%!&|?<[" or before.rstrip().endswith("return"):
            continue
        if q.group(1) and not re.match(r":\s*[\w:]+\s*[({]", q.group(1)):
            continue
        open_at = close + 1 + q.end() - 1
        end = match_brace(code, open_at)
        if end < 0:
            continue
        found.append((name, open_at, end))
    return found


REGISTER_MACRO = re.compile(r"\b([A-Z][A-Z0-9_]*)\(\s*([A-Za-z_]\w*)\s*[,)]")


def guest_routines(path, text, code):
    """Guest routines of a file: PPC_FUNC(Name) bodies and the names registered by an area macro with the
    function that runs them. Yields (routine name, open, close, via)."""
    out = []
    for m in REGISTER_MACRO.finditer(code):
        macro, name = m.group(1), m.group(2)
        if macro.endswith("_FUNC") or macro == "PPC_FUNC":
            after = code[m.end() : m.end() + 200]
            close = match_paren(code, code.rfind("(", 0, m.end()))
            brace = re.match(r"\s*\{", code[close + 1 :]) if close > 0 else None
            if brace:
                open_at = close + 1 + brace.end() - 1
                end = match_brace(code, open_at)
                if end > 0:
                    out.append((name, open_at, end, None))
            continue
        if not (re.search(r"ROUTINE|MEMBER|LEAF|GUEST|HOOK|STAGE|ENTRY|STEP|HANDLER|DISPATCH", macro)):
            continue
        close = match_paren(code, code.rfind("(", 0, m.end()))
        if close < 0:
            continue
        args = [a.strip() for a in code[m.end() : close].split(",")]
        helpers = [a for a in args if re.fullmatch(r"[A-Za-z_][\w:]*", a) and a != name]
        for helper in reversed(helpers):  # the function is the last name the macro takes
            out.append((name, None, None, helper))
            break
    return out


def resolve_alias(name):
    """A guest routine's own name for one of its ALIAS names in the areas' routines.def lists."""
    for d in (ROOT / "guest").rglob("routines.def"):
        m = re.search(r"^ALIAS\(\s*" + re.escape(name) + r"\s*,\s*(\w+)\s*\)", d.read_text(), re.M)
        if m:
            return m.group(1)
    return name


def find_bodies(name, areas=None):
    """Where routine or function `name` is defined: a list of Body."""
    bodies = []
    name = resolve_alias(name) if "::" not in name else name
    folders = areas or (GUEST_AREAS + HOST_AREAS)
    wanted_base = name.split("::")[-1]
    for area in folders:
        files = sorted((ROOT / area).rglob("*.cpp")) + (sorted((ROOT / area).rglob("*.h")) if area == "guest/core" else [])
        for path in files:
            if area == "runtime" and "console" in path.parts:
                continue
            text = path.read_text(errors="replace")
            if wanted_base not in text:
                continue
            code = strip_code(text)
            for routine, open_at, end, via in guest_routines(path, text, code) if is_guest(path) else []:
                if routine != name:
                    continue
                if via is None:
                    body = Body(path, name, line_of(text, open_at) + 1, line_of(text, end) - 1)
                    bodies.append(body)
                    # A thin routine that hands its work to a shared engine: the engine's body counts too.
                    if body.last_line - body.first_line <= 1:
                        for callee in thin_callees(code[open_at:end]):
                            bodies.extend(b for b in find_helper(callee, path, name, same_file=True))
                else:
                    helper = via.split("::")[-1]
                    for fn, o, e in function_bodies(path, text, code):
                        if fn.split("::")[-1] == helper:
                            bodies.append(Body(path, name, line_of(text, o) + 1, line_of(text, e) - 1, via=via))
                    if not any(b.via == via for b in bodies):
                        bodies.extend(find_helper(via, path, name))
            if bodies and any(b.path == path for b in bodies):
                continue
            for fn, open_at, end in function_bodies(path, text, code):
                if fn == name or fn.endswith("::" + name) or (("::" not in name) and fn.split("::")[-1] == name):
                    bodies.append(Body(path, name, line_of(text, open_at) + 1, line_of(text, end) - 1))
    return dedupe(bodies)


SKIP_CALLEES = {"Caller", "call", "Call", "GA", "Arc", "Player", "StackFrame", "uint32_t", "int32_t", "uint16_t",
                "int16_t", "uint8_t", "int8_t", "uint64_t", "int64_t", "double", "float", "bool", "size_t"}


def thin_callees(body_code):
    names = []
    for m in re.finditer(r"([A-Za-z_][\w:]*)\s*\(", body_code):
        base = m.group(1).split("::")[-1]
        if base in CONTROL or base in SKIP_CALLEES or base.startswith(("Load", "Store", "Set")):
            continue
        names.append(m.group(1))
    return list(dict.fromkeys(names))[:2]


def find_helper(via, near, name, same_file=False):
    """A registration macro's function (or a thin routine's engine) defined in the same file, a header or
    another file of the same folder."""
    helper = via.split("::")[-1]
    out = []
    for path in sorted(near.parent.glob("*.[ch]*")):
        if path == near and not same_file:
            continue
        text = path.read_text(errors="replace")
        if helper not in text:
            continue
        for fn, o, e in function_bodies(path, text):
            if fn.split("::")[-1] == helper:
                out.append(Body(path, name, line_of(text, o) + 1, line_of(text, e) - 1, via=via))
    return out


def dedupe(bodies):
    seen, out = set(), []
    for b in bodies:
        key = (b.path, b.first_line, b.last_line)
        if key not in seen and b.last_line >= b.first_line:
            seen.add(key)
            out.append(b)
    return out


def is_guest(path):
    rel = path.relative_to(ROOT).as_posix()
    return rel.startswith("guest/") or rel.startswith("runtime/console/")


def area_of(path):
    rel = path.relative_to(ROOT).as_posix()
    if rel.startswith("guest/"):
        return "guest/" + rel.split("/")[1]
    if rel.startswith("runtime/console/"):
        return "runtime/console"
    if rel.startswith("runtime/vela/"):
        return "runtime/vela"
    return rel.split("/")[0]


# The console stand-ins are checked by their own program and, through their callers, by the programs of the
# areas that draw and play through them (a change survives only when every one of them passes).
CONSOLE_TARGETS = "guest_console_tests,runtime_tests,guest_platform_tests,guest_presentation_tests"


def target_of(area):
    if area == "runtime/console":
        return CONSOLE_TARGETS
    if area.startswith("guest/"):
        return "guest_" + area.split("/")[1] + "_tests"
    return HOST_TARGETS[area]


def area_routines(area):
    """Every routine (guest) or function (host) of an area: a list of (name, path)."""
    out = []
    # The shared guest helpers live mostly in headers and hold no routine of their own: their functions count.
    helpers_only = area == "guest/core"
    files = sorted((ROOT / area).rglob("*.cpp")) + (sorted((ROOT / area).rglob("*.h")) if helpers_only else [])
    for path in files:
        if area == "runtime/vela" and "console" in path.parts:
            continue
        text = path.read_text(errors="replace")
        code = strip_code(text)
        if is_guest(path) and not helpers_only:
            names = [r[0] for r in guest_routines(path, text, code)]
        else:
            names = [f[0] for f in function_bodies(path, text, code) if line_of(text, f[2]) - line_of(text, f[1]) >= 3]
        for name in dict.fromkeys(names):
            out.append((name, path))
    return out


# ----------------------------------------------------------------------------------------------------------------
# Mutation operators: each turns one code line into a changed line, at one place. Only code is looked at (the
# stripped line); the change is made on the real line at the same columns.


def _sub_at(line, start, end, new):
    return line[:start] + new + line[end:]


def op_drop_call(code, line):
    # A statement that is only a call: dropped.
    if re.match(r"^\s*(?:[\w:.\->\[\]]+\s*)\(.*\)\s*;\s*$", code) and "=" not in re.sub(r"[=!<>]=", "", code) \
            and not re.match(r"^\s*(return|if|for|while|switch|case|delete|throw)\b", code) \
            and not re.match(r"^\s*[\w:<>]+\s+[\w]+\s*\(", code):
        # kept under a false condition, so what it names stays used and the build's warnings stay quiet
        yield "drop call", re.sub(r"(\S.*)$", r"if (false) \1", line, count=1)


def op_drop_assignment(code, line):
    # A store to a variable, a field or an element that is not its declaration: dropped.
    if re.match(r"^\s*[\w.\->\[\]:*()]+\s*(=|\+=|-=|\|=|&=|\^=|<<=|>>=)[^=].*;\s*$", code) \
            and not re.match(r"^\s*(return|const|auto|static|constexpr)\b", code) \
            and not re.match(r"^\s*[\w:<>]+[\s*&]+\w+\s*=", code):
        yield "drop store", re.sub(r"(\S.*)$", r"if (false) \1", line, count=1)


def op_drop_return(code, line):
    for m in re.finditer(r"\breturn\s*;", code):
        yield "drop return", _sub_at(line, m.start(), m.end(), "{}")
    for m in re.finditer(r"\b(break|continue)\s*;", code):
        yield "drop " + m.group(1), _sub_at(line, m.start(), m.end(), "{}")


NUMBER = re.compile(r"(?<![\w.])(0[xX][0-9A-Fa-f']+|\d[\d']*)([uUlL]*)(?![\w.])")


def op_constant(code, line):
    if re.match(r"^\s*#", code):
        return
    for m in NUMBER.finditer(code):
        text = m.group(1).replace("'", "")
        value = int(text, 16) if text.lower().startswith("0x") else int(text, 8 if (len(text) > 1 and text[0] == "0") else 10)
        new = value + 1 if value != 1 else 2
        shown = hex(new) if text.lower().startswith("0x") else str(new)
        yield "constant", _sub_at(line, m.start(), m.end(), shown + m.group(2))


COMPARISONS = [("==", "!="), ("!=", "=="), (">=", "<"), ("<=", ">"), (" > ", " <= "), (" < ", " >= ")]
BOUNDARIES = [(">=", ">"), ("<=", "<"), (" > ", " >= "), (" < ", " <= ")]


def _compare_sites(code, token):
    for m in re.finditer(re.escape(token), code):
        s, e = m.start(), m.end()
        if token.strip() in ("<", ">"):
            # not a shift, not a template, not an arrow
            if code[s : s + 3] in (" <<", " >>") or code[e - 1 : e + 1] in ("<<", ">>"):
                continue
            if re.search(r"\b(template|static_cast|reinterpret_cast|const_cast|std::\w+)\s*$", code[:s]):
                continue
        else:
            if code[max(0, s - 1) : s] in "<>=!" and code[max(0, s - 1) : s] != "":
                continue
            if code[e : e + 1] == "=":
                continue
        yield s, e


def op_comparison(code, line):
    for old, new in COMPARISONS:
        for s, e in _compare_sites(code, old):
            yield "comparison inverted", _sub_at(line, s, e, new)


def op_boundary(code, line):
    kind = "loop bound" if re.match(r"^\s*for\s*\(", code) else "boundary"
    for old, new in BOUNDARIES:
        for s, e in _compare_sites(code, old):
            yield kind, _sub_at(line, s, e, new)


def op_branch(code, line):
    for m in re.finditer(r"\b(if|while)\s*\(", code):
        close = match_paren(code, m.end() - 1)
        if close < 0:
            continue
        inner = line[m.end() : close]
        yield "branch inverted", line[: m.end()] + "!(" + inner + ")" + line[close:]
    # a ternary's condition
    m = re.search(r"(?<![\w.)\]])([A-Za-z_][\w.\[\]>-]*(?:\(\))?(?:\s*[=!<>]=?\s*[\w.\[\]]+)?)\s*\?(?!\?)", code)
    if m and ":" in code[m.end() :] and "::" not in code[m.start() : m.end()] and code[m.start(1) - 1 : m.start(1)] != "(":
        yield "branch inverted", _sub_at(line, m.start(1), m.end(1), "(!(" + line[m.start(1) : m.end(1)] + "))")


SIGNED = [(r"\bint8_t\b", "uint8_t"), (r"\bint16_t\b", "uint16_t"), (r"\bint32_t\b", "uint32_t"),
          (r"\bint64_t\b", "uint64_t"), (r"\.s8\b", ".u8"), (r"\.s16\b", ".u16"), (r"\.s32\b", ".u32"),
          (r"\.s64\b", ".u64"), (r"\bDWs\(", "DW("), (r"\bDBs\(", "DB("), (r"\bDLs\(", "DL("),
          (r"\bS16\(", "U16("), (r"\bS8\(", "U8("), (r"\bS32\(", "U32(")]


UNSIGNED = [(r"\buint16_t\(", "int16_t("), (r"\buint8_t\(", "int8_t("), (r"\bU16\(", "S16("), (r"\bU8\(", "S8("),
            (r"\bDW\(", "DWs("), (r"\bDB\(", "DBs(")]


def op_signed(code, line):
    for pattern, new in SIGNED:
        for m in re.finditer(pattern, code):
            if m.start() > 0 and code[m.start() - 1] == "u":
                continue
            yield "signed read made unsigned", _sub_at(line, m.start(), m.end(), new)
    for pattern, new in UNSIGNED:
        for m in re.finditer(pattern, code):
            yield "unsigned read made signed", _sub_at(line, m.start(), m.end(), new)


WIDTHS = [(r"\bStore8\b", "Store16"), (r"\bStore16\b", "Store32"), (r"\bStore32\b", "Store16"),
          (r"\bSet8\(", "Set16("), (r"\bSet16\(", "Set8("), (r"\bSet32\(", "Set16("), (r"\bSetDB\(", "SetDW("),
          (r"\bSetDW\(", "SetDL("), (r"\bSetDL\(", "SetDW("), (r"\bPutU8\(", "PutU16("), (r"\bStore8s\b", "Store16s"),
          (r"\bSetHalf\(", "SetWord(")]


def op_store_width(code, line):
    for pattern, new in WIDTHS:
        for m in re.finditer(pattern, code):
            yield "store width", _sub_at(line, m.start(), m.end(), new)


def _top_level_args(code, open_at, close):
    args, depth, start = [], 0, open_at + 1
    for i in range(open_at + 1, close):
        c = code[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 0:
            args.append((start, i))
            start = i + 1
    args.append((start, close))
    return args


def op_swap_args(code, line):
    for m in re.finditer(r"[\w>)\]]\s*\(", code):
        open_at = m.end() - 1
        if re.search(r"\b(if|while|for|switch|return|catch)\s*$", code[: m.start() + 1]):
            continue
        close = match_paren(code, open_at)
        if close < 0:
            continue
        args = _top_level_args(code, open_at, close)
        for k in range(len(args) - 1):
            (s1, e1), (s2, e2) = args[k], args[k + 1]
            a, b = line[s1:e1].strip(), line[s2:e2].strip()
            if not a or not b or a == b or "{" in code[s1:e2] or {a, b} & {"ctx", "base", "call", "this"}:
                continue
            new = line[:s1] + line[s1:e1].replace(a, b, 1) + "," + line[s2:e2].replace(b, a, 1) + line[e2:]
            yield "arguments swapped", new
            break  # the first differing pair of each call


def op_arith(code, line):
    for m in re.finditer(r"(?<=[\w)\]]) ([+-]) (?=[\w(])", code):
        yield "operator", _sub_at(line, m.start(1), m.end(1), "-" if m.group(1) == "+" else "+")


OPERATORS = [op_drop_call, op_drop_assignment, op_drop_return, op_constant, op_comparison, op_boundary, op_branch, op_signed,
             op_store_width, op_swap_args, op_arith]


def mutations_of(body):
    text = body.path.read_text(errors="replace")
    lines = text.split("\n")
    code_lines = strip_code(text).split("\n")
    out = []
    for n in range(body.first_line, body.last_line + 1):
        line, code = lines[n - 1], code_lines[n - 1]
        if not code.strip() or re.match(r"^\s*#", code) or re.match(r"^\s*(static_assert|namespace|using)\b", code) \
                or re.match(r"^\s*(StackFrame|Caller)\b", code):
            continue
        for op in OPERATORS:
            for kind, new in op(code, line):
                if new != line:
                    out.append({"kind": kind, "line": n, "before": line, "after": new})
    # one per (line, after)
    seen, uniq = set(), []
    for m in out:
        key = (m["line"], m["after"])
        if key not in seen:
            seen.add(key)
            uniq.append(m)
    return uniq


# ----------------------------------------------------------------------------------------------------------------
# Applying, building, running, restoring


class Restorer:
    """Puts a mutated file back: from memory in the normal case, from the backup copy after a crash."""

    def __init__(self):
        self.path, self.original = None, None

    def apply(self, path, new_text):
        self.path = path
        self.original = path.read_bytes()
        BACKUP.mkdir(parents=True, exist_ok=True)
        (BACKUP / "path").write_text(str(path))
        shutil.copy2(path, BACKUP / "original")
        path.write_text(new_text)

    def restore(self):
        if self.path is None:
            return
        self.path.write_bytes(self.original)
        if (BACKUP / "path").exists():
            (BACKUP / "path").unlink()
        clean = subprocess.run(["git", "diff", "--quiet", "--", str(self.path)], cwd=ROOT).returncode == 0
        path, self.path = self.path, None
        if not clean:
            raise SystemExit(f"mutate: {path} differs from git after the restore; stopping")


def another_run_alive():
    """Whether another run of the tool holds the backup (its process id is kept beside it)."""
    owner = BACKUP / "owner"
    if not owner.exists():
        return False
    try:
        pid = int(owner.read_text().strip())
        if pid == os.getpid():
            return False
        os.kill(pid, 0)
        return True
    except (ValueError, ProcessLookupError):
        return False
    except PermissionError:
        return True


def recover_from_backup():
    marker = BACKUP / "path"
    if another_run_alive():
        sys.exit("mutate: another run is changing the sources; wait for it (or stop it) first")
    BACKUP.mkdir(parents=True, exist_ok=True)
    (BACKUP / "owner").write_text(str(os.getpid()))
    if marker.exists():
        path = Path(marker.read_text().strip())
        shutil.copy2(BACKUP / "original", path)
        marker.unlink()
        print(f"mutate: restored {path} from the backup of an interrupted run", file=sys.stderr)


def build(target, log):
    env = dict(os.environ, CI="true", PUGIL_JOBS=os.environ.get("PUGIL_JOBS", "3"))
    start = time.time()
    r = subprocess.run([str(ROOT / "scripts" / "build"), target], cwd=ROOT, env=env, stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, text=True, timeout=3600)
    if log:
        log.write(r.stdout[-4000:] if r.returncode else "")
    return r.returncode == 0, time.time() - start, r.stdout


def end_session(proc):
    """Ends the session a test program was started in: the program and every process it started there."""
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def raise_interrupt(signum, frame):
    raise KeyboardInterrupt(f"signal {signum}")


def stop_on_signals():
    """SIGTERM and SIGHUP stop the tool as Ctrl-C does: the running test program's session is ended and the
    changed source put back."""
    signal.signal(signal.SIGTERM, raise_interrupt)
    signal.signal(signal.SIGHUP, raise_interrupt)


def run_tests(target, timeout, gtest_filter=None):
    binary = ROOT / "build" / "tests" / target
    env = dict(os.environ, PUGIL_TEST_SOURCE_DIR=str(ROOT), GTEST_BRIEF="1")
    cmd = [str(binary)]
    if gtest_filter:
        cmd.append("--gtest_filter=" + gtest_filter)
    start = time.time()
    # The program runs in a session of its own, so that a time-out ends it together with every process it
    # started there (a mutant that loops in a helper program the test runs would otherwise go on spinning).
    # The same holds when the tool itself is stopped (Ctrl-C, or SIGTERM and SIGHUP, which stop_on_signals turns
    # into KeyboardInterrupt) while the program runs: its session ends before the interruption goes on.
    with subprocess.Popen(cmd, cwd=ROOT / "build" / "tests", env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, errors="replace", start_new_session=True) as proc:
        try:
            stdout, _ = proc.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            end_session(proc)
            proc.communicate()
            return "killed", ["(time-out)"], time.time() - start
        except BaseException:
            end_session(proc)
            raise
    r = subprocess.CompletedProcess(cmd, proc.returncode, stdout)
    failed = re.findall(r"^\[  FAILED  \] (\S+)", r.stdout, re.M)
    failed = list(dict.fromkeys(f for f in failed if "." in f))
    if r.returncode == 0:
        return "survived", [], time.time() - start
    return "killed", failed[:5] or [f"(exit {r.returncode})"], time.time() - start


def run_one(body, mutation, restorer, args, out):
    area = area_of(body.path)
    target = args.target or target_of(area)
    text = body.path.read_text()
    lines = text.split("\n")
    assert lines[mutation["line"] - 1] == mutation["before"]
    lines[mutation["line"] - 1] = mutation["after"]
    record = {"area": area, "routine": body.name, "via": body.via, "file": str(body.path.relative_to(ROOT)),
              "target": target, **mutation}
    try:
        restorer.apply(body.path, "\n".join(lines))
        record.update(build_s=0.0, run_s=0.0)
        for one in target.split(","):
            ok, build_s, output = build(one, None)
            record["build_s"] = round(record["build_s"] + build_s, 1)
            if not ok:
                errors = [l[-300:] for l in output.splitlines() if "error" in l][:2]
                record.update(outcome="invalid", detail=errors)
                break
            outcome, failed, run_s = run_tests(one, args.timeout, args.gtest_filter)
            record.update(outcome=outcome, detail=failed, run_s=round(record["run_s"] + run_s, 1))
            if outcome == "killed":
                record["killed_by"] = one
                break
    finally:
        restorer.restore()
    out.write(json.dumps(record) + "\n")
    out.flush()
    print(f"{record['outcome']:8} {area:22} {body.name} {mutation['kind']} line {mutation['line']}: "
          f"{mutation['after'].strip()[:100]}", flush=True)
    return record


def pick(muts, k, rng):
    """k mutations of different kinds where possible."""
    by_kind = {}
    for m in muts:
        by_kind.setdefault(m["kind"], []).append(m)
    kinds = list(by_kind)
    rng.shuffle(kinds)
    chosen = []
    while len(chosen) < k and any(by_kind.values()):
        for kind in kinds:
            if by_kind[kind] and len(chosen) < k:
                chosen.append(by_kind[kind].pop(rng.randrange(len(by_kind[kind]))))
    return chosen


def pick_index(pool, k, rng):
    tagged = [dict(m, _i=i) for i, (_, m) in enumerate(pool)]
    return [m["_i"] for m in pick(tagged, k, rng)]


def sample_plan(args):
    rng = random.Random(args.seed)
    areas = args.area or (GUEST_AREAS + HOST_AREAS)
    plan = []
    for area in areas:
        routines = area_routines(area)
        if not routines:
            continue
        # Weighted to the areas with the most routines: sample routines ~ sqrt of their number, at least one.
        n = args.sample if args.sample_fixed else max(args.sample, round(len(routines) ** 0.5 / args.weight_div))
        n = min(n, len(routines))
        for name, path in rng.sample(routines, n):
            bodies = [b for b in find_bodies(name, [area]) if b.path == path] or find_bodies(name, [area])
            if not bodies:
                continue
            pool = [(body, m) for body in bodies[:3] for m in mutations_of(body)]
            for i in pick_index(pool, args.per_routine, rng):
                plan.append(pool[i])
    return plan


def summarise(files):
    """Per area: mutations run, killed, survived, invalid; then every survivor."""
    rows, survivors = {}, []
    for name in files:
        for l in Path(name).read_text().splitlines():
            r = json.loads(l)
            row = rows.setdefault(r["area"], {"run": 0, "killed": 0, "survived": 0, "invalid": 0, "routines": set()})
            row["run"] += 1
            row[r["outcome"]] += 1
            row["routines"].add(r["routine"])
            if r["outcome"] == "survived":
                survivors.append(r)
    print(f"{'area':24} {'routines':>8} {'run':>5} {'killed':>6} {'survived':>8} {'invalid':>7}")
    for area in sorted(rows):
        row = rows[area]
        print(f"{area:24} {len(row['routines']):8} {row['run']:5} {row['killed']:6} {row['survived']:8} {row['invalid']:7}")
    for r in survivors:
        print(f"survived {r['file']}:{r['line']} {r['routine']} [{r['kind']}]: {r['after'].strip()}")


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--routine", action="append", help="a guest routine or host function (Name or Class::Name)")
    p.add_argument("--sweep", action="store_true", help="sample routines of every area (or of --area)")
    p.add_argument("--area", action="append", help="an area: guest/<folder>, runtime/console, src, os, ...")
    p.add_argument("--seed", type=int, default=53)
    p.add_argument("--sample", type=int, default=1, help="routines per area at least")
    p.add_argument("--sample-fixed", action="store_true", help="exactly --sample routines per area")
    p.add_argument("--weight-div", type=float, default=8.0, help="routines per area = sqrt(count) / this")
    p.add_argument("--per-routine", type=int, default=3)
    p.add_argument("--line", type=int, action="append", help="only mutations of these lines")
    p.add_argument("--file", help="only bodies in this file (a name found in several places)")
    p.add_argument("--kind", action="append", help="only mutations of these kinds")
    p.add_argument("--custom", action="append", help="'OLD=>NEW': only this change, on each body line holding OLD")
    p.add_argument("--list", action="store_true", help="list the mutations, change nothing")
    p.add_argument("--target", help="the test program to build and run (default: the area's)")
    p.add_argument("--gtest-filter", help="run only these tests (only where a filter is safe)")
    p.add_argument("--timeout", type=int, default=900, help="seconds for one run of the test program")
    p.add_argument("--out", default=str(ROOT / "build" / "mutations.jsonl"))
    p.add_argument("--summary", nargs="+", metavar="JSONL", help="print the per-area table of result files")
    p.add_argument("--skip-done", action="store_true", help="skip mutations already in --out")
    args = p.parse_args()

    if args.summary:
        summarise(args.summary)
        return
    if args.routine:
        plan = []
        for name in args.routine:
            bodies = find_bodies(name)
            if not bodies:
                sys.exit(f"mutate: no routine or function named {name}")
            for body in bodies:
                if args.file and not str(body.path).endswith(args.file):
                    continue
                muts = mutations_of(body)
                for custom in args.custom or []:
                    old_text, new_text = custom.split("=>", 1)
                    lines = body.path.read_text().split("\n")
                    for n in range(body.first_line, body.last_line + 1):
                        if old_text in lines[n - 1]:
                            muts.append({"kind": "custom", "line": n, "before": lines[n - 1],
                                         "after": lines[n - 1].replace(old_text, new_text, 1)})
                    muts = [m for m in muts if m["kind"] == "custom"]
                for m in muts:
                    if (not args.line or m["line"] in args.line) and (not args.kind or m["kind"] in args.kind):
                        plan.append((body, m))
    elif args.sweep:
        plan = sample_plan(args)
    else:
        p.error("give --routine or --sweep")

    if args.list:
        for body, m in plan:
            print(f"{body}  line {m['line']} [{m['kind']}]: {m['after'].strip()}")
        print(f"{len(plan)} mutations", file=sys.stderr)
        return

    recover_from_backup()
    done = set()
    if args.skip_done and Path(args.out).exists():
        for l in Path(args.out).read_text().splitlines():
            r = json.loads(l)
            done.add((r["file"], r["line"], r["after"]))
    dirty = subprocess.run(["git", "status", "--porcelain", "--"] + sorted({str(b.path) for b, _ in plan}),
                           cwd=ROOT, stdout=subprocess.PIPE, text=True).stdout.strip()
    if dirty:
        sys.exit(f"mutate: commit or stash these first, the restore is checked against git:\n{dirty}")

    restorer = Restorer()

    stop_on_signals()
    counts = {}
    built = set()
    with open(args.out, "a") as out:
        try:
            for body, m in plan:
                if (str(body.path.relative_to(ROOT)), m["line"], m["after"]) in done:
                    continue
                r = run_one(body, m, restorer, args, out)
                built.update(r["target"].split(","))
                counts[r["outcome"]] = counts.get(r["outcome"], 0) + 1
        except KeyboardInterrupt:
            restorer.restore()
            print("mutate: interrupted; the source is restored", file=sys.stderr)
            sys.exit(130)
    # The programs in build/ were last built from a changed line: built again from the restored sources.
    for target in sorted(built):
        if not build(target, None)[0]:
            print(f"mutate: {target} does not build from the restored sources", file=sys.stderr)
    print(" ".join(f"{k} {v}" for k, v in sorted(counts.items())), file=sys.stderr)


if __name__ == "__main__":
    main()
