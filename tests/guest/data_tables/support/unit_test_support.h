// What the tests of the start-up data-table builders share: read-only sources filled with a pattern that
// tells every source byte apart, the hook point and the memory copy stubbed (the copy done), fillers and
// nested builders run as themselves behind recording stubs, and the checks of a builder's copies and of the
// bytes it leaves alone. On that base: `UnitTest` runs a whole unit from one `UnitCase` record,
// `StartupTablesTest` checks copy pools and object animation sets against their rows, and `StartupUnitTest`
// reads back the frames, lists and tables of the units whose record templates the executable presets.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "guest/core/image.h"
#include "runtime/vela/ppc/context.h"
#include "tests/support/guest_fixture.h"

namespace data_tables_test {

// The byte the synthetic executable keeps at guest address a.
inline uint8_t Pattern(uint32_t a) { return uint8_t(a * 7u + (a >> 8) * 13u + (a >> 16) + 1u); }

inline uint32_t In(uint32_t address) { return guest::GA(address); }

// The image A addresses given, moved into the running image.
inline std::vector<uint32_t> InImage(std::vector<uint32_t> addresses) {
  for (uint32_t& a : addresses) a = In(a);
  return addresses;
}

// One memory copy a builder makes: its destination (image A), its source and its length.
struct ExpectedCopy {
  uint32_t destination;
  uint32_t source;
  uint32_t size;
};

using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;  // [start, start + size), running image

class BuilderTest : public pugil::testing::GuestTest {
 protected:
  // The stack a builder's frame (and the hook point's) takes.
  static constexpr uint32_t kStackUsed = 0x1000u;

  static uint32_t In(uint32_t address) { return data_tables_test::In(address); }

  // Pattern bytes at [at, at + length) of the running image.
  void PatternAt(uint32_t at, uint32_t length) { PutBytes(at, PatternBytes(at, length)); }
  static std::vector<uint8_t> PatternBytes(uint32_t at, uint32_t length) {
    std::vector<uint8_t> bytes(length);
    for (uint32_t i = 0; i < length; ++i) bytes[i] = Pattern(at + i);
    return bytes;
  }
  // Zero bytes at [at, at + length): the state one image's builds leave where the other image keeps its tables.
  void Zero(uint32_t at, uint32_t length) {
    for (uint32_t i = 0; i < length; i += 4) PutU32(at + i, 0);
  }
  // Records the hook point's calls and does the memory copies.
  void StubServices(uint32_t hook_point, uint32_t memory_copy) {
    Stub(In(hook_point));
    StubMemoryCopy(In(memory_copy));
  }
  // A routine run as itself, its call recorded so that the order of the calls shows.
  void StubAsItself(uint32_t address, vela::PPCFunc* fn) {
    Stub(address, [fn](vela::PPCContext& x, uint8_t* m) { fn(x, m); });
  }

  // The changes outside the ranges given and the `stack` bytes below the stack top.
  std::vector<pugil::testing::ByteChange> ChangesOutside(const pugil::testing::MemorySnapshot& before,
                                                         const Ranges& allowed, uint32_t stack = kStackUsed) const {
    std::vector<pugil::testing::ByteChange> out;
    for (const auto& change : before.Changes()) {
      bool inside = change.address >= kStackTop - stack && change.address < kStackTop;
      for (const auto& [start, size] : allowed) inside = inside || (change.address - start < size);
      if (!inside) out.push_back(change);
    }
    return out;
  }

