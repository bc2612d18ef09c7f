// Object cull-and-dispatch, the reference clean-up, the super-move flash objects, the packed-decimal
// addition and the select screen's opponent id word.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/services/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// The object's offset in work RAM, 0x2500, is also the 16-bit value by which a player's reference
// slots name it, so the clean-up test depends on this number.
constexpr uint32_t kObject = ArcadeFlowTest::kRam + 0x2500, kCamera = ArcadeFlowTest::kRam + 0xF80;
// The two flash records lie 0x80 bytes apart, the same 128 bytes that the clearing test compares.
constexpr uint32_t kFlash1 = 0x83C98428u, kFlash2 = 0x83C984A8u;
constexpr uint32_t kFlashFrame = 0x83B50000u;

// Runs the real object services against stubbed neighbours. The object under test is the current
// object in A6, and the camera sits at (1000, 200), so a test sets an object's distance from the
// camera by adding it to these two numbers.
class ObjectServicesTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_services);
    StubAll({addr::DebugOutputSink, addr::CurObj_DispatchByte22, addr::CurObj_StartFrame, addr::CurObj_StepAnimation,
             addr::Palette_TintCopy2048, addr::ScreenEffect_Start});
    // The camera chooser: the camera record in A0, the object's x and y in D0.w and D1.w.
    Stub(addr::CurObj_LayerPosition, [this](vela::PPCContext&, uint8_t*) {
      // The position is read through A6 at call time, so a test may move the object between runs
      // without installing the stub again.
      auto a = arc();
      a.SetA(0, kCamera);
      a.SetDW(0, U16(a.A(6) + 0x08));
      a.SetDW(1, U16(a.A(6) + 0x0C));
    });
    // The bit number arrives in r3 and the answer goes back in the same register, so the number is
    // tested before it is overwritten. Bits other than 47 answer 0.
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 47 ? rule47_ : 0; });
    arc().SetA(6, kObject);
    PutU16(kCamera + 0x08, 1000);
    PutU16(kCamera + 0x0C, 200);
  }
  // Answer for rule bit 47. It is read when the stub is called, so a case can change it after
  // SetUp.
  uint64_t rule47_ = 0;
};

// Probes both edges of each window. The limits are inclusive: for the first routine x runs from
// -64 to 448 and y from -64 to 320 relative to the camera, while the 576 routine accepts up to 512
// and 384. The case at -3000 stores 1000 - 3000 as the unsigned word 63536, so the difference must
// still come out as far outside after wrapping.
TEST_F(ObjectServicesTest, ObjectsInsideTheWindowAreDispatched) {
  const struct {
    uint32_t routine;
    int dx, dy;
    bool runs;
  } cases[] = {
      {addr::CurObj_CullAndDispatch, -64, 0, true},     {addr::CurObj_CullAndDispatch, 448, 0, true},
      {addr::CurObj_CullAndDispatch, -65, 0, false},    {addr::CurObj_CullAndDispatch, 449, 0, false},
      {addr::CurObj_CullAndDispatch, 0, -64, true},     {addr::CurObj_CullAndDispatch, 0, 320, true},
      {addr::CurObj_CullAndDispatch, 0, 321, false},    {addr::CurObj_CullAndDispatch, -3000, 0, false},
      {addr::CurObj_Cull576AndDispatch, 512, 384, true}, {addr::CurObj_Cull576AndDispatch, 513, 0, false},
      {addr::CurObj_Cull576AndDispatch, 0, 385, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    ClearCalls();
    // A non-zero first byte makes the object active; with 0 there the routine would leave the
    // record alone, as the next test shows.
    PutU8(kObject, 1);
    // 7 is neither of the two expected results, so both the 1 of a dispatched object and the 0 of
    // a culled one prove a write.
    PutU8(kObject + 1, 7);
    PutU16(kObject + 0x08, uint16_t(1000 + c.dx));
    PutU16(kObject + 0x0C, uint16_t(200 + c.dy));
    Run(c.routine);
    EXPECT_EQ(U8(kObject + 1), c.runs ? 1 : 0);
    EXPECT_EQ(Count(addr::CurObj_DispatchByte22), c.runs ? 1u : 0u);
    // The debug sink is called on the culled path alone, which makes it the counterpart of the
    // dispatch count.
    EXPECT_EQ(Count(addr::DebugOutputSink), c.runs ? 0u : 1u);
  }
}

// The object's first byte is not set here, so the routine must not even clear the visible byte at
// +1, unlike the culled case. Stack writes are excluded from the comparison because running a
// routine may use the stack.
TEST_F(ObjectServicesTest, AnInactiveObjectIsLeftAlone) {
  PutU8(kObject + 1, 7);
  const auto before = Snapshot();
  Run(addr::CurObj_CullAndDispatch);
  const auto changes = before.ChangesOutside({Stack()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::DebugOutputSink}));
}

