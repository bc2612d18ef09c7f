// Object visibility on a synthetic work RAM: the layer and draw position, the leave window, the wide cull
// before an object runs and the selector dispatchers.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/core/routines.h"
#include "guest/arcade/core/work_ram.h"
#include "tests/guest/arcade/arcade_core_fixture.h"

namespace {

using pugil::testing::DescribeChanges;
namespace wr = guest::arcade::work_ram;
namespace addr = guest::addr;

constexpr uint32_t kRam = pugil::testing::kArcadeWorkRam;
constexpr uint32_t kObject = kRam + 0x2500;
// The table holds three longs, one per layer, and bit 0 of the word after them records that they
// have been filled in.
constexpr uint32_t kLayerTable = 0x83C19F80u, kLayerTableReady = 0x83C19F8Cu;
constexpr uint32_t kAnchors = 0x40100000u;  // a synthetic screen-anchor table of 1024 words
constexpr uint32_t kTable22 = 0x83A354F4u, kTable10A = 0x83A354C0u, kTable10B = 0x83A354C8u;
constexpr uint32_t kTable10C = 0x83A354D4u, kTable2 = 0x83A34FBCu;

// Routines the synthetic dispatch tables name: neighbours of the area that the tests stub.
constexpr uint32_t kFirst = addr::SoundCmd_StartSound, kSecond = addr::SoundCmd_StopMusic;

class VisibilityTest : public pugil::testing::ArcadeCoreTest {
 protected:
  void SetUp() override {
    ArcadeCoreTest::SetUp();
    for (uint32_t a : {addr::DebugOutputSink, kFirst, kSecond}) Stub(a);
    // The routines find the current object through A6, so it has to point at the synthetic object
    // before each of them runs.
    arc().SetA(6, kObject);
    PutU32(kRam + wr::global::kAnchorTable, kAnchors);
  }
  void Place(uint16_t x, uint16_t y) {
    PutU16(kObject + wr::object::kX, x);
    PutU16(kObject + wr::object::kY, y);
  }
};

TEST_F(VisibilityTest, LayerPositionFillsTheLayerTableOnceAndChoosesTheLayer) {
  // Bit 0 is clear although the word is not zero, so the fill must test that bit alone and keep
  // bit 31 when it sets it.
  PutU32(kLayerTableReady, 0x80000000u);
  Place(0x1234, 0x0567);
  PutU8(kObject + wr::object::kScrollLayer, 2);
  arc().SetDL(0, 0xFFFFFFFFu);
  arc().SetDL(1, 0xD1D1FFFFu);
  const auto before = Snapshot();
  CallGuest(addr::CurObj_LayerPosition);
  EXPECT_EQ(U32(kLayerTableReady), 0x80000001u);
  EXPECT_EQ(U32(kLayerTable + 0), kRam + 0xF80);
  EXPECT_EQ(U32(kLayerTable + 4), kRam + 0xF00);
  EXPECT_EQ(U32(kLayerTable + 8), kRam + 0x1000);
  // The selector is doubled into a byte offset: 2 reads the long at +4, the second layer, and 4
  // reads the one at +8.
  EXPECT_EQ(arc().A(0), kRam + 0xF00);
  EXPECT_EQ(arc().DL(0), 0x1234u);
  // D0 is replaced as a whole, its upper half cleared, while D1 receives only its low word and
  // keeps 0xD1D1 above it.
  EXPECT_EQ(arc().DL(1), 0xD1D10567u);
  EXPECT_EQ(U16(kObject + wr::object::kDrawX), 0x1234u);
  EXPECT_EQ(DescribeChanges(before.ChangesOutside({{kLayerTable, 16},
                                                   {kObject + wr::object::kDrawX, 2},
                                                   {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}})),
            "");
  // Once filled, the table is read as it stands.
  PutU32(kLayerTable + 8, 0x40200000u);
  PutU8(kObject + wr::object::kScrollLayer, 4);
  CallGuest(addr::CurObj_LayerPosition);
  EXPECT_EQ(arc().A(0), 0x40200000u);
}

TEST_F(VisibilityTest, CameraLayerObjectsMayBeAnchoredToTheScreen) {
  // On the camera layer the draw position is x - (entry - 192). With x = 100, an entry of 200
  // gives 92 and one of 150 gives 142. Anchor 0 means none and leaves x as it is.
  const struct {
    const char* name;
    uint8_t layer;
    uint16_t anchor;
    uint16_t entry;  // the anchor table's entry 1023 - anchor
    uint16_t draw_x;
  } cases[] = {
      {"no anchor", 0, 0, 0, 100},
      {"anchor 1", 0, 1, 200, uint16_t(100 - (200 - 192))},
      {"anchor 1023, the table's first entry", 0, 1023, 150, uint16_t(100 + 42)},
      {"an anchor past the table reads the word before it", 0, 1024, 250, uint16_t(100 - (250 - 192))},
      {"anchors count on the camera layer only", 2, 5, 300, 100},
      // Another non-zero selector takes the long its number names among the layer words, as the game does.
      {"a selector that names no layer reads the layer words at its place", 3, 0, 0, 100},
      {"the screen-fixed selector 0xFF reads past the layer words", 0xFF, 0, 0, 100},
  };
  constexpr uint32_t kLayerWords = 0x83C19F80u;
  // Selector 0xFF doubles to 0x1FE, far beyond the three longs, so a known value is planted there.
  // The selector is not range-checked, and the address read must come back in A0.
  PutU32(kLayerWords + 0x1FE, 0x40123456u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Place(100, 50);
    PutU8(kObject + wr::object::kScrollLayer, c.layer);
    PutU16(kObject + wr::object::kAnchor, c.anchor);
    // Entries are counted back from the table's end at 2048 bytes: anchor 1 is at byte 2044,
    // anchor 1023 at byte 0, and anchor 1024 two bytes before the table.
    if (c.anchor > 0) PutU16(kAnchors + 2048u - 2u * (c.anchor + 1u), c.entry);
    CallGuest(addr::CurObj_LayerPosition);
    EXPECT_EQ(arc().DL(0), c.draw_x);
    EXPECT_EQ(U16(kObject + wr::object::kDrawX), c.draw_x);
    // Selector 3 reads at offset 6, which joins the low half of the second long to the high half
    // of the third. The expected value is read from the table after the call because the first
    // case is what fills it.
    EXPECT_EQ(arc().A(0), c.layer == 0 ? kRam + 0xF80 : U32(kLayerWords + 2u * c.layer));
  }
  EXPECT_EQ(arc().A(0), 0x40123456u);
}

TEST_F(VisibilityTest, LeaveWindowEdgesKeepTheObject) {
  PutU16(kRam + wr::kCameraX, 1000);
  PutU16(kRam + wr::kCameraY, 2000);
  // Both edges belong to the window: -96 to 480 across and -96 to 352 down from the camera. With
  // the camera at x = 1000, an object at 904 or 1480 stays, and one at 903 or 1481 leaves. The
  // extreme distances check that 16-bit wrap-around does not bring a far object back inside.
  const struct {
    int16_t dx, dy;
    bool leaves;
  } cases[] = {
      {-96, 0, false}, {480, 0, false}, {-97, 0, true}, {481, 0, true},  {0, -96, false},
      {0, 352, false}, {0, -97, true},  {0, 353, true}, {32767, 0, true}, {-32768, 0, true},
  };
  for (const auto& c : cases) {
    Place(uint16_t(1000 + c.dx), uint16_t(2000 + c.dy));
    PutU8(kObject + wr::object::kRoutine, 2);
    const auto before = Snapshot();
    CallGuest(addr::CurObj_LeaveIfOffScreen);
    // Leaving only moves the routine byte from 2 to 6; the comparison after it requires that no
    // other object or work RAM byte changes.
    EXPECT_EQ(U8(kObject + wr::object::kRoutine), c.leaves ? 6 : 2) << c.dx << "," << c.dy;
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({{kObject + wr::object::kRoutine, 1},
                                                     {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}})),
              "");
  }
}

