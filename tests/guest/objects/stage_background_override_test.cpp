// Type 0x9A on a synthetic work RAM: the root's two jobs, the controller's attachment and colour choice, the
// wait for the phase byte and the override, the six sparks with their sounds, the hold and the restore, the
// end through list 6D8, and the marker's 190 steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/stage_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::objects_stage::kObject;
using pugil::testing::objects_stage::kOwnObject;
using pugil::testing::objects_stage::kRegisters;
using pugil::testing::objects_stage::kWorkRam;

// Follows one object type through its life by planting its state bytes, calling a handler by
// address and comparing memory and recorded calls. Byte 0x02 selects the routine and byte 0x03 the
// step inside it, so the tests set these to enter a stage directly. The controller attaches to its
// owner, waits for the phase byte at 0x3C4, saves and replaces six display words, throws sparks,
// holds, and puts the words back. The saved words live outside the object, at fixed addresses, and
// must be written before the override and read again at the restore. Snapshots taken just before a
// call limit what the handler may write.
constexpr uint32_t kOwner = kWorkRam + 0x700, kOpponent = kWorkRam + 0xB00;
constexpr uint32_t kSpark = kWorkRam + 0x2600;
// The opening table starts right behind the 16 spark x words, which follow the 16 y words and the
// 8 delays without a gap. Planting more entries than that in one of them would overwrite its
// neighbour.
constexpr uint32_t kControllerTable = 0x83A3481Cu, kOpeningTable = 0x83A347F8u;
constexpr uint32_t kHandler = 0x82F30000u;
constexpr uint32_t kFramePtr = 0x83C19DFCu, kFrame = 0x83B80000u;
constexpr uint32_t kMarkerListPtr = 0x83B3F738u, kMarkerList = 0x83B81000u;
constexpr uint32_t kColour27Flag = 0x83BE58E0u;
constexpr uint32_t kRegion1Ptr = 0x83E09CE8u, kRegion1 = 0x41000000u;
constexpr uint32_t kSparkDelays = 0x83A347B0u, kSparkX = 0x83A347D8u, kSparkY = 0x83A347B8u;
constexpr uint32_t kSaved = 0x83C19DE4u;  // the six saved words lie from here to 0x83C19DFB

struct DisplayWord {
  uint32_t offset, saved;
  uint16_t value;
};
// Pairs each display word with its save place and its override value. The save places are four
// bytes apart and run downwards, except that those of 0x56 and 0x318 are swapped, so the pairing
// cannot be derived from the order of the rows.
const DisplayWord kDisplayWords[] = {
    {0x38, 0x83C19DF8u, 0},      {0x3A, 0x83C19DF4u, 5}, {0x4E, 0x83C19DF0u, 0x0E49},
    {0x54, 0x83C19DECu, 0x6540}, {0x56, 0x83C19DE4u, 0}, {0x318, 0x83C19DE8u, 0x4000},
};

class StageBackgroundOverrideTest : public pugil::testing::objects_stage::StageObjectTest {
 protected:
  void SetUp() override {
    StageObjectTest::SetUp();
    StubAll({addr::CurObj_DispatchByte2_480C, addr::CurObj_CullAndDispatch, addr::CurObj_StartFrame,
             addr::CurObj_StepAnimation, addr::Grid_Fill200, addr::SaveArcadeRegisters, addr::RestoreArcadeRegisters,
             addr::SoundCmd_RequestFromRegisters, addr::Obj_ClearRefsInSlots2C4, addr::Obj_FreeToList6D8, kHandler,
             kHandler + 4, kHandler + 8, kHandler + 12});
    // The table entries are stubbed addresses four bytes apart, so the recorded address tells
    // which entry was chosen.
    PutWords(kControllerTable, {kHandler, kHandler + 4, kHandler + 8, kHandler + 12});
    PutWords(kOpeningTable, {kHandler, kHandler + 4});
    SetObj16(0x28, 0x0700);
    PutU16(kOwner + 0x39E, 0x0B00);
    PutU32(kFramePtr, kFrame);
    PutU32(kMarkerListPtr, kMarkerList);
    // The low bits are set on purpose. The colour is expected at kRegion1 + 0xC02, so the handler
    // has to drop them before it adds its offset.
    PutU32(kRegion1Ptr, kRegion1 | 0x33u);
    Stub(addr::Obj_Alloc, [this](vela::PPCContext&, uint8_t*) {
      // On failure A4 keeps what it held, and the caller learns of it only from D0 and FR.
      if (free_) arc().SetA(4, kSpark);
      arc().SetDL(0, free_);
      arc().SetFR(free_);
    });
  }
  bool free_ = true;
};

