#!/usr/bin/env python3
"""Turns the guest areas' routines.def lists into declarations, address constants and the two images'
function tables.

Each line of a routines.def is one of
    GUEST(Name, 0xA_ADDRESS, B)           a translated routine
    HOOK(Name, 0xA_ADDRESS, B, Replaced)  a host routine that stands in the table in place of Replaced ('-': none)
    THUNK(Name, 0xA_ADDRESS, B)           an import thunk that jumps to the runtime's __imp__Name
    IMPORT(Name)                          a kernel import guest code calls whose thunk address is not known:
                                          it gets a table slot past both images' code (the same in both),
                                          so calls to it still go through the table and can be hooked
    ALIAS(Alias, Name)                    a second name of a routine (of a NEIGHBOUR: its addr:: name only)
    NEIGHBOUR(Name, 0xA_ADDRESS, B)       a routine this area calls that another area builds (or will build)
    B_TAKES(Holder, Displaced)            in image B, Holder stands at Displaced's image A address
    GUEST_B(Name, 0xB_ADDRESS, Release)   a translated routine of image B only: it stands in image B's table at
                                          B_ADDRESS in place of Release ('-': new in image B), whose line must
                                          pair it with that same image B address; its body is
                                          guest::tu023::Name and its address addr_b::Name
    ALIAS_B(Alias, Name)                  a second name of a GUEST_B routine
    CODE_RULE(0xSTART, 0xEND, +0xN)       image A code in [START, END) lies N bytes later (-0xN: earlier) in
                                          image B
    TABLE_ENTRY(Name, 0xTABLE, INDEX)     a translated routine that has no address of its own: the game reaches
                                          it only through entry INDEX (4-byte entries, counted from 0) of its
                                          table at image A data address TABLE; the binder places it at the
                                          address that entry holds once the executable is in guest memory
where B, image B's address, is a hex address, SAME, NONE (not in image B), A+0xN / A-0xN, or RULE (the code
rule whose range holds the image A address gives it).
A HOOK_A / HOOK_B line (Name, address, Replaced) places a hook in one image only. A hook may replace a thunk
(Replaced is the thunk's name). Thunks are defined once, in the generated code_address_map.cpp.
A NEIGHBOUR line gives its routine an addr:: name in the area's header, without a body or a table entry. The
list that defines the routine, now or later, must agree: the same image A address under the same name (or a
name an ALIAS line gives it) and the same image B address. Several areas may name the same neighbour.
An image B address that is another routine's image A address is refused unless a code rule gives it or a
B_TAKES line names the pair: code written in image A terms that calls the displaced routine must miss in
image B, and the line says the list-writer knows that image B moved another routine there.
Code rules serve every routine in their range whose B is RULE, and at run time every code address in their
range that no list pairs.
A TABLE_ENTRY name may carry a namespace below guest (xml::Xml_AllocByClass). Several entries may name one
routine (one line each); one entry names one routine; a routine with an address of its own (GUEST, HOOK,
THUNK, IMPORT, NEIGHBOUR) has no TABLE_ENTRY line. The table and the entry lie in the image's data, outside
its code. The area's header declares the routine and its place cell (the address the binder placed it at),
and every list's entries make the program's binding list, guest/core/table_entry_routines.cpp.
GUEST_B names are names of image B's routines (namespace guest::tu023), so one may be the name of the release
routine it replaces; they are unique among themselves, listed by ascending image B address, and their address
may be no other routine's image A address (unless a B_TAKES line names the pair). Nothing else may stand at a
GUEST_B address in image B: the release routine's own body stays at its image A place only.
Blank lines and lines starting with // or # are ignored.

Besides the headers and tables, the generator writes the table of the routines both images hold:
guest/image_table.txt (one line per routine: its two addresses, where image B's address comes from, what
stands in its place; the last line counts them by source) and the same rows as guest/core/image_table.cpp
(guest::kImageTable) for the program's tests.

Usage: gen_routines.py --out DIR AREA=PATH/routines.def ...
Writes only files whose content changes, so an unchanged list rebuilds nothing.
"""

import argparse
import os
import re
import sys
from dataclasses import dataclass, field

IMAGES = {
    "base013": dict(code_base=0x82170000, code_size=0x018AC244, image_base=0x82000000, image_size=0x02C10000),
    "tu023": dict(code_base=0x82170000, code_size=0x018ACA2C, image_base=0x82000000, image_size=0x02C10000),
}

LINE_RE = re.compile(r"^(GUEST_B|GUEST|HOOK|HOOK_A|HOOK_B|THUNK|IMPORT|ALIAS_B|ALIAS|B_TAKES|NEIGHBOUR|CODE_RULE|"
                     r"TABLE_ENTRY)"
                     r"\s*\((.*)\)\s*(//.*)?$")
NAME_RE = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*$")


# Import slots lie past the end of either image's code and inside the indirect-call lookup, where no guest
# code can branch (the runtime's kImportSlotBase and kImportSlotLimit).
IMPORT_SLOTS = (0x83A1D000, 0x83A20000)


class DefError(Exception):
    pass


@dataclass
class Entry:
    kind: str          # GUEST, GUEST_B, HOOK, THUNK, IMPORT, NEIGHBOUR
    name: str          # C++ name (may be qualified for hooks)
    area: str
    where: str         # file:line
    addr: dict = field(default_factory=dict)  # image -> address
    replaces: str = "-"
    b_rule: bool = False  # image B's address is still to come from a code rule
    b_text: str = ""      # image B's address as the line writes it (NONE, SAME, RULE, A+0x20, 0x82170000)


