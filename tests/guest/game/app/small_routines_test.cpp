// The small routines: per-slot records, word setters, small objects and list headers, the entry table that
// is built once, the shared text buffer (with the C runtime's formatter) and the stream float.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "guest/console/crt_format/routines.h"
#include "guest/game/app/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

// Runs small guest routines one at a time and checks the value left in r3, the guest memory they
// change and the calls they make. The fixture installs the real routine tables but stubs four
// callees, so a test can see what a routine passes on. Each test plants its input at fixed guest
// addresses, goes through Run and then reads the results back. Run empties the call list first, so
// Calls() holds just the calls of the latest routine.
constexpr uint32_t kObject = 0x40000000u;

class SmallRoutinesTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::game_app);
    InstallTable(guest::routine_lists::console_crt_format);
    Stub(addr::Stub_Args1);
    Stub(addr::Mem_DeleteObject);
    Stub(addr::EntryTable_Construct);
    // Indexes 0 to 2 count as valid, which makes 2 the last accepted entry and 3 the first refused
    // one in the array test.
    Stub(addr::Array24_IsValid, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32 < 3 ? 1 : 0; });
  }
  // Arguments fill r3 upward in the order given; a register without an argument keeps what the
  // previous routine left in it.
  uint32_t Run(uint32_t routine, std::initializer_list<uint64_t> args = {}) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    int r = 3;
    for (const uint64_t a : args) ctx().gpr(r++).u64 = a;
    CallGuest(routine);
    return ctx().r3.u32;
  }
};

TEST_F(SmallRoutinesTest, SlotRecordsAndWords) {
  PutU32(0x84817E7Cu, 0x2A0);
  PutU32(kObject, 0x41000000u);
  EXPECT_EQ(Run(addr::GameState_SlotRecord, {kObject, 0}), 0x41000000u) << "slot 0 is the base itself";
  // The stride comes from the word at 0x84817E7C: 3 * 0x2A0 = 0x7E0, so slot 3 is at 0x410007E0.
  EXPECT_EQ(Run(addr::GameState_SlotRecord, {kObject, 3}), 0x41000000u + 3 * 0x2A0);
  PutU32(kObject + 16, 0x0F0);
  EXPECT_EQ(Run(addr::Word_SetBits, {kObject + 16, 0}), 0x0F0u);
  EXPECT_EQ(Run(addr::Word_SetBits, {kObject + 16, 0x101}), 0x1F1u);
  EXPECT_EQ(U32(kObject + 16), 0x1F1u);
  Run(addr::Word_Clear, {kObject + 16});
  EXPECT_EQ(U32(kObject + 16), 0u);
  PutU32(kObject + 32, 5);
  PutU32(kObject + 36, 6);
  Run(addr::Pair_SetNone, {kObject + 32});
  EXPECT_EQ(U64(kObject + 32), ~0ull);
}

TEST_F(SmallRoutinesTest, ObjectsAndListHeaders) {
  const auto before = Snapshot();
  EXPECT_EQ(Run(addr::Member_ConstructEmpty, {kObject}), kObject);
  EXPECT_EQ(Run(addr::GameState_Construct, {kObject}), kObject);
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x1000u, 0x1000u}}).empty()) << "nothing to construct";
  EXPECT_EQ(Run(addr::ListHeader_Construct, {kObject}), kObject);
  EXPECT_EQ(U32(kObject + 0), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kObject + 4), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kObject + 8), 16u);
  // The word at +12 points just past the 16-byte header.
  EXPECT_EQ(U32(kObject + 12), kObject + 16);
  Run(addr::GameObject_DestroyMembers, {kObject});
  ASSERT_EQ(Calls().size(), 4u);
  const uint32_t members[] = {456, 56, 44, 20};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Calls()[i].r3(), kObject + members[i]);
  // Nonzero filler proves that the constructor itself clears these words.
  for (const uint32_t w : {4u, 8u, 12u}) PutU32(0x40100000u + w, 0x77);
  EXPECT_EQ(Run(addr::VtObject16_Construct, {0x40100000u}), 0x40100000u);
  EXPECT_EQ(U32(0x40100000u), 0x82008540u);
  for (const uint32_t w : {4u, 8u, 12u}) EXPECT_EQ(U32(0x40100000u + w), 0u);
  // A foreign first word shows that the destructor puts 0x82008540 back even when it keeps the
  // memory.
  PutU32(0x40100000u, 0x82009999u);
  EXPECT_EQ(Run(addr::VtObject16_DeletingDestructor, {0x40100000u, 0}), 0x40100000u);
  EXPECT_EQ(U32(0x40100000u), 0x82008540u);
  EXPECT_TRUE(CallsTo(addr::Mem_DeleteObject).empty()) << "flags 0 keep the memory";
  Run(addr::VtObject16_DeletingDestructor, {0x40100000u, 1});
  ASSERT_EQ(CallsTo(addr::Mem_DeleteObject).size(), 1u);
  EXPECT_EQ(Calls()[0].r3(), 0x40100000u);
}

TEST_F(SmallRoutinesTest, EntryTableIsBuiltOnce) {
  // Bit 0 of this word marks the table as built. The other bits must survive, so 0x10 becomes
  // 0x11.
  PutU32(0x83C26B08u, 0x10);
  EXPECT_EQ(Run(addr::EntryTable_Instance), 0x83C25AD0u);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].r3(), 0x83C25AD0u);
  EXPECT_EQ(U32(0x83C26B08u), 0x11u);
  EXPECT_EQ(Run(addr::EntryTable_Instance), 0x83C25AD0u);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(SmallRoutinesTest, SharedTextTakesTheCallersValues) {
  PutString(0x82001000u, "%s has %d wins and %d losses %d %d %d %d");
  PutString(0x82001100u, "Alice");
  Run(addr::Text_FormatShared, {0x82001000u, 0x82001100u, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(String(0x83C22120u), "Alice has 3 wins and 4 losses 5 6 7 8");
  EXPECT_EQ(ctx().r3.u32, 37u);
}

TEST_F(SmallRoutinesTest, SharedTextIsCutAtTheBufferEnd) {
  PutString(0x82001000u, "[%s]");
  PutString(0x82001100u, std::string(400, 'n'));
  // The buffer takes 256 characters and a terminator at +256, so 0x83C22221, at +257, is the first
  // byte that must not change.
  PutU8(0x83C22221u, 0x5A);
  Run(addr::Text_FormatShared, {0x82001000u, 0x82001100u});
  EXPECT_EQ(String(0x83C22120u), "[" + std::string(255, 'n'));
  EXPECT_EQ(U8(0x83C22221u), 0x5Au) << "the game-lobby byte after the buffer stays";
}

TEST_F(SmallRoutinesTest, StreamFloatAndArrayEntries) {
  // The odd address makes the read unaligned; the big-endian bytes 3F C0 00 00 are 1.5, and the
  // cursor moves on by 4.
  PutBytes(0x40200001u, {0x3F, 0xC0, 0x00, 0x00});
  PutU32(kObject, 0x40200001u);
  Run(addr::Stream_ReadFloat, {kObject});
  EXPECT_DOUBLE_EQ(ctx().f1.f64, 1.5);
  EXPECT_EQ(U32(kObject), 0x40200005u);
  PutU32(kObject + 12, 0x40300000u);
  EXPECT_EQ(Run(addr::Array24_EntryIfValid, {kObject, 2}), 0x40300000u + 48);
  EXPECT_EQ(Run(addr::Array24_EntryIfValid, {kObject, 3}), 0u);
}

}  // namespace
