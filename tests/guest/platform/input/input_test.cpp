/*
 * Tests the guest's input layer by scripting controllers and keystrokes and looking at the slot
 * values it produces. The fixture puts float constants in guest memory, stubs the pad, keystroke,
 * vibration and trigonometry calls, then runs Input_Init and installs a merge table. A test
 * changes pads_ or keys_, calls Frame to let the guest poll them, and reads slots or edge queries
 * afterwards. Other tests call the slot, combine, stick and vibration routines directly, and the
 * last ones compare exact bits to pin down where results are rounded.
 */
#include <bit>
#include <cmath>

#include "tests/guest/platform/services/platform_fixture.h"

namespace {

using pugil::testing::PlatformTest;

constexpr uint32_t kGetPadState = 0x839C5180;
constexpr uint32_t kSetVibration = 0x839C5190;
constexpr uint32_t kGetKeystroke = 0x839C5258;
// The two slot records lie 2100 bytes apart. Which one is current is read from kCurrentWord, with
// the other in kPreviousWord; edges come from comparing two frames.
constexpr uint32_t kRecordA = 0x83E3A148;
constexpr uint32_t kRecordB = 0x83E3A97C;
constexpr uint32_t kCurrentWord = 0x83E3A044;
constexpr uint32_t kPreviousWord = 0x83E3A040;
constexpr uint32_t kCallbackCount = 0x83E38D38;
constexpr uint32_t kHeldSlot = 0x83E3B0C0;

// The top three bits of a slot value tell its kind: 0x2 digital, 0x4 analog, 0x6 stick. A value of
// 0 is an empty slot, which is not the same as a released button.
constexpr uint32_t kUp = 0x20000000u, kDown = 0x20000001u;
// The float gives up its three lowest mantissa bits to make room for the tag: 1.0f is 0x3F800000,
// shifted to 0x07F00000, and becomes 0x47F00000. Expected values must pass through here to lose
// the same bits.
uint32_t Analog(float v) { return 0x40000000u | (std::bit_cast<uint32_t>(v) >> 3); }
// Players 0 to 3 have 36 slots each, k 0 to 35, so player 1 with k 4 is 0x2077. The largest id,
// 0x4096, fits the upper half of a merge table word.
uint32_t PlayerId(uint32_t p, uint32_t k) { return 0x1073u + 0x1000u * p + k; }

struct Pad {
  bool connected = true;
  uint16_t buttons = 0;
  uint8_t lt = 0, rt = 0;
  int16_t lx = 0, ly = 0, rx = 0, ry = 0;
};

struct Key {
  uint16_t vkey;
  uint16_t flags;
};

class InputTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // These must be in place before guest routines use them. Several belong together: (1 - 0.24) x
    // MS is 1, and SA and SM are the inverses of A1 and PM, so changing one alone would break the
    // round trip from packed to unpacked sticks.
    PutFloat(0x82000AA0, 0.0f);              // Z
    PutFloat(0x82000A30, 1.0f);              // U
    PutFloat(0x8200E1FC, 1.0f / 255.0f);     // TS
    PutFloat(0x82000AD8, 0.5f);              // K
    PutFloat(0x8200E1F8, 1.0f / 32767.5f);   // S
    PutFloat(0x8200E1E8, 32768.0f / 3.14159265f);  // A1
    PutFloat(0x8200E1F4, 0.24f);             // D
    PutFloat(0x8200E1F0, 1.0f / 0.76f);      // MS
    PutFloat(0x8200E1EC, 8191.0f);           // PM
    PutFloat(0x8200E1E0, 1.0f);              // PA
    PutFloat(0x8200E1E4, -0.5f);             // N
    PutFloat(0x8200E1DC, 65535.0f);          // VS
    PutFloat(0x8200E1D4, 3.14159265f / 32768.0f);  // SA
    PutFloat(0x8200E1D8, 1.0f / 8191.0f);    // SM
    PutFloat(0x8200D0A4, 1.0f);              // SR
    Stub(kGetPadState, [this](vela::PPCContext& c, uint8_t* b) {
      // The mask keeps any index inside pads_. The packet number rises on every poll, so no state
      // looks like a repeat of the one before.
      const Pad& p = pads_[c.r3.u32 & 3];
      const uint32_t s = c.r4.u32;
      vela::Store32(b, s, ++packet_);
      vela::Store16(b, s + 4, p.buttons);
      vela::Store8(b, s + 6, p.lt);
      vela::Store8(b, s + 7, p.rt);
      vela::Store16(b, s + 8, uint16_t(p.lx));
      vela::Store16(b, s + 10, uint16_t(p.ly));
      vela::Store16(b, s + 12, uint16_t(p.rx));
      vela::Store16(b, s + 14, uint16_t(p.ry));
      // The state is filled in even for a missing pad; only the result, Win32 code 1167 for a
      // device not connected, tells the difference.
      c.r3.u64 = p.connected ? 0 : 1167;
    });
    Stub(kGetKeystroke, [this](vela::PPCContext& c, uint8_t* b) {
      // Each call hands out one keystroke and drops it from the queue. An empty queue answers 4306
      // and leaves the guest's record untouched.
      if (keys_.empty()) {
        c.r3.u64 = 4306;
        return;
      }
      vela::Store16(b, c.r5.u32, keys_.front().vkey);
      vela::Store16(b, c.r5.u32 + 4, keys_.front().flags);
      keys_.erase(keys_.begin());
      c.r3.u64 = 0;
    });
    Stub(kSetVibration);
    Stub(0x83A00F68, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = std::atan2(c.f1.f64, c.f2.f64); });
    Stub(0x83A005A8, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = std::cos(c.f1.f64); });
    Stub(0x83A004C8, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = std::sin(c.f1.f64); });
    CallGuest(guest::addr::Input_Init);
    // A merge table: pad 0's A (k 10) and its right trigger (k 17) both feed global action 7.
    PutWords(0x83400000, {(PlayerId(0, 10) << 16) | 7u, (PlayerId(0, 17) << 16) | 7u});
    ctx().r3.u64 = 0x83400000;
    ctx().r4.u64 = 2;
    CallGuest(guest::addr::Input_SetMergeTable);
  }
  void Frame() { CallGuest(guest::addr::Input_FrameUpdate); }
  uint32_t Query(uint32_t routine, uint32_t id) {
    ctx().r3.u64 = id;
    CallGuest(routine);
    return ctx().r3.u32;
  }
  // Goes through kCurrentWord each time, since the current record is not a fixed address.
  uint32_t Slot(uint32_t id) {
    ctx().r3.u64 = U32(kCurrentWord);
    ctx().r4.u64 = id;
    CallGuest(guest::addr::InputSlots_Get);
    return ctx().r3.u32;
  }
  uint32_t Combine(uint32_t a, uint32_t b) {
    ctx().r3.u64 = a;
    ctx().r4.u64 = b;
    CallGuest(guest::addr::InputValue_Combine);
    return ctx().r3.u32;
  }
  uint32_t Stick(int16_t x, int16_t y) {
    ctx().r3.s64 = x;
    ctx().r4.s64 = y;
    CallGuest(guest::addr::Input_ProcessStick);
    return ctx().r3.u32;
  }
  Pad pads_[4];
  std::vector<Key> keys_;
  uint32_t packet_ = 0;
};

