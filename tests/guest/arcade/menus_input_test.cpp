// The menu input helpers and the texts of the front-end's pages.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/menus/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
namespace addr = guest::addr;

// Tests the input helpers for real, with the raw input, the slot mask and the sounds supplied by
// stubs. Page drawing is checked through the queue of texts that the draw stub records.
class MenuInputTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_menus);
    StubAll({addr::SoundCmd_Send65, addr::SoundCmd_Send66, addr::SoundCmd_Send68, addr::ArcadeFloatTable_Get});
    Stub(addr::NativeSvc_ReadScratch, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = input_; });
    Stub(addr::SlotTable_ScanForSide, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = slots_; });
    // Keeps the draw order as well as the arguments, because the page tests find a row by its
    // index in this queue.
    Stub(addr::ArcadeText_Draw, [this](vela::PPCContext& c, uint8_t*) {
      texts_.push_back({c.r7.u32, c.r6.u32, c.f1.f64, c.f2.f64});
    });
  }
  // Runs the stepper once. The value and count are sign-extended to fill 64-bit registers, and the
  // whole result register is returned, so wrong upper bits would fail the comparison too.
  int64_t Step(uint32_t input, int32_t v, int32_t n, uint32_t flags) {
    ctx().r3.u64 = input;
    ctx().r4.u64 = uint64_t(int64_t(v));
    ctx().r5.u64 = uint64_t(int64_t(n));
    ctx().r6.u64 = flags;
    Run(addr::Menu_StepLeftRight);
    return int64_t(ctx().r3.u64);
  }
  struct Queued {
    uint32_t text, attribute;
    double x, y;
  };
  uint64_t input_ = 0, slots_ = 0;
  std::vector<Queued> texts_;
};

TEST_F(MenuInputTest, LeftRightStepper) {
  // Input 1 steps up and 2 steps down. By default the ends wrap: with 5 values, 0 goes down to 4
  // and 4 goes up to 0. Flag 1 stops at the ends, silently; flag 2 moves without a sound; flag 4
  // swaps the sound for Send66. Both directions together, or an unrelated bit such as 8, change
  // nothing. A single value wraps onto itself yet still sounds.
  const struct {
    uint32_t input;
    int32_t v, n;
    uint32_t flags;
    int64_t result;
    uint32_t sound;
  } cases[] = {
      {2, 3, 5, 0, 2, addr::SoundCmd_Send68},  {1, 3, 5, 4, 4, addr::SoundCmd_Send66},
      {2, 0, 5, 0, 4, addr::SoundCmd_Send68},  {1, 4, 5, 0, 0, addr::SoundCmd_Send68},
      {2, 0, 5, 1, 0, 0},                      {1, 4, 5, 1, 4, 0},
      {3, 2, 5, 0, 2, 0},                      {2, 3, 5, 2, 2, 0},
      {2, 0, 1, 0, 0, addr::SoundCmd_Send68},  {1, 0, 1, 0, 0, addr::SoundCmd_Send68},
      {8, 2, 5, 0, 2, 0},
  };
  for (const auto& c : cases) {
    ClearCalls();
    EXPECT_EQ(Step(c.input, c.v, c.n, c.flags), c.result) << c.input << " " << c.v << " " << c.flags;
    EXPECT_EQ(Targets(), c.sound ? std::vector<uint32_t>{c.sound} : std::vector<uint32_t>{});
  }
}

TEST_F(MenuInputTest, WrappersReadTheSidesInput) {
  // Returns the flags it was given plus 100, which makes visible what each wrapper passes: 102
  // means flag 2, the silent one, and 100 means no flags.
  Stub(addr::Menu_MoveCursorByInput, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r6.u64 + 100; });
  input_ = 0x0002;
  ctx().r3.u64 = 3;
  ctx().r4.u64 = 5;
  // The bit above the low byte must be dropped, so the input service sees side 1 and not 0x101.
  ctx().r5.u64 = 0x101;
  Run(addr::Menu_StepValueQuiet);
  EXPECT_EQ(ctx().r3.u64, 2u);
  EXPECT_EQ(CallsTo(addr::NativeSvc_ReadScratch)[0].r3(), 1u);  // the side byte
  EXPECT_TRUE(CallsTo(addr::SoundCmd_Send68).empty());          // silent
  Run(addr::Menu_StepCursorQuiet);
  EXPECT_EQ(ctx().r3.u64, 102u);
  Run(addr::Menu_StepCursor);
  EXPECT_EQ(ctx().r3.u64, 100u);
}

