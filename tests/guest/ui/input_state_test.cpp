// The user interface's controller state: button words per pad, the action map and its masks, taking actions,
// and the natives that bind and query actions.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "guest/ui/input/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Each of these four tables holds one 32-bit word per pad, so pad p's word lies at the base plus 4
// * p and a table ends after 16 bytes. Bit s of a word stands for button slot s, which is also the
// index of that button's list in the action map.
constexpr uint32_t kLock = 0x848182D0u, kReleased = 0x848182E0u, kPressed = 0x848182F0u, kHeld = 0x84818300u;
// The game's own name table is reached through this pointer and count. The pointer sits right
// behind kHeld's four words, so kHeld + 16 and kGameTablePtr are the same address.
constexpr uint32_t kGameTablePtr = 0x84818310u, kGameTableCount = 0x84818314u;
// The entries of the key table and of the built-in name table are pairs of words, the value
// searched for first and the result second, hence the step of 8 bytes in SetUp.
constexpr uint32_t kKeyCount = 0x83A4EF5Cu, kKeyTable = 0x83A4EF60u, kBuiltIn = 0x83A4EEE8u;
constexpr uint32_t kGameTable = 0x40002000u;
// A pad's record takes 416 bytes: 19 lists of four action words (0 to 303), 19 counts (304 to
// 379), a spare word at 380, then four 64-bit action masks from 384. The offsets in the helpers
// below must stay in step with this layout.
constexpr uint32_t Record(uint32_t p) { return 0x84818318u + 416 * p; }
constexpr uint32_t List(uint32_t p, uint32_t slot) { return Record(p) + 16 * slot; }
// The count tells how many of the slot's four list words are in use. Slot 18, the last, has its
// count at 304 + 72 = 376, just before the spare word.
constexpr uint32_t Count(uint32_t p, uint32_t slot) { return Record(p) + 304 + 4 * slot; }
// The action masks use bit n for action n, unlike the pad words above, whose bits are button
// slots.
constexpr uint32_t HeldActions(uint32_t p) { return Record(p) + 384; }
constexpr uint32_t PressedActions(uint32_t p) { return Record(p) + 392; }
constexpr uint32_t ReleasedActions(uint32_t p) { return Record(p) + 400; }
constexpr uint32_t TakenActions(uint32_t p) { return Record(p) + 408; }
// The button key of button slot k in the synthetic key table.
constexpr uint32_t Key(uint32_t slot) { return 0xB0000000u + slot; }

// The platform buttons c = 0..13 and the bit each sets in the pad words.
constexpr uint32_t kBits[14] = {0x0008, 0x0010, 0x0002, 0x0004, 0x0080, 0x0100, 0x0200,
                                0x0400, 0x0800, 0x1000, 0x0020, 0x0040, 0x2000, 0x4000};
// The platform button that sets bit `slot` (slot 3 is c = 3, bit 0x0008 is c = 0...).
uint32_t ButtonOf(uint32_t slot) {
  // Slot 3 looks for 0x0008 and gives c = 0, slot 4 gives 1, slot 11 looks for 0x0800 and gives 8.
  for (uint32_t c = 0; c < 14; ++c) {
    if (kBits[c] == (1u << slot)) return c;
  }
  // No platform button sets bit 0 or the bits from 15 up. Since 99 is also a valid code (pad 3,
  // button 3), callers keep to slots 1 to 14.
  return 99;
}