@dataclass
class TableEntry:
    name: str          # C++ name below namespace guest (may be qualified: xml::Xml_AllocByClass)
    area: str
    where: str
    table: int         # image A data address of the table
    index: int         # entry number; the entry is the word at table + 4 x index


def parse_address(text, where):
    try:
        value = int(text, 16) if text.lower().startswith("0x") else None
    except ValueError:
        value = None
    if value is None:
        raise DefError(f"{where}: '{text}' is not a hex address")
    return value


RULE = object()


def parse_b(text, a, where):
    t = text.strip()
    if t == "RULE":
        return RULE
    if t == "SAME":
        return a
    if t == "NONE":
        return None
    m = re.match(r"^A\s*([+-])\s*(0x[0-9A-Fa-f]+)$", t)
    if m:
        delta = int(m.group(2), 16)
        return a + delta if m.group(1) == "+" else a - delta
    return parse_address(t, where)


def parse_file(area, path, takes=None, rules=None, table_entries=None, aliases_b=None):
    entries, aliases = [], []
    aliases_b = [] if aliases_b is None else aliases_b
    takes = [] if takes is None else takes
    rules = [] if rules is None else rules
    table_entries = [] if table_entries is None else table_entries
    last_a = last_b = None
    with open(path, encoding="utf-8") as f:
        for lineno, raw in enumerate(f, 1):
            line = raw.strip()
            where = f"{path}:{lineno}"
            if not line or line.startswith("//") or line.startswith("#"):
                continue
            m = LINE_RE.match(line)
            if not m:
                raise DefError(f"{where}: cannot read '{line}'")
            kind = m.group(1)
            args = [a.strip() for a in m.group(2).split(",")]
            if kind == "ALIAS":
                if len(args) != 2 or not all(NAME_RE.match(a) for a in args):
                    raise DefError(f"{where}: ALIAS takes (Alias, Name)")
                aliases.append((args[0], args[1], where))
                continue
            if kind == "ALIAS_B":
                if len(args) != 2 or not all(NAME_RE.match(a) and "::" not in a for a in args):
                    raise DefError(f"{where}: ALIAS_B takes (Alias, Name)")
                aliases_b.append((args[0], args[1], area, where))
                continue
            if kind == "GUEST_B":
                if len(args) != 3 or not NAME_RE.match(args[0]) or "::" in args[0] or \
                        not (args[2] == "-" or NAME_RE.match(args[2])):
                    raise DefError(f"{where}: GUEST_B takes (Name, 0xB_ADDRESS, Release or -)")
                b = parse_address(args[1], where)
                if last_b is not None and b <= last_b:
                    raise DefError(f"{where}: {args[0]} at 0x{b:08X} is out of order "
                                   f"(image B routines are listed by ascending image B address)")
                last_b = b
                entries.append(Entry(kind="GUEST_B", name=args[0], area=area, where=where, addr={"tu023": b},
                                     replaces=args[2]))
                continue
            if kind == "B_TAKES":
                if len(args) != 2 or not all(NAME_RE.match(a) for a in args):
                    raise DefError(f"{where}: B_TAKES takes (Holder, Displaced)")
                takes.append((args[0], args[1], where))
                continue
            if kind == "IMPORT":
                if len(args) != 1 or not NAME_RE.match(args[0]) or "::" in args[0]:
                    raise DefError(f"{where}: IMPORT takes (Name)")
                entries.append(Entry(kind="IMPORT", name=args[0], area=area, where=where))
                continue
            if kind == "TABLE_ENTRY":
                if len(args) != 3 or not NAME_RE.match(args[0]):
                    raise DefError(f"{where}: TABLE_ENTRY takes (Name, 0xTABLE, INDEX)")
                if not re.fullmatch(r"[0-9]+", args[2]):
                    raise DefError(f"{where}: TABLE_ENTRY's entry index '{args[2]}' is not a decimal number")
                table_entries.append(TableEntry(name=args[0], area=area, where=where,
                                                table=parse_address(args[1], where), index=int(args[2])))
                continue
            if kind == "CODE_RULE":
                m2 = re.match(r"^([+-])\s*(0x[0-9A-Fa-f]+)$", args[2]) if len(args) == 3 else None
                if not m2:
                    raise DefError(f"{where}: CODE_RULE takes (0xSTART, 0xEND, +0xOFFSET or -0xOFFSET)")
                start, end = parse_address(args[0], where), parse_address(args[1], where)
                delta = int(m2.group(2), 16) * (1 if m2.group(1) == "+" else -1)
                if start >= end or start % 4 or end % 4 or delta % 4:
                    raise DefError(f"{where}: CODE_RULE needs START < END and 4-byte steps")
                rules.append((start, end, delta, where))
                continue
            expected = {"GUEST": 3, "THUNK": 3, "HOOK": 4, "HOOK_A": 3, "HOOK_B": 3, "NEIGHBOUR": 3}[kind]
            if len(args) != expected:
                raise DefError(f"{where}: {kind} takes {expected} fields")
            name = args[0]
            if not NAME_RE.match(name) or ("::" in name and kind not in ("HOOK", "HOOK_A", "HOOK_B")):
                raise DefError(f"{where}: '{name}' is not a routine name")
            e = Entry(kind="HOOK" if kind.startswith("HOOK") else kind, name=name, area=area, where=where)
            first = parse_address(args[1], where)
            if kind == "HOOK_B":
                e.addr["tu023"] = first
            else:
                e.addr["base013"] = first
                if kind in ("GUEST", "THUNK", "HOOK", "NEIGHBOUR"):
                    e.b_text = args[2]
                    b = parse_b(args[2], first, where)
                    if b is RULE:
                        e.b_rule = True
                    elif b is not None:
                        e.addr["tu023"] = b
            if e.kind == "HOOK":
                e.replaces = args[-1]
            if kind in ("GUEST", "THUNK"):
                if last_a is not None and first <= last_a:
                    raise DefError(f"{where}: {name} at 0x{first:08X} is out of order "
                                   f"(routines are listed by ascending image A address)")
                last_a = first
            entries.append(e)
    return entries, aliases


