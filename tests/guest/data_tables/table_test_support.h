// What the start-up table builders' tests share: read-only sources filled with a pattern that tells every
// byte apart, the hook point and the memory copy stubbed (the copy done), and the checks of a builder's copies
// and of the bytes it leaves alone.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "guest/core/image.h"
#include "tests/support/guest_fixture.h"

namespace table_test {

// The byte the synthetic executable keeps at guest address a (of the running image).
inline uint8_t Pattern(uint32_t a) { return uint8_t(a * 7u + (a >> 8) * 13u + (a >> 16) + 1u); }

inline uint32_t In(uint32_t address) { return guest::GA(address); }

// One copy a builder makes: destination and length, and the source in the running image.
struct Copy {
  uint32_t destination;  // image A
  uint32_t source;       // running image
  uint32_t length;
};

using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;  // [start, start + size), running image

class TableTest : public pugil::testing::GuestTest {
 protected:
  // Pattern bytes at [at, at + length) of the running image.
  void PatternAt(uint32_t at, uint32_t length) {
    for (uint32_t i = 0; i < length; ++i) PutU8(at + i, Pattern(at + i));
  }
  std::vector<uint8_t> PatternBytes(uint32_t at, uint32_t length) const {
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

  // The changes outside the ranges given (the builder's stack frame always allowed).
  std::vector<pugil::testing::ByteChange> ChangesOutside(const pugil::testing::MemorySnapshot& before,
                                                         const Ranges& allowed) const {
    std::vector<pugil::testing::ByteChange> out;
    for (const auto& change : before.Changes()) {
      bool inside = change.address >= kStackTop - 0x1000 && change.address < kStackTop;
      for (const auto& [start, size] : allowed) inside = inside || (change.address - start < size);
      if (!inside) out.push_back(change);
    }
    return out;
  }

  // The recorded calls from `first` on are exactly these copies, in order; each destination holds the bytes
  // that its source held (checked after the build, for sources the test filled with the pattern).
  void ExpectCopies(size_t first, uint32_t memory_copy, const std::vector<Copy>& copies) {
    const auto& calls = Calls();
    ASSERT_EQ(calls.size(), first + copies.size());
    for (size_t k = 0; k < copies.size(); ++k) {
      const auto& call = calls[first + k];
      const Copy& c = copies[k];
      EXPECT_EQ(call.target, In(memory_copy)) << "copy " << k;
      EXPECT_EQ(call.r3(), In(c.destination)) << "copy " << k;
      EXPECT_EQ(call.r4(), c.source) << "copy " << k;
      EXPECT_EQ(call.r5(), c.length) << "copy " << k;
    }
  }
  void ExpectPatternCopied(const std::vector<Copy>& copies) {
    for (size_t k = 0; k < copies.size(); ++k) {
      const Copy& c = copies[k];
      EXPECT_EQ(Bytes(In(c.destination), c.length), PatternBytes(c.source, c.length)) << "item copy " << k;
    }
  }
  // Big-endian 16-bit words from `at`.
  std::vector<uint16_t> Words(uint32_t at, uint32_t count) const {
    std::vector<uint16_t> words(count);
    for (uint32_t j = 0; j < count; ++j) words[j] = U16(at + 2 * j);
    return words;
  }
  std::vector<uint32_t> Longs(uint32_t at, uint32_t count) const {
    std::vector<uint32_t> longs(count);
    for (uint32_t j = 0; j < count; ++j) longs[j] = U32(at + 4 * j);
    return longs;
  }
};

// The image A addresses given, moved into the running image.
inline std::vector<uint32_t> InAll(std::vector<uint32_t> addresses) {
  for (uint32_t& a : addresses) a = In(a);
  return addresses;
}

}  // namespace table_test