// Runs the input routines on guest memory while the platform layer is played by stubs. A test
// states which buttons are down, Frame shifts that into the two poll arrays and runs the update,
// the update asks the stubs and writes the pad words, and the action map turns those into the
// action masks that the natives read. Bindings have to be in place before the frame whose masks a
// test looks at.
class InputStateTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_input);
    PutU32(kKeyCount, 19);
    // Key(k) leads to slot k, so a test can name a slot and know which bit and which list it will
    // touch.
    for (uint32_t k = 0; k < 19; ++k) PutWords(kKeyTable + 8 * k, {Key(k), k});
    // The results start at 100 so that a name resolved here can't be mistaken for one from the
    // game table, whose test values are 33 and 44.
    for (uint32_t i = 0; i < 15; ++i) PutWords(kBuiltIn + 8 * i, {0xA0000000u + i, 100 + i});
    present_.fill(true);
    Stub(addr::Input_GetController, [this](vela::PPCContext& c, uint8_t*) {
      // The range test comes first because present_ has only four elements. Zero means no
      // controller, and any other value only has to differ from zero.
      c.r3.u64 = c.r3.u32 < 4 && present_[c.r3.u32] ? 0x40000100u + c.r3.u32 : 0;
    });
    Stub(addr::Input_ReadButtonState, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = now_[c.r3.u32]; });
    // Pressed and released are worked out from the two latest polls, not remembered as events. An
    // update that runs again without a new poll therefore gets the same edges again.
    Stub(addr::Input_WasButtonPressed,
         [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = now_[c.r3.u32] && !before_[c.r3.u32]; });
    Stub(addr::Input_WasButtonReleased,
         [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = !now_[c.r3.u32] && before_[c.r3.u32]; });
    // With no handler given, the stub is there for its call record, which the name lookup test
    // counts.
    Stub(addr::FormatIntTemp);
  }

  // One poll of the platform layer with the given buttons (code 32p + c) down, then the update.
  void Frame(std::initializer_list<uint32_t> down) {
    // The old state must be saved before it is cleared. In the other order before_ would be empty
    // and a button kept down would count as pressed in each frame.
    before_ = now_;
    now_.fill(false);
    for (uint32_t code : down) now_[code] = true;
    Update();
  }
  // Runs the update on the last poll as it stands, which lets a test tell what the update rebuilds
  // from what has to be polled anew.
  void Update() { Run(guest::InputState_Update); }
  // Arguments go into r3, r4 and so on at full 64-bit width, so a caller can pass a sign-extended
  // -1. The result is cut to its low 32 bits.
  uint32_t Native(vela::PPCFunc* fn, std::initializer_list<uint64_t> args) {
    int r = 3;
    for (uint64_t a : args) ctx().gpr(r++).u64 = a;
    Run(fn);
    return ctx().r3.u32;
  }
  // For results that need the whole register, such as an action mask with bits above 31.
  uint64_t Native64(vela::PPCFunc* fn, uint64_t pad) {
    ctx().r3.u64 = pad;
    Run(fn);
    return ctx().r3.u64;
  }
  // Binds by key through the native, so the key table lookup takes part in each test that uses a
  // binding.
  void Bind(uint32_t slot, uint32_t action, uint32_t pad = 0) {
    Native(guest::InputMap_Bind, {Key(slot), action, pad});
  }
  std::vector<uint32_t> ListOf(uint32_t p, uint32_t slot) {
    std::vector<uint32_t> out;
    // Reads just the counted entries. Words behind the count may hold leftovers and are not part
    // of the list.
    for (uint32_t j = 0; j < U32(Count(p, slot)); ++j) out.push_back(U32(List(p, slot) + 4 * j));
    return out;
  }

  // Indexed by button code 32 * pad + button, so four pads need 128 entries. Codes 14 to 31 of a
  // pad exist here although no platform button has them.
  std::array<bool, 128> now_{}, before_{};
  // SetUp marks all four pads as connected, and a test clears an entry to unplug that pad.
  std::array<bool, 4> present_{};
};