def place_imports(entries):
    """Gives every import without a known thunk a slot of its own, in name order, the same in both images."""
    imports = sorted((e for e in entries if e.kind == "IMPORT"), key=lambda e: e.name)
    if len(imports) > (IMPORT_SLOTS[1] - IMPORT_SLOTS[0]) // 4:
        raise DefError(f"{imports[0].where}: more imports than import slots")
    for i, e in enumerate(imports):
        e.addr["base013"] = e.addr["tu023"] = IMPORT_SLOTS[0] + 4 * i


def apply_code_rules(entries, rules):
    """Checks the code rules (in the code, not overlapping) and gives RULE lines their image B address."""
    info = IMAGES["base013"]
    end_a = info["code_base"] + info["code_size"]
    ordered = sorted(rules)
    for i, (start, end, delta, where) in enumerate(ordered):
        if start < info["code_base"] or end > end_a:
            raise DefError(f"{where}: CODE_RULE 0x{start:08X}..0x{end:08X} is outside the code")
        if i and start < ordered[i - 1][1]:
            raise DefError(f"{where}: CODE_RULE overlaps the one at {ordered[i - 1][3]}")
    for e in entries:
        if not e.b_rule:
            continue
        a = e.addr.get("base013")
        rule = next((r for r in ordered if r[0] <= a < r[1]), None)
        if rule is None:
            raise DefError(f"{e.where}: {e.name} at 0x{a:08X} says RULE, but no code rule holds it")
        e.addr["tu023"] = a + rule[2]
    return ordered


def merge_neighbours(entries, aliases):
    """Checks every NEIGHBOUR line against the routine it names and against the other lines that name it.
    Returns the entries with one NEIGHBOUR per routine that no list defines yet."""
    defined = {e.name: e for e in entries if e.kind in ("GUEST", "THUNK", "IMPORT")}
    alias_of = {alias: target for alias, target, _ in aliases}
    by_a = {e.addr["base013"]: e for e in defined.values()}
    kept, seen = [], {}
    for e in entries:
        if e.kind != "NEIGHBOUR":
            kept.append(e)
            continue
        a = e.addr["base013"]
        name = alias_of.get(e.name, e.name)
        owner = defined.get(name)
        if owner is None and a in by_a:
            owner = by_a[a]
            raise DefError(f"{e.where}: neighbour {e.name} at 0x{a:08X} is {owner.name} ({owner.where}); use that "
                           f"name or declare ALIAS({e.name}, {owner.name})")
        if owner is not None:
            if owner.addr.get("base013") != a:
                raise DefError(f"{e.where}: neighbour {e.name} at 0x{a:08X}, but {owner.name} is defined at "
                               f"0x{owner.addr['base013']:08X} ({owner.where})")
            if owner.addr.get("tu023") != e.addr.get("tu023") and not (e.b_rule and owner.b_rule):
                raise DefError(f"{e.where}: neighbour {e.name}'s image B address {describe_b(e)} differs from "
                               f"{describe_b(owner)} given at {owner.where}")
            e.defined_by = owner
            continue
        other = seen.get(e.name)
        if other is not None:
            if other.addr != e.addr:
                raise DefError(f"{e.where}: neighbour {e.name} differs from the line at {other.where}")
            continue
        seen[e.name] = e
        kept.append(e)
    return kept


def check_table_entries(table_entries, entries, aliases):
    """Checks that every table entry lies in the image's data, names one routine, and that the routine has no
    address of its own and is listed by one area."""
    info = IMAGES["base013"]
    image_end = info["image_base"] + info["image_size"]
    code_end = info["code_base"] + info["code_size"]

    def in_data(a):
        return info["image_base"] <= a < image_end and not info["code_base"] <= a < code_end

    own = {e.name: e.where for e in entries}
    own.update({alias: where for alias, _, where in aliases})
    by_entry, by_name = {}, {}
    for t in table_entries:
        if t.table % 4:
            raise DefError(f"{t.where}: table 0x{t.table:08X} of {t.name} is not on a 4-byte boundary")
        entry = t.table + 4 * t.index
        if not in_data(t.table) or not in_data(entry):
            raise DefError(f"{t.where}: entry {t.index} of table 0x{t.table:08X} (0x{entry:08X}) is not in the "
                           f"image's data")
        if t.name in own:
            raise DefError(f"{t.where}: {t.name} has an address of its own ({own[t.name]}); a TABLE_ENTRY line "
                           f"is for a routine without one")
        other = by_entry.get(entry)
        if other is not None:
            raise DefError(f"{t.where}: entry {t.index} of table 0x{t.table:08X} is already named by {other.name} "
                           f"({other.where})")
        by_entry[entry] = t
        first = by_name.setdefault(t.name, t)
        if first.area != t.area:
            raise DefError(f"{t.where}: {t.name} is listed by area {first.area} ({first.where}); a routine's "
                           f"table entries stand in the list of the area that builds it")


def place_cell(name):
    """The C++ name, below namespace guest, of the cell that keeps where the binder placed a routine."""
    parts = name.split("::")
    return "::".join(parts[:-1] + ["placed", parts[-1]])