  // The recorded calls from `first` on are exactly these copies, in order (sources in the running image).
  void ExpectCopies(size_t first, uint32_t memory_copy, const std::vector<ExpectedCopy>& copies) {
    const auto& calls = Calls();
    ASSERT_EQ(calls.size(), first + copies.size());
    for (size_t k = 0; k < copies.size(); ++k) {
      const auto& call = calls[first + k];
      const ExpectedCopy& c = copies[k];
      EXPECT_EQ(call.target, In(memory_copy)) << "copy " << k;
      EXPECT_EQ(call.r3(), In(c.destination)) << "copy " << k;
      EXPECT_EQ(call.r4(), c.source) << "copy " << k;
      EXPECT_EQ(call.r5(), c.size) << "copy " << k;
    }
  }
  // Each destination holds the bytes that its source held (sources the test filled with the pattern).
  void ExpectPatternCopied(const std::vector<ExpectedCopy>& copies) {
    for (size_t k = 0; k < copies.size(); ++k) {
      const ExpectedCopy& c = copies[k];
      EXPECT_EQ(Bytes(In(c.destination), c.size), PatternBytes(c.source, c.size)) << "item copy " << k;
    }
  }
  // Big-endian 16-bit and 32-bit words from `at`.
  std::vector<uint16_t> ReadWords(uint32_t at, uint32_t count) const {
    std::vector<uint16_t> words(count);
    for (uint32_t j = 0; j < count; ++j) words[j] = U16(at + 2 * j);
    return words;
  }
  std::vector<uint32_t> ReadLongs(uint32_t at, uint32_t count) const {
    std::vector<uint32_t> longs(count);
    for (uint32_t j = 0; j < count; ++j) longs[j] = U32(at + 4 * j);
    return longs;
  }
};

// ---- A whole unit run from one record -------------------------------------------------------------------

struct Piece {
  uint32_t address;  // image A
  uint32_t size;
  uint32_t source = 0;                  // the read-only source; 0 for a built piece
  std::vector<uint8_t> bytes = {};      // a built piece's bytes
  uint32_t temporary = 0;               // where a built piece is copied from (0: not checked)
  std::vector<uint32_t> address_words = {};  // offsets in `bytes` of image A addresses (they move to image B)
};

struct Routine {
  uint32_t a;
  uint32_t b;
  vela::PPCFunc* fn;
};

struct Range {
  uint32_t start;  // image A
  uint32_t size;
};

struct UnitCase {
  std::string name;
  Routine builder;
  std::vector<Routine> routines;  // its fillers and nested builders
  std::vector<uint32_t> calls;    // image A targets of the calls before the copies, in order
  std::vector<std::pair<uint32_t, std::vector<uint32_t>>> tables;  // pointer tables and their entries
  std::vector<Piece> pieces;      // in copy order
  std::vector<Range> writable;    // pools, temporaries and guard words
  std::vector<std::pair<uint32_t, uint32_t>> guards;  // guard words and their values after the build
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> preset = {};  // bytes the executable holds
};

// Builds a helper list of piece addresses from a start and sizes.
inline std::vector<uint32_t> Packed(uint32_t start, const std::vector<uint32_t>& sizes) {
  std::vector<uint32_t> at;
  for (const uint32_t s : sizes) {
    at.push_back(start);
    start += s;
  }
  return at;
}

// Big-endian 16-bit words as bytes.
inline std::vector<uint8_t> Words(const std::vector<uint16_t>& words) {
  std::vector<uint8_t> out;
  for (const uint16_t w : words) out.insert(out.end(), {uint8_t(w >> 8), uint8_t(w)});
  return out;
}

// Big-endian 32-bit words as bytes.
inline std::vector<uint8_t> Longs(const std::vector<uint32_t>& longs) {
  std::vector<uint8_t> out;
  for (const uint32_t w : longs) out.insert(out.end(), {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)});
  return out;
}

inline constexpr uint32_t kDataInitHookPoint = 0x8363FCF0u;
inline constexpr uint32_t kMemoryCopy = 0x839FF460u;

// The checks: every pointer-table entry, every piece's bytes, the calls in their order with their arguments,
// the guard words, and nothing written outside the unit's tables, pool, temporaries, guard words and the
// stack; then a second run that leaves it all as it was.
class UnitTest : public BuilderTest {
 protected:
  static constexpr uint32_t kUnitStack = 0x10000u;

