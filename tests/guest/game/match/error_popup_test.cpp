// The error popup: only a higher level is taken, the steps at levels 150 and 200, the texts by code (the
// default pair, none for code 0 and code 20) kept terminated, and the popup's UI event.
#include "tests/guest/game/match/match_fixture.h"

namespace error_popup_test {

using namespace match_test;

// Calls guest::SetError directly with a code and a level and checks the stored code and level, the
// title and message buffers and the recorded calls. The stubbed string table derives a text
// address from each key's name, so a test puts a text there and sees it arrive in the popup's
// buffer. The stored level outlives a raise and an equal level is refused, so a test that raises
// again sets kLevel back first. The last test repeats the path at image B's addresses.
constexpr uint32_t kCode = 0x83E37F70u, kLevel = 0x83E37F74u;
constexpr uint32_t kTitle = 0x83E37ED0u, kMessage = 0x83E37CD0u, kPopupEvent = 0x8200D128u;
// The stubbed string table: the text of the key named at n lies at 0x42000000 + 256 x (n's low half word).
constexpr uint32_t TextOf(uint32_t name) { return 0x42000000u + 0x100u * (name & 0xFFFFu); }

class ErrorPopupTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    Stub(addr::StringTable_FindId, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32; });
    // The key arrives with kHashBit flipped by the hash; flipping it again gives back the name,
    // and 0x8200D49C then leads to the text at 0x42D49C00.
    Stub(addr::StringTable_GetText, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = TextOf(c.r3.u32 ^ kHashBit); });
    Stub(addr::Lobby_CurrentLocalPlayer, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = PlayerAt(0); });
    Answer(addr::Lobby_SetLocalFlag55, flag55_result_);
    PutU8(PlayerAt(0), 1);
  }
  // The routine itself is called directly: the table's SetError stays the recording stub, which takes the
  // nested raises.
  void Raise(int32_t code, int32_t level) {
    // Raise does not go through Run, so it clears the call log and sets the stack and return
    // address itself; the checks then see only the latest raise.
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = uint32_t(code);
    ctx().r4.u64 = uint32_t(level);
    ctx().lr = kTestReturn;
    guest::SetError(ctx(), base());
  }
  uint32_t flag55_result_ = 0;
};

TEST_F(ErrorPopupTest, OnlyAHigherLevelIsTaken) {
  struct Case {
    int32_t shown, level;
    bool taken;
  } cases[] = {{0, 100, true}, {100, 100, false}, {200, 100, false}, {100, 300, true}, {-1, 0, true}};
  // The shown level -1 pins a signed comparison: read as unsigned, 0xFFFFFFFF would refuse level
  // 0.
  for (const Case& c : cases) {
    PutU32(kCode, 9);
    PutU32(kLevel, uint32_t(c.shown));
    // Taken after the test's own writes, so a change found later belongs to the refused raise.
    const auto before = Snapshot();
    Raise(1, c.level);
    EXPECT_EQ(U32(kLevel), uint32_t(c.taken ? c.level : c.shown)) << c.shown << " " << c.level;
    EXPECT_EQ(U32(kCode), c.taken ? 1u : 9u);
    if (!c.taken) {
      EXPECT_TRUE(Calls().empty());
      EXPECT_TRUE(before.Changes().empty());
    }
  }
}

TEST_F(ErrorPopupTest, TextsByCodeAndThePopupEvent) {
  struct Case {
    int32_t code;
    uint32_t title, message;
  } cases[] = {{1, 0x8200D49Cu, 0x8200D484u},  {3, 0x8200D49Cu, 0x8200D468u}, {11, 0x8200D184u, 0x8200D160u},
               {19, 0x8200D228u, 0x8200D210u}, {4, 0x8200D154u, 0x8200D140u}, {21, 0x8200D154u, 0x8200D140u},
               {-3, 0x8200D154u, 0x8200D140u}};
  // Codes 4, 21 and -3 share the default pair; codes 1 and 3 have the same title and differ only
  // in the message.
  for (const Case& c : cases) {
    PutU32(kLevel, 0);
    PutString(TextOf(c.title), "title" + std::to_string(c.code));
    PutString(TextOf(c.message), "message" + std::to_string(c.code));
    Raise(c.code, 100);
    EXPECT_EQ(String(kTitle), "title" + std::to_string(c.code));
    EXPECT_EQ(String(kMessage), "message" + std::to_string(c.code));
    EXPECT_EQ(Events(), std::vector<uint32_t>{kPopupEvent});
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(CallsTo(addr::GameLobby_LeaveSession).empty());
  }
}

TEST_F(ErrorPopupTest, CodeZeroKeepsTheTextsAndCodeTwentyShowsNothing) {
  PutString(kTitle, "old title");
  PutString(kMessage, "old message");
  Raise(0, 100);
  EXPECT_EQ(String(kTitle), "old title");
  EXPECT_EQ(String(kMessage), "old message");
  EXPECT_EQ(Events(), std::vector<uint32_t>{kPopupEvent});
  EXPECT_TRUE(CallsTo(addr::StringTable_GetText).empty());

  // The raise above left level 100, and an equal level would be refused before code 20 could
  // matter.
  PutU32(kLevel, 0);
  Raise(20, 100);
  EXPECT_EQ(U32(kCode), 20u);
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(String(kTitle), "old title");
}

