// The text-layer texts and the typed texts: cells written and blanked with their rows and spaces, the pacing
// between typed characters, the erase path of each writer, the two typed-text ends and the task routines.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/arcade/screen_fixture.h"

namespace {

using pugil::testing::SpriteWindowTest;
namespace addr = guest::addr;

constexpr uint32_t kCurrentTask = 0x83A2DA2Cu, kToggle = 0x83C13318u, kLayerWord = 0x83E09D00u;

class TypedTextTest : public SpriteWindowTest {
 protected:
  static constexpr uint32_t kLayer = 0x40180000u, kTask = 0x40140000u;
  static constexpr uint32_t kTexts = 0x40230000u, kRecord = kTexts + 0x100;
  void SetUp() override {
    SpriteWindowTest::SetUp();
    StubAll({addr::Arcade_RequestTimer31A, addr::ArcadePosToCell, addr::Task_EndCurrentThunk});
    Stub(addr::Arcade_RunFramePump, [this](vela::PPCContext&, uint8_t* b) {
      waits_.push_back({guest::Arc(b).DW(0), guest::Arc(b).A(0)});
    });
    PutU32(kLayerWord, kLayer | 0x33);
    PutU32(kCurrentTask, kTask);
    for (uint32_t word : {0x83B3D8E0u, 0x83B3DA24u}) PutU32(word, kTexts);
    PutU32(kTask, 1);
  }
  // Text `number` at kRecord: entry offset 0x20, then `body`.
  void PutText(uint32_t number, const std::vector<uint8_t>& body) {
    PutU16(kTexts + 2 * number, 0x100);
    PutU16(kRecord, 0x20);
    PutBytes(kRecord + 2, body);
  }
  void Task(uint8_t number, uint8_t delay) {
    PutU8(kTask + 0x19, number);
    PutU8(kTask + 0x1B, delay);
  }
  uint32_t Cell(uint32_t column, uint32_t row) const { return U32(kLayer + 4 * column + 128 * row); }
  struct Wait {
    uint16_t frames;
    uint32_t after;  // A0 at the wait: the cell or entry after the last one written
    bool operator==(const Wait&) const = default;
  };
  std::vector<Wait> waits_;
};

TEST_F(TypedTextTest, WriteTextPutsCodesAndTheRowAttribute) {
  PutText(3, {2, 5, 0x07, 'A', ' ', 'B', 0x2F, 31, 0, 0x09, 'C', 'D', 0});
  const auto before = Snapshot();
  arc().SetDL(0, 3);
  Run(addr::TextLayer_WriteText);
  EXPECT_EQ(Cell(2, 5), 0x00410007u);
  EXPECT_EQ(Cell(3, 5), 0x00200007u);  // a space takes a cell with the row's attribute
  EXPECT_EQ(Cell(4, 5), 0x00420007u);
  EXPECT_EQ(Cell(31, 0), 0x00430009u);
  EXPECT_EQ(Cell(0, 1), 0x00440009u);  // column 31 is the last cell before the next row
  EXPECT_TRUE(Calls().empty());        // no refresh request, no waits
  const auto changes = before.ChangesOutside({{kLayer + 4 * 31, 8}, {kLayer + 4 * 2 + 128 * 5, 12}, Registers()});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

TEST_F(TypedTextTest, EraseTextBlanksEveryCellItWouldWrite) {
  PutText(3, {2, 5, 0x07, 'A', ' ', 'B', 0x2F, 0, 6, 0x09, 'C', 0});
  for (uint32_t i = 0; i < 8; ++i) PutU32(kLayer + 4 * 2 + 128 * 5 + 4 * i, 0x11111111u);
  PutU32(kLayer + 128 * 6, 0x22222222u);
  arc().SetDL(0, 6);  // the doubled number, as the writer leaves it
  Run(addr::TextLayer_EraseText);
  for (uint32_t c : {2u, 3u, 4u}) EXPECT_EQ(Cell(c, 5), 0x00200000u) << c;
  EXPECT_EQ(Cell(5, 5), 0x11111111u);
  EXPECT_EQ(Cell(0, 6), 0x00200000u);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(TypedTextTest, AnEmptyTextChangesNothing) {
  PutText(1, {2, 5, 0x07, 0});
  for (uint32_t routine : {addr::TextLayer_EraseText, addr::TextLayer_WriteText}) {
    const auto before = Snapshot();
    arc().SetDL(0, routine == addr::TextLayer_EraseText ? 2 : 1);
    Run(routine);
    const auto changes = before.ChangesOutside({Registers()});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
}

TEST_F(TypedTextTest, WritersHandBitSevenToTheirErasers) {
  struct Case {
    uint32_t writer, eraser;
    bool from_task;
  };
  for (const Case& c : {Case{addr::TextLayer_WriteText, addr::TextLayer_EraseText, false},
                        Case{addr::TextLayer_TypeText, addr::TextLayer_EraseTextTyped, true},
                        Case{addr::SpriteText_TypeBytes, addr::SpriteText_EraseBytesTyped, true},
                        Case{addr::SpriteText_TypeWords, addr::SpriteText_EraseWordsTyped, true}}) {
    SCOPED_TRACE(c.writer);
    ClearCalls();
    Stub(c.eraser);
    Task(0x83, 6);
    arc().SetDL(0, c.from_task ? 0xFFFF0001u : 0x83);
    const auto before = Snapshot();
    Run(c.writer);
    ASSERT_EQ(CallsTo(c.eraser).size(), 1u);
    EXPECT_EQ(uint16_t(CallsTo(c.eraser)[0].d[0]), 0x0006);
    EXPECT_EQ(Calls().size(), 1u);  // nothing written, nothing ended
    const auto changes = before.ChangesOutside({Registers(), Stack()});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
}

TEST_F(TypedTextTest, TypedCharactersWaitByTheDelayAndTheFastFlag) {
  struct Case {
    uint8_t delay, fast;
    std::vector<Wait> waits;  // `after` counts cells written
  };
  const Case cases[] = {
      {0, 0, {}},
      {6, 0, {{6, 1}, {6, 2}, {6, 3}, {6, 4}}},
      {6, 1, {{1, 1}, {1, 2}, {1, 3}, {1, 4}}},
      {2, 1, {{1, 2}, {1, 4}}},  // every second character of a row
      {0x80, 1, {{0xE0, 1}, {0xE0, 2}, {0xE0, 3}, {0xE0, 4}}},
      {3, 1, {{1, 2}, {1, 4}}},
      {4, 1, {{1, 1}, {1, 2}, {1, 3}, {1, 4}}},
  };
  PutText(2, {0, 0, 0x01, 'A', 'B', 'C', 'D', 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.delay) * 10 + c.fast);
    ClearCalls();
    waits_.clear();
    Task(2, c.delay);
    SetB(0x39F, c.fast);
    PutU8(kToggle, 1);  // reset at the row start
    Run(addr::TextLayer_TypeText);
    std::vector<Wait> got;
    for (const Wait& w : waits_) got.push_back({w.frames, (w.after - kLayer) / 4});
    EXPECT_EQ(got, c.waits);
    EXPECT_EQ(Cell(3, 0), 0x00440001u);
    EXPECT_EQ(Count(addr::Arcade_RequestTimer31A), 0u);  // the text layer asks for no refresh
    EXPECT_EQ(Count(addr::Task_EndCurrentThunk), 1u);
  }
}

TEST_F(TypedTextTest, FastTypingRestartsTheAlternateWaitAtEveryRow) {
  PutText(2, {0, 0, 0x01, 'A', 'B', 'C', 0x2F, 0, 1, 0x01, 'D', 'E', 0});
  Task(2, 1);
  SetB(0x39F, 1);
  Run(addr::TextLayer_TypeText);
  std::vector<uint32_t> after;
  for (const Wait& w : waits_) after.push_back(w.after - kLayer);
  EXPECT_EQ(after, (std::vector<uint32_t>{8, 128 + 8}));  // after B, and after E (the first of a row never waits)
}

TEST_F(TypedTextTest, PacedLayerEraserRefreshesBeforeEachWaitAndEndsTheText) {
  PutText(2, {0, 0, 0x01, 'A', ' ', 0});
  Task(2, 5);
  arc().SetDL(0, 4);
  Run(addr::TextLayer_EraseTextTyped);
  EXPECT_EQ(Cell(0, 0), 0x00200000u);
  EXPECT_EQ(Cell(1, 0), 0x00200000u);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Arcade_RequestTimer31A, addr::Arcade_RunFramePump,
                                              addr::Arcade_RequestTimer31A, addr::Arcade_RunFramePump,
                                              addr::Task_EndCurrentThunk}));
}

TEST_F(TypedTextTest, EndsClearTheDoneByteAndEndTheTaskUnlessKeptAlive) {
  for (uint32_t end : {addr::TypedText_FinishLayer, addr::TypedText_FinishSprites})
    for (uint8_t clears : {0, 1})
      for (uint8_t keep : {0, 1}) {
        SCOPED_TRACE(end + clears * 2 + keep);
        ClearCalls();
        SetB(0x39E, 0x44);
        PutU8(kTask + 0x1A, clears);
        PutU8(kTask + 0x1C, keep);
        const auto before = Snapshot();
        Run(end);
        EXPECT_EQ(B(0x39E), clears ? 0 : 0x44);
        EXPECT_EQ(Count(addr::Task_EndCurrentThunk), keep ? 0u : 1u);
        EXPECT_EQ(Count(addr::Arcade_RequestTimer31A), end == addr::TypedText_FinishSprites ? 1u : 0u);
        const auto changes = before.ChangesOutside({{kRam + 0x39E, 1}, Registers()});
        EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
      }
}

TEST_F(TypedTextTest, TypedByteSpritesLeaveOutTheFlagsAndPaceSpacesToo) {
  SetW(0x318, 0x2000);
  PutU16(0x83C1331Cu, 0xE000);  // the source word is neither applied nor cleared
  PutText(4, {3, 100, 5, 'A', ' ', 'B', 0});
  Task(4, 6);
  Run(addr::SpriteText_TypeBytes);
  EXPECT_EQ(U32(kWindow + 0x20), 0x205800C8u);  // x = 8 x 3 + 0x40 with the RAM flags; y = 2 x 100, no 0x6000
  EXPECT_EQ(U32(kWindow + 0x24), 0x00410005u);
  EXPECT_EQ(U32(kWindow + 0x28), 0x206800C8u);  // the space steps x without an entry
  EXPECT_EQ(U32(kMirror + 0x28), 0x206800C8u);
  EXPECT_EQ(U16(0x83C1331Cu), 0xE000);
  EXPECT_EQ(Count(addr::Arcade_RunFramePump), 3u);  // after A, the space and B
  EXPECT_EQ(Count(addr::Arcade_RequestTimer31A), 4u);  // before each wait, then at the end
  const auto marks = CallsTo(addr::ArcadePosToCell);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].r3(), kWindow + 0x20);
  EXPECT_EQ(marks[0].r4(), 2u);
  EXPECT_EQ(Count(addr::Task_EndCurrentThunk), 1u);
}