  // Installs the unit's routines in the running image, stubs the hook point and the copy, lays out the
  // sources, the load-time pool bytes and the executable's preset bytes.
  void Prepare(const UnitCase& c) {
    const bool b = guest::ActiveImage() != guest::Image::Base013;
    Install(b ? c.builder.b : c.builder.a, c.builder.fn);
    for (const Routine& r : c.routines) StubAsItself(b ? r.b : r.a, r.fn);
    StubServices(kDataInitHookPoint, kMemoryCopy);
    for (const Piece& p : c.pieces) {
      if (p.source != 0) {
        for (uint32_t i = 0; i < p.size; ++i) PutU8(In(p.source + i), Pattern(p.source + i));
      }
    }
    for (const Range& r : c.writable) {
      for (uint32_t i = 0; i < r.size; ++i) PutU8(In(r.start + i), 0);
    }
    for (const Piece& p : c.pieces) {
      for (uint32_t i = 0; i < p.size; ++i) PutU8(In(p.address + i), 0xEE);
    }
    for (const auto& [at, bytes] : c.preset) PutBytes(In(at), bytes);
  }

  void Build(const UnitCase& c) {
    const bool b = guest::ActiveImage() != guest::Image::Base013;
    ctx().r1.u64 = kStackTop;
    CallGuest(b ? c.builder.b : c.builder.a);
  }

  // The piece's bytes in the running image.
  static std::vector<uint8_t> Expected(const Piece& p) {
    std::vector<uint8_t> out(p.size);
    if (p.source != 0) {
      for (uint32_t i = 0; i < p.size; ++i) out[i] = Pattern(p.source + i);
      return out;
    }
    out = p.bytes;
    for (const uint32_t at : p.address_words) {
      const uint32_t a = uint32_t(out[at]) << 24 | uint32_t(out[at + 1]) << 16 | uint32_t(out[at + 2]) << 8 | out[at + 3];
      const uint32_t moved = In(a);
      for (uint32_t i = 0; i < 4; ++i) out[at + i] = uint8_t(moved >> (24 - 8 * i));
    }
    return out;
  }

  void CheckBuilt(const UnitCase& c) {
    for (const auto& [table, entries] : c.tables) {
      for (uint32_t k = 0; k < entries.size(); ++k) {
        EXPECT_EQ(U32(In(table) + 4 * k), In(entries[k])) << "table 0x" << std::hex << table << std::dec << " entry " << k;
      }
    }
    for (uint32_t k = 0; k < c.pieces.size(); ++k) {
      const Piece& p = c.pieces[k];
      ASSERT_EQ(p.source != 0 ? p.size : uint32_t(p.bytes.size()), p.size) << "piece " << k;
      EXPECT_EQ(Bytes(In(p.address), p.size), Expected(p)) << "piece " << k << " at 0x" << std::hex << p.address;
    }
    for (const auto& [word, value] : c.guards) EXPECT_EQ(U32(In(word)), value) << std::hex << word;
  }

  void CheckCalls(const UnitCase& c) {
    std::vector<const Piece*> copies;
    for (const Piece& p : c.pieces) {
      if (p.size >= 6) copies.push_back(&p);  // shorter pieces are copied a byte at a time
    }
    const auto& calls = Calls();
    ASSERT_EQ(calls.size(), c.calls.size() + copies.size());
    for (uint32_t i = 0; i < c.calls.size(); ++i) EXPECT_EQ(calls[i].target, In(c.calls[i])) << "call " << i;
    for (uint32_t k = 0; k < copies.size(); ++k) {
      const auto& copy = calls[c.calls.size() + k];
      const Piece& p = *copies[k];
      EXPECT_EQ(copy.target, In(kMemoryCopy)) << "copy " << k;
      EXPECT_EQ(copy.r3(), In(p.address)) << "copy " << k;
      if (p.source != 0) EXPECT_EQ(copy.r4(), In(p.source)) << "copy " << k;
      if (p.source == 0 && p.temporary != 0) EXPECT_EQ(copy.r4(), In(p.temporary)) << "copy " << k;
      EXPECT_EQ(copy.r5(), p.size) << "copy " << k;
    }
  }

  std::vector<pugil::testing::ByteChange> Outside(const UnitCase& c,
                                                  const pugil::testing::MemorySnapshot& before) const {
    Ranges allowed;
    for (const Range& r : c.writable) allowed.emplace_back(In(r.start), r.size);
    for (const auto& [table, entries] : c.tables) allowed.emplace_back(In(table), 4 * uint32_t(entries.size()));
    return ChangesOutside(before, allowed, kUnitStack);
  }