TEST_F(InputTest, InitRegistersTheFrameUpdateAndShutdownRemovesIt) {
  EXPECT_EQ(U32(kCallbackCount), 1u);
  // The first word of the callback list has to hold the frame routine itself, so the count alone
  // does not pass the test.
  EXPECT_EQ(U32(0x83E38CF8), guest::addr::Input_FrameUpdate);
  EXPECT_EQ(U32(kPreviousWord), kRecordA);
  EXPECT_EQ(U32(kCurrentWord), kRecordB);
  CallGuest(guest::addr::Input_Shutdown);
  EXPECT_EQ(U32(kCallbackCount), 0u);
  const auto vibration = CallsTo(kSetVibration);
  ASSERT_EQ(vibration.size(), 4u) << "every pad's vibration is turned off";
  for (uint32_t p = 0; p < 4; ++p) EXPECT_EQ(vibration[p].r3(), p);
}

TEST_F(InputTest, SlotIdsNameGlobalAndPerPlayerSlotsOnly) {
  const uint32_t record = 0x83500000;
  const struct {
    uint32_t id;
    int32_t offset;  // -1: names no slot
  } cases[] = {{0, 0},           {255, 1020},       {256, -1},         {0x1072, -1},      {0x1073, 1024},
               {0x1096, 1024 + 140}, {0x1097, -1},  {0x2073, 1168},    {0x4096, 1024 + 432 + 140},
               {0x5073, -1},     {0x1FFF, -1},      {0x2000, -1},      {0xFFFFFFFFu, -1}};
  for (const auto& c : cases) {
    // A nonzero fill matters: a lookup that strayed into the record would return 0x11111111, so a
    // result of 0 shows that the id was turned away.
    PutBytes(record, std::vector<uint8_t>(2100, 0x11));
    ctx().r3.u64 = record;
    ctx().r4.u64 = c.id;
    ctx().r5.u64 = 0xABCD1234u;
    auto snap = Snapshot();
    CallGuest(guest::addr::InputSlots_Set);
    const auto changes = snap.Changes();
    // The registers are loaded again because the call to Set may have changed them.
    ctx().r3.u64 = record;
    ctx().r4.u64 = c.id;
    CallGuest(guest::addr::InputSlots_Get);
    if (c.offset < 0) {
      EXPECT_TRUE(changes.empty()) << std::hex << c.id;
      EXPECT_EQ(ctx().r3.u32, 0u) << std::hex << c.id;
    } else {
      EXPECT_EQ(U32(record + uint32_t(c.offset)), 0xABCD1234u) << std::hex << c.id;
      EXPECT_EQ(ctx().r3.u32, 0xABCD1234u) << std::hex << c.id;
    }
  }
}

