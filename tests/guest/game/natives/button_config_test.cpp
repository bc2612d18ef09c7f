// The two-player button configuration screen on a synthetic screen: element lookups, colours, panels, pads
// and texts stubbed, the layouts in the users' settings records.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/guest/game/natives/natives_test_support.h"

namespace {

using namespace game_natives_test;
namespace addr = guest::addr;

// kSides holds two words, the user on each side, with kNone for a free side. kEdit is the start of
// the users' settings records.
constexpr uint32_t kSides = 0x83A37C08u, kEdit = 0x83C31C48u, kNone = 0xFFFFFFFFu;
constexpr uint32_t kDisplay = 0x41000000u, kStack = 0x41001000u, kTop = 0x41002000u;
constexpr uint32_t kPanel[2] = {0x41003000u, 0x41004000u};
constexpr uint32_t kNames = 0x82100000u;  // synthetic element and text names
constexpr uint32_t kButtonText = 0x41005000u;

// Records are 100 bytes apart with the layout at +0x34, one word per button. User 2's button 4 is
// at kEdit + 200 + 52 + 16 = 0x83C31D54.
uint32_t ButtonWord(uint32_t user, uint32_t b) { return kEdit + 100 * user + 0x34 + 4 * b; }
// The element found under a name.
uint32_t ElementOf(uint32_t name) { return 0x42000000u + (name & 0xFFFFF) * 4; }

// Fixture for the configuration script. A test sets the sides, the layouts, the panel states and
// the pad answers, then runs one frame. The stubs keep the last colour and text given to each
// element, so a test can look up what the frame showed by the element's name.
class ButtonConfigTest : public NativesTest {
 protected:
  void SetUp() override {
    NativesTest::SetUp();
    // These callees are recorded only; SetState, for one, leaves the panel's state word alone, so
    // a test moves a panel on by writing it.
    for (uint32_t a : {addr::SetFlagBits112, addr::UIElement_SetScalarVector, addr::UIObject_SetShown,
                       addr::UIStateObject_SetState, addr::Audio_PlayCueById, addr::CallRegisteredHook,
                       addr::UserSettings_Revert, addr::UserSettings_RevertSides, addr::UserSettings_DefaultButtons})
      Stub(a);
    Stub(addr::GetGameGlobal847FAF4C, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kDisplay; });
    // Setting stack_ to 0 breaks the chain at its first link, which stands for a screen that is
    // not there.
    Stub(addr::UIObject_GetField136,
         [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == kDisplay ? stack_ : 0; });
    Stub(addr::UIObject_GetSlotValue, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == kStack ? kTop : 0; });
    Stub(addr::UIObject_FindChild, [this](vela::PPCContext& c, uint8_t*) {
      EXPECT_EQ(c.r3.u32, kStack);
      // Names arrive hashed, as the address with its top bit flipped. Flipping it again gives the
      // name, from which the element's address is computed.
      const uint32_t name = c.r4.u32 ^ 0x80000000u;
      c.r3.u64 = missing_.count(name) != 0 ? 0 : ElementOf(name);
    });
    Stub(addr::MakeColorVec4, [this](vela::PPCContext& c, uint8_t*) { colours_[c.r3.u32] = c.r4.u32; });
    Stub(addr::Input_FindUserPressingJoin, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = join_; });
    Stub(addr::Input_FindUserPressingAccept, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = accept_; });
    // The key is the button's code plus the user. Codes are 0x10 apart, so users 0 to 3 stay
    // distinct: button 3 of user 2 is 0x1032.
    Stub(addr::Input_IsButtonDown, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = down_.count(c.r3.u32) != 0; });
    Stub(addr::Live_RequireSignIn, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = signed_in_; });
    // Undoes the name hash, so the id is the name's own address. The text stub then uses its low
    // four bits as the button number, with 32 bytes for each text.
    Stub(addr::StringTable_FindId, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 ^ 0x80000000u; });
    Stub(addr::StringTable_GetText,
         [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kButtonText + 32 * (c.r3.u32 & 0xF); });
    Stub(addr::UIText_SetText, [this](vela::PPCContext& c, uint8_t*) {
      EXPECT_EQ(c.r5.u32, 1u);
      // The string is read during the call, because labels are built on the stack and the buffer
      // does not outlive the frame.
      labels_[c.r3.u32] = String(c.r4.u32);
    });
    // The executable's tables: button codes, button text names, label, assigning and finished element names.
    for (uint32_t b = 0; b < 8; ++b) {
      PutU32(0x82008D58u + 4 * b, 0x1000u + 0x10 * b);
      PutU32(0x83A3793Cu + 4 * b, kNames + b);  // the text of button b is "Bb"
      PutString(kButtonText + 32 * b, "B" + std::to_string(b));
    }
    // Fourteen labels, seven for each side: side 1 uses offsets 0x100 to 0x106 and side 2 uses
    // 0x107 to 0x10D.
    for (uint32_t i = 0; i < 14; ++i) PutU32(0x83A3795Cu + 4 * i, kNames + 0x100 + i);
    PutWords(0x83A37994u, {kNames + 0x200, kNames + 0x201});
    PutWords(0x83A3799Cu, {kNames + 0x300, kNames + 0x301});
    PutU32(kTop + 376, kPanel[0]);
    PutU32(kTop + 380, kPanel[1]);
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x82000A30u, 1.0f);
    PutWords(kSides, {kNone, kNone});
    // A complete layout for all four users: actions 0 to 5 sit on one button each, and two buttons
    // carry 6, which means no action. Tests that need an incomplete layout must write one.
    for (uint32_t u = 0; u < 4; ++u) Layout(u, {3, 4, 0, 1, 2, 5, 6, 6});
  }
  void Layout(uint32_t user, std::vector<uint32_t> actions) {
    // Reads eight entries without checking the size, so a shorter list is not allowed.
    for (uint32_t b = 0; b < 8; ++b) PutU32(ButtonWord(user, b), actions[b]);
  }
  std::vector<uint32_t> LayoutOf(uint32_t user) const {
    std::vector<uint32_t> out;
    for (uint32_t b = 0; b < 8; ++b) out.push_back(U32(ButtonWord(user, b)));
    return out;
  }
  // Runs the script once. The maps are emptied first, since an entry left over from an earlier
  // frame would hide that an element was not updated.
  void Frame() {
    colours_.clear();
    labels_.clear();
    Script(0x8200A894u);
  }
  std::vector<pugil::testing::StubCall> States() const { return CallsTo(addr::UIStateObject_SetState); }
  std::vector<uint32_t> Events() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::CallRegisteredHook)) out.push_back(c.r3() ^ 0x80000000u);
    return out;
  }
  // The state word at +12 is the step the panel is on: 0 to 5 assign that action, 6 assigns no
  // action, and the tests use 7 and 9 for the steps after that. The word at +16 is the menu
  // selection.
  void Panel(uint32_t side, uint32_t state, uint32_t selection = 0) {
    PutU32(kPanel[side] + 12, state);
    PutU32(kPanel[side] + 16, selection);
  }

  uint32_t stack_ = kStack, join_ = kNone, accept_ = kNone, signed_in_ = 1;
  std::set<uint32_t> down_, missing_;
  std::map<uint32_t, uint32_t> colours_;
  std::map<uint32_t, std::string> labels_;
};

