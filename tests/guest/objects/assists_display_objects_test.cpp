// Display objects A and B on synthetic layer tables, block lists and animation lists: the layer by variant,
// the palette lines of variant 0 and the animation entry.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/assists_fixture.h"

namespace {

namespace addr = guest::addr;
using assists_test::kObject;

// Runs one test body over both init routines, which differ only in the addresses and table size
// held in kMembers. SetUp replaces the two engine calls with stubs that keep their register
// arguments, and the test compares those with the variant in byte 0x21, which picks the layer byte
// and the animation entry and, when 0, adds the block list load.
struct Member {
  // The room is the number of layer bytes before the next datum. For the second member, 0x83A335F8
  // + 4 is already its block list, so filling two bytes past the room overwrites the start of that
  // list; the stub records only the list's address, so its contents do not matter.
  uint32_t routine, layer_table, room, block_list, animation_slot;
};
const Member kMembers[] = {
    {addr::ScreenObjectA_Init, 0x83A335C0u, 8, 0x83A3359Cu, 0x83B48A74u},
    {addr::ScreenObjectB_Init, 0x83A335F8u, 4, 0x83A335FCu, 0x83B49208u},
};
constexpr uint32_t kAnimationList = 0x40130000u;

class AssistsDisplayObjectsTest : public assists_test::AssistsTest {
 protected:
  void SetUp() override {
    AssistsTest::SetUp();
    Stub(addr::VideoRam_WriteFromList, [this](vela::PPCContext&, uint8_t*) { lists_.push_back(arc().A(0)); });
    Stub(addr::CurObj_StartAnimationFromList, [this](vela::PPCContext&, uint8_t*) {
      entries_.push_back(arc().DB(0));
      animation_lists_.push_back(arc().A(0));
    });
  }
  std::vector<uint32_t> lists_, animation_lists_;
  std::vector<uint8_t> entries_;
};

TEST_F(AssistsDisplayObjectsTest, EachMemberTakesItsLayerByVariantAndLoadsItsPaletteLinesForVariantZero) {
  for (const auto& m : kMembers) {
    for (uint32_t i = 0; i < m.room + 2; ++i) PutU8(m.layer_table + i, uint8_t(2 * i + 2));  // and past it
    // The slot holds a pointer, so A0 must arrive as the list's address and not the slot's.
    PutU32(m.animation_slot, kAnimationList);
    for (uint8_t variant = 0; variant < m.room + 2; ++variant) {
      SCOPED_TRACE(testing::Message() << "table 0x" << std::hex << m.layer_table << " variant " << int(variant));
      PutU8(kObject + 0x02, 0);
      PutU8(kObject + 0x21, variant);
      PutU8(kObject + 0x25, 0);
      // The layer bytes run from 2 to at most 20, so 0xEE would show a missing store.
      PutU8(kObject + 0x10, 0xEE);
      lists_.clear();
      entries_.clear();
      animation_lists_.clear();
      const auto before = Snapshot();
      Call(m.routine);
      std::vector<uint32_t> called;
      if (variant == 0) called.push_back(addr::VideoRam_WriteFromList);
      called.push_back(addr::CurObj_StartAnimationFromList);
      EXPECT_EQ(Called(), called);
      EXPECT_EQ(lists_, variant == 0 ? std::vector<uint32_t>{m.block_list} : std::vector<uint32_t>{});
      EXPECT_EQ(entries_, std::vector<uint8_t>{variant});
      EXPECT_EQ(animation_lists_, std::vector<uint32_t>{kAnimationList});
      EXPECT_EQ(Field8(0x02), 2);
      EXPECT_EQ(Field8(0x25), 0xFF);
      // Past the layer table's room the next datum's byte is read.
      EXPECT_EQ(Field8(0x10), 2 * variant + 2);
      ExpectOnlyWrote(before, {{kObject + 0x02, 1}, {kObject + 0x10, 1}, {kObject + 0x25, 1},
                               {guest::ArcDAddress(0), 4}, {guest::ArcAAddress(0), 4}});
    }
  }
}

}  // namespace