TEST_F(InputTest, CombineRules) {
  const uint32_t stick = 0x60001234u;
  const struct {
    uint32_t a, b, result;
  } cases[] = {
      {0, kDown, kDown},
      {0, stick, stick},
      {kUp, kDown, kDown},
      {kUp, kUp, kUp},
      {kDown, Analog(0.25f), Analog(1.0f)},
      {kUp, Analog(0.25f), Analog(0.25f)},
      {Analog(0.25f), kUp, Analog(0.25f)},
      {Analog(0.25f), Analog(0.5f), Analog(0.5f)},
      {Analog(1.5f), Analog(0.5f), Analog(1.0f)},
      {Analog(-0.5f), Analog(-0.25f), Analog(0.0f)},
      {kDown, 0, kDown},
      {Analog(0.5f), 0, Analog(0.5f)},
      {stick, kDown, stick},
      {kDown, stick, kDown},
  };
  for (const auto& c : cases) EXPECT_EQ(Combine(c.a, c.b), c.result) << std::hex << c.a << " " << c.b;
}

TEST_F(InputTest, PressHoldReleaseEdgesAndConsume) {
  const uint32_t a = PlayerId(0, 10);
  struct Step {
    uint16_t buttons;
    uint32_t down, pressed, released, was_down;
  } steps[] = {{0, 0, 0, 0, 0}, {0x1000, 1, 1, 0, 0}, {0x1000, 1, 0, 0, 1}, {0, 0, 0, 1, 1}, {0, 0, 0, 0, 0}};
  for (size_t i = 0; i < std::size(steps); ++i) {
    pads_[0].buttons = steps[i].buttons;
    Frame();
    EXPECT_EQ(Query(guest::addr::Input_ReadButtonState, a), steps[i].down) << i;
    EXPECT_EQ(Query(guest::addr::Input_WasPressed, a), steps[i].pressed) << i;
    EXPECT_EQ(Query(guest::addr::Input_WasReleased, a), steps[i].released) << i;
    EXPECT_EQ(Query(guest::addr::Input_WasButtonDown, a), steps[i].was_down) << i;
  }
  // The table ended with the button up for two frames, so this is a fresh press. Consuming it must
  // clear the edge alone and leave the button down.
  pads_[0].buttons = 0x1000;
  Frame();
  EXPECT_EQ(Query(guest::addr::Input_WasPressed, a), 1u);
  Query(guest::addr::Input_ConsumeEdge, a);
  EXPECT_EQ(Query(guest::addr::Input_WasPressed, a), 0u) << "consumed for this frame";
  EXPECT_EQ(Query(guest::addr::Input_ReadButtonState, a), 1u);
}

