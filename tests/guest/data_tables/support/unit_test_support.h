// A start-up data-table builder run on synthetic memory: its read-only sources filled with a pattern that
// tells every source byte apart, its pool holding load-time bytes that every piece overwrites, its fillers and
// nested builders run as themselves behind recording stubs. The checks: every pointer-table entry, every
// piece's bytes, the calls in their order with their arguments, the guard words, and nothing written outside
// the unit's tables, pool, temporaries, guard words and the stack; then a second run that leaves it all as it
// was.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "guest/core/image.h"
#include "runtime/vela/ppc/context.h"
#include "tests/support/guest_fixture.h"

namespace data_tables_test {

// The byte the synthetic executable keeps at image A address a of its read-only data.
inline uint8_t Pattern(uint32_t a) { return uint8_t(a * 7u + (a >> 8) * 13u + (a >> 16) + 1u); }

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

class UnitTest : public pugil::testing::GuestTest {
 protected:
  static uint32_t In(uint32_t address) { return guest::GA(address); }

  // Installs the unit's routines in the running image, stubs the hook point and the copy, lays out the
  // sources, the load-time pool bytes and the executable's preset bytes.
  void Prepare(const UnitCase& c) {
    const bool b = guest::ActiveImage() != guest::Image::Base013;
    Install(b ? c.builder.b : c.builder.a, c.builder.fn);
    for (const Routine& r : c.routines) {
      vela::PPCFunc* fn = r.fn;
      Stub(b ? r.b : r.a, [fn](vela::PPCContext& x, uint8_t* m) { fn(x, m); });
    }
    Stub(In(kDataInitHookPoint));
    StubMemoryCopy(In(kMemoryCopy));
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
    std::vector<Range> allowed = c.writable;
    for (const auto& [table, entries] : c.tables) allowed.push_back({table, 4 * uint32_t(entries.size())});
    std::vector<pugil::testing::ByteChange> out;
    for (const auto& change : before.Changes()) {
      bool inside = change.address >= kStackTop - 0x10000u && change.address < kStackTop;
      for (const Range& r : allowed) {
        if (change.address >= In(r.start) && change.address < In(r.start) + r.size) inside = true;
      }
      if (!inside) out.push_back(change);
    }
    return out;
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
    std::vector<pugil::testing::ByteChange> changed;
    for (const auto& change : after_first.Changes()) {
      if (change.address < kStackTop - 0x10000u || change.address >= kStackTop) changed.push_back(change);
    }
    EXPECT_TRUE(changed.empty()) << pugil::testing::DescribeChanges(changed);
  }
};

}  // namespace data_tables_test