  // The whole check in the running image: the build, its calls, what it wrote, and a second run.
  void RunCase(const UnitCase& c) {
    ClearCalls();
    Prepare(c);
    const auto before = Snapshot();
    Build(c);
    CheckBuilt(c);
    CheckCalls(c);
    EXPECT_EQ(ctx().lr, kTestReturn);
    EXPECT_EQ(ctx().r1.u64, kStackTop);
    const auto outside = Outside(c, before);
    EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
    // A second run finds its guard bits set and leaves every table as it was.
    const auto after_first = Snapshot();
    ClearCalls();
    Build(c);
    CheckCalls(c);
    const auto changed = ChangesOutside(after_first, {}, kUnitStack);
    EXPECT_TRUE(changed.empty()) << pugil::testing::DescribeChanges(changed);
  }
};

// ---- Copy pools and object animation sets checked against their rows ------------------------------------

// One record of a copy pool as the tables list it: where it lies, its size, its source in each image.
struct RecordRow {
  uint32_t address;
  uint32_t size;
  uint32_t source;
  uint32_t source_b;
};

// A frame of an `AnimFrameEx` script after its first: duration, image word, record `record` of pool `pool`.
struct FrameRow {
  uint16_t duration;
  uint16_t word;
  uint32_t pool;
  uint32_t record;
};

// One item of an object animation set: an offset list (its targets and the values they give) or a script
// (its first record, its frames and the item it continues at, -1 when it runs on).
struct SetRow {
  uint32_t item;
  uint32_t address;
  uint32_t size;
  uint32_t staged;
  bool list;
  std::vector<uint32_t> targets;
  std::vector<uint16_t> values;
  uint32_t first_pool;
  uint32_t first_record;
  std::vector<FrameRow> frames;
  int continues;
};

class StartupTablesTest : public BuilderTest {
 protected:
  // The read-only data that every source of these builders lies in, in either image.
  static constexpr uint32_t kReadOnlyStart = 0x820B9000u;
  static constexpr uint32_t kReadOnlyEnd = 0x820E0400u;

  // Fills the read-only data with the pattern and stubs the hook point, its sink and the memory copy.
  void Prepare(uint32_t hook_point, uint32_t sink, uint32_t memory_copy) {
    PatternAt(kReadOnlyStart, kReadOnlyEnd - kReadOnlyStart);
    hook_point_ = hook_point;
    memory_copy_ = memory_copy;
    StubServices(hook_point, memory_copy);
    Stub(In(sink));
  }

  void Build(uint32_t routine) {
    ctx().r1.u64 = kStackTop;
    ctx().lr = kTestReturn;
    CallGuest(In(routine));
    EXPECT_EQ(ctx().r1.u64, kStackTop);
    EXPECT_EQ(ctx().lr, kTestReturn);
  }