TEST_F(InputTest, PadButtonsTriggersAndConnection) {
  pads_[1].buttons = 0x0010 | 0x0008;  // Start, D-pad right
  pads_[1].lt = 255;
  pads_[2].connected = false;
  Frame();
  EXPECT_EQ(Slot(PlayerId(1, 4)), kDown);
  EXPECT_EQ(Slot(PlayerId(1, 0)), kDown);
  EXPECT_EQ(Slot(PlayerId(1, 1)), kUp);
  EXPECT_EQ(Slot(PlayerId(1, 16)), Analog(1.0f)) << "a full trigger gives U";
  EXPECT_EQ(Slot(PlayerId(1, 17)), Analog(0.0f)) << "a released one Z";
  EXPECT_EQ(Slot(PlayerId(0, 4)), kUp);
  // Indexes 4 and 5 lie past the last pad and must answer 0, just as the missing pad 2 does.
  for (uint32_t p = 0; p < 6; ++p) {
    const uint32_t expected = p < 4 && p != 2 ? 5u : 0u;
    EXPECT_EQ(Query(guest::addr::Input_GetController, p), expected) << p;
  }
  EXPECT_EQ(Slot(PlayerId(2, 4)), kUp) << "a missing pad still has its slots written";
}

TEST_F(InputTest, MergedActionReadsTheTriggerOrTheButton) {
  pads_[0].rt = 51;  // 0.2
  Frame();
  // The expected value repeats the multiplication by the reciprocal, because a literal 0.2f could
  // differ in its last bits. The button is up here and adds nothing; pressed, it lifts the result
  // to 1 whatever the trigger says.
  EXPECT_EQ(Slot(7), Analog(51.0f * (1.0f / 255.0f))) << "a digital button and an analog trigger merge as analog";
  EXPECT_EQ(Query(guest::addr::Input_ReadButtonState, 7), 1u);
  pads_[0].buttons = 0x1000;
  Frame();
  EXPECT_EQ(Slot(7), Analog(1.0f));
  pads_[0] = Pad{};
  Frame();
  EXPECT_EQ(Slot(7), Analog(0.0f));
  EXPECT_EQ(Query(guest::addr::Input_ReadButtonState, 7), 0u) << "an analog level equal to Z is not down";
  EXPECT_EQ(Slot(8), 0u) << "global slots nothing feeds stay empty";
}

