// The guest test fixture: a fresh guest memory per test, a register file with a stack, helpers to lay out
// the bytes a routine reads, recording stubs at guest addresses, and a snapshot of what a routine wrote.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "guest/core/arc.h"
#include "guest/core/image.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/context.h"
#include "runtime/vela/ppc/memory.h"

namespace pugil::testing {

// The one guest memory of the test process; Reset() gives zeroed memory again.
vela::memory::Memory& TestMemory();

// One call that reached a recording stub.
struct StubCall {
  uint32_t target = 0;
  uint64_t lr = 0;
  uint64_t r[8] = {};  // r3..r10
  double f[4] = {};    // f1..f4
  uint32_t d[8] = {};  // arcade D0..D7
  uint32_t a[8] = {};  // arcade A0..A7

  uint32_t r3() const { return uint32_t(r[0]); }
  uint32_t r4() const { return uint32_t(r[1]); }
  uint32_t r5() const { return uint32_t(r[2]); }
  uint32_t r6() const { return uint32_t(r[3]); }
};

// A list of recorded calls. A call taken from a list that is about to go (one a helper has just returned) comes
// as a copy, so `const auto& call = CallsTo(x)[0];` keeps the call itself rather than a reference into a list
// freed at the end of the statement; from a list that stays, a call comes by reference as from any vector.
class CallList : public std::vector<StubCall> {
 public:
  using std::vector<StubCall>::vector;
  CallList(std::vector<StubCall> calls) : std::vector<StubCall>(std::move(calls)) {}  // NOLINT: a list is one

  StubCall& operator[](size_t i) & { return List()[i]; }
  const StubCall& operator[](size_t i) const& { return List()[i]; }
  StubCall operator[](size_t i) const&& { return List()[i]; }
  StubCall& at(size_t i) & { return List().at(i); }
  const StubCall& at(size_t i) const& { return List().at(i); }
  StubCall at(size_t i) const&& { return List().at(i); }
  StubCall& front() & { return List().front(); }
  const StubCall& front() const& { return List().front(); }
  StubCall front() const&& { return List().front(); }
  StubCall& back() & { return List().back(); }
  const StubCall& back() const& { return List().back(); }
  StubCall back() const&& { return List().back(); }

 private:
  std::vector<StubCall>& List() { return *this; }
  const std::vector<StubCall>& List() const { return *this; }
};

// The guest addresses the recorded calls went to, in order.
inline std::vector<uint32_t> Targets(const std::vector<StubCall>& calls) {
  std::vector<uint32_t> out;
  for (const StubCall& c : calls) out.push_back(c.target);
  return out;
}

// A byte a routine changed.
struct ByteChange {
  uint32_t address;
  uint8_t before;
  uint8_t after;
};

// A copy of every page the test has touched, to compare with later.
class MemorySnapshot {
 public:
  MemorySnapshot() = default;
  // The bytes that differ now from when the snapshot was taken (the indirect-call lookup is left out).
  std::vector<ByteChange> Changes() const;
  // Changes outside the listed [start, start + size) ranges.
  std::vector<ByteChange> ChangesOutside(std::initializer_list<std::pair<uint32_t, uint32_t>> allowed) const;

 private:
  friend class GuestTest;
  uint8_t* base_ = nullptr;
  std::vector<std::pair<uint64_t, std::vector<uint8_t>>> pages_;  // host offset -> page copy
};

std::string DescribeChanges(const std::vector<ByteChange>& changes, size_t limit = 16);

class GuestTest : public ::testing::Test {
 public:
  static constexpr uint32_t kStackTop = 0x6FF00000u;
  static constexpr uint32_t kStackSize = 0x00100000u;
  // A return address for calls made by the test itself.
  static constexpr uint32_t kTestReturn = 0x82000100u;

 protected:
  void SetUp() override;
  void TearDown() override;

  uint8_t* base() const { return base_; }
  vela::PPCContext& ctx() { return ctx_; }
  guest::Arc arc() const { return guest::Arc(base_); }

