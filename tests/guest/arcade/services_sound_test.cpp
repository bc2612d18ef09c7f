// The arcade program's sound requests and the sound-system helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/services/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"
#include "tests/src/support/log_capture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// Two objects are needed because one pair of routines takes the side from the object in A6 and the
// other pair from the one in A2.
constexpr uint32_t kObject = ArcadeFlowTest::kRam + 0x2500, kOther = ArcadeFlowTest::kRam + 0x25C0;
constexpr uint32_t kVariant = 0x83C19F2Cu;

// Cuts the sound code off at its lower layer: requests, pushes and bank loads are recorded, not
// carried out. The tests check the arguments that reach this layer. The current object is in A6.
class SoundTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_services);
    StubAll({addr::SoundCmd_Request, addr::SoundCmd_Push, addr::SoundCmd_Send2, addr::SoundCmd_PlayVoice5000,
             addr::SoundBank_LoadFile, addr::SoundBank_Free, addr::SoundCmd_SetMusicPaused});
    // D1 and the variant word are copied at the moment of the call, which proves that both are
    // ready before the sound is requested and not merely afterwards.
    Stub(addr::SoundCmd_PlayAtObject, [this](vela::PPCContext&, uint8_t*) {
      seen_d1_ = arc().DL(1);
      seen_variant_ = U32(kVariant);
    });
    // Returns a pan that the test chooses; the facing test uses it to check how the 64-bit result
    // is narrowed.
    Stub(addr::SoundCmd_ObjectPan, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = pan_; });
    // The default answer is 0; the voice test replaces it for each case.
    Answer(addr::Match_IsModeFlagA82, 0);
    arc().SetA(6, kObject);
  }
  uint32_t seen_d1_ = 0, seen_variant_ = 0;
  uint64_t pan_ = 0;
};

// Checks the fixed arguments of the simple wrappers. Centre is position 0 and right is 31.
TEST_F(SoundTest, PlainRequests) {
  const struct {
    uint32_t routine, target;
    uint64_t kind, id, position;
  } cases[] = {
      {addr::SoundCmd_PlayCentre, addr::SoundCmd_Request, 0, 0x123, 0},
      {addr::SoundCmd_PlayRight, addr::SoundCmd_Request, 0, 0x123, 31},
      {addr::SoundCmd_Send68, addr::SoundCmd_Push, 0, 68, 0},
  };
  for (const auto& c : cases) {
    ClearCalls();
    // The high half holds junk that must not reach the id: 0xAAAA0123 is to arrive as 0x123. The
    // third routine sends 68 whatever D1 holds.
    arc().SetDL(1, 0xAAAA0123u);
    Run(c.routine);
    ASSERT_EQ(Count(c.target), 1u);
    const auto call = CallsTo(c.target)[0];
    EXPECT_EQ(call.r[0], c.kind);
    EXPECT_EQ(call.r[1], c.id);
    EXPECT_EQ(call.r[2], c.position);
    EXPECT_EQ(call.r[3], 0u);
  }
  // Again just the low word may pass, so 0x55550007 arrives as 7.
  arc().SetDL(0, 0x55550007u);
  Run(addr::SoundCmd_SendFF12);
  ASSERT_EQ(Count(addr::SoundCmd_Send2), 1u);
  EXPECT_EQ(CallsTo(addr::SoundCmd_Send2)[0].r3(), 7u);
  EXPECT_EQ(CallsTo(addr::SoundCmd_Send2)[0].r4(), 0xFF12u);
}

// D1 carries two ids, 281 in the high half and 201 in the low half. Side 0 keeps the pair and sets
// the variant to 0; side 1 swaps the halves and sets it to 0x10000. The two objects get opposite
// sides in each case, so reading the side from the wrong one gives the wrong order.
TEST_F(SoundTest, SideVariantSwapsTheIdPair) {
  const struct {
    uint32_t routine;
    uint8_t a6_side, a2_side;
    uint32_t d1, variant;
  } cases[] = {
      {addr::SoundCmd_PlayAtObjectVariant, 0, 1, (281u << 16) | 201, 0},
      {addr::SoundCmd_PlayAtObjectVariant, 1, 0, (201u << 16) | 281, 0x10000},
      {addr::SoundCmd_PlayAtObjectVariantA2, 1, 0, (281u << 16) | 201, 0},
      {addr::SoundCmd_PlayAtObjectVariantA2, 0, 1, (201u << 16) | 281, 0x10000},
  };
  arc().SetA(2, kOther);
  for (const auto& c : cases) {
    PutU8(kObject + 0x381, c.a6_side);
    PutU8(kOther + 0x381, c.a2_side);
    // A value that matches neither expected variant, so both outcomes need a full 32-bit write.
    PutU32(kVariant, 0x12345678u);
    // The routine leaves D1 swapped, so the pair has to be loaded again before each run.
    arc().SetDL(1, (281u << 16) | 201);
    Run(c.routine);
    EXPECT_EQ(seen_d1_, c.d1);
    EXPECT_EQ(seen_variant_, c.variant);
    EXPECT_EQ(arc().DL(1), c.d1);  // D1 stays swapped
  }
}

