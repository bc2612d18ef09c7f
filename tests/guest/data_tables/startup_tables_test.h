// What the tests of the third and fourth start-up table groups share: the executable's read-only data laid out
// with a pattern the tests know, the hook point and the memory copy stubbed, and the checks of one builder
// run (its copies in order, its items equal to their sources, nothing written outside its tables).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "guest/core/image.h"
#include "tests/support/guest_fixture.h"

namespace pugil::testing {

// One memory copy a builder makes, in image A terms.
struct ExpectedCopy {
  uint32_t destination;
  uint32_t source;
  uint32_t size;
};

// One record of a copy pool as a Part lists it: where it lies, its size, its source in each image.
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

class StartupTablesTest : public GuestTest {
 protected:
  // The read-only data that every source of these builders lies in, in either image.
  static constexpr uint32_t kReadOnlyStart = 0x820B9000u;
  static constexpr uint32_t kReadOnlyEnd = 0x820E0400u;
  // The stack the builders' frames (and the hook point's) take.
  static constexpr uint32_t kStackUsed = 0x1000u;

  static uint32_t In(uint32_t address) { return guest::GA(address); }

  static uint8_t Pattern(uint32_t address) { return uint8_t(address * 13u + (address >> 7) + 5u); }

  // Fills the read-only data with the pattern and stubs the hook point, its sink and the memory copy.
  void Prepare(uint32_t hook_point, uint32_t sink, uint32_t memory_copy) {
    std::vector<uint8_t> bytes(kReadOnlyEnd - kReadOnlyStart);
    for (uint32_t i = 0; i < bytes.size(); ++i) bytes[i] = Pattern(kReadOnlyStart + i);
    PutBytes(kReadOnlyStart, bytes);
    hook_point_ = hook_point;
    memory_copy_ = memory_copy;
    Stub(In(hook_point));
    Stub(In(sink));
    StubMemoryCopy(In(memory_copy));
  }

  void Build(uint32_t routine) {
    ctx().r1.u64 = kStackTop;
    ctx().lr = kTestReturn;
    CallGuest(In(routine));
    EXPECT_EQ(ctx().r1.u64, kStackTop);
    EXPECT_EQ(ctx().lr, kTestReturn);
  }

  // The calls since the last ClearCalls: `hook_calls` hook points, then exactly these copies, in this order,
  // each item equal to its source (or record) afterwards.
  void ExpectCopies(uint32_t hook_calls, const std::vector<ExpectedCopy>& copies) {
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), hook_calls + copies.size());
    for (uint32_t i = 0; i < hook_calls; ++i) EXPECT_EQ(calls[i].target, In(hook_point_)) << i;
    for (size_t i = 0; i < copies.size(); ++i) {
      const StubCall& c = calls[hook_calls + i];
      EXPECT_EQ(c.target, In(memory_copy_)) << i;
      EXPECT_EQ(c.r3(), In(copies[i].destination)) << i;
      EXPECT_EQ(c.r4(), In(copies[i].source)) << i;
      EXPECT_EQ(c.r5(), copies[i].size) << i;
      EXPECT_EQ(Bytes(c.r3(), c.r5()), Bytes(c.r4(), c.r5())) << i;
    }
  }

  // The bytes at the running image's place of an image A item equal those of its source.
  void ExpectCopied(uint32_t item, uint32_t source, uint32_t size) {
    EXPECT_EQ(Bytes(In(item), size), Bytes(In(source), size)) << std::hex << item;
  }

  // The big-endian words of a table, in the running image.
  std::vector<uint32_t> Table(uint32_t table, uint32_t entries) const {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < entries; ++i) out.push_back(U32(In(table) + 4 * i));
    return out;
  }

  // Image A addresses moved into the running image.
  static std::vector<uint32_t> InImage(std::vector<uint32_t> addresses) {
    for (uint32_t& a : addresses) a = In(a);
    return addresses;
  }

  // Changes outside the given image A ranges [start, end) and the stack.
  std::vector<ByteChange> ChangesOutside(const MemorySnapshot& before,
                                         std::initializer_list<std::pair<uint32_t, uint32_t>> ranges) const {
    std::vector<ByteChange> out;
    std::vector<std::pair<uint32_t, uint32_t>> allowed;
    for (const auto& [start, end] : ranges) allowed.emplace_back(In(start), end - start);
    for (const ByteChange& c : before.Changes()) {
      bool inside = c.address >= kStackTop - kStackUsed && c.address < kStackTop;
      for (const auto& [start, size] : allowed) inside = inside || (c.address >= start && c.address - start < size);
      if (!inside) out.push_back(c);
    }
    return out;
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

}  // namespace pugil::testing
