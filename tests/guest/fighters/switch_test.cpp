// The fighters' table switch on a synthetic player record and a synthetic table: how each selector form
// turns the player's byte into the entry it calls and what it leaves in D0, the even entry, and D0 cleared
// first.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/fighters/common/routines.h"
#include "guest/fighters/common/switch.h"
#include "tests/guest/fighters/player_test_support.h"

namespace switch_test {

namespace addr = guest::addr;
using guest::fighters::Selector;
using guest::fighters::SwitchTable;

constexpr uint32_t kTable = 0x83A29000u;       // a synthetic table of the game's data
constexpr uint32_t kRoutines = 0x82F70000u;    // synthetic routines, 4 bytes apart
constexpr uint32_t kSelectorByte = 0x04;       // the player's sub-state

class SwitchTest : public pugil::testing::PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    // Entries from 8 bytes before the table to 16 after it, and entry 126: entry i names routine i + 2.
    for (int32_t i : {-2, -1, 0, 1, 2, 3, 4, 126}) {
      const uint32_t routine = kRoutines + 4 * uint32_t(i + 2);
      PutU32(kTable + uint32_t(4 * i), routine);
      Stub(routine);
    }
  }
  // The switch run from a routine of the list, as a registered switch runs it.
  void Run(const SwitchTable& table) {
    guest::Caller call(ctx(), base(), addr::Player_DispatchByte05);
    guest::fighters::DispatchState(call, base(), table);
  }
  static uint32_t Routine(int32_t entry) { return kRoutines + 4 * uint32_t(entry + 2); }
};

TEST_F(SwitchTest, EachSelectorFormPicksItsEntryAndLeavesD0AsTheSwitchForms) {
  const struct {
    const char* name;
    Selector selector;
    uint32_t d0_before;
    uint8_t byte;
    bool clear_d0;
    int32_t entry;  // the table entry called
    uint32_t d0_after;
  } cases[] = {
      // The byte sign-extended and doubled: the rest of D0 stays as it was.
      {"byte", Selector::Byte, 0x12345678u, 0x04, false, 2, 0x12345604u},
      {"negative byte", Selector::Byte, 0x12345678u, 0xFC, false, -2, 0x123456FCu},
      {"byte, D0 cleared first", Selector::Byte, 0xFFFFFFFFu, 0x02, true, 1, 0x00000002u},
      // D0.w doubled in place: the high byte of D0.w that was there goes into the offset.
      {"word", Selector::Word, 0x00000000u, 0x04, false, 2, 0x00000008u},
      {"word, the byte not extended", Selector::Word, 0x00000000u, 0xFC, false, 126, 0x000001F8u},
      {"word with a high byte", Selector::Word, 0xAAAAFF00u, 0xFC, false, -2, 0xAAAAFFF8u},
      {"word, D0 cleared first", Selector::Word, 0xFFFFFF00u, 0x02, true, 1, 0x00000004u},
      // Every value has its own entry.
      {"word twice", Selector::WordTwice, 0x00000000u, 0x03, false, 3, 0x0000000Cu},
      // D0.w doubled for the offset only: the high byte of D0.w takes part, D0 keeps the byte loaded.
      {"word kept", Selector::WordKept, 0x00000000u, 0x04, false, 2, 0x00000004u},
      {"word kept, the byte not extended", Selector::WordKept, 0x12340000u, 0xFC, false, 126, 0x123400FCu},
      {"word kept with a high byte", Selector::WordKept, 0xAAAAFF00u, 0xFC, false, -2, 0xAAAAFFFCu},
      // D0.w doubled in place, then times 2: every value has its own entry and D0 keeps the double.
      {"word doubled, kept", Selector::WordDoubledKept, 0x00000000u, 0x03, false, 3, 0x00000006u},
      // The byte alone, times 4: D0 keeps the rest it held.
      {"byte times four", Selector::ByteTimesFour, 0xAAAAFF00u, 0x01, false, 1, 0xAAAAFF01u},
      {"negative byte times four", Selector::ByteTimesFour, 0x00000000u, 0xFF, false, -1, 0x000000FFu},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutU8(kPlayer + kSelectorByte, c.byte);
    arc().SetDL(0, c.d0_before);
    Run({kSelectorByte, kTable, 3, c.selector, c.clear_d0});
    EXPECT_EQ(Called(), (std::vector<uint32_t>{Routine(c.entry)}));
    EXPECT_EQ(arc().DL(0), c.d0_after);
  }
}

// A table at an odd place is read from the even address below the entry, when the switch asks so.
TEST_F(SwitchTest, AnEvenEntryIsReadFromTheEvenAddressBelowIt) {
  PutU8(kPlayer + kSelectorByte, 0x02);
  Run({kSelectorByte, kTable + 1, 3, Selector::Word, false, true});
  EXPECT_EQ(Called(), (std::vector<uint32_t>{Routine(1)}));
}

// The switch reads memory and writes nothing but D0.
TEST_F(SwitchTest, TheSwitchWritesOnlyTheArcadeRegisters) {
  PutU8(kPlayer + kSelectorByte, 0x02);
  const auto before = Snapshot();
  Run({kSelectorByte, kTable, 3});
  EXPECT_EQ(Called(), (std::vector<uint32_t>{Routine(1)}));
  ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
}

}  // namespace switch_test