  // The calls since the last ClearCalls: `hook_calls` hook points, then exactly these copies (image A
  // sources), in this order, each item equal to its source (or record) afterwards.
  void ExpectCopies(uint32_t hook_calls, const std::vector<ExpectedCopy>& copies) {
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), hook_calls + copies.size());
    for (uint32_t i = 0; i < hook_calls; ++i) EXPECT_EQ(calls[i].target, In(hook_point_)) << i;
    std::vector<ExpectedCopy> running = copies;
    for (ExpectedCopy& c : running) c.source = In(c.source);
    BuilderTest::ExpectCopies(hook_calls, memory_copy_, running);
    for (size_t i = 0; i < copies.size(); ++i) {
      const pugil::testing::StubCall& c = calls[hook_calls + i];
      EXPECT_EQ(Bytes(c.r3(), c.r5()), Bytes(c.r4(), c.r5())) << i;
    }
  }

  // The bytes at the running image's place of an image A item equal those of its source.
  void ExpectCopied(uint32_t item, uint32_t source, uint32_t size) {
    EXPECT_EQ(Bytes(In(item), size), Bytes(In(source), size)) << std::hex << item;
  }

  // The big-endian words of a table, in the running image.
  std::vector<uint32_t> Table(uint32_t table, uint32_t entries) const { return ReadLongs(In(table), entries); }

  // Changes outside the given image A ranges [start, end) and the stack.
  std::vector<pugil::testing::ByteChange> ChangesOutsideA(
      const pugil::testing::MemorySnapshot& before, std::initializer_list<std::pair<uint32_t, uint32_t>> ranges) const {
    Ranges allowed;
    for (const auto& [start, end] : ranges) allowed.emplace_back(In(start), end - start);
    return ChangesOutside(before, allowed);
  }

  // The first four bytes of each script's staged record in the data section: the executable's.
  void PutScriptHeads(const std::vector<SetRow>& rows) {
    for (const SetRow& r : rows) {
      if (!r.list) PutU32(In(r.staged), 0x00030000u + r.item);
    }
  }

  // Every item of a set against its row: the set table's entry, the item's bytes as its staged record holds
  // them, the record's fields (pointers into the pools' tables, durations, image words, continue address;
  // frames of `frame_size` bytes) and, for a script, the four bytes the builder never writes.
  // `pool_tables[p]` is pool p's pointer table.
  void ExpectSet(uint32_t set_table, const std::vector<SetRow>& rows, const std::vector<uint32_t>& pool_tables,
                 uint32_t frame_size = 8) {
    for (const SetRow& r : rows) {
      EXPECT_EQ(U32(In(set_table) + 4 * r.item), In(r.address)) << r.item;
      EXPECT_EQ(Bytes(In(r.address), r.size), Bytes(In(r.staged), r.size)) << r.item;
      const uint32_t at = In(r.address);
      if (r.list) {
        ASSERT_EQ(r.size, 2 * r.values.size()) << r.item;
        for (size_t i = 0; i < r.values.size(); ++i) {
          EXPECT_EQ(U16(at + 2 * uint32_t(i)), r.values[i]) << r.item << " " << i;
          EXPECT_EQ(at + U16(at + 2 * uint32_t(i)), U32(In(set_table) + 4 * r.targets[i])) << r.item << " " << i;
        }
        continue;
      }
      const auto entry = [&](uint32_t pool, uint32_t record) { return U32(In(pool_tables[pool]) + 4 * record); };
      EXPECT_EQ(U32(at), 0x00030000u + r.item) << r.item;
      EXPECT_EQ(U32(at + 4), entry(r.first_pool, r.first_record)) << r.item;
      for (size_t f = 0; f < r.frames.size(); ++f) {
        const uint32_t frame = at + frame_size * uint32_t(f + 1);
        EXPECT_EQ(U16(frame), r.frames[f].duration) << r.item << " " << f;
        EXPECT_EQ(U16(frame + 2), r.frames[f].word) << r.item << " " << f;
        EXPECT_EQ(U32(frame + 4), entry(r.frames[f].pool, r.frames[f].record)) << r.item << " " << f;
      }
      const uint32_t end = frame_size * uint32_t(r.frames.size() + 1);
      if (r.continues >= 0) {
        EXPECT_EQ(r.size, end + 4) << r.item;
        EXPECT_EQ(U32(at + end), U32(In(set_table) + 4 * uint32_t(r.continues))) << r.item;
      } else {
        EXPECT_EQ(r.size, end) << r.item;
      }
    }
  }

 private:
  uint32_t hook_point_ = 0;
  uint32_t memory_copy_ = 0;
};

// ---- Units over preset record templates -----------------------------------------------------------------

// One 24-byte frame (or 8-byte frame) as the arcade program reads it.
struct ExpectedFrame {
  uint32_t block;
  uint16_t duration = 0;  // of the second frame on; the first frame's is the template's preset word
  uint16_t image = 0;
};

// A pattern over the read-only templates, a preset word at the head of every record template, the memory
// copy and the hook point stubbed (`StubServices`), and the reads of what a unit builds.
class StartupUnitTest : public BuilderTest {
 protected:
  // The read-only data of the synthetic executable.
  static constexpr uint32_t kReadOnly = 0x820A8000u;
  static constexpr uint32_t kReadOnlyEnd = 0x820E0100u;
  static uint8_t Pattern(uint32_t address) { return data_tables_test::Pattern(address); }