TEST_F(InputStateTest, EachPlatformButtonSetsItsBitInTheHeldPressedAndReleasedWords) {
  for (uint32_t p = 0; p < 4; ++p) {
    for (uint32_t c = 0; c < 14; ++c) {
      SCOPED_TRACE(testing::Message() << "pad " << p << " button " << c);
      // A single button is down at a time, so the whole word can be compared with one bit. For pad
      // 2 and button 4 the code is 68 and the expected word is 0x0080.
      Frame({32 * p + c});
      EXPECT_EQ(U32(kHeld + 4 * p), kBits[c]);
      EXPECT_EQ(U32(kPressed + 4 * p), kBits[c]);
      // The empty frame yields the release edge and also brings the button up before the next one
      // is tried.
      Frame({});
      EXPECT_EQ(U32(kHeld + 4 * p), 0u);
      EXPECT_EQ(U32(kReleased + 4 * p), kBits[c]);
    }
  }
  // Codes 14 and up of a pad are never asked about.
  Frame({14, 31});
  // The stub would report both codes as down, so a zero word shows that they had no effect on pad
  // 0.
  EXPECT_EQ(U32(kHeld), 0u);
}

TEST_F(InputStateTest, AHeldButtonIsPressedInItsFirstFrameAndReleasedInTheFrameItGoesUp) {
  // Slot 3 and action 20 differ on purpose: the button words must show bit 3 while the action
  // masks show bit 20.
  Bind(3, 20);
  const uint64_t bit = uint64_t(1) << 20;
  struct Step {
    bool down;
    uint32_t held, pressed, released;
  };
  // Three frames down and two up: the press shows in the first, the hold in the first three, the
  // release in the fourth, and the fifth is back to zero everywhere.
  for (const Step s : {Step{true, 0x8, 0x8, 0}, Step{true, 0x8, 0, 0}, Step{true, 0x8, 0, 0},
                       Step{false, 0, 0, 0x8}, Step{false, 0, 0, 0}}) {
    if (s.down) {
      Frame({ButtonOf(3)});
    } else {
      Frame({});
    }
    EXPECT_EQ(U32(kHeld), s.held);
    EXPECT_EQ(U32(kPressed), s.pressed);
    EXPECT_EQ(U32(kReleased), s.released);
    // The masks in the record are checked first and then the natives, which must hand out the same
    // values.
    EXPECT_EQ(U64(HeldActions(0)), s.held ? bit : 0);
    EXPECT_EQ(U64(PressedActions(0)), s.pressed ? bit : 0);
    EXPECT_EQ(U64(ReleasedActions(0)), s.released ? bit : 0);
    EXPECT_EQ(Native64(guest::InputState_GetHeldButtons, 0), s.held);
    EXPECT_EQ(Native64(guest::InputState_GetPressedButtons, 0), s.pressed);
    EXPECT_EQ(Native64(guest::InputState_GetReleasedButtons, 0), s.released);
    EXPECT_EQ(Native64(guest::InputState_GetHeldActions, 0), s.held ? bit : 0);
    EXPECT_EQ(Native64(guest::InputState_GetPressedActions, 0), s.pressed ? bit : 0);
    EXPECT_EQ(Native64(guest::InputState_GetReleasedActions, 0), s.released ? bit : 0);
  }
}

TEST_F(InputStateTest, AControllerThatDisappearsForOneFrameComesBackWithAnEmptyActionMap) {
  Bind(3, 20, 1);
  Bind(4, 2, 1);
  // Bit 0x10 locks slot 4. That button stays up here, so the lock is not lifted by the first frame
  // and is still there to be cleared when the pad goes missing.
  PutU32(kLock + 4, 0x10);
  Frame({32 + ButtonOf(3)});
  EXPECT_NE(U64(HeldActions(1)), 0u);
  present_[1] = false;
  // The stub still reports the button as down, so the zeros below come from the missing controller
  // and not from the button state.
  Frame({32 + ButtonOf(3)});
  EXPECT_EQ(U32(kHeld + 4), 0u);
  EXPECT_EQ(U32(kPressed + 4), 0u);
  EXPECT_EQ(U32(kReleased + 4), 0u);
  EXPECT_EQ(U32(kLock + 4), 0u);
  EXPECT_EQ(U32(Count(1, 3)), 0u);
  EXPECT_EQ(U32(Count(1, 4)), 0u);
  EXPECT_EQ(U64(HeldActions(1)), 0u);
  present_[1] = true;
  // The button is held again, but its list was emptied with the pad, so no action follows until
  // something binds it anew.
  Frame({32 + ButtonOf(3)});
  EXPECT_EQ(U32(kHeld + 4), 0x8u);
  EXPECT_EQ(U64(HeldActions(1)), 0u);
}

