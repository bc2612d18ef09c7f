// Starting registered objects by kind, the pending request, the slot-3 forwarder and the element ratios.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "guest/presentation/object_registry/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

constexpr uint32_t kArrayWord = 0x84BD21CCu, kCountWord = 0x84BD21D0u, kArray = 0x40000000u;
// The name buffer runs up to the registry's array pointer: 0x84BD21CC - 0x84BD20C0 = 268 bytes, or
// 267 characters and a terminator. The four request words follow the object count and end at the
// flag.
constexpr uint32_t kPendingKind = 0x84BD20A8u, kPendingName = 0x84BD20C0u, kPendingWords = 0x84BD21D4u,
                   kPendingFlag = 0x84BD21E4u, kPendingContext = 0x84BD21E8u, kPendingRoutine = 0x84BD21ECu,
                   kPendingFloat = 0x83B73948u;
// Entries are 4 bytes wide, so the start routine is slot 1 at +4 and the stop routine slot 3 at
// +12.
constexpr uint32_t kVtable = 0x40001000u, kStart = 0x82FE0000u, kStop = 0x82FE0010u, kName = 0x40002000u;
// The spacing must exceed 556 bytes, because starting an object writes words at +548 and +552.
constexpr uint32_t kObjects = 0x40010000u, kObjectSize = 0x300u;

class PresentationObjectRegistryTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_object_registry);
    PutWords(kVtable, {0, kStart, 0, kStop});
    // The stub stands for an object's own start code by leaving a state at +4. It reads
    // start_state_ at call time, so a test can change the outcome without stubbing again.
    Stub(kStart, [this](vela::PPCContext& c, uint8_t*) { PutU32(c.r3.u32 + 4, start_state_); });
    Stub(kStop);
    PutU32(kArrayWord, kArray);
    PutString(kName, "menu_screen");
  }
  // Objects of the given kinds and states, in array order.
  void Register(std::vector<std::pair<uint32_t, int32_t>> objects) {
    for (size_t i = 0; i < objects.size(); ++i) {
      const uint32_t o = Object(i);
      PutU32(o, kVtable);
      PutU32(o + 4, uint32_t(objects[i].second));
      PutU32(o + 8, objects[i].first);
      PutU32(kArray + 4 * uint32_t(i), o);
    }
    // The count alone bounds the registry: objects from an earlier, longer list stay in memory but
    // are no longer reached.
    PutU32(kCountWord, uint32_t(objects.size()));
  }
  static uint32_t Object(size_t i) { return kObjects + kObjectSize * uint32_t(i); }
  // Makes a request with recognisable values: context in r3, routine in r4, kind in r5, name in
  // r6, four words in r7 to r10 and a float in f1. The result is the started object's address, or
  // 0 if none was started.
  uint32_t Start(uint32_t kind) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = 0x1111;
    ctx().r4.u64 = 0x82FD0000u;
    ctx().r5.u64 = kind;
    ctx().r6.u64 = kName;
    ctx().r7.u64 = 7;
    ctx().r8.u64 = 8;
    ctx().r9.u64 = 9;
    ctx().r10.u64 = 10;
    ctx().f1.f64 = 2.5;
    CallGuest(addr::ObjectRegistry_StartByKind);
    return ctx().r3.u32;
  }
  // Any state but 0 here counts as a successful start.
  uint32_t start_state_ = 3;  // the state slot 1 leaves
};

TEST_F(PresentationObjectRegistryTest, TheFirstFreeObjectOfTheKindIsStarted) {
  // The idle object of kind 5 must be skipped for its kind and object 1 for its state. Object 3 is
  // free as well, but object 2 comes first in the array.
  Register({{5, 0}, {4, 2}, {4, 11}, {4, 0}});
  EXPECT_EQ(Start(4), Object(2)) << "state 11 counts as free; the busy one is passed over";
  const auto starts = CallsTo(kStart);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].r3(), Object(2));
  // The start routine receives the object, the name, then the four words moved down two registers,
  // with the float still in f1.
  EXPECT_EQ(starts[0].r4(), kName);
  EXPECT_EQ(starts[0].r5(), 7u);
  EXPECT_EQ(uint32_t(starts[0].r[5]), 10u);
  EXPECT_EQ(starts[0].f[0], 2.5);
  EXPECT_EQ(U32(Object(2) + 548), 0x82FD0000u);
  EXPECT_EQ(U32(Object(2) + 552), 0x1111u);
  EXPECT_TRUE(CallsTo(kStop).empty()) << "the busy one is not stopped";
  EXPECT_EQ(U8(kPendingFlag), 0);

  start_state_ = 0;
  Register({{4, 0}});
  EXPECT_EQ(Start(4), 0u) << "back to idle while starting";
  // The routine is stored even though the start reports failure. The first half of the test used
  // object 2, so this word can only come from the second call.
  EXPECT_EQ(U32(Object(0) + 548), 0x82FD0000u);
}

