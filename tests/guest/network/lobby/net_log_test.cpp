// The lobby's network log line (formatted into its 256-byte buffer through the C runtime's formatted print,
// cut to 255 characters) and the session set-up record the game layer hands to the lobby.
#include <string>

#include "guest/console/crt_format/routines.h"
#include "tests/guest/network/lobby/lobby_machine_support.h"

namespace net_log_test {

using namespace lobby_machine_test;

inline constexpr uint32_t kLine = 0x847F88B8u, kAfterLine = 0x847F89B8u;
inline constexpr uint32_t kFormat = 0x40200000u, kText = 0x40201000u;

class NetLogTest : public LobbyMachineTest {
 protected:
  void SetUp() override {
    LobbyMachineTest::SetUp();
    InstallTable(guest::routine_lists::console_crt_format);
    Install(addr::NetPrintf, guest::NetPrintf);  // the lobby's own body, not the machine tests' stub
    for (uint32_t i = 0; i < 16; ++i) PutU32(kAfterLine + 4 * i, 0x3F800000u);
  }
  // The caller's stack: its argument area (r3's slot at +0x10), the slots of arguments past r10 from +0x50.
  uint32_t CallerStack() { return ctx().r1.u32; }
  void Stack(std::initializer_list<uint64_t> stacked) {
    uint32_t slot = CallerStack() + 0x50;
    for (const uint64_t v : stacked) {
      PutU64(slot, v);
      slot += 8;
    }
  }
  uint32_t Print(std::initializer_list<uint64_t> values) {
    std::vector<uint64_t> args = {kFormat};
    args.insert(args.end(), values.begin(), values.end());
    int r = 3;
    for (const uint64_t a : args) ctx().gpr(r++).u64 = a;
    CallGuest(addr::NetPrintf);
    return ctx().r3.u32;
  }
};

TEST_F(NetLogTest, TheLineTakesItsValuesFromTheRegistersAndTheCallersStack) {
  PutString(kFormat, "%d %d %d %d %d %d %d %d|%s");
  PutString(kText, "host");
  Stack({8, kText});
  const auto before = Snapshot();
  const uint32_t length = Print({1, 2, 3, 4, 5, 6, 7});
  const std::string expected = "1 2 3 4 5 6 7 8|host";
  EXPECT_EQ(String(kLine), expected);
  EXPECT_EQ(length, expected.size());
  // Only the line and the caller's argument area are written.
  EXPECT_TRUE(before.ChangesOutside({{kLine, 256}, {CallerStack() + 0x10, 0x40}}).empty());
  EXPECT_EQ(U64(CallerStack() + 0x18), 1u);
  EXPECT_EQ(U64(CallerStack() + 0x48), 7u);
}

// A player's name from another console can make the line long: it is cut to 255 characters and ends in a 0,
// and the round-trip words after the buffer stay as they are.
TEST_F(NetLogTest, ALongLineIsCutAtTheBuffersEnd) {
  PutString(kFormat, "player %s");
  struct Case {
    size_t name;
    uint32_t length;
  };
  for (const Case& c : {Case{248, 255}, Case{247, 254}, Case{249, 255}, Case{600, 255}}) {
    PutBytes(kLine, std::vector<uint8_t>(256, 0xEE));
    PutString(kText, std::string(c.name, 'n'));
    const auto before = Snapshot();
    EXPECT_EQ(Print({kText}), c.length) << c.name;
    const std::string line = String(kLine, 300);
    EXPECT_EQ(line.size(), std::min<size_t>(7 + c.name, 255)) << c.name;
    EXPECT_EQ(line.substr(0, 7), "player ");
    EXPECT_TRUE(before.ChangesOutside({{kLine, 256}, {CallerStack() + 0x10, 0x40}}).empty()) << c.name;
    EXPECT_EQ(U32(kAfterLine), 0x3F800000u);
  }
}

TEST_F(NetLogTest, TheSessionSetUpRecord) {
  constexpr uint32_t kRecord = 0x40400000u;
  PutBytes(kRecord, std::vector<uint8_t>(44, 0xCC));
  PutU64(ctx().r1.u32 + 0x50, 0x99);  // the ninth argument
  ctx().r3.u64 = kRecord;
  for (int r = 4; r <= 10; ++r) ctx().gpr(r).u64 = 0x10 * uint64_t(r - 3);  // r4 0x10 .. r10 0x70
  const auto before = Snapshot();
  CallGuest(addr::SessionSetup_Init);
  EXPECT_EQ(U32(kRecord + 0), 0x10u);
  EXPECT_EQ(U32(kRecord + 4), 0x20u);
  EXPECT_EQ(U32(kRecord + 8), 0x30u);
  EXPECT_EQ(U32(kRecord + 12), 0x40u);
  EXPECT_EQ(U8(kRecord + 16), 0u);  // an empty property set
  EXPECT_EQ(U32(kRecord + 20), 0u);
  EXPECT_EQ(U8(kRecord + 24), 0u);
  EXPECT_EQ(U32(kRecord + 28), 0x60u);  // r9 before r8
  EXPECT_EQ(U32(kRecord + 32), 0x50u);
  EXPECT_EQ(U32(kRecord + 36), 0x70u);
  EXPECT_EQ(U32(kRecord + 40), 0x99u);
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}, {kRecord, 44}}).empty());
}

}  // namespace net_log_test