TEST_F(ErrorPopupTest, ALongTextStaysTerminatedInItsBuffer) {
  PutString(TextOf(0x8200D49Cu), std::string(300, 'T'));
  // 600 characters leave 511 and a terminator. The message's 512 bytes end exactly where the title
  // begins (0x83E37CD0 + 0x200 = 0x83E37ED0), so a terminator written one byte too far could empty
  // the title.
  PutString(TextOf(0x8200D484u), std::string(600, 'M'));
  PutU8(kTitle + 128, 0x77);
  Raise(1, 100);
  EXPECT_EQ(String(kTitle), std::string(127, 'T'));
  EXPECT_EQ(String(kMessage), std::string(511, 'M'));
  EXPECT_EQ(U8(kTitle + 128), 0x77u) << "nothing past the buffer";
  EXPECT_EQ(String(kTitle), std::string(127, 'T')) << "the message, just below the title, leaves it whole";
}

TEST_F(ErrorPopupTest, AFailureLevelLeavesTheSessionBeforeTheTexts) {
  Raise(1, 200);
  const auto order = Targets(Calls());
  const auto leave = std::find(order.begin(), order.end(), addr::GameLobby_LeaveSession);
  const auto text = std::find(order.begin(), order.end(), addr::StringTable_GetText);
  // Without the leave call the iterator would be the end, and the order check below would mean
  // nothing.
  ASSERT_NE(leave, order.end());
  EXPECT_LT(leave, text);
  EXPECT_TRUE(CallsTo(addr::ErrorPopup_Update).empty());
  EXPECT_TRUE(CallsTo(addr::Lobby_SetLocalFlag55).empty());
}

TEST_F(ErrorPopupTest, ANoticeLevelMarksTheLocalPlayerAndRunsThePopupStep) {
  struct Case {
    int32_t code, level;
    uint8_t flag55;
    uint32_t mark_result;
    bool marked, nested, step;
  } cases[] = {
      {2, 150, 0, 0, true, false, true},   // marked, the notice went out
      {2, 150, 0, 5, true, true, true},    // the notice failed: a nested (1, 200)
      {2, 150, 1, 0, false, false, true},  // already marked
      {75, 100, 0, 0, true, false, false}, // the departure code at another level
  };
  for (const Case& c : cases) {
    PutU32(kLevel, 0);
    PutU8(PlayerAt(0) + 55, c.flag55);
    flag55_result_ = c.mark_result;
    // The local player is marked only while its byte at +55 is 0. A nonzero result from marking
    // raises (1, 200), which the stub records without running it, and the popup step still runs.
    Raise(c.code, c.level);
    EXPECT_EQ(CallsTo(addr::Lobby_SetLocalFlag55).size(), c.marked ? 1u : 0u) << c.code << " " << c.level;
    ASSERT_EQ(Errors().size(), c.nested ? 1u : 0u);
    if (c.nested) {
      EXPECT_EQ(Errors()[0].r3(), 1u);
      EXPECT_EQ(Errors()[0].r4(), 200u);
    }
    EXPECT_EQ(CallsTo(addr::ErrorPopup_Update).size(), c.step ? 1u : 0u);
  }
}

}  // namespace error_popup_test

namespace error_popup_test {

// In image B the popup's words and texts lie where that image keeps them and its callees are image B's.
TEST_F(ErrorPopupTest, TheTextsAndEventInImageB) {
  // The scope comes first because GA translates addresses for the image in force, and the stubs,
  // texts and routine must all meet the same one.
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  namespace b = guest::addr_b;
  Stub(b::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 ^ kHashBit; });
  Stub(b::StringTable_FindId, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32; });
  Stub(b::StringTable_GetText, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = TextOf(c.r3.u32 ^ kHashBit); });
  Stub(b::CallRegisteredHook);
  EXPECT_NE(guest::GA(kTitle), kTitle) << "image B moved the popup's texts";
  PutString(TextOf(guest::GA(0x8200D41Cu)), "title in B");
  PutString(TextOf(guest::GA(0x8200D400u)), "message in B");
  Raise(9, 100);
  EXPECT_EQ(U32(guest::GA(kCode)), 9u);
  EXPECT_EQ(U32(guest::GA(kLevel)), 100u);
  EXPECT_EQ(String(guest::GA(kTitle)), "title in B");
  EXPECT_EQ(String(guest::GA(kMessage)), "message in B");
  ASSERT_EQ(CallsTo(b::CallRegisteredHook).size(), 1u);
  // Image B's event is seen at the hook itself, after the stubbed HashName has flipped kHashBit in
  // the translated event name.
  EXPECT_EQ(CallsTo(b::CallRegisteredHook)[0].r3(), guest::GA(kPopupEvent) ^ kHashBit);
}

}  // namespace error_popup_test