// The routine byte is twice the table index: 4 selects entry 2, at kHandler + 8. A value of 8
// would be entry 4, and the root then calls nothing. The variants 1 and 0x80 both go to the
// marker's dispatcher, so the test is for nonzero and not for a positive byte.
TEST_F(StageBackgroundOverrideTest, TheRootSeparatesTheMarkerFromTheController) {
  const struct {
    uint8_t variant, routine;
    std::vector<uint32_t> called;
    uint8_t on_screen;
  } cases[] = {
      {1, 0, {addr::CurObj_DispatchByte2_480C}, 1},
      {0x80, 2, {addr::CurObj_DispatchByte2_480C}, 1},
      {0, 0, {kHandler}, 0},
      {0, 4, {kHandler + 8}, 0},
      {0, 8, {}, 0},  // past the four entries
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.variant) << " " << int(c.routine));
    SetObj8(0x21, c.variant);
    SetObj8(0x02, c.routine);
    // Starts at 1 so that the controller path can be seen clearing it, while the marker path
    // leaves it alone.
    SetObj8(0x01, 1);
    arc().SetDL(0, 0);
    const auto before = Snapshot();
    Call(addr::ObjType9A_Root);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(Obj8(0x01), c.on_screen);
    ExpectOnlyWrote(before, {kOwnObject, kRegisters});
  }
  SetObj8(0x03, 2);
  arc().SetDL(0, 0);
  Call(addr::ObjType9A_OpeningDispatch);
  // The step handler runs before the cull, so the object is shown with the state of the current
  // step.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{kHandler + 4, addr::CurObj_CullAndDispatch}));
}

// Colour 27 needs both conditions on the opponent: 8 in byte 0x39D and 0 in byte 0x3B1. Either one
// failing gives 26.
TEST_F(StageBackgroundOverrideTest, TheControllerTakesItsOwnersPlaceAndTheOpponentsColour) {
  const struct {
    uint8_t fighter, field3b1;
    uint16_t colour;
    uint8_t flag;
  } cases[] = {{8, 0, 27, 1}, {8, 1, 26, 0}, {7, 0, 26, 0}, {0, 0, 26, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.fighter) << " " << int(c.field3b1));
    SetObj8(0x03, 0);
    PutU16(kOwner + 0x08, 0x0150);
    PutU16(kOwner + 0x0C, 0x0028);
    PutU8(kOwner + 0x12, 1);
    PutU8(kOpponent + 0x39D, c.fighter);
    PutU8(kOpponent + 0x3B1, c.field3b1);
    // 0x55 is neither result, so a flag of 0 afterwards shows that the routine wrote it and did
    // not just leave it.
    PutU8(kColour27Flag, 0x55);
    const auto before = Snapshot();
    Call(addr::ObjType9A_AttachToOwner);
    EXPECT_EQ(Obj8(0x03), 2);
    EXPECT_EQ(Obj16(0x08), 0x0150);
    EXPECT_EQ(Obj16(0x0C), 0x0028);
    EXPECT_EQ(Obj8(0x12), 1);
    EXPECT_EQ(Obj8(0x13), 1);
    EXPECT_EQ(Obj16(0x16), c.colour);
    EXPECT_EQ(U8(kColour27Flag), c.flag);
    EXPECT_EQ(CallsTo(addr::CurObj_StartFrame).at(0).a[0], kFrame);
    ExpectOnlyWrote(before, {kOwnObject, kRegisters, {kColour27Flag, 1}});
  }
}

