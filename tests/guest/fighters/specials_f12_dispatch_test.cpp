// Fighter file F12's dispatch stubs and hit-stop dispatchers: each stub's byte, table and stride, the kind
// choice of the attack dispatcher, and the two hit-stop dispatchers' frozen frames.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/guest/fighters/specials_f12_support.h"

namespace specials_f12_dispatch_test {

using specials_f12_support::F12Test;
namespace addr = guest::addr;

struct StubCase {
  uint32_t routine, byte, table;
  uint32_t stride;  // bytes of table per unit of the byte
};
// The two stride-4 rows read byte 0x180, which counts entries one by one; the other bytes advance
// in twos and so need only two table bytes per unit. Either way an entry is four bytes wide.
constexpr StubCase kStubs[] = {
    {addr::F12_SubStateStubA, 0x04, 0x83A308BCu, 2},       {addr::F12_SubStateStubB, 0x04, 0x83A308C4u, 2},
    {addr::F12_SubStateStubC, 0x04, 0x83A308D0u, 2},       {addr::F12_SubStateStubD, 0x04, 0x83A308E0u, 2},
    {addr::F12_SubStateStubE, 0x04, 0x83A308ECu, 2},       {addr::F12_SubSubStateStubA, 0x05, 0x83A30938u, 2},
    {addr::F12_SubSubStateStubB, 0x05, 0x83A3094Cu, 2},    {addr::F12_SubSubStateStubC, 0x05, 0x83A30960u, 2},
    {addr::F12_SubSubStateStubD, 0x05, 0x83A30978u, 2},    {addr::F12_SubSubStateStubE, 0x05, 0x83A309A8u, 2},
    {addr::F12_SubStateStubF, 0x04, 0x83A309B8u, 2},       {addr::F12_SubStateStubG, 0x04, 0x83A30A2Cu, 2},
    {addr::F12_SubStateStubH, 0x04, 0x83A30A3Cu, 2},       {addr::F12_SubStateStubI, 0x04, 0x83A30A4Cu, 2},
    {addr::F12_SubStateStubJ, 0x04, 0x83A30A54u, 2},       {addr::F12_DispatchButtonIndexA, 0x187, 0x83A308A4u, 2},
    {addr::F12_DispatchButtonIndexB, 0x187, 0x83A308B0u, 2}, {addr::F12_AttackByStrength8, 0x180, 0x83A3090Cu, 4},
    {addr::F12_AttackByStrength3, 0x180, 0x83A3092Cu, 4},
};

TEST_F(F12Test, StubsRunTheEntryOfTheirByte) {
  for (const StubCase& s : kStubs) {
    SCOPED_TRACE(testing::Message() << std::hex << s.routine);
    // The handler counts are totals since set-up, so each stub needs a fresh one before its single
    // expected call.
    SetUp();
    const uint8_t value = s.stride == 2 ? 2 : 1;  // entry 1 either way
    // Entries 0 and 1 hold different handlers, so a wrong stride or an ignored byte shows up.
    // Value 2 times stride 2 and value 1 times stride 4 both lead to offset 4, Handler(2).
    PutU32(s.table, Handler(1));
    PutU32(s.table + 4, Handler(2));
    SetP8(s.byte, value);
    arc().SetDL(0, 0);
    CallGuest(s.routine);
    EXPECT_EQ(Count(Handler(1)), 0u);
    EXPECT_EQ(Count(Handler(2)), 1u);
  }
}

// Byte 0x186 picks the table and byte 0x180 the entry, four bytes per unit: strength 2 gives
// offset 8. The first call runs with the kind as set-up leaves it, the second with kind 2, which
// shares its table with F12_AttackByStrength3.
TEST_F(F12Test, AttackByKindAndStrengthChoosesByTheKind) {
  PutU32(0x83A30A20u + 8, Handler(1));
  PutU32(0x83A3092Cu + 8, Handler(2));
  SetP8(0x180, 2);
  arc().SetDL(0, 0);
  CallGuest(addr::F12_AttackByKindAndStrength);
  EXPECT_EQ(Count(Handler(1)), 1u);
  EXPECT_EQ(Count(Handler(2)), 0u);
  SetP8(0x186, 2);
  arc().SetDL(0, 0);
  ClearCalls();
  CallGuest(addr::F12_AttackByKindAndStrength);
  EXPECT_EQ(Count(Handler(1)), 0u);
  EXPECT_EQ(Count(Handler(2)), 1u);
}

// Byte 0x188 advances in twos, so 4 leads to offset 8. The count in 0x47 is tested for zero and
// not for its sign: 0x81 goes to 0x80 and still holds the attack back.
TEST_F(F12Test, HitStopOfAnAttackFreezesItsFrames) {
  PutU32(0x83A30A84u + 8, Handler(1));
  SetP8(0x188, 4);
  SetP8(0x47, 0x81);  // a negative count counts down like any other
  CallGuest(addr::F12_HitStopThenDispatch188);
  EXPECT_EQ(P8(0x47), 0x80);
  EXPECT_EQ(Count(Handler(1)), 0u);
  SetP8(0x47, 3);
  // The call that takes the count from 1 to 0 is still a frozen one; the handler runs on the next
  // call.
  for (int frame = 0; frame < 3; ++frame) CallGuest(addr::F12_HitStopThenDispatch188);
  EXPECT_EQ(Count(Handler(1)), 0u);
  arc().SetDL(0, 0);
  CallGuest(addr::F12_HitStopThenDispatch188);
  EXPECT_EQ(Count(Handler(1)), 1u);
}

// Byte 0x95 receives the count as it was before the decrement, so three frozen calls leave 3, 2
// and 1. The call that finds 0x47 at zero dispatches without writing 0x95, which keeps 1. Move id
// 12 times 2 is offset 24, entry 6.
TEST_F(F12Test, HitStopOfASpecialMoveKeepsItsLastCount) {
  PutU32(0x83A30A90u + 4 * 6, Handler(1));
  SetP8(0x94, 12);
  SetP8(0x47, 3);
  for (uint8_t expected : {3, 2, 1}) {
    CallGuest(addr::F12_HitStopThenDispatchMoveId);
    EXPECT_EQ(P8(0x95), expected);
  }
  EXPECT_EQ(Count(Handler(1)), 0u);
  arc().SetDL(0, 0);
  CallGuest(addr::F12_HitStopThenDispatchMoveId);
  EXPECT_EQ(Count(Handler(1)), 1u);
  EXPECT_EQ(P8(0x95), 1);
}

}  // namespace specials_f12_dispatch_test