def table_entry_lines(table_entries):
    lines = []
    for t in table_entries:
        lines.append(f"    {{0x{t.table:08X}u, {t.index}u, &::guest::{t.name}, &::guest::{place_cell(t.name)}, "
                     f"\"{t.name}\"}},")
    lines.append("    {0, 0, nullptr, nullptr, nullptr}};")
    return lines


def table_entries_source(table_entries, areas):
    out = ["// Generated from the guest areas' routines.def lists. Do not edit.",
           '#include "guest/core/table_entry.h"']
    for area in areas:
        if any(t.area == area for t in table_entries):
            out.append(f'#include "guest/{area}/routines.h"')
    out.append("namespace guest {")
    out.append("const TableEntryRoutine kTableEntryRoutines[] = {")
    out += table_entry_lines(table_entries)
    out.append("}  // namespace guest")
    return "\n".join(out) + "\n"


def describe_b(e):
    b = e.addr.get("tu023")
    return "NONE" if b is None else f"0x{b:08X}"


def claim(seen, a, e, refusal):
    """Gives address a to entry e, refusing it when another entry of the same kind holds it."""
    if a in seen:
        raise DefError(f"{e.where}: {refusal(seen[a])}")
    seen[a] = e


def check(entries, aliases, takes=(), aliases_b=()):
    names = {}
    for e in entries:
        if e.kind in ("HOOK", "GUEST_B"):
            continue
        if e.name in names:
            raise DefError(f"{e.where}: routine name {e.name} already used at {names[e.name].where}")
        names[e.name] = e
    names_b = {}
    for e in entries:
        if e.kind != "GUEST_B":
            continue
        if e.name in names_b:
            raise DefError(f"{e.where}: image B routine name {e.name} already used at {names_b[e.name].where}")
        names_b[e.name] = e
    for alias, target, _, where in aliases_b:
        if target not in names_b:
            raise DefError(f"{where}: ALIAS_B {alias} names {target}, which no GUEST_B line gives")
        if alias in names_b:
            raise DefError(f"{where}: ALIAS_B {alias} is already an image B routine name")
        names_b[alias] = names_b[target]
    alias_of = {alias: target for alias, target, _ in aliases}
    for alias, target, where in aliases:
        # A neighbour's second name may name the neighbour by a name that is itself the defining area's
        # second name of the routine: follow such names to the routine.
        resolved, followed = target, set()
        while resolved not in names and resolved in alias_of and resolved not in followed:
            followed.add(resolved)
            resolved = alias_of[resolved]
        if resolved not in names:
            raise DefError(f"{where}: alias {alias} names unknown routine {target}")
        if alias in names:
            raise DefError(f"{where}: alias {alias} is already a routine name")

    def resolve(name):
        followed = set()
        while name not in names and name in alias_of and name not in followed:
            followed.add(name)
            name = alias_of[name]
        return name

    # A B_TAKES holder that is no other routine's name is an image B routine.
    # An image B name that is also another list name must name the release routine it replaces, so the two
    # images' address names of it agree.
    alias_names = {alias for alias, _, _ in aliases}
    for name, e in names_b.items():
        if name in names or name in alias_names:
            release = resolve(e.replaces) if e.replaces != "-" else None
            if resolve(name) != release:
                raise DefError(f"{e.where}: image B name {name} is another routine's name; only the release "
                               f"routine that {e.name} replaces may share it")
    takes_a = [(resolve(h), resolve(d), w) for h, d, w in takes if resolve(h) in names or h not in names_b]
    takes_b = [(names_b[h], resolve(d), w) for h, d, w in takes if resolve(h) not in names and h in names_b]
    check_image_b_collisions(entries, names, takes_a, takes_b)

    tables = {}
    for image, info in IMAGES.items():
        end = info["code_base"] + info["code_size"]
        slots = {}
        hooks = {}
        neighbours = {}
        for e in entries:
            a = e.addr.get(image)
            if a is None or e.kind == "GUEST_B":
                continue
            in_slots = e.kind == "IMPORT" and IMPORT_SLOTS[0] <= a < IMPORT_SLOTS[1]
            if a % 4 or not (in_slots or info["code_base"] <= a < end):
                raise DefError(f"{e.where}: {e.name} address 0x{a:08X} is outside {image}'s code")
            if e.kind == "NEIGHBOUR":
                claim(neighbours, a, e, lambda o: f"neighbours {e.name} and {o.name} ({o.where}) at one "
                                                  f"address 0x{a:08X} in {image}")
                continue
            if e.kind == "HOOK":
                claim(hooks, a, e, lambda o: f"two hooks at 0x{a:08X} in {image} ({o.name} at {o.where})")
                continue
            if a in slots:
                raise DefError(f"{e.where}: duplicate address 0x{a:08X} in {image}: {e.name} and "
                               f"{slots[a].name} ({slots[a].where})")
            slots[a] = e
        if image == "tu023":
            place_image_b_routines(entries, names, resolve, slots, neighbours, end, info)
        for a, h in hooks.items():
            replaced = slots.get(a)
            if h.replaces == "-":
                if replaced is not None:
                    raise DefError(f"{h.where}: hook {h.name} at 0x{a:08X} replaces {replaced.name}, "
                                   f"which the line does not name")
            else:
                if replaced is None or replaced.name != h.replaces:
                    found = replaced.name if replaced else "nothing"
                    raise DefError(f"{h.where}: hook {h.name} at 0x{a:08X} in {image} should replace "
                                   f"{h.replaces}, but that address holds {found}")
            slots[a] = h
        for a, n in neighbours.items():
            if a in slots:
                raise DefError(f"{n.where}: neighbour {n.name} at 0x{a:08X} in {image} is where "
                               f"{slots[a].name} stands ({slots[a].where})")
        seen_host = {}
        for a in sorted(slots):
            e = slots[a]
            host = host_symbol(e)
            if host in seen_host and e.kind != "HOOK":
                raise DefError(f"{e.where}: routine {e.name} stands at two addresses in {image}")
            seen_host[host] = a
        tables[image] = [(a, slots[a]) for a in sorted(slots)]
    return tables