TEST_F(StageBackgroundOverrideTest, TheControllerWaitsForThePhaseThenOverridesAndRestores) {
  // Waiting: only the animation steps.
  for (uint8_t phase : {0, 1, 3}) {
    PutU8(kWorkRam + 0x3C4, phase);
    const auto before = Snapshot();
    Call(addr::ObjType9A_WaitAndOverride);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
    // Not even the object may change while waiting. Phase 3, which the override itself sets, is
    // among the values that do nothing, so the override does not run again on its own result.
    ExpectOnlyWrote(before, {kRegisters});
  }
  // The six words get different values, 0x1111 to 0x6666, so a word saved to or restored from the
  // wrong place shows up.
  for (uint32_t i = 0; i < 6; ++i) PutU16(kWorkRam + kDisplayWords[i].offset, uint16_t(0x1111 * (i + 1)));
  PutU8(kWorkRam + 0xF80, 0x9C);
  const uint32_t colour = kRegion1 + 0xC02;
  PutU16(colour, 0x8001);
  uint16_t art_54 = 0, art_56 = 0xFFFF, art_318 = 0;
  // Records the display words as they stand during the fighter art call, which the final memory
  // cannot show. Words 0x54 and 0x56 must already hold their new values by then, while 0x318 still
  // holds the old 0x6666.
  Stub(addr::FighterArt_ApplyState, [&](vela::PPCContext&, uint8_t*) {
    art_54 = U16(kWorkRam + 0x54);
    art_56 = U16(kWorkRam + 0x56);
    art_318 = U16(kWorkRam + 0x318);
  });
  PutU8(kWorkRam + 0x3C4, 2);
  SetObj8(0x03, 2);
  auto before = Snapshot();
  Call(addr::ObjType9A_WaitAndOverride);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::FighterArt_ApplyState, addr::Grid_Fill200}));
  EXPECT_EQ(CallsTo(addr::FighterArt_ApplyState)[0].r3(), 0u);
  EXPECT_EQ(art_54, 0x6540);
  EXPECT_EQ(art_56, 0);
  EXPECT_EQ(art_318, 0x6666);  // the timer word is set after the fighter art
  EXPECT_EQ(Obj8(0x02), 2);
  EXPECT_EQ(Obj8(0x03), 0);
  // The byte from 0xF80 is kept in the object itself, not with the six words, so the object must
  // survive until the restore.
  EXPECT_EQ(Obj8(0x90), 0x9C);
  EXPECT_EQ(U8(kWorkRam + 0x3C4), 3);
  EXPECT_EQ(U8(kWorkRam + 0x5A1), 1);
  EXPECT_EQ(U8(kWorkRam + 0x1042), 1);
  EXPECT_EQ(U8(kWorkRam + 0xF80), 0);
  EXPECT_EQ(U16(colour), 0xFBDE);
  for (uint32_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(U16(kWorkRam + kDisplayWords[i].offset), kDisplayWords[i].value);
    EXPECT_EQ(U16(kDisplayWords[i].saved), uint16_t(0x1111 * (i + 1)));
  }
  // Neighbouring words share a range: four bytes from 0x38 cover 0x3A as well, and four from 0x54
  // cover 0x56.
  const std::pair<uint32_t, uint32_t> work_ram_words[] = {
      {kWorkRam + 0x38, 4},  {kWorkRam + 0x4E, 2},  {kWorkRam + 0x54, 4},  {kWorkRam + 0x318, 2},
      {kWorkRam + 0x3C4, 1}, {kWorkRam + 0x5A1, 1}, {kWorkRam + 0xF80, 1}, {kWorkRam + 0x1042, 1}};
  ExpectOnlyWrote(before, {kOwnObject,
                           kRegisters,
                           {kSaved, 0x18},
                           {colour, 2},
                           work_ram_words[0],
                           work_ram_words[1],
                           work_ram_words[2],
                           work_ram_words[3],
                           work_ram_words[4],
                           work_ram_words[5],
                           work_ram_words[6],
                           work_ram_words[7]});

  // The hold: 120 steps, then every changed word back as it was saved, whatever it holds by then.
  for (uint32_t i = 0; i < 6; ++i) PutU16(kWorkRam + kDisplayWords[i].offset, 0xABCD);
  // Step 4 with a count of 120 is the state in which the spark phase ends. The first 119 calls
  // keep the routine at 2, and the 120th restores.
  SetObj8(0x03, 4);
  SetObj8(0x1A, 120);
  for (int step = 1; step < 120; ++step) {
    Call(addr::ObjType9A_HoldAndRestore);
    ASSERT_EQ(Obj8(0x02), 2) << step;
  }
  Call(addr::ObjType9A_HoldAndRestore);
  EXPECT_EQ(Obj8(0x02), 4);
  EXPECT_EQ(Obj8(0x03), 0);
  EXPECT_EQ(U8(kWorkRam + 0x3C4), 4);
  EXPECT_EQ(U8(kWorkRam + 0x5A1), 0);
  EXPECT_EQ(U8(kWorkRam + 0x1042), 0);
  EXPECT_EQ(U8(kWorkRam + 0xF80), 0x9C);
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(U16(kWorkRam + kDisplayWords[i].offset), uint16_t(0x1111 * (i + 1)));
  EXPECT_EQ(U16(colour), 0xFBDE);  // the colour is not undone
}