TEST_F(InputTest, SticksPackAngleAndMagnitude) {
  EXPECT_EQ(Stick(0, 0), 0x60000000u) << "at rest inside the dead zone";
  EXPECT_EQ(Stick(2000, -3000), 0x60000000u);
  // The angle sits in the low 16 bits as a signed number with 65536 to a full turn, the magnitude
  // in the 13 bits above it, with 8191 as full. So up, a quarter turn, is 16384.
  const uint32_t right = Stick(32767, 0);
  EXPECT_GE((right >> 16) & 0x1FFF, 8189u);
  EXPECT_LE(std::abs(int16_t(right & 0xFFFF)), 1);
  const uint32_t up = Stick(0, 32767);
  EXPECT_NEAR(int16_t(up & 0xFFFF), 16384, 2);
  const uint32_t left = Stick(-32768, 0);
  // Half a turn may come out as 32767 or as -32768, and the absolute value accepts both.
  EXPECT_NEAR(std::abs(int16_t(left & 0xFFFF)), 32767, 2) << "half a turn wraps to the end of the range";
  ctx().f1.f64 = 0.0;
  ctx().f2.f64 = 2.0;
  CallGuest(guest::addr::InputValue_PackStick);
  EXPECT_EQ(ctx().r3.u32, 0x60000000u | (8191u << 16)) << "the magnitude saturates";
  ctx().f1.f64 = -100.2;
  ctx().f2.f64 = -1.0;
  CallGuest(guest::addr::InputValue_PackStick);
  // The rounding offset N is added before the fraction is cut: -100.2 - 0.5 is -100.7, which
  // truncates to -100.
  EXPECT_EQ(ctx().r3.u32, 0x60000000u | uint32_t(uint16_t(int16_t(-100)))) << "negative magnitude gives 0";
}

TEST_F(InputTest, StickReadersGiveZeroForOtherValues) {
  pads_[0].lx = 32767;
  Frame();
  const uint32_t id = PlayerId(0, 14);
  const uint32_t out = 0x83600000;
  ctx().r3.u64 = id;
  ctx().r4.u64 = out;
  ctx().r5.u64 = out + 4;
  CallGuest(guest::addr::Input_GetStickXY);
  EXPECT_NEAR(Float(out), 1.0f, 0.001f);
  EXPECT_NEAR(Float(out + 4), 0.0f, 0.001f);
  ctx().r3.u64 = id;
  ctx().r4.u64 = out;
  ctx().r5.u64 = out + 4;
  CallGuest(guest::addr::Input_GetStickPolar);
  EXPECT_NEAR(Float(out + 4), 1.0f, 0.001f);

  pads_[0] = Pad{};
  Frame();
  for (uint32_t routine : {guest::addr::Input_GetStickXY, guest::addr::Input_GetStickPolar}) {
    // The 9.0 marks both outputs, so a zero afterwards proves that the routine wrote it and did
    // not merely return early.
    PutFloat(out, 9.0f);
    PutFloat(out + 4, 9.0f);
    ctx().r3.u64 = id;
    ctx().r4.u64 = out;
    ctx().r5.u64 = out + 4;
    CallGuest(routine);
    EXPECT_EQ(Float(out), 0.0f) << "magnitude 0";
    EXPECT_EQ(Float(out + 4), 0.0f);
  }
  ctx().r3.u64 = PlayerId(0, 4);  // a digital slot
  ctx().r4.u64 = out;
  ctx().r5.u64 = out + 4;
  PutFloat(out, 9.0f);
  CallGuest(guest::addr::Input_GetStickXY);
  EXPECT_EQ(Float(out), 0.0f);
}

TEST_F(InputTest, KeystrokesPressTheirSlotsForOneFrame) {
  keys_ = {{0x5814, 0x8001}};  // Start, key down
  Frame();
  // One key can feed two slots: Start presses both of these. The next frame finds the queue empty,
  // and both read as up again without any key-up having been sent.
  EXPECT_EQ(Slot(0x1089), kDown);
  EXPECT_EQ(Slot(0x108F), kDown);
  Frame();
  EXPECT_EQ(Slot(0x1089), kUp);
  EXPECT_EQ(Slot(0x108F), kUp);

  keys_ = {{0x5800, 0x0001}};  // without the 0x8000 flag nothing is set
  Frame();
  EXPECT_EQ(Slot(0x108B), kUp);
  keys_ = {{0x5800, 0x8003}};  // down and up together is not a press
  Frame();
  EXPECT_EQ(Slot(0x108B), kUp);
  keys_ = {{0x5813, 0x8001}};  // no slot
  Frame();
  // The range covers player 0's k 18 to 35, so a key without a slot is shown to press none of
  // them, not just the expected neighbours.
  for (uint32_t id = 0x1085; id <= 0x1096; ++id) EXPECT_EQ(Slot(id), kUp) << std::hex << id;
}