TEST_F(ObjectServicesTest, ReferencesToTheObjectAreCleared) {
  const uint32_t player = kSide1;
  // Seen as 16-bit words the data is 2500 1234 2500 0000 5555 2500 2500 2500. Matching words in
  // the slots +0x2C4 to +0x2D0 become 0, while 0x1234 and 0x5555 must survive. The last word also
  // matches but lies past the slots, so it catches a loop that runs one step too far.
  PutWords(player + 0x2C4, {0x25001234u, 0x25000000u, 0x55552500u, 0x25002500u});
  arc().SetA(0, player);
  Run(addr::Obj_ClearRefsInSlots2C4);
  EXPECT_EQ(Bytes(player + 0x2C4, 16),
            (std::vector<uint8_t>{0, 0, 0x12, 0x34, 0, 0, 0, 0, 0x55, 0x55, 0, 0, 0, 0, 0x25, 0x00}));  // +0x2D2 is no slot
}

// Adds one active flash owned by side 1, which stands at (100, 50), and a table of 18 placement
// offsets whose entries all differ, so a resulting position tells which entry was used.
class SuperFlashTest : public ObjectServicesTest {
 protected:
  void SetUp() override {
    ObjectServicesTest::SetUp();
    // The routine finds its first frame through this pointer; the placement test expects the
    // stored value as the argument of the start-frame call.
    PutU32(0x83B57CECu, kFlashFrame);
    PutU8(kFlash1, 1);
    // This word ties the flash to its owner: with 0x0700 the placement test expects the position
    // to come from side 1 and A4 to end at that record.
    PutU16(kFlash1 + 0x28, 0x0700);
    PutU16(kSide1 + 0x08, 100);
    PutU16(kSide1 + 0x0C, 50);
    // Set beforehand so that the clearing test can see the owner's byte go back to 0 when the
    // flash ends.
    PutU8(kSide1 + 0x2AD, 1);
    // Each entry packs dx in the high half and dy in the low half. Entry 3 is 0x000DFFFD, which is
    // dx 13 and dy -3; the cast to 16 bits keeps the sign of dy from spilling into dx.
    for (uint32_t id = 0; id < 18; ++id) PutU32(0x83A35298u + 4 * id, (10 + id) << 16 | uint16_t(-(int)id));
  }
};

TEST_F(SuperFlashTest, RunsOnlyWhileAPlayerFreezes) {
  // Replaces the per-object routine for this test alone, so that just the choice of objects is
  // examined; the other flash tests run the real one.
  Stub(addr::SuperFlash_Run);
  PutU8(kFlash2, 1);
  Run(addr::SuperFlash_RunBoth);
  EXPECT_TRUE(Calls().empty());
  // Freezing side 2 is enough to run both flashes, including the one that side 1 owns.
  PutU8(kSide2 + 0x1FA, 1);
  Run(addr::SuperFlash_RunBoth);
  ASSERT_EQ(Count(addr::SuperFlash_Run), 2u);
  EXPECT_EQ(CallsTo(addr::SuperFlash_Run)[0].a[6], kFlash1);
  EXPECT_EQ(CallsTo(addr::SuperFlash_Run)[1].a[6], kFlash2);
  ClearCalls();
  // The freeze byte stays set, so the drop from two calls to one comes from the first flash's
  // active byte.
  PutU8(kFlash1, 0);
  Run(addr::SuperFlash_RunBoth);
  EXPECT_EQ(Count(addr::SuperFlash_Run), 1u);
}