TEST_F(MenuInputTest, CancelTests) {
  ctx().r3.u64 = 1;
  Run(addr::Menu_CancelPressed);
  EXPECT_EQ(ctx().r3.u64, 0u);
  // Bit 0x100 is cancel, and this word belongs to side 1; side 0's lies at 0x83CD6300. In
  // Menu_CancelPressed r3 asks for the sound, and the side variant takes the side in r4.
  PutU32(0x83CD639Cu, 0x100);
  ctx().r3.u64 = 1;
  Run(addr::Menu_CancelPressed);
  EXPECT_EQ(ctx().r3.u64, 1u);
  // Counts from the start of the test, so it also shows that the call with nothing pressed made no
  // sound.
  EXPECT_EQ(Count(addr::SoundCmd_Send65), 1u);
  ctx().r3.u64 = 0;
  ctx().r4.u64 = 0;
  Run(addr::Menu_SideCancelPressed);
  EXPECT_EQ(ctx().r3.u64, 0u);
  ctx().r3.u64 = 0;
  ctx().r4.u64 = 1;
  Run(addr::Menu_SideCancelPressed);
  EXPECT_EQ(ctx().r3.u64, 1u);
  EXPECT_EQ(Count(addr::SoundCmd_Send65), 1u);  // no sound without the flag
  // Either side's cancel counts: side 0's alone, and a pressed bit that is not cancel does not.
  PutU32(0x83CD639Cu, 0);
  PutU32(0x83CD6300u, 0x080);
  ctx().r3.u64 = 0;
  Run(addr::Menu_CancelPressed);
  EXPECT_EQ(ctx().r3.u64, 0u);
  PutU32(0x83CD6300u, 0x100);
  ctx().r3.u64 = 0;
  Run(addr::Menu_CancelPressed);
  EXPECT_EQ(ctx().r3.u64, 1u);
}

TEST_F(MenuInputTest, SlotUsable) {
  // A slot is usable when its own bit is set: slot 3 needs 0x8, and 0x4 is slot 2's. Slot 40 lies
  // past the 32 set bits; a shift that wrapped at 32 would test bit 8 and wrongly accept it.
  const struct {
    uint32_t slot;
    uint64_t mask;
    uint64_t usable;
  } cases[] = {{3, 0x8, 1}, {3, 0x4, 0}, {40, 0xFFFFFFFFu, 0}, {5, 0xFFFFFFFFFFFFFFFFull, 1}};
  for (const auto& c : cases) {
    slots_ = c.mask;
    ctx().r3.u64 = c.slot;
    Run(addr::MenuSlot_IsSlotUsable);
    EXPECT_EQ(ctx().r3.u64, c.usable) << c.slot;
  }
}

TEST_F(MenuInputTest, ExitUnlessBusy) {
  SetW(0x680, 1);
  SetW(0x08, 9);
  Run(addr::Menu_StartExitUnlessBusy);
  EXPECT_EQ(W(0x08), 9);
  SetW(0x680, 0);
  SetW(0x10, 4);
  Run(addr::Menu_StartExitUnlessBusy);
  EXPECT_EQ(W(0x08), 3);
  // Starts at step 1, unlike leaving from the main menu, which sets word 0x0C to 0.
  EXPECT_EQ(W(0x0C), 1);
  EXPECT_EQ(W(0x10), 0);
}