TEST_F(InputTest, AutoRepeatAndTheHeldKey) {
  // Repeats press again on every poll that reads one.
  for (int i = 0; i < 3; ++i) {
    keys_ = {{0x5801, 0x8004}};
    Frame();
    EXPECT_EQ(Slot(0x108C), kDown) << i;
  }
  // This key is remembered in kHeldSlot. It presses again on any poll that reads a keystroke, even
  // another key's, and is forgotten when its own key-up arrives.
  keys_ = {{0x5878, 0x8001}};
  Frame();
  EXPECT_EQ(Slot(0x108E), kDown);
  EXPECT_EQ(U32(kHeldSlot), 0x108Eu);
  Frame();  // no keystroke read: the held key does not press
  EXPECT_EQ(Slot(0x108E), kUp);
  keys_ = {{0x5802, 0x8001}};  // another key before the key-up
  Frame();
  EXPECT_EQ(Slot(0x108E), kDown);
  EXPECT_EQ(Slot(0x108D), kDown);
  keys_ = {{0x5878, 0x8002}};
  Frame();
  EXPECT_EQ(U32(kHeldSlot), 0u);
  EXPECT_EQ(Slot(0x108E), kDown) << "the poll that reads the key-up still presses";
  keys_ = {{0x5800, 0x8001}};
  Frame();
  EXPECT_EQ(Slot(0x108E), kUp) << "after the key-up it stays released";
  // Three frames in the loop and five after it make 8, including the one where the queue was
  // empty.
  EXPECT_EQ(U32(0x83E3B0C4), 8u) << "one keystroke poll per frame";
}

TEST_F(InputTest, VibrationAndPadReset) {
  ctx().r3.u64 = 2;
  ctx().f1.f64 = 0.5;
  CallGuest(guest::addr::Input_SetVibration);
  ASSERT_EQ(CallsTo(kSetVibration).size(), 1u);
  const uint32_t record = CallsTo(kSetVibration)[0].r4();
  EXPECT_EQ(CallsTo(kSetVibration)[0].r3(), 2u);
  // 0.5 x 65535 is 32767.5, and the fraction is cut, not rounded. Both motor words receive the
  // same speed.
  EXPECT_EQ(U16(record), 32767u);
  EXPECT_EQ(U16(record + 2), 32767u);

  constexpr uint32_t storage = 0x83E3B0C8;
  // Pad records are 2568 bytes: two words, then 2560 bytes. This marks both words and the very
  // last byte of pad 1, so a clear that stops short shows up.
  PutU32(storage + 2568, 7);
  PutU32(storage + 2568 + 4, 8);
  PutU8(storage + 2568 + 8 + 2559, 9);
  ClearCalls();
  ctx().r3.u64 = 1;
  CallGuest(guest::addr::Input_ResetPad);
  EXPECT_EQ(U32(storage + 2568), 0u);
  EXPECT_EQ(U32(storage + 2568 + 4), 8u) << "reset leaves word +4";
  EXPECT_EQ(U8(storage + 2568 + 8 + 2559), 0u);
  ASSERT_EQ(CallsTo(kSetVibration).size(), 1u);
  EXPECT_EQ(U16(CallsTo(kSetVibration)[0].r4()), 0u);

  ClearCalls();
  auto snap = Snapshot();
  // Pads are numbered 0 to 3; index 4 must neither touch memory nor reach the vibration call.
  ctx().r3.u64 = 4;
  CallGuest(guest::addr::Input_ResetPad);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(snap.Changes().empty());

  CallGuest(guest::addr::Input_ClearPadRecords);
  EXPECT_EQ(U32(storage + 2568 + 4), 0u);
}

}  // namespace