// Runs state 0 of the flash and checks the whole start: table entry, mirroring, loop count and
// first frame. Fighter 3 uses entry 3, giving (113, 47), or x 87 when facing left. Fighter 11 uses
// entry 17 in sub-state 0 but its own entry 11 in sub-state 2. The last case uses entry 16 with
// five loops instead of two and also asks for the palette tint.
TEST_F(SuperFlashTest, FirstFramePlacesTheFlashBesideItsOwner) {
  const struct {
    uint8_t fighter, sub_state, extra, facing;
    uint64_t rule;
    uint16_t x, y;
    uint8_t loops;
  } cases[] = {
      {3, 0, 0, 0, 0, 100 + 13, 50 - 3, 2},
      {3, 0, 0, 1, 0, 100 - 13, 50 - 3, 2},    // facing left: owner x minus dx
      {11, 0, 0, 0, 0, 100 + 27, 50 - 17, 2},  // standing fighter 11
      {11, 2, 0, 0, 0, 100 + 21, 50 - 11, 2},
      {3, 0, 1, 0, 1, 100 + 26, 50 - 16, 5},   // the extra fighter, the long flash
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.fighter));
    ClearCalls();
    // The previous case left the state at 2, in which the flash animates rather than being placed,
    // so it has to be put back to 0.
    PutU8(kFlash1 + 0x02, 0);
    PutU8(kSide1 + 0x39D, c.fighter);
    PutU8(kSide1 + 0x04, c.sub_state);
    PutU8(kSide1 + 0x3C1, c.extra);
    PutU8(kSide1 + 0x12, c.facing);
    rule47_ = c.rule;
    arc().SetA(6, kFlash1);
    Run(addr::SuperFlash_Run);
    EXPECT_EQ(U8(kFlash1 + 0x02), 2);
    EXPECT_EQ(U8(kFlash1 + 0x01), 1);
    EXPECT_EQ(U16(kFlash1 + 0x08), c.x);
    EXPECT_EQ(U16(kFlash1 + 0x0C), c.y);
    EXPECT_EQ(U8(kFlash1 + 0x12), c.facing);
    EXPECT_EQ(U8(kFlash1 + 0x1A), c.loops);
    EXPECT_EQ(U16(kFlash1 + 0x16), 15);
    ASSERT_EQ(Count(addr::CurObj_StartFrame), 1u);
    EXPECT_EQ(CallsTo(addr::CurObj_StartFrame)[0].a[0], kFlashFrame);
    EXPECT_EQ(Count(addr::Palette_TintCopy2048), c.rule ? 1u : 0u);
    EXPECT_EQ(arc().A(4), kSide1);
  }
}

// Follows the flash from its animation to its end. The animation step is stubbed, so the word at
// +0x14 keeps what the test stores there. Without bit 15 the loop count stays at 2; with it each
// run takes one loop away, and the run that finds one loop left clears the record.
TEST_F(SuperFlashTest, LoopsThenClearsItself) {
  PutU8(kFlash1 + 0x02, 2);
  PutU8(kFlash1 + 0x1A, 2);
  PutU8(kFlash1 + 0x12, 3);
  arc().SetA(6, kFlash1);
  // Bit 15 is clear, so this run just steps the animation.
  PutU16(kFlash1 + 0x14, 0x0005);
  Run(addr::SuperFlash_Run);
  EXPECT_EQ(U8(kFlash1 + 0x1A), 2);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  PutU16(kFlash1 + 0x14, 0x8005);
  Run(addr::SuperFlash_Run);
  EXPECT_EQ(U8(kFlash1 + 0x1A), 1);
  EXPECT_EQ(U8(kFlash1 + 0x13), 1);
  EXPECT_EQ(U8(kFlash1 + 0x12), 0);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 2u);
  // +0x14 still holds 0x8005, so this run uses up the last loop.
  Run(addr::SuperFlash_Run);
  std::vector<uint8_t> cleared(128, 0);
  // The clean-up leaves one byte of the 128 non-zero, so comparing with plain zeros would fail.
  cleared[0x22] = 12;
  EXPECT_EQ(Bytes(kFlash1, 128), cleared);
  EXPECT_EQ(U8(kSide1 + 0x2AD), 0);
  EXPECT_EQ(Count(addr::ScreenEffect_Start), 0u);
}

