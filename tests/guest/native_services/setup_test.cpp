// The match set-up services: the rule record chosen by the mode offset and copied into the work RAM and the
// match rule state, the option fields cleared, the presentation tables and native objects set up, and the
// random task request of a fight set-up.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/native_services/routines.h"
#include "tests/support/guest_fixture.h"

namespace setup_test {

using namespace guest;
using pugil::testing::GuestTest;
using pugil::testing::Targets;

constexpr std::pair<uint32_t, uint32_t> kStack{GuestTest::kStackTop - GuestTest::kStackSize, GuestTest::kStackSize};
constexpr uint32_t kWorkRam = 0x40000000u, kRuleTable = 0x40100000u, kRuleState = 0x83CD5158u;
constexpr uint32_t kOptions = 0x83CD5128u;
// The emulated registers lie in guest memory too, so a snapshot comparison has to allow for them.
constexpr std::pair<uint32_t, uint32_t> kArcRegisters{0x83CD52A0u, 0x60};

class MatchSetUpTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(routine_lists::native_services);
    // A5 is the base through which the routines reach the work RAM, so it has to be set before any
    // of them runs.
    arc().SetA(5, kWorkRam);
    PutU32(0x83B58754u, kRuleTable);
    // Entries at byte offsets 0, 2, ..., 12: entry k names the record at table + 0x100 * (k + 1).
    for (uint32_t k = 0; k < 8; ++k) PutU16(kRuleTable + 2 * k, uint16_t(0x100 * (k + 1)));
  }
  // Sets the mode offset and the flag, runs the selection and gives back A0, where the routine
  // leaves the address of the chosen record.
  uint32_t Select(uint16_t mode, uint8_t flag) {
    PutU16(kWorkRam + 0x380, mode);
    PutU8(kWorkRam + 0x462, flag);
    CallGuest(addr::Arcade_SelectRuleRecord);
    return arc().A(0);
  }
};

TEST_F(MatchSetUpTest, TheRuleRecordOfTheModeOffset) {
  EXPECT_EQ(Select(0, 0), kRuleTable + 0x100);
  // FR holds the value tested last: the flag byte when the mode offset is 0, otherwise the mode
  // offset itself.
  EXPECT_EQ(arc().FR(), 0);
  EXPECT_EQ(Select(0, 1), kRuleTable + 0x700);  // the entry at byte offset 12
  EXPECT_EQ(arc().FR(), 1);
  EXPECT_EQ(Select(12, 0), kRuleTable + 0x700);
  EXPECT_EQ(arc().FR(), 12);
  // The flag counts only at mode offset 0. Here the offset 4 picks entry 2, which holds 0x300,
  // even though the flag is set.
  EXPECT_EQ(Select(4, 1), kRuleTable + 0x300);  // offsets count from the table's start, not the entry
  EXPECT_EQ(arc().FA(), 0);
  EXPECT_EQ(arc().DW(0), 0x300);
}

TEST_F(MatchSetUpTest, ANegativeOffsetInTheTableReachesBackFromItsStart) {
  // The entry is a signed halfword: 0xFFF0 is -16, so the record starts 0x10 bytes before the
  // table.
  PutU16(kRuleTable + 2, 0xFFF0);
  EXPECT_EQ(Select(2, 0), kRuleTable - 0x10);
}

