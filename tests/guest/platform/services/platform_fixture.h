// Test support for the platform layer: every platform routine at its guest address, the standard CRC table
// in place of the executable's, and small stand-ins for the C runtime calls the routines make.
#pragma once

#include <cstdint>
#include <vector>

#include "guest/console/kernel/routines.h"
#include "guest/platform/files/routines.h"
#include "guest/platform/input/routines.h"
#include "guest/platform/services/routines.h"
#include "runtime/console/kernel/imports.h"
#include "tests/support/guest_fixture.h"

namespace pugil::testing {

inline const vela::FunctionTableEntry* const kPlatformRoutines[] = {guest::routine_lists::platform_services,
                                                                    guest::routine_lists::platform_files,
                                                                    guest::routine_lists::platform_input};

// C runtime addresses the platform routines call.
inline constexpr uint32_t kMemcpy = 0x839FF460;
inline constexpr uint32_t kStrstr = 0x839FFDD0;
inline constexpr uint32_t kFree = 0x83A00960;
inline constexpr uint32_t kMalloc = 0x83A00BD0;
inline constexpr uint32_t kStrlwr = 0x83A05628;
inline constexpr uint32_t kCrcTableAddress = 0x8200DBE0;

// The standard reflected CRC-32 table (polynomial 0xEDB88320).
inline std::vector<uint32_t> StandardCrcTable() {
  std::vector<uint32_t> table(256);
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
    table[n] = c;
  }
  return table;
}

class PlatformTest : public GuestTest {
 protected:
  static constexpr uint32_t kHeapBase = 0x50000000u;

  void SetUp() override {
    GuestTest::SetUp();
    for (const auto* list : kPlatformRoutines) InstallTable(list);
    Install(guest::addr::XNotifyGetNext, &guest::thunks::XNotifyGetNext);
    guest::console::ResetNotifications();
    PutWords(kCrcTableAddress, StandardCrcTable());
  }

  // A bump heap for malloc that records every block, and a free that records what it was given.
  void InstallHeap() {
    heap_next_ = kHeapBase;
    Stub(kMalloc, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t size = c.r3.u32;
      if (fail_mallocs_ > 0) {
        --fail_mallocs_;
        c.r3.u64 = 0;
        return;
      }
      const uint32_t block = heap_next_;
      heap_next_ += (size + 15u) & ~15u;
      heap_next_ += 16;  // a gap, so that an overrun shows in a snapshot
      allocated_.push_back(block);
      c.r3.u64 = block;
    });
    Stub(kFree, [this](vela::PPCContext& c, uint8_t*) { freed_.push_back(c.r3.u32); });
  }

  // memcpy, strstr and _strlwr with their C library meaning on guest memory.
  void InstallStrings() {
    Stub(kMemcpy, [](vela::PPCContext& c, uint8_t* b) { vela::GuestCopy(b, c.r3.u32, c.r4.u32, c.r5.u32); });
    Stub(kStrstr, [this](vela::PPCContext& c, uint8_t*) {
      const std::string text = String(c.r3.u32), pattern = String(c.r4.u32);
      const size_t at = text.find(pattern);
      c.r3.u64 = at == std::string::npos ? 0 : c.r3.u32 + uint32_t(at);
    });
    Stub(kStrlwr, [](vela::PPCContext& c, uint8_t* b) {
      for (uint32_t a = c.r3.u32; vela::Load8(b, a); ++a) {
        const uint8_t ch = vela::Load8(b, a);
        if (ch >= 'A' && ch <= 'Z') vela::Store8(b, a, uint8_t(ch + 32));
      }
    });
  }

  uint32_t heap_next_ = kHeapBase;
  int fail_mallocs_ = 0;
  std::vector<uint32_t> allocated_;
  std::vector<uint32_t> freed_;
};

}  // namespace pugil::testing