TEST_F(TypedTextTest, TypedWordSpritesIgnoreTheSuppressByte) {
  PutU8(0x83C19C29u, 1);
  PutText(5, {0x00, 0x10, 0x00, 0x00, 0x00, 0x07, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00});
  Task(5, 1);
  Run(addr::SpriteText_TypeWords);
  EXPECT_EQ(U32(kWindow + 0x20), 0x00506100u);
  EXPECT_EQ(U32(kWindow + 0x2C), 0x00020007u);
  EXPECT_EQ(Count(addr::Arcade_RunFramePump), 2u);
  EXPECT_EQ(Count(addr::ArcadePosToCell), 4u);  // both copies, with the words left in the row
  EXPECT_EQ(CallsTo(addr::ArcadePosToCell)[1].r3(), kMirror + 0x20);
  EXPECT_EQ(CallsTo(addr::ArcadePosToCell)[1].r4(), 2u);
}

TEST_F(TypedTextTest, TaskRoutinesClearTheKeepAliveByteAndRunTheirWriter) {
  struct Case {
    uint32_t task, writer;
  };
  for (const Case& c : {Case{addr::Task_TypeTextLayerText, addr::TextLayer_TypeText},
                        Case{addr::Task_TypeSpriteBytes, addr::SpriteText_TypeBytes},
                        Case{addr::Task_TypeSpriteWords, addr::SpriteText_TypeWords}}) {
    ClearCalls();
    Stub(c.writer);
    PutU8(kTask + 0x1C, 1);
    arc().SetA(6, 0);
    Run(c.task);
    EXPECT_EQ(U8(kTask + 0x1C), 0);
    EXPECT_EQ(arc().A(6), kTask);
    EXPECT_EQ(Targets(), std::vector<uint32_t>{c.writer});
  }
}

}  // namespace