// Two handlers take turns: one draws a delay, the other counts it down, throws a spark and returns
// to the first. The owner's byte 0x381 chooses the sound and its facing chooses the position long,
// as the three rows vary them separately.
TEST_F(StageBackgroundOverrideTest, TheSparkPhaseThrowsSixSparksWithTheirSounds) {
  const struct {
    uint8_t side, facing;
    uint16_t sound;
    uint32_t position;
  } cases[] = {{0, 0, 0x004B, 0x00041020}, {1, 0, 0x010B, 0x00041020}, {0, 1, 0x004B, 0x00031020}};
  for (uint32_t i = 0; i < 8; ++i) PutU8(kSparkDelays + i, uint8_t(1 + (i % 3)));
  for (uint32_t i = 0; i < 16; ++i) {
    PutU16(kSparkX + 2 * i, uint16_t(i - 8));
    PutU16(kSparkY + 2 * i, uint16_t(0x10 * i));
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.side) << int(c.facing));
    PutU8(kOwner + 0x381, c.side);
    PutU8(kOwner + 0x12, c.facing);
    PutU16(kOwner + 0x08, 0x0100);
    PutU16(kOwner + 0x0C, 0x0020);
    SetObj8(0x03, 0);
    SetObj8(0x1A, 0);
    int sparks = 0, steps = 0;
    // The limit of 100 steps keeps a phase that never reaches step 4 from hanging the test; the
    // spark count below then fails.
    while (Obj8(0x03) != 4 && steps < 100) {
      ++steps;
      FeedRandom({0x05, 0x06});  // a delay draw, or the two offsets of a spark
      // Clearing the slot before each step makes a first byte of 1 mean that a spark was made in
      // this very step.
      PutBytes(kSpark, std::vector<uint8_t>(0x50, 0));
      const auto before = Snapshot();
      Call(Obj8(0x03) == 0 ? addr::ObjType9A_ArmSparkDelay : addr::ObjType9A_SparkTick);
      if (U8(kSpark) == 1) {
        ++sparks;
        EXPECT_EQ(U8(kSpark + 0x20), 0x20);
        EXPECT_EQ(U8(kSpark + 0x21), 2);
        EXPECT_EQ(U8(kSpark + 0x46), 1);
        // The draw 5 masked with 0x1E gives 4, a byte offset to entry 2, whose value is 2 - 8 =
        // -6, so x is 0x0100 - 6 = 0x00FA. For y the draw 6 gives entry 3, 0x30, and so 0x0050.
        EXPECT_EQ(U16(kSpark + 0x08), uint16_t(0x0100 + 2 - 8));     // x entry (5 & 0x1E) / 2
        EXPECT_EQ(U16(kSpark + 0x0C), uint16_t(0x0020 + 0x10 * 3));  // y entry 6 / 2
        EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Obj_Alloc, addr::Arcade_RandomByte, addr::Arcade_RandomByte,
                                                   addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
                                                   addr::RestoreArcadeRegisters}));
        const auto sound = CallsTo(addr::SoundCmd_RequestFromRegisters)[0];
        EXPECT_EQ(sound.d[1] & 0xFFFF, c.sound);
        EXPECT_EQ(sound.d[2], c.position);
        EXPECT_EQ(sound.d[3] & 0xFFFF, 0x01E0u);
      }
      ExpectOnlyWrote(before, {kOwnObject, kRegisters, {kSpark, 0x50}});
    }
    EXPECT_EQ(sparks, 6);
    // The byte that counted the sparks is reloaded as the length of the hold.
    EXPECT_EQ(Obj8(0x1A), 120);
  }
}