TEST_F(MenuInputTest, TwoSidePage) {
  // Side 0 stands on row 2 and side 1 on row 8, the exit row below its eight labels.
  PutU8(0x83C19BF8u, 2);
  PutU8(0x83C19BF9u, 8);
  PutU32(0x83CD638Cu, 2);  // side 1 shows its second label set
  for (uint32_t i = 0; i < 16; ++i) PutU32(0x83A2DA58u + 4 * i, 0x82100000u + i);
  for (uint32_t i = 0; i < 8; ++i) PutU32(0x83A2DA38u + 4 * i, 0x82200000u + i);
  // Side 0's six values are bytes 0 to 5 and side 1's start at byte 8. Each byte indexes the eight
  // value texts, so the first, 1, draws 0x82200001.
  PutBytes(0x83CD5158u, {1, 2, 3, 4, 5, 6, 0, 0, 7, 6, 5, 4, 3, 2});
  Run(addr::Menu_DrawTwoSidePage);
  // The order matters for the indices below: three texts first, then eight labels for each side,
  // two exit rows, two more texts and six values for each side.
  ASSERT_EQ(texts_.size(), 3u + 16 + 2 + 2 + 12);
  EXPECT_EQ(texts_[0].text, 0x820068ACu);
  EXPECT_EQ(texts_[0].attribute, 3u);
  EXPECT_EQ(texts_[3 + 2].attribute, 1u);  // side 0 row 2 highlighted
  // Side 1's first label is table entry 8, since its second set starts right after the eight
  // entries of the first.
  EXPECT_EQ(texts_[3 + 8].text, 0x82100008u);
  EXPECT_EQ(texts_[3 + 16 + 1].attribute, 1u);  // side 1's exit row
  EXPECT_EQ(texts_[3 + 16 + 1].x, 77.0 + 252);
  const auto& first_value = texts_[3 + 16 + 4];
  EXPECT_EQ(first_value.text, 0x82200001u);
  EXPECT_EQ(first_value.y, 172.0);
  EXPECT_EQ(texts_.back().text, 0x82200002u);  // side 1 row 5: the byte at 0x83CD5165
}

TEST_F(MenuInputTest, DisplayTaskPages) {
  constexpr uint32_t kRecord = 0x41400000u;
  for (uint32_t i = 0; i < 10; ++i) PutU32(0x83A2DB1Cu + 4 * i, 0x82300000u + i);
  // Page 7 draws no text, yet the handler still writes the halfword at 0x1E and ends with the
  // float table call for index 0.
  const struct {
    uint8_t page;
    size_t texts;
  } cases[] = {{0, 7}, {2, 1}, {3, 5}, {7, 0}};
  for (const auto& c : cases) {
    texts_.clear();
    ClearCalls();
    PutU8(kRecord + 0x60, c.page);
    ctx().r3.u64 = kRecord;
    Run(addr::Menu_DisplayTaskHandler);
    EXPECT_EQ(texts_.size(), c.texts) << int(c.page);
    EXPECT_EQ(U16(kRecord + 0x1E), 109);
    EXPECT_EQ(CallsTo(addr::ArcadeFloatTable_Get).back().r3(), 0u);
  }
  // Page 1 draws one text, ten rows and seven values; rows 4 and 5 add one more and set byte 0x02.
  // Row 2 comes last so that the byte, left at 1 by the earlier passes, must be cleared again.
  for (const auto& [cursor, shown, extra] : {std::tuple{4, 1, 1}, std::tuple{5, 1, 1}, std::tuple{2, 0, 0}}) {
    texts_.clear();
    PutU8(kRecord + 0x60, 1);
    SetW(0x12, uint16_t(cursor));
    ctx().r3.u64 = kRecord;
    Run(addr::Menu_DisplayTaskHandler);
    EXPECT_EQ(texts_.size(), 1u + 10 + 7 + extra);
    EXPECT_EQ(U8(kRecord + 0x02), shown);
    EXPECT_EQ(texts_[1 + cursor].attribute, 1u);
  }
}

}  // namespace
