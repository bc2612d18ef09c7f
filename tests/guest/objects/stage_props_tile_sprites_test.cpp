// The tile-loading sprite family on a synthetic work RAM: the set-up of each of its types (the three tile
// sprites and video-list props A, B and C) by variant, reached through its root, and the step-and-display
// routine.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "tests/guest/objects/stage_props_fixture.h"

namespace {

namespace addr = guest::addr;
using stage_props_test::kObject;

// Drives one test from a table of types, since their set-ups differ only in the addresses they use
// and in whether the attribute byte is stored before or after the cells are written. Each pass
// enters by the type's root: byte 0x02 at 0 leads to the set-up, which leaves 2, and the next run
// goes to kLaterState. The stubs note registers and object bytes at the moment of the call, which
// is how the order of the set-up's work becomes visible.
constexpr uint32_t kAnimationLists = 0x40050000u;  // synthetic offset lists, 0x100 bytes apart
constexpr uint32_t kLaterState = 0x82F40000u;

struct TileType {
  const char* name;
  // The cells address itself goes to the writer in A0, whereas animation_pointer is the address of
  // a long that holds the list's address.
  uint32_t root, init, routine_table, cells, attributes, animation_pointer;
  bool attribute_before_cells;
};
constexpr TileType kTypes[] = {
    {"tile sprite 1", addr::CurObj_DispatchByte2_458C, addr::TileSprite1_Init, 0x83A3458Cu, 0x83A3457Cu,
     0x83A34574u, 0x83B54AE0u, false},
    {"tile sprite 2", addr::CurObj_DispatchByte2_45CC, addr::TileSprite2_Init, 0x83A345CCu, 0x83A345A4u,
     0x83A3459Cu, 0x83B54D50u, false},
    {"tile sprite 3", addr::CurObj_DispatchByte2_45F8, addr::TileSprite3_Init, 0x83A345F8u, 0x83A345E4u,
     0x83A345DCu, 0x83B54F40u, false},
    {"video-list prop A", addr::CurObj_DispatchByte2_3B6C, addr::VideoListPropA_Setup, 0x83A33B6Cu, 0x83A33B50u,
     0x83A33B64u, 0x83B4DB44u, true},
    {"video-list prop B", addr::CurObj_DispatchByte2_3CA8, addr::VideoListPropB_Setup, 0x83A33CA8u, 0x83A33C84u,
     0x83A33CA0u, 0x83B4E8B0u, true},
    {"video-list prop C", addr::CurObj_DispatchByte2_3DEC, addr::VideoListPropC_Setup, 0x83A33DECu, 0x83A33DBCu,
     0x83A33DB4u, 0x83B4F5ACu, false},
};
constexpr uint32_t kTypeCount = sizeof(kTypes) / sizeof(kTypes[0]);

struct Started {
  uint32_t list;
  uint8_t entry;
};

class StagePropsTileSpritesTest : public stage_props_test::StagePropsTest {
 protected:
  void SetUp() override {
    StagePropsTest::SetUp();
    for (uint32_t t = 0; t < kTypeCount; ++t) {
      const auto& type = kTypes[t];
      LayJumpTable(type.routine_table, {type.init, kLaterState});
      // Each type gets its own run of eight values, 0x10 to 0x17 for the first and 0x20 to 0x27
      // for the second, so a byte read from another type's table cannot match.
      for (uint32_t v = 0; v < 8; ++v) PutU8(type.attributes + v, uint8_t(0x10 * (t + 1) + v));
      PutU32(type.animation_pointer, kAnimationLists + 0x100 * t);
    }
    Stub(addr::VideoRam_WriteFromList, [this](vela::PPCContext&, uint8_t*) {
      cell_lists_.push_back(arc().A(0));
      // Captures the attribute byte as it stands when the cells are written, which the end state
      // of the object could not tell.
      attribute_at_cells_ = U8(stage_props_test::kObject + 0x10);
      arc().SetDL(0, 0x12345678);  // the writer leaves D0 changed
      // With both registers spoilt, the set-up must load variant and list again before starting
      // the animation, or the start would record entry 0x78 and list 0x40060000.
      arc().SetA(0, 0x40060000u);
    });
    Stub(addr::CurObj_StartAnimationFromList, [this](vela::PPCContext&, uint8_t*) {
      started_.push_back({arc().A(0), arc().DB(0)});
    });
    Stub(kLaterState);
  }
  std::vector<uint32_t> cell_lists_;
  uint8_t attribute_at_cells_ = 0;
  std::vector<Started> started_;
};

TEST_F(StagePropsTileSpritesTest, EachTypeLoadsItsCellsForVariantZeroOnlyAndStartsTheVariantsAnimation) {
  const struct {
    uint8_t variant;
    bool loads_cells;
  } variants[] = {{0, true}, {1, false}, {7, false}};
  for (uint32_t t = 0; t < kTypeCount; ++t) {
    for (const auto& v : variants) {
      SCOPED_TRACE(testing::Message() << kTypes[t].name << " variant " << int(v.variant));
      // Puts byte 0x02 back to 0 so that the root reaches the set-up again, and clears byte 0x10,
      // whose 0 is what the types that write cells first are checked against.
      PutBytes(kObject, std::vector<uint8_t>(192, 0));
      PutU8(kObject + 0x21, v.variant);
      // The records grow across runs, so they are emptied before each set-up.
      cell_lists_.clear();
      started_.clear();
      const auto before = Snapshot();
      RunRoot(kTypes[t].root);
      EXPECT_EQ(U8(kObject + 0x02), 2);
      EXPECT_EQ(U8(kObject + 0x25), 0xFF);
      EXPECT_EQ(U8(kObject + 0x10), 0x10 * (t + 1) + v.variant);
      EXPECT_EQ(cell_lists_, v.loads_cells ? std::vector<uint32_t>{kTypes[t].cells} : std::vector<uint32_t>{});
      // Video-list prop A must already hold 0x40 when its cells are written, while tile sprite 1
      // must still hold the cleared 0.
      if (v.loads_cells) EXPECT_EQ(attribute_at_cells_, kTypes[t].attribute_before_cells ? 0x10 * (t + 1) : 0);
      ASSERT_EQ(started_.size(), 1u);
      EXPECT_EQ(started_[0].list, kAnimationLists + 0x100 * t);
      EXPECT_EQ(started_[0].entry, v.variant);
      ExpectOnlyObjectWrote(before);
      // The next step reaches the type's later state; the set-up is not run again.
      RunRoot(kTypes[t].root);
      EXPECT_EQ(CallsTo(kLaterState).size(), 1u);
      EXPECT_TRUE(CallsTo(addr::CurObj_StartAnimationFromList).empty());
    }
  }
}

TEST_F(StagePropsTileSpritesTest, AVariantPastTheAttributeTableReadsTheNextDatum) {
  // Eight bytes past this type's attributes is 0x83A3457C, the start of its own cells, so variant
  // 8 takes the first byte there as its attribute.
  PutU8(kTypes[0].attributes + 8, 0xEE);  // the next datum of the game's data
  PutU8(kObject + 0x21, 8);
  // A start value other than the expected one shows that the byte really was replaced.
  PutU8(kObject + 0x10, 0x03);
  Call(addr::TileSprite1_Init);
  EXPECT_EQ(U8(kObject + 0x10), 0xEE);
  EXPECT_EQ(started_.size(), 1u);
}

TEST_F(StagePropsTileSpritesTest, StepAndDisplayStepsTheAnimationThenDisplays) {
  Stub(addr::CurObj_StepAnimation);
  Stub(addr::CurObj_DispatchByte22);
  Call(addr::CurObj_StepAndDisplay);
  // Comparing the whole list fixes the order too: the frame is stepped first, then displayed.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::CurObj_DispatchByte22}));
}

}  // namespace