def place_image_b_routines(entries, names, resolve, slots, neighbours, end, info):
    """Puts every GUEST_B routine into image B's slots, in place of the release routine it names."""
    for e in entries:
        if e.kind != "GUEST_B":
            continue
        b = e.addr["tu023"]
        if b % 4 or not info["code_base"] <= b < end:
            raise DefError(f"{e.where}: {e.name} address 0x{b:08X} is outside tu023's code")
        holder = slots.get(b)
        if holder is not None and holder.kind == "GUEST_B":
            raise DefError(f"{e.where}: image B routines {e.name} and {holder.name} ({holder.where}) at one "
                           f"address 0x{b:08X}")
        release = None
        if e.replaces != "-":
            release = names.get(resolve(e.replaces))
            if release is None:
                raise DefError(f"{e.where}: {e.name} replaces {e.replaces}, which no list names")
            if release.kind not in ("GUEST", "NEIGHBOUR"):
                raise DefError(f"{e.where}: {e.name} replaces {e.replaces}, which is no translated routine")
            if release.addr.get("tu023") != b:
                raise DefError(f"{e.where}: {e.name} stands at 0x{b:08X} in place of {release.name}, whose line "
                               f"({release.where}) pairs it with image B address {describe_b(release)}; write "
                               f"0x{b:08X} there")
        for other in (holder, neighbours.get(b)):
            if other is not None and other is not release:
                raise DefError(f"{e.where}: {e.name}'s image B address 0x{b:08X} is where {other.name} stands "
                               f"in image B ({other.where})")
        if release is not None and neighbours.get(b) is release:
            del neighbours[b]  # a release routine no list builds yet: its image B place is this routine's
        slots[b] = e


def check_image_b_collisions(entries, names, takes, takes_b=()):
    """Refuses an image B address that is another routine's image A address, unless B_TAKES names the pair."""
    declared = {}
    for holder, displaced, where in takes_b:
        if displaced not in names:
            raise DefError(f"{where}: B_TAKES names unknown routine {displaced}")
        if holder.addr["tu023"] != names[displaced].addr.get("base013"):
            raise DefError(f"{where}: B_TAKES({holder.name}, {displaced}): {holder.name} does not stand at "
                           f"{displaced}'s image A address in image B")
        declared[(holder.name, displaced)] = where
    for holder, displaced, where in takes:
        for n in (holder, displaced):
            if n not in names:
                raise DefError(f"{where}: B_TAKES names unknown routine {n}")
        h, d = names[holder], names[displaced]
        if h.addr.get("tu023") != d.addr.get("base013"):
            raise DefError(f"{where}: B_TAKES({holder}, {displaced}): {holder} does not stand at "
                           f"{displaced}'s image A address in image B")
        declared[(holder, displaced)] = where
    by_a = {e.addr["base013"]: e for e in entries if e.kind != "HOOK" and "base013" in e.addr}
    for e in entries:
        b = e.addr.get("tu023")
        if e.kind == "HOOK" or b is None or e.b_rule:
            continue
        other = by_a.get(b)
        if other is None or other is e or (e.name, other.name) in declared:
            continue
        raise DefError(f"{e.where}: {e.name}'s image B address 0x{b:08X} is the image A address of "
                       f"{other.name} ({other.where}); a B_TAKES({e.name}, {other.name}) line says so "
                       f"when it is meant")


def host_symbol(e):
    if e.kind in ("THUNK", "IMPORT"):
        return f"::guest::thunks::{e.name}"
    if e.kind == "GUEST_B":
        return f"::guest::tu023::{e.name}"
    if "::" in e.name:
        return "::" + e.name
    return f"::guest::{e.name}"