TEST_F(PresentationObjectRegistryTest, WithEveryObjectBusyTheBusyOnesStopAndTheRequestWaits) {
  for (const bool any_of_kind : {true, false}) {
    SCOPED_TRACE(any_of_kind);
    Register(any_of_kind ? std::vector<std::pair<uint32_t, int32_t>>{{4, 2}, {5, 3}, {4, 7}}
                         : std::vector<std::pair<uint32_t, int32_t>>{{5, 0}});
    // Cleared so that the flag seen in the second round was set by that round. There the only
    // object is idle but of kind 5, so nothing is started or stopped and the request still waits.
    PutU8(kPendingFlag, 0);
    EXPECT_EQ(Start(4), 0u);
    std::vector<uint32_t> stopped;
    for (const auto& c : CallsTo(kStop)) stopped.push_back(c.r3());
    const std::vector<uint32_t> expected =
        any_of_kind ? std::vector<uint32_t>{Object(0), Object(2)} : std::vector<uint32_t>{};
    EXPECT_EQ(stopped, expected);
    EXPECT_EQ(U8(kPendingFlag), 1);
    EXPECT_EQ(U32(kPendingKind), 4u);
    EXPECT_EQ(String(kPendingName), "menu_screen");
    EXPECT_EQ(U32(kPendingWords), 7u);
    EXPECT_EQ(U32(kPendingWords + 12), 10u);
    EXPECT_EQ(U32(kPendingContext), 0x1111u);
    EXPECT_EQ(U32(kPendingRoutine), 0x82FD0000u);
    EXPECT_EQ(Float(kPendingFloat), 2.5f);
  }
}

TEST_F(PresentationObjectRegistryTest, AStopThatChangesTheRegistryIsFollowed) {
  Register({{4, 2}, {4, 2}});
  // Stopping the first object empties the registry: the walk reads the count again and stops there.
  Stub(kStop, [this](vela::PPCContext&, uint8_t*) { PutU32(kCountWord, 0); });
  EXPECT_EQ(Start(4), 0u);
  // A walk that kept the initial count of 2 would have stopped the second object too.
  EXPECT_EQ(CallsTo(kStop).size(), 1u);
}

TEST_F(PresentationObjectRegistryTest, ANameLongerThanThePendingBufferIsCutInsideIt) {
  // With no objects at all, the request can only go to the pending record, which makes the name
  // copy happen.
  Register({});
  PutString(kName, std::string(400, 'n'));
  PutU32(kArrayWord, kArray);
  Start(4);
  // The read limit of 1000 is far beyond the buffer, so a copy that ran on would show up as a
  // longer string.
  EXPECT_EQ(String(kPendingName, 1000), std::string(267, 'n'));
  EXPECT_EQ(U32(kArrayWord), kArray) << "the registry's array pointer after the buffer is kept";
}

TEST_F(PresentationObjectRegistryTest, SlotThreeIsReachedWithTheArgumentsAsTheyStand) {
  // Returning r4 + 1 checks both directions at once: 42 appears only if 41 arrived in r4 and the
  // result came back untouched in r3.
  Stub(kStop, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32 + 1; });
  PutU32(Object(0), kVtable);
  ctx().r3.u64 = Object(0);
  ctx().r4.u64 = 41;
  ctx().lr = 0x82FC0000u;
  CallGuest(addr::Object_InvokeSlot3);
  ASSERT_EQ(CallsTo(kStop).size(), 1u);
  EXPECT_EQ(CallsTo(kStop)[0].r3(), Object(0));
  EXPECT_EQ(CallsTo(kStop)[0].r4(), 41u);
  EXPECT_EQ(ctx().r3.u32, 42u);
}

TEST_F(PresentationObjectRegistryTest, RatiosDivideInDoublePrecisionAndRoundOnce) {
  constexpr uint32_t kElement = 0x40003000u, kRecord = 0x40004000u;
  PutU32(kElement + 544, kRecord);
  struct Case {
    float value;
    uint16_t width, height;
  };
  // 1 / 3 and 1 / 7 have no exact binary form, so rounding matters. 16777215 is 2^24 - 1, which
  // needs all 24 bits of a float's precision.
  const Case cases[] = {{640.0f, 1280, 720}, {1.0f, 3, 7}, {16777215.0f, 65535, 1}};
  for (const Case& c : cases) {
    PutFloat(kElement + 536, c.value);
    PutFloat(kElement + 540, c.value);
    PutU16(kRecord + 8, c.width);
    PutU16(kRecord + 10, c.height);
    ctx().r3.u64 = kElement;
    CallGuest(addr::Element_WidthRatio);
    // The quotient is formed in double, narrowed to single once, then widened again because the
    // register holds a double.
    EXPECT_EQ(ctx().f1.f64, double(float(double(c.value) / c.width)));
    ctx().r3.u64 = kElement;
    CallGuest(addr::Element_HeightRatio);
    EXPECT_EQ(ctx().f1.f64, double(float(double(c.value) / c.height)));
  }
  // A size of 0 gives the division's infinity, or the console's own NaN for 0 / 0.
  PutU16(kRecord + 8, 0);
  // The value is still 16777215 from the last case, so this is a non-zero number over 0.
  ctx().r3.u64 = kElement;
  CallGuest(addr::Element_WidthRatio);
  EXPECT_TRUE(std::isinf(ctx().f1.f64));
  PutFloat(kElement + 536, 0.0f);
  ctx().r3.u64 = kElement;
  CallGuest(addr::Element_WidthRatio);
  // A NaN never compares equal, even to itself, so its bits are compared. This also pins the sign
  // bit, which is clear here but set in the NaN that x86 hardware produces for 0 / 0.
  uint64_t bits;
  std::memcpy(&bits, &ctx().f1.f64, 8);
  EXPECT_EQ(bits, 0x7FF8000000000000ull);
}

}  // namespace