TEST_F(InputStateTest, ResetPadClearsEverythingButTheSpareWord) {
  // Filling all 104 words first makes a word that the reset skips stand out.
  for (uint32_t o = 0; o < 416; o += 4) PutU32(Record(2) + o, 0xFFFFFFFFu);
  const auto before = Snapshot();
  Native(guest::InputState_ResetPad, {Record(2)});
  for (uint32_t o = 0; o < 416; o += 4) EXPECT_EQ(U32(Record(2) + o), o == 380 ? 0xFFFFFFFFu : 0u) << o;
  // The two permitted ranges leave out the word at 380 and everything outside this record, so a
  // write to a neighbouring pad's record would show too.
  EXPECT_TRUE(before.ChangesOutside({{Record(2), 380}, {Record(2) + 384, 32}}).empty());
}

TEST_F(InputStateTest, TakePressAnswersOncePerPressAndTakesTheActionUntilTheNextUpdate) {
  Bind(3, 20);
  Frame({ButtonOf(3)});
  EXPECT_EQ(Native(guest::InputAction_IsHeld, {20, 0}), 1u);
  EXPECT_EQ(Native(guest::InputAction_TakePress, {20, 0}), 1u);
  // Taking the press also took the action from the held mask, so neither question is answered with
  // yes for the rest of this frame, though the button is still down.
  EXPECT_EQ(Native(guest::InputAction_TakePress, {20, 0}), 0u);
  EXPECT_EQ(Native(guest::InputAction_IsHeld, {20, 0}), 0u);
  EXPECT_EQ(U64(TakenActions(0)), uint64_t(1) << 20);
  // The next update rebuilds the masks from the same buttons: held again, not pressed again.
  Frame({ButtonOf(3)});
  EXPECT_EQ(Native(guest::InputAction_IsHeld, {20, 0}), 1u);
  EXPECT_EQ(Native(guest::InputAction_TakePress, {20, 0}), 0u);
  EXPECT_EQ(U64(TakenActions(0)), 0u);
  // A repeated update without a new poll of the platform layer undoes a take.
  Frame({});
  EXPECT_EQ(Native(guest::InputAction_WasReleased, {20, 0}), 1u);
  // The pad goes first and the mask second, the mask as a full 64-bit argument.
  Native(guest::InputState_ConsumeActions, {0, uint64_t(1) << 20});
  EXPECT_EQ(Native(guest::InputAction_WasReleased, {20, 0}), 0u);
  // The polls have not moved on, so the platform still reports the release and the rebuilt mask
  // has it again.
  Update();
  EXPECT_EQ(Native(guest::InputAction_WasReleased, {20, 0}), 1u);
}

TEST_F(InputStateTest, ConsumeTakesTheMaskFromEveryWordAndIgnoresPadsOutOfRange) {
  // The masks are written directly, without a frame, so each one starts with different bits and
  // the effect on each can be told apart.
  PutU64(HeldActions(2), 0xFF);
  PutU64(PressedActions(2), 0xF0);
  PutU64(ReleasedActions(2), 0x0F);
  PutU64(TakenActions(2), 0x100);
  Native(guest::InputState_ConsumeActions, {2, 0x3C});
  // The first three words lose the bits of 0x3C: 0xFF becomes 0xC3, 0xF0 becomes 0xC0 and 0x0F
  // becomes 0x03. The taken word gains them instead, 0x100 becoming 0x13C.
  EXPECT_EQ(U64(HeldActions(2)), 0xC3u);
  EXPECT_EQ(U64(PressedActions(2)), 0xC0u);
  EXPECT_EQ(U64(ReleasedActions(2)), 0x03u);
  EXPECT_EQ(U64(TakenActions(2)), 0x13Cu);
  const auto before = Snapshot();
  // 4 is the first pad out of range, -1 would slip past a signed upper limit alone, and the
  // largest positive value would reach far outside the records.
  for (uint64_t pad : {uint64_t(4), uint64_t(-1), uint64_t(0x7FFFFFFF)}) {
    Native(guest::InputState_ConsumeActions, {pad, ~uint64_t(0)});
  }
  EXPECT_TRUE(before.Changes().empty()) << pugil::testing::DescribeChanges(before.Changes());
}