TEST_F(ButtonConfigTest, APadJoinsTheFirstFreeSideWhenSignedIn) {
  join_ = 2;
  Frame();
  EXPECT_EQ(U32(kSides), 2u);
  // A successful join uses up the frame: after the sign-in check there is just the sound, and no
  // screen element is looked up.
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Input_FindUserPressingJoin, addr::Live_RequireSignIn,
                                                     addr::HashName, addr::Audio_PlayCueById}));
  EXPECT_EQ(CallsTo(addr::Audio_PlayCueById)[0].r3(), 0x820090A0u ^ 0x80000000u);
  join_ = 3;
  Frame();
  EXPECT_EQ(U32(kSides + 4), 3u);
  // Refused sign-in: the frame goes on as usual.
  PutWords(kSides, {2, kNone});
  // Refusal leaves side 2 free and, unlike a join, lets the frame carry on to the screen, which
  // the lookup of the display shows.
  signed_in_ = 0;
  join_ = 1;
  Frame();
  EXPECT_EQ(U32(kSides + 4), kNone);
  EXPECT_FALSE(CallsTo(addr::UIObject_GetField136).empty());
}

TEST_F(ButtonConfigTest, AThirdPadChangesNothingButItsLeaveButtonRevertsAndLeaves) {
  PutWords(kSides, {0, 1});
  Panel(0, 7);
  Panel(1, 7);
  // Both sides are taken, so user 2's join press must not even lead to a sign-in request.
  join_ = 2;
  Frame();
  EXPECT_EQ(U32(kSides), 0u);
  EXPECT_EQ(U32(kSides + 4), 1u);
  EXPECT_TRUE(CallsTo(addr::Live_RequireSignIn).empty());
  EXPECT_TRUE(Events().empty());
  join_ = kNone;
  // The same third user now gives the other answer: settings are reverted and one event is posted.
  // The panels are not touched in that frame.
  accept_ = 2;
  Frame();
  EXPECT_EQ(CallsTo(addr::UserSettings_Revert).size(), 1u);
  EXPECT_EQ(Events(), (std::vector<uint32_t>{0x8200948Cu}));
  EXPECT_TRUE(CallsTo(addr::UIObject_SetShown).empty());
}