// The side picks the id from the pair in D1: side 0 takes the low half, 0x11, and side 1 the high
// half, 0x22. The parameter joins a facing half with D3: facing 1 gives 0xFFE1, which is -31, and
// facing 0 gives 0x001F, which is 31. A D3 of 0xFFFF gives 0xFFFFFFFF with no facing half in it.
TEST_F(SoundTest, FacingRequestCarriesTheFacingHalf) {
  const struct {
    uint8_t facing, side;
    uint16_t d3;
    uint64_t pan;
    uint64_t id, position;
    uint32_t parameter;
  } cases[] = {
      {1, 0, 2, 5, 0x11, 5, 0xFFE10002u},
      {0, 0, 2, 0xFFE1, 0x11, 0xFFFFFFFFFFFFFFE1ull, 0x001F0002u},
      {0, 1, 2, 0, 0x22, 0, 0x001F0002u},
      {0, 0, 0xFFFF, 0, 0x11, 0, 0xFFFFFFFFu},
  };
  for (const auto& c : cases) {
    ClearCalls();
    PutU8(kObject + 0x12, c.facing);
    PutU8(kObject + 0x381, c.side);
    pan_ = c.pan;
    arc().SetDL(1, 0x00220011u);
    arc().SetDW(3, c.d3);
    Run(addr::SoundCmd_PlayAtObjectFacing);
    ASSERT_EQ(Count(addr::SoundCmd_Request), 1u);
    const auto call = CallsTo(addr::SoundCmd_Request)[0];
    EXPECT_EQ(call.r[0], 1u);
    EXPECT_EQ(call.r[1], c.id);
    // The pan is taken as a signed 16-bit number and widened to 64 bits, so 0xFFE1 must arrive as
    // -31 and not as 65505.
    EXPECT_EQ(call.r[2], c.position);
    EXPECT_EQ(call.r[3], c.parameter);
  }
}

// The voice normally comes from a table indexed by the stage.
TEST_F(SoundTest, VoiceByStage) {
  // Ten 16-bit entries where index n holds n + 1, so a voice number tells its index: stage 3 gives
  // 4. Stage 8 gives its entry 9 only with the mode flag set and 214 otherwise. Stage 15 lies past
  // these ten, and with +0x496 set it is expected to use index 2, which holds 3.
  PutWords(0x83A35308u, {0x00010002u, 0x00030004u, 0x00050006u, 0x00070008u, 0x0009000Au});
  const struct {
    uint16_t stage;
    uint8_t freeze;
    int32_t mode_flag;
    uint16_t voice;
  } cases[] = {{8, 0, 0, 214}, {8, 0, 1, 9}, {15, 1, 0, 3}, {3, 0, 0, 4}};
  for (const auto& c : cases) {
    ClearCalls();
    Answer(addr::Match_IsModeFlagA82, c.mode_flag);
    SetW(0x480, c.stage);
    SetB(0x496, c.freeze);
    Run(addr::SoundCmd_PlayVoiceByWord480);
    ASSERT_EQ(Count(addr::SoundCmd_PlayVoice5000), 1u);
    EXPECT_EQ(CallsTo(addr::SoundCmd_PlayVoice5000)[0].d[0] & 0xFFFF, c.voice) << c.stage;
  }
}

// The buffer and both words start non-zero so that a partial reset shows.
TEST_F(SoundTest, RingReset) {
  PutBytes(0x83CD4058u, std::vector<uint8_t>(4096, 0x5A));
  PutU16(0x83CD4050u, 0x30);
  PutU16(0x83CD204Cu, 0x20);
  Run(addr::SoundCmdRing_Reset);
  EXPECT_EQ(Bytes(0x83CD4058u, 4096), std::vector<uint8_t>(4096, 0));
  EXPECT_EQ(U16(0x83CD4050u), 0);
  EXPECT_EQ(U16(0x83CD204Cu), 0);
}

