// What the start-up data unit tests share: a fixture that lays a pattern over the read-only templates,
// puts a preset word at the head of every record template, stubs the memory copy and the hook point, and
// reads back the frames, lists and tables a unit builds.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "tests/support/guest_fixture.h"

namespace pugil::testing {

// One 24-byte frame (or 8-byte frame) as the arcade program reads it.
struct ExpectedFrame {
  uint32_t block;
  uint16_t duration = 0;  // of the second frame on; the first frame's is the template's preset word
  uint16_t image = 0;
};

class StartupUnitTest : public GuestTest {
 protected:
  // The read-only data of the synthetic executable: every byte is a function of its address.
  static constexpr uint32_t kReadOnly = 0x820A8000u;
  static constexpr uint32_t kReadOnlyEnd = 0x820E0100u;
  static uint8_t Pattern(uint32_t address) { return uint8_t((address * 7u) ^ (address >> 8)); }

  void LayReadOnly() {
    std::vector<uint8_t> bytes(kReadOnlyEnd - kReadOnly);
    for (uint32_t i = 0; i < bytes.size(); ++i) bytes[i] = Pattern(guest::GA(kReadOnly) + i);
    PutBytes(guest::GA(kReadOnly), bytes);
  }

  // The first four bytes of a record template, which come with the executable.
  static uint32_t Preset(uint32_t tmpl) { return 0x00050000u | (tmpl & 0xFFFFu); }
  void PutPresets(const std::vector<uint32_t>& templates) {
    for (const uint32_t t : templates) PutU32(guest::GA(t), Preset(t));
  }

  void StubServices(uint32_t memcpy_address, uint32_t hook_point) {
    StubMemoryCopy(guest::GA(memcpy_address));
    Stub(guest::GA(hook_point));
  }

  // A stub that stores the given entries into a table, as the routine it stands for would.
  void StubFiller(uint32_t routine, uint32_t table, std::vector<uint32_t> entries) {
    Stub(guest::GA(routine), [this, table, entries](vela::PPCContext&, uint8_t*) {
      for (size_t k = 0; k < entries.size(); ++k) PutU32(guest::GA(table) + 4 * uint32_t(k), guest::GA(entries[k]));
    });
  }

  // The read-only bytes at `source` stand at `at`.
  void ExpectCopy(uint32_t at, uint32_t source, uint32_t size) {
    for (uint32_t i = 0; i < size; ++i) {
      ASSERT_EQ(U8(guest::GA(at) + i), Pattern(guest::GA(source) + i)) << std::hex << at << " +" << i;
    }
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
    for (size_t j = 0; j < values.size(); ++j) {
      EXPECT_EQ(U16(guest::GA(at) + 2 * uint32_t(j)), values[j]) << std::hex << at << " entry " << j;
    }
  }

  void ExpectWords(uint32_t at, const std::vector<uint32_t>& values) {
    for (size_t j = 0; j < values.size(); ++j) {
      EXPECT_EQ(U32(guest::GA(at) + 4 * uint32_t(j)), guest::GA(values[j])) << std::hex << at << " entry " << j;
    }
  }

  // The targets of the recorded calls, image A addresses.
  std::vector<uint32_t> CallTargets() const {
    std::vector<uint32_t> out;
    for (const StubCall& c : Calls()) out.push_back(c.target);
    return out;
  }

  // The recorded memory copies as (destination, source, length).
  struct CopyCall {
    uint32_t to, from, size;
    bool operator==(const CopyCall&) const = default;
  };
  std::vector<CopyCall> CopiesTo(uint32_t memcpy_address) const {
    std::vector<CopyCall> out;
    for (const StubCall& c : CallsTo(guest::GA(memcpy_address))) out.push_back({c.r3(), c.r4(), c.r5()});
    return out;
  }
};

}  // namespace pugil::testing