// Adds two packed-decimal bytes and the incoming extend bit, and stores the result over the
// destination. For example 45 + 67 is 112, which leaves 0x12 with extend 1, and 99 + 0 + 1 is 100,
// which leaves 0x00 with extend 1. The source byte must stay as it was.
TEST_F(ObjectServicesTest, PackedDecimalAddition) {
  const struct {
    uint8_t source, destination, x_in, result, x_out;
    int32_t fr;
  } cases[] = {
      {0x45, 0x67, 0, 0x12, 1, 1}, {0x50, 0x50, 0, 0x00, 1, 0}, {0x99, 0x00, 1, 0x00, 1, 0},
      {0x12, 0x34, 1, 0x47, 0, 1}, {0x00, 0x00, 0, 0x00, 0, 0},
  };
  for (const auto& c : cases) {
    PutU8(0x40001000u, c.source);
    PutU8(0x40001001u, c.destination);
    // Each run changes the extend bit, so it is set again for each case instead of carrying over.
    arc().SetFX(c.x_in);
    ctx().r3.u64 = 0x40001000u;
    ctx().r4.u64 = 0x40001001u;
    Run(addr::Arcade_AddDecimalWithExtend);
    EXPECT_EQ(U8(0x40001001u), c.result) << std::hex << int(c.source) << "+" << int(c.destination);
    EXPECT_EQ(arc().FX(), c.x_out);
    EXPECT_EQ(arc().FA(), int32_t(c.x_out));
    EXPECT_EQ(arc().FR(), c.fr);
    EXPECT_EQ(U8(0x40001000u), c.source);
  }
}

// Just the low byte of D0 counts. 0x12345678 gives the id word 0x0078, and D0 keeps its high half
// while its low word is widened from that byte.
TEST_F(ObjectServicesTest, SpecialOpponentId) {
  arc().SetDL(0, 0x12345678u);
  Run(addr::Match_SetSpecialId480);
  EXPECT_EQ(B(0x496), 1);
  EXPECT_EQ(W(0x480), 0x78);
  EXPECT_EQ(arc().DL(0), 0x12340078u);
}

// The rows are ordered so that each one shows which condition wins. Option A92 with progress 15
// answers 0 although option BBF is also set, so A92 decides first. Option 906 answers 0 although a
// counter of 0 would pass. Without options or the final rule, a counter up to 1500 is enough; from
// 1501 on the score must reach 0x01200000.
TEST_F(ObjectServicesTest, SubstituteIdSixteen) {
  const struct {
    const char* name;
    uint16_t id;
    uint8_t a92, bbf, x906, final_rule, alt_set, alt_allowed;
    uint16_t progress, counter;
    uint32_t score;
    uint64_t answer;
  } cases[] = {
      {"not id 8", 7, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
      {"option A92, progress 16", 8, 1, 0, 0, 0, 0, 0, 16, 5000, 0, 1},
      {"option A92, progress 15", 8, 1, 1, 0, 0, 0, 0, 15, 0, 0, 0},
      {"option BBF", 8, 0, 1, 0, 0, 0, 0, 0, 5000, 0, 1},
      {"option 906", 8, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
      {"final rule, alternative final", 8, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1},
      {"final rule, not allowed", 8, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0},
      {"counter 1500", 8, 0, 0, 0, 0, 0, 0, 0, 1500, 0, 1},
      {"counter 1501, low score", 8, 0, 0, 0, 0, 0, 0, 0, 1501, 0x011FFFFFu, 0},
      {"counter 1501, high score", 8, 0, 0, 0, 0, 0, 0, 0, 1501, 0x01200000u, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetW(0x480, c.id);
    PutU8(0x83CA0A92u, c.a92);
    PutU8(0x83CA0BBFu, c.bbf);
    PutU8(0x83CA2906u, c.x906);
    SetB(0x3CC, c.final_rule);
    SetB(0x700 + 0x3C4, c.alt_set);
    SetB(0x501, c.alt_allowed);
    SetW(0x482, c.progress);
    SetW(0x508, c.counter);
    PutU32(kSide1 + 0x398, c.score);
    Run(addr::Match_TestSubstituteId16);
    EXPECT_EQ(ctx().r3.u64, c.answer);
  }
  // Player 2 decides when it is controlled.
  SetW(0x480, 8);
  PutU8(0x83CA0BBFu, 0);
  SetB(0x3CC, 1);
  SetB(0x501, 1);
  SetB(0x700 + 0x3C4, 1);
  SetB(0xB00 + 0x382, 1);
  Run(addr::Match_TestSubstituteId16);
  EXPECT_EQ(ctx().r3.u64, 0u);
  // The demonstration and the online mode never substitute.
  SetB(0xB00 + 0x382, 0);
  for (const uint32_t gate : {0x398u, 0x496u}) {
    SetB(gate, 1);
    Run(addr::Match_TestSubstituteId16);
    EXPECT_EQ(ctx().r3.u64, 0u);
    SetB(gate, 0);
  }
  SetB(0x397, 3);
  Run(addr::Match_TestSubstituteId16);
  EXPECT_EQ(ctx().r3.u64, 0u);
}

}  // namespace
