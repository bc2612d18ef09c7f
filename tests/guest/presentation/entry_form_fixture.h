// The entry form on synthetic guest memory: the two records, the game data the form reads (tables, texts,
// constants) laid out by each test, and every callee outside the form stubbed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "guest/presentation/entry_form/routines.h"
#include "tests/support/guest_fixture.h"

namespace entry_form_test {

namespace addr = guest::addr;

inline constexpr uint32_t kRecords = 0x83C9F130u, kRecordSize = 553;
inline constexpr uint32_t kPool = 0x83CA3338u, kTaskSize = 228;

// Double-byte characters of the form's encoding (lead bytes 0x8x, 0x9x and 0xEx).
inline const std::string kA = "\x82\xA0", kI = "\x82\xA2", kU = "\x82\xA4", kHigh = "\xE0\x40", kNine = "\x93\x80";

class EntryFormTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_entry_form);
  }

  static uint32_t Record(uint32_t r) { return kRecords + kRecordSize * r; }
  static uint32_t Task(uint32_t i) { return kPool + kTaskSize * i; }

  // Bytes of a text (with or without its terminator) placed as they are.
  void PutText(uint32_t address, std::string_view bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) PutU8(address + uint32_t(i), uint8_t(bytes[i]));
  }

  uint32_t Call(uint32_t routine, std::vector<uint64_t> args = {}) {
    ctx().r1.u64 = kStackTop;
    for (size_t i = 0; i < args.size(); ++i) ctx().gpr(3 + int(i)).u64 = args[i];
    CallGuest(routine);
    return ctx().r3.u32;
  }

  std::vector<uint32_t> Targets() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) out.push_back(c.target);
    return out;
  }

  // Guest memory a routine may write besides what a test names: its stack.
  static constexpr std::pair<uint32_t, uint32_t> kStack{kStackTop - kStackSize, kStackSize};
};

}  // namespace entry_form_test