namespace {

// The stick and vibration arithmetic takes its float arguments as the full doubles the registers hold and
// rounds each single-precision step once; each case gives a result that rounding the argument to single
// first, or rounding a fused step twice, would change.
TEST_F(InputTest, StickPackingAndVibrationUseTheFullDoubleArguments) {
  struct Case {
    const char* why;
    float pm, pa, k, n;  // the packing constants for the case
    double angle, magnitude;
    uint32_t packed;
  };
  // In the first case the product is about 30.9999991, which rounds once to 31; a magnitude
  // rounded beforehand lands one step lower and truncates to 30. In the second the sum is just
  // under 1 - 2^-25 and rounds down, giving 0, where a rounded angle makes a tie that goes up to
  // 1. In the third, -1e-50 still counts as negative, so -1.5 truncates to -1, or 0xFFFF.
  const Case cases[] = {
      {"the magnitude product is rounded once from the double", 0x1.efffeap+4f, 1.0f, 0.5f, -0.5f, 0.0,
       0x1.00000adb50c97p+0, 0x60000000u | (31u << 16)},
      {"angle x PA + K is one fused step on the double angle", 8191.0f, 1.0f, 1.0f - 0x1p-24f, -0.5f,
       0x1p-25 - 0x1p-50, 0.0, 0x60000000u},
      {"a negative angle that single precision would make -0 takes the negative offset", 8191.0f, 1.0f, 0.5f,
       -1.5f, -1e-50, 0.0, 0x6000FFFFu},
  };
  // Every case writes all four constants, so none inherits a value from the one before.
  for (const auto& c : cases) {
    PutFloat(0x8200E1EC, c.pm);
    PutFloat(0x8200E1E0, c.pa);
    PutFloat(0x82000AD8, c.k);
    PutFloat(0x8200E1E4, c.n);
    ctx().f1.f64 = c.angle;
    ctx().f2.f64 = c.magnitude;
    CallGuest(guest::addr::InputValue_PackStick);
    EXPECT_EQ(ctx().r3.u32, c.packed) << c.why;
  }

  // speed x VS: 12582912.75 less a little rounds to 12582913; the speed rounded first would give 12582912.
  PutFloat(0x8200E1DC, 12582912.0f);
  ctx().r3.u64 = 0;
  ctx().f1.f64 = 1 + 0x1p-24 - 0x1p-50;
  CallGuest(guest::addr::Input_SetVibration);
  ASSERT_EQ(CallsTo(kSetVibration).size(), 1u);
  // 12582912 is 0xC00000, whose low 16 bits are zero, so the motor word shows nothing but the last
  // unit: 1 for 12582913, and 0 if the speed had been rounded first.
  EXPECT_EQ(U16(CallsTo(kSetVibration)[0].r4()), 1u);
  EXPECT_EQ(U16(CallsTo(kSetVibration)[0].r4() + 2), 1u);
}

// The scaled axes are double products and the dead-zone difference a double difference: the packed stick
// of these positions differs in its magnitude or angle from one computed wholly in single precision.
TEST_F(InputTest, StickAxesAreDoubleProductsOfTheCentredSingles) {
  const struct {
    int16_t x, y;
    uint32_t packed;
  } cases[] = {{-21533, 0, 0x71908000u}, {9519, 5000, 0x638D13B5u}, {16393, 20000, 0x739C2406u}};
  // Compared bit for bit, as a tolerance would hide the difference looked for. 0x71908000 splits
  // into the stick tag, magnitude 0x1190 or 4496, and angle 0x8000, which is half a turn.
  for (const auto& c : cases) EXPECT_EQ(Stick(c.x, c.y), c.packed) << c.x << " " << c.y;
}

}  // namespace