  void LayReadOnly() { PatternAt(guest::GA(kReadOnly), kReadOnlyEnd - kReadOnly); }

  // The first four bytes of a record template, which come with the executable.
  static uint32_t Preset(uint32_t tmpl) { return 0x00050000u | (tmpl & 0xFFFFu); }
  void PutPresets(const std::vector<uint32_t>& templates) {
    for (const uint32_t t : templates) PutU32(guest::GA(t), Preset(t));
  }

  // A stub that stores the given entries into a table, as the routine it stands for would.
  void StubFiller(uint32_t routine, uint32_t table, std::vector<uint32_t> entries) {
    Stub(guest::GA(routine), [this, table, entries](vela::PPCContext&, uint8_t*) {
      for (size_t k = 0; k < entries.size(); ++k) PutU32(guest::GA(table) + 4 * uint32_t(k), guest::GA(entries[k]));
    });
  }

  // The read-only bytes at `source` stand at `at`.
  void ExpectCopy(uint32_t at, uint32_t source, uint32_t size) {
    EXPECT_EQ(Bytes(guest::GA(at), size), PatternBytes(guest::GA(source), size)) << std::hex << at;
  }

  // A run of frames at `item`: the preset word of its template, then each frame's block, duration and image
  // word (frame_size 24: with sixteen zero bytes), then the continue address if `next` has one.
  void ExpectFrames(uint32_t item, uint32_t tmpl, uint32_t frame_size, const std::vector<ExpectedFrame>& frames,
                    std::optional<uint32_t> next) {
    const uint32_t at = guest::GA(item);
    EXPECT_EQ(U32(at), Preset(tmpl)) << std::hex << item;
    for (size_t i = 0; i < frames.size(); ++i) {
      const uint32_t f = at + frame_size * uint32_t(i);
      if (i > 0) {
        EXPECT_EQ(U16(f), frames[i].duration) << std::hex << item << " frame " << i;
        EXPECT_EQ(U16(f + 2), frames[i].image) << std::hex << item << " frame " << i;
      }
      EXPECT_EQ(U32(f + 4), guest::GA(frames[i].block)) << std::hex << item << " frame " << i;
      for (uint32_t z = 8; z < frame_size; ++z) EXPECT_EQ(U8(f + z), 0) << std::hex << item << " frame " << i;
    }
    if (next) EXPECT_EQ(U32(at + frame_size * uint32_t(frames.size())), guest::GA(*next)) << std::hex << item;
    // The item is the template byte for byte.
    const uint32_t size = frame_size * uint32_t(frames.size()) + (next ? 4 : 0);
    EXPECT_EQ(Bytes(at, size), Bytes(guest::GA(tmpl), size)) << std::hex << item;
  }

  void ExpectHalves(uint32_t at, const std::vector<uint16_t>& values) {
    EXPECT_EQ(ReadWords(guest::GA(at), uint32_t(values.size())), values) << std::hex << at;
  }

  void ExpectWords(uint32_t at, const std::vector<uint32_t>& values) {
    EXPECT_EQ(ReadLongs(guest::GA(at), uint32_t(values.size())), InImage(values)) << std::hex << at;
  }

  // The targets of the recorded calls, image A addresses.
  std::vector<uint32_t> CallTargets() const {
    std::vector<uint32_t> out;
    for (const pugil::testing::StubCall& c : Calls()) out.push_back(c.target);
    return out;
  }

  // The recorded memory copies as (destination, source, length).
  struct CopyCall {
    uint32_t to, from, size;
    bool operator==(const CopyCall&) const = default;
  };
  std::vector<CopyCall> CopiesTo(uint32_t memcpy_address) const {
    std::vector<CopyCall> out;
    for (const pugil::testing::StubCall& c : CallsTo(guest::GA(memcpy_address))) {
      out.push_back({c.r3(), c.r4(), c.r5()});
    }
    return out;
  }
};

}  // namespace data_tables_test
