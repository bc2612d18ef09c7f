// The animation start: the table selector from the fighter id, the version flags and the extra-fighter flag,
// and the starter each entry names.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/player_helpers/routines.h"
#include "guest/core/image.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace player_helpers_animation_start_test {

using pugil::testing::ArcadeFlowTest;
namespace addr = guest::addr;

// Checks how the animation entries turn a fighter id and its flags into the table selector in D6,
// and which starter they pass it to. The starters are stubbed, so the recorded calls show the
// registers exactly as a starter would receive them. The selector is a table number times 4.
constexpr uint32_t kExtraAlternative = 0x83CA6C88u;

class AnimationStartTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kPlayer = kSide2;
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_player_helpers);
    arc().SetA(6, kPlayer);
    PutU8(kPlayer + 0x381, 1);
    StubAll({addr::AnimStart_FromTable, addr::AnimStart_FirstFromTable});
  }
};

TEST_F(AnimationStartTest, TheSelector) {
  // Id 5 selects 5 * 4 = 20 unless both flags are set, which gives 22 * 4 = 88. That path adds to
  // the low byte only, so 0xABCD0000 becomes 0xABCD0058. The extra fighter's path replaces the
  // whole register: the same start value ends as 16 * 4 = 64. Its number is 16 with the first flag
  // and its own side's byte clear, otherwise 33; the other side's byte has no effect.
  const struct {
    const char* name;
    uint8_t id, extra, version, second, side_byte, other_side_byte;
    uint32_t d6_before;
    uint32_t d6;
  } cases[] = {
      {"the fighter's own table", 5, 0, 0, 0, 0, 0, 0, 5 * 4},
      {"the first flag alone keeps the id", 5, 0, 1, 0, 0, 0, 0, 5 * 4},
      {"the second flag alone keeps the id", 5, 0, 0, 1, 0, 0, 0, 5 * 4},
      {"both flags: the alternative table", 5, 0, 1, 1, 0, 0, 0, 22 * 4},
      {"a byte addition keeps D6's upper bytes", 5, 0, 1, 1, 0, 0, 0xABCD0000u, 0xABCD0000u | (22 * 4)},
      {"the extra fighter with the first flag: 16", 9, 1, 1, 1, 0, 1, 0xABCD0000u, 16 * 4},
      {"its side's byte: 33", 9, 1, 1, 0, 1, 0, 0, 33 * 4},
      {"the extra fighter without the first flag: 33", 9, 1, 0, 1, 0, 0, 0, 33 * 4},
      {"the extra fighter without the first flag and with the byte: 33", 9, 1, 0, 0, 1, 0, 0, 33 * 4},
  };
  for (const auto& c : cases) {
    // Sets the fixture up afresh for each case, since exactly one recorded start is expected
    // below.
    SetUp();
    PutU8(kPlayer + 0x39D, c.id);
    PutU8(kPlayer + 0x3C1, c.extra);
    PutU8(kPlayer + 0x382, c.version);
    PutU8(kPlayer + 0x3B6, c.second);
    PutU8(kExtraAlternative + 1, c.side_byte);
    PutU8(kExtraAlternative + 0, c.other_side_byte);
    arc().SetDL(6, c.d6_before);
    arc().SetDL(1, 0x12345604u);
    arc().SetDL(0, 0x00000003u);
    Run(addr::Player_SetAnimation);
    SCOPED_TRACE(c.name);
    const auto starts = CallsTo(addr::AnimStart_FromTable);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].d[6], c.d6);
    EXPECT_EQ(starts[0].d[1], 0x12345604u);  // D1 and D0 reach the starter as they were
    EXPECT_EQ(starts[0].d[0], 3u);
    // The entry leaves the starter's guest address in A4, so A4 has to name the routine that was
    // called.
    EXPECT_EQ(starts[0].a[4], guest::GA(addr::AnimStart_FromTable));
    EXPECT_EQ(arc().FA(), 0);
  }
}

TEST_F(AnimationStartTest, EachEntryNamesItsStarter) {
  const struct {
    uint32_t entry, starter;
  } cases[] = {{addr::Player_SetAnimation, addr::AnimStart_FromTable},
               {addr::Player_SetAnimationFirst, addr::AnimStart_FirstFromTable}};
  for (const auto& c : cases) {
    SetUp();
    PutU8(kPlayer + 0x39D, 2);
    arc().SetDL(0, 9);
    Run(c.entry);
    // Comparing the whole list also rules out a call to the other starter.
    EXPECT_EQ(Targets(), std::vector<uint32_t>{c.starter});
    EXPECT_EQ(arc().A(4), guest::GA(c.starter));
    // Fighter 2 with no flags set: 2 * 4 = 8.
    EXPECT_EQ(CallsTo(c.starter)[0].d[6], 8u);
    EXPECT_EQ(CallsTo(c.starter)[0].d[0], 9u);  // the first-frame starter clears D0 itself
  }
}

}  // namespace player_helpers_animation_start_test
