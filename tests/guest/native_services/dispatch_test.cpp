// The current object's state dispatchers: each member reads its byte of A6 into D0.b and calls the entry
// of its own table for that state.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/native_services/routines.h"
#include "tests/support/guest_fixture.h"

namespace dispatch_test {

using namespace guest;
using pugil::testing::GuestTest;

constexpr uint32_t kObject = 0x40000000u, kTarget = 0x82F30000u;

// Each row pairs a routine with the offset of its state byte in the object at A6 and with the
// address of the table it indexes.
struct Member {
  uint32_t routine;
  uint32_t byte;
  uint32_t table;
};

constexpr Member kMembers[] = {
    {addr::CurObj_DispatchByte4_5B14, 4, 0x83A25B14u}, {addr::CurObj_DispatchByte3_5B1C, 3, 0x83A25B1Cu},
    {addr::CurObj_DispatchByte3_5B40, 3, 0x83A25B40u}, {addr::CurObj_SubStateStubN1, 3, 0x83A25B4Cu},
    {addr::CurObj_SubStateStubN2, 3, 0x83A25B64u},     {addr::CurObj_SubStateStubN3, 3, 0x83A25BACu},
    {addr::CurObj_DispatchByte3_5BD0, 3, 0x83A25BD0u}, {addr::CurObj_DispatchByte2_5BDC, 2, 0x83A25BDCu},
    {addr::CurObj_StateStubN4, 2, 0x83A25BFCu},        {addr::CurObj_StateStubN5, 2, 0x83A25C0Cu},
    {addr::CurObj_StateStubN6, 2, 0x83A25C1Cu},        {addr::CurObj_DispatchByte2_5C6C, 2, 0x83A25C6Cu},
    {addr::CurObj_StateStubN7, 2, 0x83A25C7Cu},        {addr::CurObj_StateStubN8, 2, 0x83A25C8Cu},
    {addr::CurObj_DispatchByte2_5CBC, 2, 0x83A25CBCu}, {addr::CurObj_StateStubN9, 2, 0x83A25CCCu},
};

class StateDispatchTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(routine_lists::native_services);
    arc().SetA(6, kObject);
    // Every entry of the tables names its own target, so the one called tells its place.
    for (uint32_t at = 0x83A25B14u; at < 0x83A25CCCu + 28 + 16; at += 4) {
      // The target repeats the cell's offset from the first table: the cell at 0x83A25BFC is 0xE8
      // along and names 0x82F300E8. A call therefore shows both the table and the entry used. The
      // loop also fills cells beyond the last table, which the test of the last stub needs.
      PutU32(at, kTarget + (at - 0x83A25B14u));
      // D0 is recorded during the call, because that is the moment when the handler would see the
      // state in it.
      Stub(kTarget + (at - 0x83A25B14u), [this](vela::PPCContext&, uint8_t*) { d0_at_call_ = arc().DL(0); });
    }
  }
  uint32_t d0_at_call_ = 0;
};

TEST_F(StateDispatchTest, EachMemberCallsTheEntryOfItsStateByte) {
  for (const Member& m : kMembers) {
    // States are even numbers and entries are four bytes wide, so the offset is twice the state:
    // state 4 picks the third entry, at +8.
    for (const uint8_t state : {0, 2, 4}) {
      SCOPED_TRACE(testing::Message() << std::hex << m.routine << " state " << int(state));
      // All three possible state bytes are first set to 0xEE, so a member reading the wrong one
      // would not reach the expected entry.
      PutBytes(kObject + 2, {0xEE, 0xEE, 0xEE});
      PutU8(kObject + m.byte, state);
      // The state replaces only the low byte of D0, so 0x1234 must remain above it. The second
      // byte is zero here because it takes part in the index.
      arc().SetDL(0, 0x12340000u);
      ClearCalls();
      CallGuest(m.routine);
      ASSERT_EQ(Calls().size(), 1u);
      EXPECT_EQ(Calls()[0].target, kTarget + (m.table - 0x83A25B14u) + 2 * state);
      EXPECT_EQ(d0_at_call_, 0x12340000u | state);
      EXPECT_EQ(Calls()[0].a[6], kObject);
    }
  }
}

TEST_F(StateDispatchTest, StateSixOfAStateStub) {
  // State 6 picks the fourth entry, at +12, the last one before the next member's table begins.
  PutU8(kObject + 2, 6);
  arc().SetDL(0, 0);
  CallGuest(addr::CurObj_StateStubN4);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, kTarget + (0x83A25BFCu + 12 - 0x83A25B14u));
  EXPECT_EQ(d0_at_call_, 6u);
}

TEST_F(StateDispatchTest, TheHighByteOfD0wTakesPartInTheIndex) {
  PutU8(kObject + 3, 2);
  // Only the low byte is replaced by the state, so D0.w becomes 0x0102 and the doubled index is
  // 0x204. That cell lies beyond the range the fixture fills, so it is given its own target.
  arc().SetDL(0, 0x00000100u);
  PutU32(0x83A25B4Cu + 0x204, kTarget + 0x1000);
  Stub(kTarget + 0x1000);
  CallGuest(addr::CurObj_SubStateStubN1);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, kTarget + 0x1000);
}

TEST_F(StateDispatchTest, TheLastStubReadsPastItsFourEntries) {
  // State 12 gives offset 24, the seventh entry. The dispatcher does not check the state against
  // the size of its table, so the call goes to whatever that cell names.
  PutU8(kObject + 2, 12);
  CallGuest(addr::CurObj_StateStubN9);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, kTarget + (0x83A25CCCu + 24 - 0x83A25B14u));
}

}  // namespace dispatch_test