TEST_F(ButtonConfigTest, PromptsFollowTheSidesAndTheLayouts) {
  PutWords(kSides, {kNone, 1});
  Panel(1, 7);
  Frame();
  const auto scale = CallsTo(addr::UIElement_SetScalarVector);
  ASSERT_EQ(scale.size(), 1u);
  EXPECT_EQ(scale[0].r3(), ElementOf(0x8200949Cu));
  EXPECT_EQ(scale[0].f[0], 1.0);
  EXPECT_EQ(colours_[ElementOf(0x8200947Cu)], 0xFFFFFFFFu);
  EXPECT_EQ(colours_[ElementOf(0x8200946Cu)], 0u);
  EXPECT_EQ(colours_[ElementOf(0x82009454u)], 0xFF895946u);
  EXPECT_EQ(colours_[ElementOf(0x8200943Cu)], 0xFF895946u);
  for (const auto& c : CallsTo(addr::SetFlagBits112)) EXPECT_EQ(c.r4(), 32u);
  EXPECT_EQ(CallsTo(addr::SetFlagBits112).size(), CallsTo(addr::MakeColorVec4).size());
  // Side 1 free: its panel is hidden and gets no labels; side 2's panel listens to its user's pad.
  const auto shown = CallsTo(addr::UIObject_SetShown);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].r3(), kPanel[0]);
  EXPECT_EQ(shown[0].r4(), 0u);
  EXPECT_EQ(shown[1].r3(), kPanel[1]);
  EXPECT_EQ(shown[1].r4(), 1u);
  EXPECT_EQ(U32(kPanel[1] + 36), 4u);
  // The free side gets no labels, so the seven seen here are side 2's, at offsets 0x107 to 0x10D.
  EXPECT_EQ(labels_.size(), 7u);
  for (uint32_t k = 0; k < 7; ++k) EXPECT_EQ(labels_.count(ElementOf(kNames + 0x100 + 7 + k)), 1u) << k;

  Layout(1, {3, 4, 0, 1, 2, 6, 6, 6});  // action 5 on no button
  // An element that cannot be found must be skipped, so no colour is recorded for it while the
  // others are still updated.
  missing_ = {0x8200947Cu};
  Frame();
  EXPECT_EQ(colours_[ElementOf(0x82009454u)], 0xFF959595u);
  EXPECT_EQ(colours_.count(ElementOf(0x8200947Cu)), 0u);
  PutWords(kSides, {kNone, kNone});
  Frame();
  EXPECT_EQ(CallsTo(addr::UIElement_SetScalarVector)[0].f[0], 0.0);

  stack_ = 0;
  Frame();
  EXPECT_TRUE(CallsTo(addr::UIElement_SetScalarVector).empty());
}