  // Laying out guest memory.
  void PutU8(uint32_t address, uint8_t v) { vela::Store8(base_, address, v); }
  void PutU16(uint32_t address, uint16_t v) { vela::Store16(base_, address, v); }
  void PutU32(uint32_t address, uint32_t v) { vela::Store32(base_, address, v); }
  void PutU64(uint32_t address, uint64_t v) { vela::Store64(base_, address, v); }
  void PutFloat(uint32_t address, float v) { vela::StoreFloat(base_, address, v); }
  void PutDouble(uint32_t address, double v) { vela::StoreDouble(base_, address, v); }
  void PutBytes(uint32_t address, std::initializer_list<uint8_t> bytes);
  void PutBytes(uint32_t address, const std::vector<uint8_t>& bytes);
  // A NUL-terminated byte string.
  void PutString(uint32_t address, std::string_view text);
  // A NUL-terminated UTF-16 big-endian string (ASCII input).
  void PutWideString(uint32_t address, std::u16string_view text);
  // Consecutive big-endian words, such as a jump table of guest code addresses.
  void PutWords(uint32_t address, std::initializer_list<uint32_t> words);
  void PutWords(uint32_t address, const std::vector<uint32_t>& words);

  // Reading it back.
  uint8_t U8(uint32_t address) const { return vela::Load8(base_, address); }
  uint16_t U16(uint32_t address) const { return vela::Load16(base_, address); }
  uint32_t U32(uint32_t address) const { return vela::Load32(base_, address); }
  uint64_t U64(uint32_t address) const { return vela::Load64(base_, address); }
  float Float(uint32_t address) const { return vela::LoadFloat(base_, address); }
  double Double(uint32_t address) const { return vela::LoadDouble(base_, address); }
  std::string String(uint32_t address, size_t limit = 4096) const;
  std::vector<uint8_t> Bytes(uint32_t address, uint32_t size) const;

  // Places a routine (the one under test, or a helper) at a guest code address.
  void Install(uint32_t address, vela::PPCFunc* fn) { vela::RegisterHook(base_, address, fn); }
  void InstallTable(const vela::FunctionTableEntry* table) { vela::InstallFunctionTable(base_, table); }

  // A recording stub at a guest code address: every call is logged; `action` (optional) then runs, and may
  // set results (r3, D0...) for the caller.
  void Stub(uint32_t address, std::function<void(vela::PPCContext&, uint8_t*)> action = nullptr);
  // A recording stub of a memory copy routine (r3 destination, r4 source, r5 bytes) that does the copy.
  void StubMemoryCopy(uint32_t address) {
    Stub(address, [](vela::PPCContext& c, uint8_t* m) {
      vela::GuestCopy(m, uint32_t(c.r3.u64), uint32_t(c.r4.u64), uint32_t(c.r5.u64));
    });
  }
  const std::vector<StubCall>& Calls() const { return calls_; }
  CallList CallsTo(uint32_t address) const;
  void ClearCalls() { calls_.clear(); }

  // Calls a guest address through the lookup, as translated code does.
  void CallGuest(uint32_t address) { vela::Call(ctx_, base_, address, kTestReturn); }
  // The same with integer arguments from r3 on; r3's low word after the call.
  uint32_t CallWith(uint32_t address, const std::vector<uint64_t>& args) {
    int r = 3;
    for (const uint64_t a : args) ctx_.gpr(r++).u64 = a;
    CallGuest(address);
    return ctx_.r3.u32;
  }
  // Calls a routine directly.
  void Run(vela::PPCFunc* fn) {
    ctx_.lr = kTestReturn;
    fn(ctx_, base_);
  }

  MemorySnapshot Snapshot() const;

 private:
  friend void RecordStubCall(int slot, vela::PPCContext& ctx, uint8_t* base);
  uint8_t* base_ = nullptr;
  vela::PPCContext ctx_{};
  std::vector<StubCall> calls_;
};

// Runs the test body once in each image, restoring the image chosen before.
class ImageScope {
 public:
  explicit ImageScope(guest::Image image) : saved_(guest::ActiveImage()) { guest::SetActiveImage(image); }
  ~ImageScope() { guest::SetActiveImage(saved_); }
  ImageScope(const ImageScope&) = delete;
  ImageScope& operator=(const ImageScope&) = delete;

 private:
  guest::Image saved_;
};

inline constexpr guest::Image kBothImages[] = {guest::Image::Base013, guest::Image::TitleUpdate023};

}  // namespace pugil::testing