// The bit is 1 shifted left by the action number as a 64-bit PowerPC shift does it, with seven
// bits of the count: 64 to 127 push the bit out and give 0, while 128 counts as 0 and gives bit 0
// again. So 191 acts as 63 and 192 as 64.
TEST_F(InputStateTest, ActionBitsFollowTheActionNumber) {
  struct Case {
    uint32_t action;
    uint64_t bit;
  } const cases[] = {{0, 1}, {15, uint64_t(1) << 15}, {63, uint64_t(1) << 63}, {64, 0}, {100, 0},
                     {127, 0}, {128, 1}, {191, uint64_t(1) << 63}, {192, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    // Emptying the record removes the previous case's binding, which would otherwise add its own
    // bit to the mask.
    Native(guest::InputState_ResetPad, {Record(0)});
    Bind(4, c.action);
    Frame({ButtonOf(4)});
    EXPECT_EQ(U64(HeldActions(0)), c.bit);
    // An action whose bit is 0 can be bound but is not seen as held, whatever the button does.
    EXPECT_EQ(Native(guest::InputAction_IsHeld, {c.action, 0}), c.bit ? 1u : 0u);
    Frame({});
  }
}

TEST_F(InputStateTest, BindingKeepsOneEntryPerActionFourAtMostAndFiresFromEveryBoundButton) {
  Bind(3, 20);
  Bind(3, 20);
  // The second identical bind leaves the list alone, so a repeated bind does not use up one of the
  // four places.
  EXPECT_EQ(ListOf(0, 3), (std::vector<uint32_t>{20}));
  Bind(3, 1);
  Bind(3, 2);
  Bind(3, 30);
  const auto before = Snapshot();
  Bind(3, 31);  // a fifth distinct action finds no room
  // The call may write its stack frame, so the stack is left out of the comparison. The list and
  // its count must stay as they were.
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
  EXPECT_EQ(ListOf(0, 3), (std::vector<uint32_t>{20, 1, 2, 30}));
  // Action 20 is now on slots 3 and 11. With only slot 11 down it is held, while action 1, bound
  // to slot 3 alone, is not.
  Bind(11, 20);
  Frame({ButtonOf(11)});
  EXPECT_EQ(Native(guest::InputAction_IsHeld, {20, 0}), 1u);
  EXPECT_EQ(Native(guest::InputAction_IsHeld, {1, 0}), 0u);
  Frame({ButtonOf(3)});
  // 0x6 is actions 1 and 2. Action 31, which found no room, is missing from the mask.
  EXPECT_EQ(U64(HeldActions(0)), (uint64_t(1) << 20) | 0x6 | (uint64_t(1) << 30));
}

TEST_F(InputStateTest, UnbindRemovesTheFirstMatchAndMovesTheRestDown) {
  for (uint32_t a : {3u, 20u, 5u, 40u}) Bind(6, a);
  Native(guest::InputMap_Unbind, {Key(6), 20, 0});
  // Closing the gap keeps the order, which matters because the getters count through the list by
  // position.
  EXPECT_EQ(ListOf(0, 6), (std::vector<uint32_t>{3, 5, 40}));
  // Unbinding an action that the list lacks changes neither the entries nor the count.
  Native(guest::InputMap_Unbind, {Key(6), 99, 0});
  EXPECT_EQ(ListOf(0, 6), (std::vector<uint32_t>{3, 5, 40}));
}

TEST_F(InputStateTest, UnbindingTheGameActionsOfAButtonKeepsItsSystemActionsInOrder) {
  for (uint32_t a : {3u, 20u, 5u, 40u}) Bind(6, a);
  Native(guest::InputMap_UnbindGameActionsOfButton, {Key(6), 0});
  EXPECT_EQ(ListOf(0, 6), (std::vector<uint32_t>{3, 5}));
  // The routine is called directly with record, slot and a third argument of 0. With 0 the system
  // actions 3 and 5 are dropped as well.
  ctx().r3.u64 = Record(0);
  ctx().r4.u64 = 6;
  ctx().r5.u64 = 0;
  Run(guest::ActionList_DropGameActions);
  EXPECT_TRUE(ListOf(0, 6).empty());
}

TEST_F(InputStateTest, ClearGameBindingsDropsEveryButtonsGameActions) {
  for (uint32_t a : {3u, 20u}) Bind(0, a, 3);
  // Slots 0 and 18 are the first and last lists, so both ends of the walk are covered. Here the
  // game action comes first, and 7 has to move down into its place.
  for (uint32_t a : {40u, 7u}) Bind(18, a, 3);
  Native(guest::InputMap_ClearGameBindings, {3});
  EXPECT_EQ(ListOf(3, 0), (std::vector<uint32_t>{3}));
  EXPECT_EQ(ListOf(3, 18), (std::vector<uint32_t>{7}));
}

TEST_F(InputStateTest, UnbindGameActionRemovesAGameActionEverywhereButLeavesSystemActions) {
  for (uint32_t slot : {1u, 5u, 9u}) {
    Bind(slot, 20, 2);
    Bind(slot, 4, 2);
  }
  // Action 4 is a system action, so this request is ignored and the three lists keep it.
  Native(guest::InputMap_UnbindGameAction, {4, 2});
  Native(guest::InputMap_UnbindGameAction, {20, 2});
  for (uint32_t slot : {1u, 5u, 9u}) EXPECT_EQ(ListOf(2, slot), (std::vector<uint32_t>{4}));
  // Without the game-only flag a system action goes too.
  Native(guest::PadState_RemoveActionEverywhere, {Record(2), 4, 0});
  for (uint32_t slot : {1u, 5u, 9u}) EXPECT_TRUE(ListOf(2, slot).empty());
}

// The index counts within the group, not within the list. In 3, 20, 5, 40 the game actions are 20
// and 40, so index 1 gives 40 although it stands fourth.
TEST_F(InputStateTest, TheActionGettersPickTheNthOfTheirGroupInListOrder) {
  for (uint32_t a : {3u, 20u, 5u, 40u}) Bind(6, a, 1);
  struct Case {
    vela::PPCFunc* fn;
    uint32_t key, index, pad, expected;
  } const cases[] = {
      {guest::InputMap_GetGameAction, Key(6), 0, 1, 20},   {guest::InputMap_GetGameAction, Key(6), 1, 1, 40},
      {guest::InputMap_GetGameAction, Key(6), 2, 1, 0},    {guest::InputMap_GetSystemAction, Key(6), 0, 1, 3},
      {guest::InputMap_GetSystemAction, Key(6), 1, 1, 5},  {guest::InputMap_GetSystemAction, Key(6), 2, 1, 0},
      {guest::InputMap_GetSystemAction, Key(6), 0xFFFFFFFFu, 1, 0},
      {guest::InputMap_GetGameAction, 0x12345678u, 0, 1, 0},  // a key the table lacks
      {guest::InputMap_GetGameAction, Key(7), 0, 1, 0},       // an empty list
      {guest::InputMap_GetGameAction, Key(6), 0, 0, 0},       // another pad's list
      {guest::InputMap_GetGameAction, Key(6), 0, 4, 0},       // no such pad
  };
  // A failed lookup answers 0, whether the index, the key or the pad finds nothing, so callers
  // can't tell these cases apart.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " " << c.index << " " << c.pad);
    EXPECT_EQ(Native(c.fn, {c.key, c.index, c.pad}), c.expected);
  }
}