TEST_F(MatchSetUpTest, TheResetCopiesTheChosenRecord) {
  const uint32_t rule = kRuleTable + 0x100;
  // Each byte holds 0xA0 plus its own offset, so a copied value tells where it came from: 0xC3 can
  // only be the byte at 0x23.
  for (uint32_t i = 0x1E; i <= 0x26; ++i) PutU8(rule + i, uint8_t(0xA0 + i));
  PutU8(rule + 0x38, 0x77);
  PutU32(rule + 0x30, 0x11112222u);
  PutU32(rule + 0x34, 0x33334444u);
  // These five bytes get a non-zero value first, since the reset has to clear them and not copy
  // into them.
  for (const uint32_t b : {0x3FBu, 0x3FCu, 0x391u, 0x392u, 0x3F7u}) PutU8(kWorkRam + b, 0x5A);
  PutU16(kWorkRam + 0x380, 0);
  const auto snapshot = Snapshot();
  CallGuest(addr::Arcade_ResetMatchBytes3F7);
  for (const uint32_t b : {0x3FBu, 0x3FCu, 0x391u, 0x392u, 0x3F7u}) EXPECT_EQ(U8(kWorkRam + b), 0) << b;
  // Each pair is the offset in the work RAM, then the offset in the rule record.
  const std::vector<std::pair<uint32_t, uint32_t>> to_work_ram = {{0x45A, 0x1E}, {0x385, 0x20}, {0x38F, 0x23},
                                                                  {0x3F3, 0x25}, {0x390, 0x22}, {0x3F6, 0x26},
                                                                  {0x38C, 0x24}, {0x3F4, 0x1F}};
  for (const auto& [to, from] : to_work_ram) EXPECT_EQ(U8(kWorkRam + to), 0xA0 + from) << std::hex << to;
  EXPECT_EQ(arc().DB(0), 0xA0 + 0x1F);  // the last byte copied passes through D0.b
  // The two words of the record are each stored twice, eight bytes apart.
  EXPECT_EQ(U32(kRuleState + 0x00), 0x11112222u);
  EXPECT_EQ(U32(kRuleState + 0x08), 0x11112222u);
  EXPECT_EQ(U32(kRuleState + 0x04), 0x33334444u);
  EXPECT_EQ(U32(kRuleState + 0x0C), 0x33334444u);
  EXPECT_EQ(U8(kRuleState + 0x10), 0xA0 + 0x20);
  EXPECT_EQ(U8(kRuleState + 0x12), 0xA0 + 0x21);
  EXPECT_EQ(U8(kRuleState + 0x13), 0xA0 + 0x1E);
  EXPECT_EQ(U8(kRuleState + 0x14), 0x77);
  EXPECT_EQ(U8(kRuleState + 0x26), 0xA0 + 0x23);
  EXPECT_EQ(arc().A(0), rule);
  EXPECT_TRUE(snapshot
                  .ChangesOutside({kStack, {kWorkRam + 0x380, 0x100}, {kRuleState, 0x28},
                                   kArcRegisters})
                  .empty());
}

TEST_F(MatchSetUpTest, TheOptionFieldsCleared) {
  for (uint32_t i = 0; i < 0x20; ++i) PutU8(kOptions + i, 0xCC);
  CallGuest(addr::NativeSvc_ClearOptionFields);
  for (uint32_t i = 0; i < 0x20; ++i) {
    // Seven of the 32 bytes are cleared. The others must keep 0xCC, so a clear that is one byte
    // too wide would fail.
    const bool cleared = i == 0x09 || i == 0x10 || i == 0x11 || (i >= 0x14 && i < 0x18);
    EXPECT_EQ(U8(kOptions + i), cleared ? 0 : 0xCC) << i;
  }
}

// The presentation set-up.
class PresentationSetUpTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(routine_lists::native_services);
    Stub(addr::NativeObj_Dispatch2048Thunk);
    Stub(addr::NativeObj_ResetAll);
    Stub(addr::NativeObj_MeasureCopySpeed);
    // Every word in the template area is different and tells its own offset, so a block copied
    // from the wrong place cannot match. The area ends at 0x83BEEE00, beyond the last template.
    for (uint32_t i = 0; i < 0x1000; i += 4) PutU32(0x83BEDE00u + i, 0xA0000000u + i);
    PutU32(0x83E09CC0u, kWorkRam);
    uint32_t n = 1;
    // The pointers are listed in the order in which the set-up hands them to the objects, not by
    // address, so the values 0x50000001 to 0x50000007 rise along the calls.
    for (const uint32_t p : {0x83E09EC8u, 0x83E09ED0u, 0x83E09ECCu, 0x83E09F1Cu, 0x83E09F24u, 0x83E09F2Cu, 0x83E09ED4u})
      PutU32(p, 0x50000000u + n++);
    n = 1;
    // The values are deliberately unaligned, to show that the set-up rounds them.
    for (const uint32_t p : {0x83E09D00u, 0x83E09D08u, 0x83E09D10u, 0x83E09CC8u, 0x83E09CE8u})
      PutU32(p, 0x60000000u + 0x1111u * n++);
  }
};