TEST_F(VisibilityTest, WideCullRunsActiveObjectsInsideTheWindowOnly) {
  // Marking the table as filled makes the cull use the layer put here, whose position is read at
  // +0x08 and +0x0C of the layer record.
  PutU32(kLayerTableReady, 1);
  PutU32(kLayerTable, kRam + 0xF80);
  PutU16(kRam + 0xF88, 500);
  PutU16(kRam + 0xF8C, 300);
  PutWords(kTable22, {kFirst, kSecond});
  // The window is wider than the one for leaving: 576 to the right and 448 down are still inside,
  // 577 and 449 are not. An inactive object is skipped before the window is tested, so its visible
  // byte keeps the earlier 7 instead of becoming 0 or 1.
  const struct {
    const char* name;
    uint8_t active;
    int16_t dx, dy;
    uint8_t visible;  // +0x01 after the step
    bool runs;
  } cases[] = {
      {"inactive", 0, 0, 0, 7, false},    {"inside", 1, 0, 0, 1, true},       {"left edge", 1, -64, 0, 1, true},
      {"right edge", 1, 576, 0, 1, true}, {"past the right", 1, 577, 0, 0, false},
      {"past the left", 1, -65, 0, 0, false}, {"bottom edge", 1, 0, 448, 1, true},
      {"past the bottom", 1, 0, 449, 0, false}, {"past the top", 1, 0, -65, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutU8(kObject + wr::object::kActive, c.active);
    PutU8(kObject + wr::object::kVisible, 7);
    PutU8(kObject + wr::object::kScrollLayer, 0);
    // Routine selectors count in steps of two, so 2 picks the second table entry, kSecond.
    PutU8(kObject + wr::object::kRoutine22, 2);
    Place(uint16_t(500 + c.dx), uint16_t(300 + c.dy));
    CallGuest(addr::CurObj_CullWideAndDispatch);
    EXPECT_EQ(U8(kObject + wr::object::kVisible), c.visible);
    EXPECT_EQ(CallsTo(kSecond).size(), c.runs ? 1u : 0u);
    // An object that is not run ends in exactly one call to the debug output, whether it was
    // inactive or outside the window.
    EXPECT_EQ(CallsTo(addr::DebugOutputSink).size(), c.runs ? 0u : 1u);
  }
}

TEST_F(VisibilityTest, SelectorDispatchersAndTheirGates) {
  // Neighbouring tables list the two routines in opposite orders, so that selector 2 reaches a
  // different target if a dispatcher reads the wrong one.
  PutWords(kTable10A, {kFirst, kSecond});
  PutWords(kTable10B, {kSecond, kFirst});
  PutWords(kTable10C, {kFirst, kSecond});
  PutWords(kTable2, {kSecond, kFirst});
  const struct {
    const char* name;
    uint32_t routine;
    uint32_t gate;  // the work RAM byte that holds the dispatch back, 0 for none
    uint32_t selector;  // the object byte read
    uint32_t target;    // what selector 2 runs
  } cases[] = {
      {"+0x10, first table", addr::CurObj_DispatchByte10A, wr::global::kDispatch10Off, wr::object::kSelector10, kSecond},
      {"+0x10, second table", addr::CurObj_DispatchByte10B, wr::global::kDispatch10Off, wr::object::kSelector10, kFirst},
      {"+0x10, ungated table", addr::CurObj_DispatchByte10C, 0, wr::object::kSelector10, kSecond},
      {"+0x02 if allowed", addr::CurObj_DispatchByte2IfAllowed, wr::global::kFightFrameTest3A5, wr::object::kRoutine,
       kFirst},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kObject + c.selector, 2);
    // Both gate bytes are set or cleared together. A gated dispatcher must stop on the second
    // pass, while the ungated one must run on both.
    for (uint8_t held : {0, 1}) {
      ClearCalls();
      PutU8(kRam + wr::global::kDispatch10Off, held);
      PutU8(kRam + wr::global::kFightFrameTest3A5, held);
      arc().SetDL(0, 0xABCD0000u);
      CallGuest(c.routine);
      const bool runs = held == 0 || c.gate == 0;
      // A fatal check, because the lines below index the first recorded call.
      ASSERT_EQ(Calls().size(), runs ? 1u : 0u) << int(held);
      if (runs) {
        EXPECT_EQ(Calls()[0].target, c.target);
        EXPECT_EQ(Calls()[0].d[0], 0xABCD0002u);  // D0.b = the selector, the rest kept
      } else {
        // A held dispatch returns before it loads the selector, so D0 is untouched.
        EXPECT_EQ(arc().DL(0), 0xABCD0000u);
      }
    }
  }
}

}  // namespace