TEST_F(InputStateTest, PadsOutOfRangeReadAsZeroAndChangeNothing) {
  // Every pad's words and masks are filled with ones, so a read that strays into a real pad would
  // not come back as zero.
  for (uint32_t p = 0; p < 4; ++p) {
    for (uint32_t table : {kHeld, kPressed, kReleased}) PutU32(table + 4 * p, 0xFFFF);
    for (uint32_t o = 384; o < 416; o += 8) PutU64(Record(p) + o, ~uint64_t(0));
  }
  PutU32(kHeld + 16, 0xFFFF);  // the word after the last pad's
  const auto before = Snapshot();
  // 0x80000000 is passed without sign extension: it is negative as a 32-bit number but positive in
  // the full register, so it tests the width of the range check.
  for (uint64_t pad : {uint64_t(4), uint64_t(-1), uint64_t(0x80000000u)}) {
    SCOPED_TRACE(pad);
    for (vela::PPCFunc* fn : {guest::InputState_GetPressedButtons, guest::InputState_GetReleasedButtons,
                              guest::InputState_GetHeldButtons, guest::InputState_GetPressedActions,
                              guest::InputState_GetReleasedActions, guest::InputState_GetHeldActions}) {
      EXPECT_EQ(Native64(fn, pad), 0u);
    }
    EXPECT_EQ(Native(guest::InputAction_TakePress, {0, pad}), 0u);
    EXPECT_EQ(Native(guest::InputAction_IsHeld, {0, pad}), 0u);
    EXPECT_EQ(Native(guest::InputAction_WasReleased, {0, pad}), 0u);
    // Key(3) is a known key, so only the pad is out of range in these calls.
    Native(guest::InputMap_Bind, {Key(3), 20, pad});
    Native(guest::InputMap_Unbind, {Key(3), 20, pad});
    Native(guest::InputMap_UnbindGameActionsOfButton, {Key(3), pad});
    Native(guest::InputMap_ClearGameBindings, {pad});
    Native(guest::InputMap_UnbindGameAction, {20, pad});
  }
  EXPECT_TRUE(before.Changes().empty()) << pugil::testing::DescribeChanges(before.Changes());
}