TEST_F(PresentationSetUpTest, EveryBlockTakesItsTemplate) {
  CallGuest(addr::NativeSvc_SetUpArcadePresentation);
  struct Block {
    // One template of eight words at 0x83BEDEA0 fills four of the blocks; the others have a source
    // of their own.
    uint32_t from, to, words;
  } blocks[] = {{0x83BEDEA0u, 0x83BE8740u, 8},  {0x83BEDEA0u, 0x83BE8940u, 8},  {0x83BEE740u, 0x83BE8900u, 16},
                {0x83BEE7C8u, 0x83BE8C00u, 16}, {0x83BEDEA0u, 0x83BE8B40u, 8},  {0x83BEDEA0u, 0x83BE8D40u, 8},
                {0x83BEE7C0u, 0x83BE8D00u, 2},  {0x83BEDE48u, 0x83BE8700u, 1},  {0x83BEDE50u, 0x83BE861Cu, 16},
                {0x83BEDE90u, 0x83BE8508u, 4}};
  for (const Block& b : blocks) {
    for (uint32_t i = 0; i < b.words; ++i) {
      EXPECT_EQ(U32(b.to + 4 * i), U32(b.from + 4 * i)) << std::hex << b.to << " word " << i;
    }
  }
  EXPECT_EQ(arc().A(5), kWorkRam);
  EXPECT_EQ(arc().A(6), kWorkRam + 0x700);
  // Each pointer is rounded down to a multiple of 0x100 before it is stored, so 0x60001111 becomes
  // 0x60001100.
  EXPECT_EQ(U32(kWorkRam + 0xB0), 0x60001100u);
  EXPECT_EQ(U32(kWorkRam + 0xB4), 0x60002200u);
  EXPECT_EQ(U32(kWorkRam + 0xB8), 0x60003300u);
  EXPECT_EQ(U32(kWorkRam + 0xBC), 0x60004400u);
  EXPECT_EQ(U32(kWorkRam + 0xC0), 0x60005500u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(U32(0x83C1A2CCu + 4 * i), 0xFFFFFFFFu);
}

TEST_F(PresentationSetUpTest, TheNativeObjectsInOrder) {
  PutU16(0x83BE849Cu, 0x1234);
  CallGuest(addr::NativeSvc_SetUpArcadePresentation);
  EXPECT_EQ(U16(0x83BE849Cu), 0);
  const auto calls = Calls();
  ASSERT_EQ(calls.size(), 11u);
  // Objects 7 and 8 take fixed addresses, while the other seven take what the pointer words
  // planted in SetUp hold.
  const uint32_t expected[][2] = {{4, 0x50000001u}, {5, 0x50000002u}, {6, 0x50000003u}, {7, 0x83DDE150u},
                                  {8, 0x83DD7950u}, {9, 0x50000004u}, {10, 0x50000005u}, {11, 0x50000006u},
                                  {12, 0x50000007u}};
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(calls[i].target, addr::NativeObj_Dispatch2048Thunk);
    EXPECT_EQ(calls[i].r3(), expected[i][0]);
    EXPECT_EQ(calls[i].r4(), expected[i][1]);
    EXPECT_EQ(calls[i].r5(), 1u);
  }
  // Resetting the objects and measuring the copy speed come after all nine set-up calls.
  EXPECT_EQ(calls[9].target, addr::NativeObj_ResetAll);
  EXPECT_EQ(calls[10].target, addr::NativeObj_MeasureCopySpeed);
}

TEST_F(PresentationSetUpTest, ThePairAndTheFirstWordAreRestoredAlone) {
  CallGuest(addr::NativeSvc_SetUpArcadePresentation);
  // The values are spoiled after the full set-up, so each of the small routines has to bring back
  // its own part.
  PutU32(0x83BE8D00u, 1);
  PutU32(0x83BE8D04u, 2);
  PutU32(0x83BE8700u, 3);
  const auto snapshot = Snapshot();
  CallGuest(addr::NativeSvc_SetPointerPair);
  EXPECT_EQ(U32(0x83BE8D00u), U32(0x83BEE7C0u));
  EXPECT_EQ(U32(0x83BE8D04u), U32(0x83BEE7C4u));
  // Setting the pair must not touch the first word; that is left to the second routine.
  EXPECT_EQ(U32(0x83BE8700u), 3u);
  CallGuest(addr::NativeSvc_RestoreTableWord0);
  EXPECT_EQ(U32(0x83BE8700u), U32(0x83BEDE48u));
  EXPECT_TRUE(snapshot.ChangesOutside({kStack, {0x83BE8D00u, 8}, {0x83BE8700u, 4}}).empty());
}

// The random task request.
class RandomTaskTest : public GuestTest {
 protected:
  static constexpr uint32_t kRows = 0x40200000u;
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(routine_lists::native_services);
    arc().SetA(5, kWorkRam);
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = rule_bit_; });
    // The byte is given both in D0 and in r3, so the stub serves a caller that reads either.
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext& c, uint8_t*) {
      arc().SetDB(0, random_);
      c.r3.u64 = random_;
    });
    Stub(addr::Arcade_AdjustTaskParameter);
    // Task and parameter are taken from D0 and D1 at the moment of the call, as later code may
    // change the registers.
    Stub(addr::Task_Request, [this](vela::PPCContext&, uint8_t*) {
      task_ = arc().DW(0);
      parameter_ = arc().DW(1);
    });
    // The fixed row and the two row tables hold separate ranges of values, 0x100, 0x4000 and
    // 0x8000 upwards, so a parameter shows both its table and its index.
    for (uint32_t i = 0; i < 16; ++i) PutU16(0x83A37820u + 2 * i, uint16_t(0x100 + i));
    PutU32(0x83A37808u, kRows);            // mode offset 0
    // The row tables are found through four-byte pointers while mode offsets count in twos, so
    // mode offset 4 reads the pointer at byte offset 8.
    PutU32(0x83A37808u + 8, kRows + 0x1000);  // mode offset 4
    for (uint32_t i = 0; i < 0x400; ++i) PutU16(kRows + 2 * i, uint16_t(0x4000 + i));
    for (uint32_t i = 0; i < 0x400; ++i) PutU16(kRows + 0x1000 + 2 * i, uint16_t(0x8000 + i));
  }
  void Run(uint8_t task_switch, uint16_t mode, uint8_t row) {
    PutU8(kWorkRam + 0x4FD, task_switch);
    PutU16(kWorkRam + 0x380, mode);
    PutU8(kWorkRam + 0x49C, row);
    // 0xFFFF stands for no request, so values left from an earlier run cannot pass for new ones.
    task_ = parameter_ = 0xFFFF;
    CallGuest(addr::Arcade_RequestRandomTask);
  }
  uint32_t rule_bit_ = 0;
  uint8_t random_ = 0;
  uint16_t task_ = 0, parameter_ = 0;
};