TEST_F(ButtonConfigTest, PressesAssignTheCurrentActionAndAdvanceOnce) {
  PutWords(kSides, {2, kNone});
  Layout(2, {6, 6, 6, 6, 6, 6, 6, 6});
  Panel(0, 1);
  // Two buttons in one frame. Both take action 1, the panel's current step, yet the state moves to
  // 2 just once.
  down_ = {0x1000u + 0x30 + 2, 0x1000u + 0x50 + 2};  // buttons 3 and 5 of user 2
  const auto before = Snapshot();
  Frame();
  // Only the user's layout, the panel's pad mask and the script's cell change (labels are built on the stack).
  EXPECT_TRUE(before
                  .ChangesOutside(
                      {{ButtonWord(2, 0), 32}, {kPanel[0] + 36, 4}, {kCell, 4}, {kStackTop - kStackSize, kStackSize}})
                  .empty());
  EXPECT_EQ(LayoutOf(2), (std::vector<uint32_t>{6, 6, 6, 1, 6, 1, 6, 6}));
  ASSERT_EQ(States().size(), 1u);
  EXPECT_EQ(States()[0].r3(), kPanel[0]);
  EXPECT_EQ(States()[0].r4(), 2u);
  EXPECT_EQ(States()[0].r5(), 0u);
  EXPECT_EQ(colours_[ElementOf(kNames + 0x200)], 0xFFFFFFFFu);
  EXPECT_EQ(colours_[ElementOf(kNames + 0x300)], 0u);
  // Texts are joined in button order, and the label's index is the action: label 1 lists buttons 3
  // and 5.
  EXPECT_EQ(labels_[ElementOf(kNames + 0x100 + 1)], "B3B5");
  EXPECT_EQ(labels_[ElementOf(kNames + 0x100 + 0)], "");

  // An action already on three buttons is not assigned again and does not advance.
  Layout(2, {1, 1, 1, 6, 6, 6, 6, 6});
  // Button 4 is pressed while buttons 0 to 2 already hold action 1. The panel is still on step 1,
  // because the SetState stub did not advance it.
  down_ = {0x1000u + 0x40 + 2};
  Frame();
  EXPECT_EQ(U32(ButtonWord(2, 4)), 6u);
  EXPECT_TRUE(States().empty());
}

TEST_F(ButtonConfigTest, TheNoActionStepAdvancesOnlyWithSixButtonsAssigned) {
  PutWords(kSides, {2, kNone});
  Panel(0, 6);
  down_ = {0x1000u + 0x70 + 2};  // button 7
  // Pressing button 7 changes its action 0 to 6 and leaves six buttons assigned, so the panel
  // moves on to 7.
  Layout(2, {0, 1, 2, 3, 4, 5, 6, 0});
  Frame();
  EXPECT_EQ(States().size(), 1u);
  EXPECT_EQ(States()[0].r4(), 7u);
  EXPECT_EQ(U32(ButtonWord(2, 7)), 6u);
  // Here button 7 holds action 5, and the press leaves five buttons assigned. The count is thus
  // taken after the change: before it there were six.
  Layout(2, {0, 1, 2, 3, 4, 6, 6, 5});
  Frame();
  EXPECT_TRUE(States().empty());
  EXPECT_EQ(U32(ButtonWord(2, 7)), 6u);  // assigned all the same
}