TEST_F(InputStateTest, ALockedButtonIsTakenWhileUpAndUnlockedOnceHeld) {
  Bind(3, 20);
  PutU32(kLock, 0x8);
  // While the button is up its lock stays, and the action bound to it is marked as taken through
  // the same map that serves the other masks.
  Frame({});
  EXPECT_EQ(U32(kLock), 0x8u);
  EXPECT_EQ(U64(TakenActions(0)), uint64_t(1) << 20);
  // Holding the button lifts the lock in that same frame, so the press still gets through and the
  // action is no longer taken.
  Frame({ButtonOf(3)});
  EXPECT_EQ(U32(kLock), 0u);
  EXPECT_EQ(U32(kPressed), 0x8u);
  EXPECT_EQ(U64(TakenActions(0)), 0u);
}

TEST_F(InputStateTest, MapButtonsToActionsReadsTheFourWordsPerSlot) {
  Bind(0, 1);
  Bind(15, 2);
  Bind(18, 3);
  // The words after the record are held, pressed, released and taken buttons. Bit 0 leads to
  // action 1 (0x2), bit 15 to action 2 (0x4) and bit 18 to action 3 (0x8). No platform button sets
  // these bits, so the routine is called directly.
  Native(guest::InputState_MapButtonsToActions, {Record(0), 0x1, 0x8000, 0x40000, 0x1});
  EXPECT_EQ(U64(HeldActions(0)), 0x2u);
  EXPECT_EQ(U64(PressedActions(0)), 0x4u);
  EXPECT_EQ(U64(ReleasedActions(0)), 0x8u);
  EXPECT_EQ(U64(TakenActions(0)), 0x2u);
}