def write_if_changed(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def declare(name):
    parts = name.split("::")
    if len(parts) == 1:
        return f"PPC_FUNC({name});"
    ns = "::".join(parts[:-1])
    return f"namespace {ns} {{ PPC_FUNC({parts[-1]}); }}"


def guarded(name, line, guard="PUGIL_ADDR"):
    # Several headers may give the same address name (a neighbour in one, its routine in another); the
    # generator has checked that they agree, and the first one a file includes stands.
    return [f"#ifndef {guard}_{name}", f"#define {guard}_{name}", line, "#endif"]


def area_header(area, entries, aliases, table_entries=(), aliases_b=()):
    out = ["// Generated from routines.def. Do not edit.", "#pragma once", "",
           '#include "runtime/vela/ppc/context.h"', '#include "runtime/vela/ppc/image.h"']
    if table_entries:
        out.append('#include "guest/core/table_entry.h"')
    out.append("")
    hooks = [e for e in entries if e.kind == "HOOK" and "::" in e.name]
    guests = [e for e in entries if e.kind == "GUEST"]
    thunks = [e for e in entries if e.kind == "THUNK"]
    plain_hooks = [e for e in entries if e.kind == "HOOK" and "::" not in e.name]
    for h in hooks:
        out.append(declare(h.name))
    out.append("namespace guest {")
    for e in guests + plain_hooks:
        out.append(declare(e.name))
    # Image B's own routines, which may keep the names of the release routines they replace.
    guests_b = [e for e in entries if e.kind == "GUEST_B"]
    if guests_b:
        out.append("namespace tu023 {")
        for e in guests_b:
            out.append(declare(e.name))
        for alias, target, _, _ in aliases_b:
            out.append(f"inline constexpr ::vela::PPCFunc* {alias} = &{target};")
        out.append("}  // namespace tu023")
    # Routines reached only through table entries: the routine and the cell the binder keeps its place in.
    for name in dict.fromkeys(t.name for t in table_entries):
        out.append(declare(name))
        parts = place_cell(name).split("::")
        out.append(f"namespace {'::'.join(parts[:-1])} {{ inline std::atomic<uint32_t> {parts[-1]}{{0}}; }}")
    # A second name of a routine another area builds names only its address here.
    neighbour_names = {e.name for e in entries if e.kind == "NEIGHBOUR"}
    for alias, target, _ in aliases:
        if target not in neighbour_names:
            out.append(f"inline constexpr ::vela::PPCFunc* {alias} = &{target};")
    imports = [e for e in entries if e.kind == "IMPORT"]
    if imports:
        out.append("}  // namespace guest")
        out.append("namespace vela::imports {")
        for e in imports:
            out.append(f"PPC_FUNC(__imp__{e.name});")
        out.append("}  // namespace vela::imports")
        out.append("namespace guest {")
    out.append("namespace thunks {")
    for e in thunks:
        out.append(declare(e.name))
    # An import's thunk is inline here: both tables name it, and the runtime export it calls is linked with
    # the list's own library.
    for e in imports:
        out.append(f"inline PPC_FUNC({e.name}) {{ ::vela::imports::__imp__{e.name}(ctx, base); }}")
    out.append("}  // namespace thunks")
    neighbours = [e for e in entries if e.kind == "NEIGHBOUR"]
    out.append("// Image A guest addresses.")
    out.append("namespace addr {")
    for e in guests + thunks + imports + neighbours:
        out += guarded(e.name, f"inline constexpr uint32_t {e.name} = 0x{e.addr['base013']:08X}u;")
    for alias, target, _ in aliases:
        out += guarded(alias, f"inline constexpr uint32_t {alias} = {target};")
    out.append("}  // namespace addr")
    out.append("// Image B guest addresses, where image B has the routine.")
    out.append("namespace addr_b {")
    for e in guests + thunks + imports + neighbours:
        if "tu023" in e.addr:
            out += guarded(e.name, f"inline constexpr uint32_t {e.name} = 0x{e.addr['tu023']:08X}u;", "PUGIL_ADDR_B")
    for e in guests_b:
        out += guarded(e.name, f"inline constexpr uint32_t {e.name} = 0x{e.addr['tu023']:08X}u;", "PUGIL_ADDR_B")
    for alias, target, _, _ in aliases_b:
        out += guarded(alias, f"inline constexpr uint32_t {alias} = {target};", "PUGIL_ADDR_B")
    out.append("}  // namespace addr_b")
    # The list's own translated routines at their image A addresses, for tests that install one area alone.
    out.append("namespace routine_lists {")
    out.append(f"inline const ::vela::FunctionTableEntry {list_symbol(area)}[] = {{")
    for e in guests + imports:
        out.append(f"    {{0x{e.addr['base013']:08X}ull, &{host_symbol(e)}}},")
    out.append("    {0, nullptr}};")
    if guests_b:
        # The list's image B routines at their image B addresses, for tests that install them in image B.
        out.append(f"inline const ::vela::FunctionTableEntry {list_symbol(area)}_image_b[] = {{")
        for e in guests_b:
            out.append(f"    {{0x{e.addr['tu023']:08X}ull, &{host_symbol(e)}}},")
        out.append("    {0, nullptr}};")
    if table_entries:
        # The list's table entries, for tests that bind one area alone.
        out.append(f"inline const ::guest::TableEntryRoutine {list_symbol(area)}_table_entries[] = {{")
        out += table_entry_lines(table_entries)
    out.append("}  // namespace routine_lists")
    out.append("}  // namespace guest")
    return "\n".join(out) + "\n"


def list_symbol(area):
    return re.sub(r"[^A-Za-z0-9]", "_", area)


def table_source(image, table, areas):
    info = IMAGES[image]
    sym = "Base013" if image == "base013" else "TitleUpdate023"
    out = ["// Generated from the guest areas' routines.def lists. Do not edit.",
           '#include "runtime/vela/ppc/image.h"']
    for area in areas:
        out.append(f'#include "guest/{area}/routines.h"')
    out.append("namespace guest {")
    out.append(f"extern const ::vela::FunctionTableEntry k{sym}FunctionTable[];")
    out.append(f"const ::vela::FunctionTableEntry k{sym}FunctionTable[] = {{")
    for a, e in table:
        out.append(f"    {{0x{a:08X}ull, &{host_symbol(e)}}},")
    out.append("    {0, nullptr},")
    out.append("};")
    out.append(f"extern const uint32_t k{sym}FunctionCount;")
    out.append(f"const uint32_t k{sym}FunctionCount = {len(table)};")
    out.append(f"extern const ::vela::PPCImageInfo k{sym}Image;")
    out.append(f"const ::vela::PPCImageInfo k{sym}Image = {{")
    out.append(f"    0x{info['code_base']:08X}u, 0x{info['code_size']:08X}u, "
               f"0x{info['image_base']:08X}u, 0x{info['image_size']:08X}u,")
    out.append(f"    k{sym}FunctionTable, 0, {{}}, nullptr, 0}};")
    out.append("}  // namespace guest")
    return "\n".join(out) + "\n"


def code_map_source(entries, rules=()):
    pairs = sorted({(e.addr["base013"], e.addr["tu023"]) for e in entries
                    if e.kind in ("GUEST", "THUNK", "IMPORT", "NEIGHBOUR") and "base013" in e.addr
                    and "tu023" in e.addr})
    out = ["// Generated from the guest areas' routines.def lists. Do not edit.",
           '#include "guest/core/image.h"', '#include "runtime/vela/ppc/context.h"']
    # The import thunks are defined once here, not in the two tables that both stand in one program; a thunk
    # that a hook replaces in every image is still defined, as its header declares it.
    thunks = sorted((e for e in entries if e.kind == "THUNK"), key=lambda e: e.name)
    if thunks:
        out.append("namespace vela::imports {")
        for e in thunks:
            out.append(f"PPC_FUNC(__imp__{e.name});")
        out.append("}  // namespace vela::imports")
        out.append("namespace guest::thunks {")
        for e in thunks:
            out.append(f"PPC_FUNC({e.name});")
            out.append(f"PPC_FUNC({e.name}) {{ ::vela::imports::__imp__{e.name}(ctx, base); }}")
        out.append("}  // namespace guest::thunks")
    out += ["namespace guest {", "const CodeAddressPair kCodeAddressPairs[] = {"]
    for a, b in pairs:
        out.append(f"    {{0x{a:08X}u, 0x{b:08X}u}},")
    out.append("    {0xFFFFFFFFu, 0xFFFFFFFFu},")
    out.append("};")
    out.append(f"const uint32_t kCodeAddressPairCount = {len(pairs)};")
    out.append("const CodeRelocation kImageBCodeRules[] = {")
    for start, end, delta, _ in rules:
        out.append(f"    {{0x{start:08X}u, 0x{end:08X}u, {delta}}},")
    out.append("    {0xFFFFFFFFu, 0xFFFFFFFFu, 0},")
    out.append("};")
    out.append(f"const uint32_t kImageBCodeRuleCount = {len(rules)};")
    out.append("}  // namespace guest")
    return "\n".join(out) + "\n"


# Where a routine's image B address comes from, as the table of the routines both images hold says it.
SOURCES = {
    "line": ("Line", "from its line"),
    "rule": ("Rule", "from a code rule"),
    "slot": ("ImportSlot", "from its import slot"),
    "tu023": ("TitleUpdate", "held by the Title Update's own routine"),
    "none": ("None", "none (a miss)"),
}


@dataclass
class ImageRow:
    entry: Entry
    a: int | None            # image A address (None: a routine of image B only)
    b: int | None            # image B address (None: image B has no routine for it)
    source: str              # a key of SOURCES
    at_a: Entry | None = None  # a hook that stands at a in image A in the routine's place
    at_b: Entry | None = None  # a hook, or the Title Update's own routine, that stands at b in its place
    release: Entry | None = None  # of an image B routine: the release routine it replaces


def image_table_rows(entries, tables, rules):
    """The routines both images hold, each with its two addresses and where image B's comes from, as the
    program resolves them: a line's address, a code rule's (which also serves a line that gives none), an
    import's slot, or none (a call by the image A address misses in image B). A hook is shown in the row of
    the routine it replaces; a release routine whose image B place holds a GUEST_B routine says so."""
    held = {image: dict(table) for image, table in tables.items()}
    paired_b = {e.addr["tu023"]: e for e in entries if e.kind in ("GUEST", "NEIGHBOUR") and "tu023" in e.addr}

    def in_place(e, image, address):
        other = held[image].get(address) if address is not None else None
        if other is None or other is e:
            return None
        if other.kind == "HOOK" and other.replaces == e.name:
            return other
        if other.kind == "GUEST_B" and other.replaces != "-" and paired_b.get(address) is e:
            return other
        return None

    rows = []
    for e in entries:
        if e.kind == "HOOK" and e.replaces != "-":
            continue  # in the row of the routine it replaces
        a, b = e.addr.get("base013"), e.addr.get("tu023")
        if e.kind == "IMPORT":
            source = "slot"
        elif b is not None:
            source = "rule" if e.b_rule else "line"
        else:
            rule = next((r for r in rules if a is not None and r[0] <= a < r[1]), None)
            source = "none" if rule is None else "rule"
            b = None if rule is None else a + rule[2]
        row = ImageRow(entry=e, a=a, b=b, source=source, at_a=in_place(e, "base013", a),
                       at_b=in_place(e, "tu023", b))
        if row.at_b is not None and row.at_b.kind == "GUEST_B":
            row.source = "tu023"
        if e.kind == "GUEST_B" and e.replaces != "-":
            row.release = paired_b.get(b)
        rows.append(row)
    rows.sort(key=lambda r: (r.a is None, r.a if r.a is not None else r.b))
    return rows


def shown_name(e):
    return f"tu023::{e.name}" if e.kind == "GUEST_B" else e.name


def shown_where(where, root):
    path, _, line = where.rpartition(":")
    rel = os.path.relpath(os.path.abspath(path), root)
    return f"{path if rel.startswith('..') else rel}:{line}"


def image_table_summary(rows):
    counts = {key: sum(1 for r in rows if r.source == key) for key in SOURCES}
    said_none = sum(1 for r in rows if r.source == "rule" and not r.entry.b_rule and "tu023" not in r.entry.addr)
    phrases = []
    for key, (_, text) in SOURCES.items():
        phrase = f"{text} {counts[key]}"
        if key == "rule" and said_none:
            phrase += f" ({said_none} of them on lines that say NONE, which image B's table does not hold)"
        phrases.append(phrase)
    return f"{len(rows)} routines; image B address " + ", ".join(phrases)


def image_table_text(rows, root):
    def hx(v):
        return "-" if v is None else f"0x{v:08X}"

    def place(r):
        out = []
        if r.at_a is not None:
            out.append(f"image A hook {r.at_a.name}")
        if r.at_b is not None:
            out.append(f"image B {'hook ' if r.at_b.kind == 'HOOK' else ''}{shown_name(r.at_b)}")
        if r.entry.kind == "GUEST_B":
            out.append(f"replaces {r.release.name}" if r.release is not None else "new in image B")
        if r.entry.kind == "NEIGHBOUR":
            out.append("built by no list")
        if r.source == "rule" and not r.entry.b_rule and "tu023" not in r.entry.addr:
            out.append("image B's table holds nothing there (the line says NONE)")
        return "; ".join(out) or "-"

    table = [(shown_name(r.entry), r.entry.kind, hx(r.a), hx(r.b), r.source, r.entry.b_text or "-",
              shown_where(r.entry.where, root), place(r)) for r in rows]
    head = ("routine", "kind", "image A", "image B", "from", "line says", "line", "in its place")
    widths = [max(len(x[i]) for x in table + [head]) for i in range(len(head) - 1)]
    out = ["# The routines both images hold, generated from the routine lists. Do not edit.",
           "# from: line = the routine's line gives image B's address; rule = a code rule's range holds the image A",
           "# address; slot = an import's slot past the code, the same in both images; tu023 = the Title Update's own",
           "# routine stands at the line's image B address in the release routine's place; none = image B has no",
           "# routine for it, and a call by its image A address misses.",
           "  ".join(h.ljust(w) for h, w in zip(head, widths)) + "  " + head[-1]]
    for x in table:
        out.append("  ".join(v.ljust(w) for v, w in zip(x, widths)) + "  " + x[-1])
    out.append("# " + image_table_summary(rows))
    return "\n".join(out) + "\n"


def image_table_source(rows, areas, root):
    def ref(e):
        return "nullptr" if e is None or e.kind == "NEIGHBOUR" else f"&{host_symbol(e)}"

    def text(v):
        return '"' + v.replace("\\", "\\\\").replace('"', '\\"') + '"'

    out = ["// Generated from the guest areas' routines.def lists. Do not edit.",
           '#include "guest/core/image_table.h"']
    for area in areas:
        out.append(f'#include "guest/{area}/routines.h"')
    out.append("namespace guest {")
    out.append("const ImageTableRow kImageTable[] = {")
    for r in rows:
        release = r.release.addr.get("base013", 0) if r.release is not None else 0
        out.append(f'    {{"{shown_name(r.entry)}", {text(shown_where(r.entry.where, root))}, 0x{r.a or 0:08X}u, '
                   f'0x{r.b or 0:08X}u, ImageBSource::{SOURCES[r.source][0]}, "{r.entry.b_text}", {ref(r.entry)}, '
                   f'{ref(r.at_a)}, {ref(r.at_b)}, 0x{release:08X}u}},')
    out.append('    {nullptr, nullptr, 0, 0, ImageBSource::None, nullptr, nullptr, nullptr, nullptr, 0}};')
    out.append(f"const uint32_t kImageTableCount = {len(rows)};")
    out.append("}  // namespace guest")
    return "\n".join(out) + "\n"


def main(argv):
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("defs", nargs="*")
    args = ap.parse_args(argv)
    entries, aliases_by_area, areas, takes, rules, table_entries, aliases_b = [], {}, [], [], [], [], []
    try:
        for spec in args.defs:
            area, _, path = spec.partition("=")
            if not path:
                raise DefError(f"'{spec}' is not AREA=PATH")
            e, a = parse_file(area, path, takes, rules, table_entries, aliases_b)
            entries += e
            aliases_by_area[area] = a
            areas.append(area)
        all_aliases = [x for a in areas for x in aliases_by_area[a]]
        place_imports(entries)
        rules = apply_code_rules(entries, rules)
        checked = merge_neighbours(entries, all_aliases)
        tables = check(checked, all_aliases, takes, aliases_b)
        check_table_entries(table_entries, entries, all_aliases)
    except (DefError, OSError) as err:
        print(f"gen_routines: {err}", file=sys.stderr)
        return 1
    for area in areas:
        write_if_changed(os.path.join(args.out, "guest", area, "routines.h"),
                         area_header(area, [e for e in entries if e.area == area], aliases_by_area[area],
                                     [t for t in table_entries if t.area == area],
                                     [x for x in aliases_b if x[2] == area]))
    for image, table in tables.items():
        write_if_changed(os.path.join(args.out, "guest", image, "function_table.cpp"),
                         table_source(image, table, areas))
    write_if_changed(os.path.join(args.out, "guest", "core", "code_address_map.cpp"),
                     code_map_source(checked, rules))
    write_if_changed(os.path.join(args.out, "guest", "core", "table_entry_routines.cpp"),
                     table_entries_source(table_entries, areas))
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    rows = image_table_rows(checked, tables, rules)
    write_if_changed(os.path.join(args.out, "guest", "image_table.txt"), image_table_text(rows, root))
    write_if_changed(os.path.join(args.out, "guest", "core", "image_table.cpp"), image_table_source(rows, areas, root))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
