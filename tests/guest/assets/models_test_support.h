// The model records' fixture: the folder's routines in the lookup, a synthetic resource allocator over a bump
// area that keeps the live blocks, the game's constants the players and blocks read, and a builder of
// big-endian streams.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "guest/assets/models/models.h"
#include "guest/assets/models/routines.h"
#include "tests/support/guest_fixture.h"

namespace models_test {

namespace addr = guest::addr;
namespace m = guest::models;

inline constexpr uint32_t kAllocatorTable = 0x83F00000u;
inline constexpr uint32_t kAllocRoutine = 0x82FF0000u, kFreeRoutine = 0x82FF0010u;
inline constexpr uint32_t kHeapStart = 0x50000000u, kHeapEnd = 0x50800000u;
inline constexpr uint32_t kStream = 0x48000000u, kCursorWord = 0x47000000u;
// Routines of the kind tables (the game's data names them), 16 bytes apart per table and kind.
inline constexpr uint32_t kKindCode = 0x82FE0000u;

// A big-endian stream built by the test, laid out at `at`.
class StreamBuilder {
 public:
  explicit StreamBuilder(uint32_t at = kStream) : at_(at) {}
  StreamBuilder& U8(uint8_t v) {
    bytes_.push_back(v);
    return *this;
  }
  StreamBuilder& U16(uint16_t v) { return U8(uint8_t(v >> 8)).U8(uint8_t(v)); }
  StreamBuilder& U32(uint32_t v) { return U16(uint16_t(v >> 16)).U16(uint16_t(v)); }
  StreamBuilder& F32(float v) { return U32(std::bit_cast<uint32_t>(v)); }
  StreamBuilder& Str(const std::string& s) {
    for (const char c : s) U8(uint8_t(c));
    return U8(0);
  }
  // Fill bytes up to the next multiple of `a` of the absolute address.
  StreamBuilder& Align(uint32_t a, uint8_t fill = 0xEE) {
    while ((at_ + bytes_.size()) % a != 0) U8(fill);
    return *this;
  }
  // Writes the record's size (the bytes from `from`) into the word at `from`.
  StreamBuilder& SizeWordAt(size_t from) {
    const uint32_t size = uint32_t(bytes_.size() - from);
    for (int i = 0; i < 4; ++i) bytes_[from + i] = uint8_t(size >> (24 - 8 * i));
    return *this;
  }
  size_t size() const { return bytes_.size(); }
  uint32_t at() const { return at_; }
  uint32_t end() const { return at_ + uint32_t(bytes_.size()); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  uint32_t at_;
  std::vector<uint8_t> bytes_;
};

class ModelsTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::assets_models);
    PutU32(m::kResourceAllocator, kAllocatorTable);
    PutWords(kAllocatorTable, {kAllocRoutine, kFreeRoutine});
    Stub(kAllocRoutine, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = Take(c.r3.u32); });
    Stub(kFreeRoutine, [this](vela::PPCContext& c, uint8_t*) { Release(c.r3.u32); });
    PutFloat(m::kZero, 0.0f);
    PutFloat(m::kOne, 1.0f);
    PutFloat(m::kRounding, 0.5f);
    PutFloat(m::kTimelineScale, 65535.0f);
    PutFloats(m::kRowW, {0, 0, 0, 1});
    PutFloats(m::kOnes, {1, 1, 1, 1});
    PutFloats(m::kRotationScale, {1.0f / 16384, 0, 0, 0});
    PutWords(m::kLaneSelect, {0, 0, 0, 0xFFFFFFFFu});
    PutFloat(m::kScalarS0, 0.25f);
    ctx().r1.u64 = kStackTop;
  }

  void PutFloats(uint32_t at, std::initializer_list<float> values) {
    uint32_t a = at;
    for (const float v : values) {
      PutFloat(a, v);
      a += 4;
    }
  }
  std::vector<float> Floats(uint32_t at, uint32_t n) const {
    std::vector<float> out;
    for (uint32_t i = 0; i < n; ++i) out.push_back(Float(at + 4 * i));
    return out;
  }
  uint32_t Call(uint32_t target, std::initializer_list<uint32_t> args, double f1 = 0) {
    int r = 3;
    for (const uint32_t a : args) ctx().gpr(r++).u64 = a;
    ctx().f1.f64 = f1;
    CallGuest(target);
    return ctx().r3.u32;
  }
  // A caller for the folder's helpers, as one of its routines holds it.
  guest::Caller MakeCaller() { return guest::Caller(ctx(), base(), addr::Shader_Read); }

  // Lays the stream out and points the cursor word at it.
  void Open(const StreamBuilder& s) {
    PutBytes(s.at(), s.bytes());
    PutU32(kCursorWord, s.at());
  }
  uint32_t Cursor() const { return U32(kCursorWord); }

  // The kind tables: each kind's routine of `table` stands at its own code address, recorded.
  uint32_t KindRoutine(uint32_t table, uint32_t kind) const {
    return kKindCode + (table - m::kKindCreate) * 16 + 16 * kind;
  }
  void LayOutKindTables() {
    for (const uint32_t table : {m::kKindCreate, m::kKindRead, m::kKindDestroy, m::kKindFinish, m::kKindBind,
                                 m::kKindUnbind}) {
      for (uint32_t kind = 0; kind < m::kKinds; ++kind) PutU32(table + 4 * kind, KindRoutine(table, kind));
    }
  }

  // Blocks handed out and not given back.
  const std::set<uint32_t>& Live() const { return live_; }
  void FailNextAllocation() { fail_ = true; }
  // The allocation calls, as (size, alignment, tag, label).
  std::vector<std::vector<uint32_t>> Allocations() const {
    std::vector<std::vector<uint32_t>> out;
    for (const auto& c : CallsTo(kAllocRoutine)) out.push_back({c.r3(), c.r4(), c.r5(), c.r6()});
    return out;
  }

 private:
  uint32_t Take(uint32_t size) {
    if (fail_) {
      fail_ = false;
      return 0;
    }
    const uint32_t block = next_;
    next_ = (next_ + size + 16 + 15) & ~15u;
    if (next_ > kHeapEnd) return 0;
    live_.insert(block);
    return block;
  }
  void Release(uint32_t block) {
    EXPECT_EQ(live_.erase(block), 1u) << "freed a block that is not live: " << std::hex << block;
  }

  uint32_t next_ = kHeapStart;
  bool fail_ = false;
  std::set<uint32_t> live_;
};

}  // namespace models_test