// The second byte picks a pair of entries and the first byte picks within it in reverse: with the
// second at 1, a first byte of 0 gives index 3, value 13, and a first byte of 1 gives index 2,
// value 12.
TEST_F(SoundTest, OptionLookup) {
  PutWords(0x83A35218u, {10, 11, 12, 13});
  const struct {
    uint8_t a, b;
    uint32_t value;
  } cases[] = {{0, 0, 11}, {1, 0, 10}, {0, 1, 13}, {1, 1, 12}};
  for (const auto& c : cases) {
    PutU8(0x83CD5170u, c.a);
    PutU8(0x83CA6C8Eu, c.b);
    Run(addr::Sound_LookupOptionValue);
    EXPECT_EQ(ctx().r3.u64, c.value);
  }
}

// The nine banks must load in this order, which is not numeric order. A bank's record is found as
// the base plus 28 times its id. The sound set changes the file names, not the ids or the records.
TEST_F(SoundTest, CommonBanksInOrderWithTheFileOfTheSoundSet) {
  for (const uint8_t set : {0, 1}) {
    ClearCalls();
    PutU8(0x83A38784u, set);
    Run(addr::SoundBank_LoadCommon);
    const auto loads = CallsTo(addr::SoundBank_LoadFile);
    ASSERT_EQ(loads.size(), 9u);
    const uint32_t ids[] = {52, 53, 69, 70, 54, 57, 56, 55, 67};
    for (size_t i = 0; i < 9; ++i) {
      EXPECT_EQ(loads[i].r3(), 0x83C2A6E8u + 28 * ids[i]);
      EXPECT_EQ(loads[i].r5(), ids[i]);
    }
    EXPECT_EQ(loads[0].r4(), set ? 0x82007618u : 0x82007518u);
    EXPECT_EQ(loads[8].r4(), set ? 0x8200752Cu : 0x8200747Cu);
    EXPECT_EQ(loads[5].r6(), 0x820064ECu);
  }
  // The same formula gives this record: 28 * 60 is 0x690, and 0x83C2A6E8 + 0x690 is 0x83C2AD78.
  Run(addr::SoundBank_FreeRecord60);
  EXPECT_EQ(CallsTo(addr::SoundBank_Free)[0].r3(), 0x83C2AD78u);
}

// The expected steps equal 65536 divided by the duration and rounded up: 65536 / 60 is about
// 1092.3 and gives 1093, and 65536 / 600 is about 109.2 and gives 110. The longest duration,
// 65535, gives 2.
TEST_F(SoundTest, MusicFadeIn) {
  const struct {
    uint16_t duration;
    uint32_t step, start;
  } cases[] = {{60, 1093, 0}, {600, 110, 9}, {0xFFFF, 2, 499}};
  for (const auto& c : cases) {
    ClearCalls();
    // The duration is the low word of r3; the junk above it must not change the step.
    ctx().r3.u64 = 0xABCD0000u | c.duration;
    Run(addr::Sound_StartMusicFadeIn);
    EXPECT_EQ(U32(0x83C19F10u), c.step);
    EXPECT_EQ(U32(0x83C19F0Cu), c.start);
    EXPECT_EQ(U8(0x83C19F09u), 1);
    EXPECT_EQ(U8(0x83CA6C96u), 1);
    ASSERT_EQ(Count(addr::SoundCmd_SetMusicPaused), 1u);
    EXPECT_EQ(CallsTo(addr::SoundCmd_SetMusicPaused)[0].r3(), 0u);
  }
}

TEST_F(SoundTest, AFadeOfNoLengthIsRefused) {
  ctx().r3.u64 = 0x10000;  // the duration word is 0
  // The capture has to exist before the routine runs, or the message would be missed.
  pugil::testing::LogLines log;
  const auto before = Snapshot();
  Run(addr::Sound_StartMusicFadeIn);
  // A refused fade must leave memory and registers as they were, so no step, start value or active
  // byte may be stored before the length is checked.
  const auto changes = before.ChangesOutside({Stack()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  EXPECT_TRUE(Calls().empty());
  const auto lines = log.Entries("arcade");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "Music fade-in of length 0 ignored");
}

}  // namespace