TEST_F(RandomTaskTest, TheSwitchWithAModeOffsetRequestsNothing) {
  PutU8(kWorkRam + 0x39E, 7);
  Run(1, 4, 0);
  // The byte is cleared even though nothing is requested, and the routine returns before drawing a
  // random number.
  EXPECT_EQ(U8(kWorkRam + 0x39E), 0);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(arc().FR(), 4);
  EXPECT_EQ(arc().FA(), 0);
}

TEST_F(RandomTaskTest, TheSwitchDrawsFromTheFixedRow) {
  random_ = 0xFF;
  Run(1, 0, 3);
  EXPECT_EQ(U8(kWorkRam + 0x39E), 1);
  EXPECT_EQ(task_, 0x2400);
  // 0xFF picks the last of sixteen entries, 15. The row selector 3 plays no part, because the
  // switch always draws from the fixed row.
  EXPECT_EQ(parameter_, 0x10F);
  EXPECT_EQ(CallsTo(addr::RuleFlags_TestBit)[0].r3(), 28u);
  EXPECT_TRUE(CallsTo(addr::Arcade_AdjustTaskParameter).empty());
}

TEST_F(RandomTaskTest, RuleBit28KeepsTheShownByte) {
  rule_bit_ = 1;
  PutU8(kWorkRam + 0x39E, 7);
  Run(1, 0, 0);
  // The rule bit only protects the shown byte; the task is requested all the same.
  EXPECT_EQ(U8(kWorkRam + 0x39E), 7);
  EXPECT_EQ(task_, 0x2400);
}

TEST_F(RandomTaskTest, OnlyBits1To4OfTheRandomByteChooseTheEntry) {
  struct Case {
    uint8_t random;
    uint16_t entry;
  } cases[] = {{0x00, 0}, {0x01, 0}, {0x02, 1}, {0x1E, 15}, {0x1F, 15}, {0x20, 0}, {0xE3, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(int(k.random));
    random_ = k.random;
    Run(0, 0, 2);
    // A row has sixteen entries, so selector 2 starts 32 entries into the table.
    EXPECT_EQ(parameter_, 0x4000 + 16 * 2 + k.entry);
    EXPECT_EQ(task_, 0x2400);
    EXPECT_EQ(U8(kWorkRam + 0x39E), 1);
  }
}

TEST_F(RandomTaskTest, AModeOffsetRequestsTask18FromItsOwnTable) {
  random_ = 0x04;
  Run(0, 4, 1);
  EXPECT_EQ(task_, 0x1800);
  // Row 1 adds 16, and the random byte 4 is a byte offset that means entry 2.
  EXPECT_EQ(parameter_, 0x8000 + 16 + 2);
  // The rule bit is not asked for with a mode offset, and the adjustment comes between the draw
  // and the request.
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Arcade_RandomByte, addr::Arcade_AdjustTaskParameter,
                                                     addr::Task_Request}));
  EXPECT_EQ(arc().FR(), 4);
}

TEST_F(RandomTaskTest, TheAdjustedParameterIsTheOneRequested) {
  // The adjustment works on D1 in place, so the request has to read the register after it and not
  // a value kept from the table.
  Stub(addr::Arcade_AdjustTaskParameter, [this](vela::PPCContext&, uint8_t*) { arc().SetDW(1, 0x0075); });
  Run(0, 0, 0);
  EXPECT_EQ(parameter_, 0x0075);
}

TEST_F(RandomTaskTest, ANegativeRowSelectorReachesBackFromTheRowTable) {
  // The selector byte is signed: 0xFF is row -1, which starts 32 bytes before the table, and the
  // random byte 6 adds three halfwords to that.
  PutU16(kRows - 32 + 2 * 3, 0x7777);
  random_ = 0x06;
  Run(0, 0, 0xFF);
  EXPECT_EQ(parameter_, 0x7777);
}

}  // namespace setup_test