TEST_F(InputStateTest, ActionNamesComeFromTheGameTableFirstThenTheBuiltInOne) {
  // The game table has not been set up yet, so this answer comes from the built-in one.
  EXPECT_EQ(Native(guest::InputAction_FromName, {0xA0000003u}), 103u);
  // The first name is in both tables, which shows the order of the search: it now gives 33 and not
  // 103.
  PutWords(kGameTable, {0xA0000003u, 33, 0xC0000000u, 44});
  PutU32(kGameTablePtr, kGameTable);
  PutU32(kGameTableCount, 2);
  EXPECT_EQ(Native(guest::InputAction_FromName, {0xA0000003u}), 33u);
  EXPECT_EQ(Native(guest::InputAction_FromName, {0xC0000000u}), 44u);
  // A name missing from the game table falls through to the built-in one, here to its last entry.
  EXPECT_EQ(Native(guest::InputAction_FromName, {0xA000000Eu}), 114u);
  EXPECT_TRUE(CallsTo(addr::FormatIntTemp).empty());
  // An unknown name gives 0 and is passed once to the formatting routine. The lookups that
  // succeeded did not call it.
  EXPECT_EQ(Native(guest::InputAction_FromName, {0xDEADBEEFu}), 0u);
  ASSERT_EQ(CallsTo(addr::FormatIntTemp).size(), 1u);
  EXPECT_EQ(CallsTo(addr::FormatIntTemp)[0].r3(), 0xDEADBEEFu);
}

TEST_F(InputStateTest, KeyTableFindGivesTheFirstMatchOrMinusOne) {
  // Key 5 is there twice with different results, so the answer 50 proves that the search stops at
  // the first match.
  PutWords(kGameTable, {5, 50, 6, 60, 5, 70});
  EXPECT_EQ(Native(guest::KeyTable_Find, {5, kGameTable, 3}), 50u);
  EXPECT_EQ(Native(guest::KeyTable_Find, {6, kGameTable, 3}), 60u);
  EXPECT_EQ(ctx().r3.u64, 60u);
  Native(guest::KeyTable_Find, {7, kGameTable, 3});
  // The whole register is compared, because -1 must come back sign-extended to 64 bits. A count of
  // 0 gives the same answer without a match being possible.
  EXPECT_EQ(ctx().r3.u64, ~uint64_t(0));
  Native(guest::KeyTable_Find, {5, kGameTable, 0});
  EXPECT_EQ(ctx().r3.u64, ~uint64_t(0));
}

}  // namespace

namespace {

using pugil::testing::ImageScope;

TEST_F(InputStateTest, ThePadWordsAndRecordsFollowTheDataOfImageB) {
  ImageScope scope(guest::Image::TitleUpdate023);
  // The shift is 0x80 bytes for the data this test touches. The array is static, so it outlives
  // the call that receives it.
  static const guest::DataRelocation kMoved[] = {{0x84818000u, 0x8481A000u, 0x80}};
  guest::SetDataRelocations({kMoved, 1});
  PutU32(kPressed + 4 + 0x80, 0x1234);
  EXPECT_EQ(Native64(guest::InputState_GetPressedButtons, 1), 0x1234u);
  PutU64(PressedActions(2) + 0x80, 0xF0);
  // 0xF0 without 0x30 leaves 0xC0, and 0x30 goes to the taken mask, both at the shifted place.
  Native(guest::InputState_ConsumeActions, {2, 0x30});
  EXPECT_EQ(U64(PressedActions(2) + 0x80), 0xC0u);
  EXPECT_EQ(U64(TakenActions(2) + 0x80), 0x30u);
  EXPECT_EQ(U64(PressedActions(2)), 0u) << "image A's place is not touched";
}

}  // namespace