TEST_F(StageBackgroundOverrideTest, ASparkWithoutAFreeObjectIsLostButCounted) {
  free_ = false;
  SetObj8(0x03, 2);
  SetObj8(0x1B, 1);
  // Byte 0x1A holds the sparks thrown so far and byte 0x1B the delay, which runs out on this call.
  // The failed allocation still raises the count to 3, so the phase ends after six attempts. No
  // random byte is drawn and no sound requested.
  SetObj8(0x1A, 2);
  const auto before = Snapshot();
  Call(addr::ObjType9A_SparkTick);
  EXPECT_EQ(Obj8(0x1A), 3);
  EXPECT_EQ(Obj8(0x03), 0);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Obj_Alloc}));
  ExpectOnlyWrote(before, {kOwnObject, kRegisters});
}

TEST_F(StageBackgroundOverrideTest, TheControllerEndsThroughItsOwnersList) {
  SetObj8(0x01, 1);
  const auto before = Snapshot();
  Call(addr::CurObj_FreeOwnedToList6D8);
  // The owner's references are cleared before the object goes back to its list, so no slot still
  // names it once it can be handed out again.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Obj_ClearRefsInSlots2C4, addr::Obj_FreeToList6D8}));
  EXPECT_EQ(CallsTo(addr::Obj_ClearRefsInSlots2C4)[0].a[0], kOwner);
  EXPECT_EQ(Obj8(0x01), 0);
  ExpectOnlyWrote(before, {kOwnObject, kRegisters});
}

TEST_F(StageBackgroundOverrideTest, TheMarkerShowsItsAnimationFor189Steps) {
  PutU16(kMarkerList + 0x50, 0xFF00);  // entry 40, a backward offset
  Call(addr::ObjType9A_MarkerStart);
  EXPECT_EQ(Obj8(0x02), 2);
  EXPECT_EQ(Obj8(0x1A), 190);
  EXPECT_EQ(Obj8(0x10), 6);
  // The entry is a signed offset from the start of the list: 0xFF00 is -0x100. Read as unsigned it
  // would point far past the list.
  EXPECT_EQ(CallsTo(addr::CurObj_StartFrame).at(0).a[0], kMarkerList - 0x100);
  int shown = 0;
  for (int step = 0; step < 190; ++step) {
    Call(addr::ObjType9A_MarkerHold);
    shown += int(CallsTo(addr::CurObj_CullAndDispatch).size());
  }
  // The 190th call brings the count to 0 and switches to routine 4 without showing the marker,
  // which leaves 189 shown.
  EXPECT_EQ(shown, 189);
  EXPECT_EQ(Obj8(0x02), 4);
}

}  // namespace