TEST_F(ButtonConfigTest, TheMenuConfirmsCancelsOrRestoresTheDefaults) {
  PutWords(kSides, {0, 2});
  Panel(0, 7, 0);
  Panel(1, 9, 0);
  join_ = 2;
  // User 1 has no side here, yet its layout blocks the confirmation: the completeness check looks
  // at records 0 and 1, not at the users who joined.
  Layout(1, {0, 1, 2, 3, 4, 6, 6, 6});  // user 1's layout is incomplete: nothing happens
  Frame();
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(colours_[ElementOf(kNames + 0x301)], 0xFFFFFFFFu);
  EXPECT_EQ(colours_[ElementOf(kNames + 0x201)], 0u);
  Layout(1, {0, 1, 2, 3, 4, 5, 6, 6});
  Frame();
  EXPECT_EQ(Events(), (std::vector<uint32_t>{0x8200942Cu}));

  Panel(1, 9, 1);
  Frame();
  EXPECT_EQ(CallsTo(addr::UserSettings_RevertSides).size(), 1u);
  EXPECT_EQ(Events(), (std::vector<uint32_t>{0x8200948Cu}));

  // Selection 2 restores the defaults for the user on this side, user 2, with a sound and no
  // event, so the screen stays open.
  Panel(1, 9, 2);
  Frame();
  ASSERT_EQ(CallsTo(addr::UserSettings_DefaultButtons).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UserSettings_DefaultButtons)[0].r3(), 2u);
  EXPECT_EQ(CallsTo(addr::Audio_PlayCueById).size(), 1u);
  EXPECT_TRUE(Events().empty());

  join_ = 0;  // another side's user: side 2's menu does not act
  Frame();
  EXPECT_TRUE(CallsTo(addr::UserSettings_DefaultButtons).empty());
}

TEST_F(ButtonConfigTest, LabelsJoinTheButtonTextsAndAreCutToTheirBuffer) {
  PutWords(kSides, {1, kNone});
  Panel(0, 7);
  for (uint32_t b = 0; b < 8; ++b) PutString(kButtonText + 32 * b, std::string(20, char('a' + b)));
  // Action 0 sits on four buttons with 20-character texts, 80 characters in total. The label is
  // cut to 20 + 20 + 20 + 3 = 63, which with the terminator makes 64 bytes.
  Layout(1, {0, 0, 0, 0, 1, 2, 3, 4});
  Frame();
  const std::string want = std::string(20, 'a') + std::string(20, 'b') + std::string(20, 'c') + std::string(3, 'd');
  EXPECT_EQ(labels_[ElementOf(kNames + 0x100)], want);
  EXPECT_EQ(labels_[ElementOf(kNames + 0x100 + 5)], "");
  missing_ = {kNames + 0x100 + 2};
  Frame();
  EXPECT_EQ(labels_.count(ElementOf(kNames + 0x100 + 2)), 0u);
  // Seven labels less the missing one. Action 5 has no button, but its label is among the six, so
  // an empty text is still set and clears what was shown before.
  EXPECT_EQ(labels_.size(), 6u);
}

TEST_F(ButtonConfigTest, LayoutsCompleteOnlyWhenBothRecordsCarryEveryAttack) {
  EXPECT_EQ(Run(addr::UserSettings_ButtonMapsComplete), 1u);
  // Six buttons are assigned, but action 4 is there twice and 5 not at all. The check is for the
  // distinct actions 0 to 5, not for a number of buttons; the next layout shows that their
  // positions do not matter.
  Layout(1, {0, 1, 2, 3, 4, 4, 6, 6});
  EXPECT_EQ(Run(addr::UserSettings_ButtonMapsComplete), 0u);
  Layout(1, {0, 1, 2, 3, 4, 6, 6, 5});
  EXPECT_EQ(Run(addr::UserSettings_ButtonMapsComplete), 1u);
  Layout(3, {6, 6, 6, 6, 6, 6, 6, 6});  // only users 0 and 1 count
  EXPECT_EQ(Run(addr::UserSettings_ButtonMapsComplete), 1u);
}

}  // namespace
