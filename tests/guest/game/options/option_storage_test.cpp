// The option storage: the storage records, the save request, and the load, save and device-selection
// completions with the storage prompt, with the content workers, the texts, the sign-in state and the
// console's message box stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/console/crt_format/routines.h"
#include "guest/game/options/routines.h"
#include "tests/guest/game/options/options_test_support.h"

namespace option_storage_test {

using namespace options_test_support;
namespace addr = guest::addr;

// A storage record starts with the user, a byte, the size of the option record and its address.
// Its short text is at +16, and another word is at +3108.
constexpr uint32_t kStorageRecords = 0x83C2E6F8u, kStorageRecordBytes = 3140;
constexpr uint32_t kContentName = 0x82008EB8u;
// This word holds the address of the routine that runs when a device selection ends. The prompt
// changes it and the completion puts the default back.
constexpr uint32_t kDeviceCallback = 0x8481A2B0u;
// kFirstUserLevels is a run of four floats, copied in order from the fields +32, +36, +44 and +48
// of the first user's stored record.
constexpr uint32_t kFirstUserLevels = 0x83A38618u, kWideDisplay = 0x83E37F68u, kOptionFlag = 0x83A2127Du,
                   kMusicChanged = 0x83C275D8u;
constexpr uint32_t kPromptResult = 0x83C338FCu, kPromptAnswer = 0x83C33900u, kOverlapped = 0x83C33908u,
                   kButtons = 0x83C33924u;
constexpr uint32_t kWide = 0x45000000u;  // where the converted texts are made

uint32_t StorageRecord(uint32_t user) { return kStorageRecords + kStorageRecordBytes * user; }

// The fixture replaces the system calls and content workers with stubs driven by its members, so a
// test sets the sign-in state, the message box results and the poll results before it calls a
// completion. Storage user and first user are both 1 at the start. CallGuest does not clear the
// call list, so tests that use it call ClearCalls first.
class OptionStorageTest : public OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    Stub(addr::Console_XamUserGetSigninState,
         [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = signed_in_ ? 1 : 0; });
    // An answer of 0xFFFFFFFF is how the string table reports a key it lacks. A key that is found
    // answers its low byte, which is enough for the text stub that follows.
    Stub(addr::StringTable_FindId, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = keys_found_ ? (c.r3.u32 & 0xFF) : 0xFFFFFFFFu;
    });
    Stub(addr::StringTable_GetText, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x44000000u + c.r3.u32; });
    Stub(addr::Text_ToWide, [this](vela::PPCContext& c, uint8_t*) {
      // Converted texts lie 0x100 bytes apart in the order they are made, so an address tells
      // which text was passed: the third conversion is at kWide + 0x200.
      c.r3.u64 = kWide + 0x100 * converted_++;
      PutWideString(c.r3.u32, u"text");
    });
    Stub(addr::XamShowMessageBoxUI, [this](vela::PPCContext& c, uint8_t* b) {
      // The first eight arguments arrive in registers and the ninth on the stack. It is read
      // during the call because the frame may be reused afterwards.
      prompt_ninth_.push_back(vela::Load32(b, c.r1.u32 + 0x54));
      // Queued results are used up one per call. With an empty queue the box answers 997, the
      // value after which the prompt starts polling.
      c.r3.u64 = box_results_.empty() ? 997 : box_results_.front();
      if (!box_results_.empty()) box_results_.erase(box_results_.begin());
      // The user's choice is stored at once. The prompt acts on it after the poll reports
      // completion, so a failed poll can still hide a choice of 0.
      PutU32(kPromptAnswer, answer_);
    });
    Stub(addr::Console_XGetOverlappedResult, [this](vela::PPCContext& c, uint8_t*) {
      // With an empty queue the poll reports completion, so a test that queues nothing does not
      // loop.
      c.r3.u64 = polls_.empty() ? 0 : polls_.front();
      if (!polls_.empty()) polls_.erase(polls_.begin());
    });
    for (uint32_t a : {addr::UserOptions_ResetAll, addr::ContentThread_Start, addr::ContentThread_StartSave,
                       addr::Storage_StartOperation, addr::SoundVoice_SetVolume, addr::SoundBank_LoadCommon,
                       addr::Mem_Free, addr::Console_Sleep, addr::Console_CloseHandle})
      Stub(a);
    // With the same user in both words, a load counts as the first user's and applies the global
    // options too.
    PutU32(kStorage + 40, 1);
    PutU32(kFirstUser, 1);
  }
  // Byte i of the record is i + 16 times the user, so the records of two users differ: byte 40 is
  // 56 for user 1 and 72 for user 2. The version then replaces the first word.
  void PutStored(uint32_t user, uint32_t version) {
    std::vector<uint8_t> bytes(kRecordBytes);
    for (uint32_t i = 0; i < kRecordBytes; ++i) bytes[i] = uint8_t(i + 16 * user);
    PutBytes(options_test_support::Stored(user), bytes);
    PutU32(options_test_support::Stored(user), version);
  }

  // box_results_ and polls_ are queues that the stubs empty from the front, while prompt_ninth_
  // collects one entry for each message box shown.
  bool signed_in_ = true, keys_found_ = true;
  uint32_t converted_ = 0, answer_ = 0;
  std::vector<uint32_t> box_results_, polls_, prompt_ninth_;
};

TEST_F(OptionStorageTest, ClearingAStorageRecordKeepsItsHeadAndTheGap) {
  const uint32_t r = StorageRecord(2);
  PutBytes(r, std::vector<uint8_t>(kStorageRecordBytes, 0xAA));
  EXPECT_EQ(Run(addr::StorageRecord_Clear, {r}), r);
  EXPECT_EQ(Bytes(r, 16), std::vector<uint8_t>(16, 0xAA));
  // The short text takes six bytes, 16 to 21. The two bytes after it are padding before the next
  // aligned field at 24, so clearing field by field leaves them as they were.
  EXPECT_EQ(Bytes(r + 16, 6), std::vector<uint8_t>(6, 0));
  EXPECT_EQ(Bytes(r + 22, 2), std::vector<uint8_t>(2, 0xAA));
  EXPECT_EQ(Bytes(r + 24, kStorageRecordBytes - 24), std::vector<uint8_t>(kStorageRecordBytes - 24, 0));
  EXPECT_EQ(U8(r + kStorageRecordBytes), 0u);  // the next record is not touched
}

TEST_F(OptionStorageTest, InitialisingAStorageRecordFormatsItsShortText) {
  // With the formatter stubbed the text bytes stay untouched, and the test checks the buffer,
  // format and value it is given.
  Stub(addr::FormatBounded6);
  const uint32_t r = StorageRecord(3);
  PutBytes(r, std::vector<uint8_t>(kStorageRecordBytes, 0xAA));
  const auto before = Snapshot();
  Run(addr::StorageRecord_Init, {r, 3, 100, Stored(3)});
  EXPECT_EQ(U32(r), 3u);
  EXPECT_EQ(U8(r + 4), 0u);
  EXPECT_EQ(U32(r + 8), 100u);
  EXPECT_EQ(U32(r + 12), Stored(3));
  EXPECT_EQ(U32(r + 3108), 0u);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::FormatBounded6}));
  EXPECT_EQ(Calls()[0].r3(), r + 16);
  EXPECT_EQ(Calls()[0].r4(), 0x8200B668u);
  EXPECT_EQ(Calls()[0].r5(), 3u);
  // Apart from the formatted text, initialising writes just the 16-byte head and the word at
  // +3108. The rest keeps its 0xAA bytes, so a caller that needs an empty record has to clear it
  // separately.
  EXPECT_TRUE(before.ChangesOutside({{r, 16}, {r + 3108, 4}, Stack()}).empty());
}

TEST_F(OptionStorageTest, TheShortTextHoldsAtMostFiveCharacters) {
  // This test runs the real formatter, so its routine list is installed.
  InstallTable(guest::routine_lists::console_crt_format);
  struct Case {
    const char* format;
    uint32_t value;
    std::string text;
  };
  // The buffer is six bytes with the terminator, so Player2 is cut to Playe and 12345678 to 12345.
  // The byte at offset 6 must keep its 0xEE.
  for (const Case& k : {Case{"U%d", 3, "U3"}, Case{"Player%d", 2, "Playe"}, Case{"%d", 12345678, "12345"}}) {
    SCOPED_TRACE(k.format);
    PutString(0x40001000u, k.format);
    PutBytes(0x40002000u, std::vector<uint8_t>(8, 0xEE));
    Run(addr::FormatBounded6, {0x40002000u, 0x40001000u, k.value});
    EXPECT_EQ(String(0x40002000u), k.text);
    EXPECT_EQ(U8(0x40002006u), 0xEEu);
  }
}

TEST_F(OptionStorageTest, TheDisplayNameIsCutToEightyFiveCharacters) {
  PutWideString(0x40001000u, u"Options");
  Run(addr::OptionStorage_SetDisplayName, {kStorage, 0x40001000u});
  EXPECT_EQ(U16(kStorage + 162), 'O');
  // The text is in 16-bit units, so the seven letters of Options end 14 bytes in.
  EXPECT_EQ(U16(kStorage + 162 + 14), 0u);
  PutWideString(0x40001000u, std::u16string(100, u'x'));
  PutBytes(kStorage + 162, std::vector<uint8_t>(200, 0xEE));
  const auto before = Snapshot();
  Run(addr::OptionStorage_SetDisplayName, {kStorage, 0x40001000u});
  // The field is 85 units, or 170 bytes, and the terminator is one of them. Of the 100 characters
  // 84 are kept, at indexes 0 to 83, and index 84 holds the zero.
  EXPECT_EQ(U16(kStorage + 162 + 2 * 83), 'x');
  EXPECT_EQ(U16(kStorage + 162 + 2 * 84), 0u);
  EXPECT_TRUE(before.ChangesOutside({{kStorage + 162, 170}}).empty());
}

TEST_F(OptionStorageTest, SavingNamesTheContentAndStartsTheSaveWorker) {
  const uint32_t r = StorageRecord(2);
  // The save takes its user, size and data address from these words of the storage record, not
  // from the active user.
  PutWords(r, {2, 0, 100, Stored(2)});
  Stub(addr::ContentThread_StartSave, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  EXPECT_EQ(Run(addr::Options_Save, {r, kContentName}), 0u);
  // The display name is looked up by hash, converted to wide text and copied into the storage
  // before the converted text is freed. The worker starts last, when the storage already holds the
  // name and the user.
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::HashName, addr::StringTable_FindId, addr::StringTable_GetText,
                                                     addr::Text_ToWide, addr::Mem_Free, addr::ContentThread_StartSave}));
  EXPECT_EQ(Calls()[4].r3(), kWide);
  EXPECT_EQ(U16(kStorage + 162), 't');
  EXPECT_EQ(U32(kStorage + 40), 2u);
  const auto save = Calls().back();
  EXPECT_EQ(save.r3(), kStorage);
  EXPECT_EQ(save.r4(), kContentName);
  EXPECT_EQ(save.r5(), Stored(2));
  EXPECT_EQ(save.r6(), 100u);

  // While the busy word is set, a save is refused with -1 and the worker is not started.
  PutU32(kStorage + 44, 0x55);  // an operation runs
  EXPECT_EQ(Run(addr::Options_Save, {r, kContentName}), 0xFFFFFFFFu);
  EXPECT_TRUE(CallsTo(addr::ContentThread_StartSave).empty());
  PutU32(kStorage + 44, 0);
  // A failure code from the worker is passed back unchanged.
  Stub(addr::ContentThread_StartSave, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xFFFFFFFCu; });
  EXPECT_EQ(Run(addr::Options_Save, {r, kContentName}), 0xFFFFFFFCu);
}

// A load's completion for the first user, by status and stored version.
TEST_F(OptionStorageTest, ALoadCompletionResetsOrTakesTheStoredCopy) {
  struct Case {
    int32_t status;
    uint32_t version;
    bool reset, applied, restarted;
  };
  // Version 101 is the one that is accepted. A successful load of version 100, or a status of -6
  // or -7, resets the options and then applies them. -5 and -8 start the load again and apply
  // nothing.
  const Case cases[] = {
      {0, 101, false, true, false}, {0, 100, true, true, false},  {-6, 101, true, true, false},
      {-7, 7, true, true, false},   {-5, 101, false, false, true}, {-8, 101, false, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "status " << k.status << " version " << k.version);
    PutStored(1, k.version);
    PutFloat(Stored(1) + 36, 0.5f);
    PutBytes(Live(1), std::vector<uint8_t>(kRecordBytes, 0xEE));
    // The completions take their status in r3. CallGuest is given only the routine, so the
    // register is set by hand.
    ctx().r3.s64 = k.status;
    ClearCalls();
    CallGuest(addr::Options_OnLoaded);
    EXPECT_EQ(CallsTo(addr::UserOptions_ResetAll).size(), k.reset ? 1u : 0u);
    EXPECT_EQ(CallsTo(addr::ContentThread_Start).size(), k.restarted ? 1u : 0u);
    // A restarted load reads into the same stored record again, with the same name and size. The
    // live record keeps its 0xEE fill because nothing has been taken from the stored copy yet.
    if (k.restarted) {
      const auto start = CallsTo(addr::ContentThread_Start)[0];
      EXPECT_EQ(start.r3(), kStorage);
      EXPECT_EQ(start.r4(), kContentName);
      EXPECT_EQ(start.r5(), Stored(1));
      EXPECT_EQ(start.r6(), 100u);
      EXPECT_EQ(U32(Live(1)), 0xEEEEEEEEu);
      continue;
    }
    // ResetAll is a stub here, so the 101 found after a load of version 100 or 7 is written by the
    // completion itself.
    EXPECT_EQ(U32(Stored(1)), 101u);
    EXPECT_EQ(Bytes(Live(1), kRecordBytes), Bytes(Stored(1), kRecordBytes));
    EXPECT_EQ(U32(kFirstUserLevels + 4), U32(Stored(1) + 36));
  }
}

TEST_F(OptionStorageTest, TheFirstUsersLoadAppliesTheMusicAndTheGlobalOptions) {
  PutStored(1, 101);
  PutFloat(Stored(1) + 36, 0.5f);
  // Word 40 asks for set 1 while set 0 is current, so this load has to change the set and load the
  // sound bank again.
  PutU32(Stored(1) + 40, 1);
  PutU32(Stored(1) + 88, 0x88);
  // Word 92 is reduced to a flag, so 5 becomes 1 in kOptionFlag, while word 88 is copied as it
  // stands.
  PutU32(Stored(1) + 92, 5);
  PutU32(kCurrentMusic, 60);
  PutU8(kMusicSet, 0);
  const auto before = Snapshot();
  ctx().r3.s64 = 0;
  ClearCalls();
  CallGuest(addr::Options_OnLoaded);
  // The volume goes to the voice before the bank is loaded, and it is worked out with the old set.
  // With the new set 1, track 60 would have received 0.375 and not 0.5.
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Console_XamUserGetSigninState, addr::SoundVoice_SetVolume,
                                                     addr::SoundBank_LoadCommon}));
  EXPECT_EQ(Calls()[0].r3(), 1u);
  EXPECT_EQ(Calls()[1].r3(), MusicRecord(60));
  EXPECT_EQ(Calls()[1].f[0], 0.5);  // the first set plays the stored volume as it is
  EXPECT_EQ(Calls()[1].f[1], 0.5);
  EXPECT_EQ(U32(kWideDisplay), 0x88u);
  EXPECT_EQ(U8(kOptionFlag), 1u);
  EXPECT_EQ(U8(kMusicSet), 1u);
  EXPECT_EQ(U8(kMusicChanged), 0u);
  const std::vector<uint32_t> levels = {U32(Stored(1) + 32), U32(Stored(1) + 36), U32(Stored(1) + 44),
                                        U32(Stored(1) + 48)};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(U32(kFirstUserLevels + 4 * i), levels[i]);
  const auto changes = before.ChangesOutside({{Live(1), kRecordBytes}, {kWideDisplay, 4}, {kOptionFlag, 1},
                                              {kMusicSet, 1}, {kFirstUserLevels, 16}, Stack()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);

  // The same music set again: no reload.
  ClearCalls();
  CallGuest(addr::Options_OnLoaded);
  EXPECT_TRUE(CallsTo(addr::SoundBank_LoadCommon).empty());
}

TEST_F(OptionStorageTest, TheLoadedMusicVolumeIsScaledOnlyWithTheSecondSet) {
  struct Case {
    int32_t track;
    uint8_t set;
    double level;
  };
  // Here the set is tested first, so bank 72 with set 0 plays the full 0.5, while the volume
  // native halves it for that bank with either set. With set 1 the factors are the same as the
  // native's: 0.5, 0.25 and 0.75.
  for (const Case& k : {Case{72, 0, 0.5}, Case{72, 1, 0.25}, Case{52, 1, 0.125}, Case{60, 1, 0.375}}) {
    SCOPED_TRACE(testing::Message() << "track " << k.track << " set " << int(k.set));
    PutStored(1, 101);
    PutFloat(Stored(1) + 36, 0.5f);
    // The stored choice matches the current set, so no change of set interferes with the volume.
    PutU32(Stored(1) + 40, k.set);
    PutU32(kCurrentMusic, uint32_t(k.track));
    PutU8(kMusicSet, k.set);
    ctx().r3.s64 = 0;
    ClearCalls();
    CallGuest(addr::Options_OnLoaded);
    const auto volume = CallsTo(addr::SoundVoice_SetVolume);
    ASSERT_EQ(volume.size(), 1u);
    EXPECT_EQ(volume[0].f[0], k.level);
  }
}

// No track playing (-1): the loaded volume still goes to the record at that index, the one before the first
// track's, scaled by the general factor with the second set.
TEST_F(OptionStorageTest, TheLoadedMusicVolumeWithoutATrackGoesToTheRecordBeforeTheFirst) {
  struct Case {
    uint8_t set;
    double level;
  };
  for (const Case& k : {Case{0, 0.5}, Case{1, 0.375}}) {
    SCOPED_TRACE(int(k.set));
    PutStored(1, 101);
    PutFloat(Stored(1) + 36, 0.5f);
    PutU32(Stored(1) + 40, k.set);
    PutU32(Stored(1) + 88, 0x88);
    // A zero in word 92 must clear the option flag, which is set to 1 below so that the store can
    // be seen.
    PutU32(Stored(1) + 92, 0);
    PutU32(kCurrentMusic, 0xFFFFFFFFu);
    PutU8(kMusicSet, k.set);
    PutU8(kOptionFlag, 1);
    const auto before = Snapshot();
    ctx().r3.s64 = 0;
    ClearCalls();
    CallGuest(addr::Options_OnLoaded);
    ASSERT_EQ(Targets(Calls()),
              (std::vector<uint32_t>{addr::Console_XamUserGetSigninState, addr::SoundVoice_SetVolume}));
    EXPECT_EQ(Calls()[0].r3(), 1u);
    EXPECT_EQ(Calls()[1].r3(), kMusicRecords - 28);
    EXPECT_EQ(Calls()[1].f[0], k.level);
    EXPECT_EQ(Calls()[1].f[1], k.level);
    EXPECT_EQ(U32(kWideDisplay), 0x88u);
    EXPECT_EQ(U8(kOptionFlag), 0u);
    EXPECT_EQ(U8(kMusicSet), k.set);
    EXPECT_EQ(U8(kMusicChanged), 0u);
    EXPECT_EQ(Bytes(Live(1), kRecordBytes), Bytes(Stored(1), kRecordBytes));
    const uint32_t fields[] = {32, 36, 44, 48};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(U32(kFirstUserLevels + 4 * i), U32(Stored(1) + fields[i]));
    // kMusicSet is not among the allowed changes, because the stored choice equals the current
    // set.
    const auto changes = before.ChangesOutside({{Live(1), kRecordBytes}, {kWideDisplay, 4}, {kOptionFlag, 1},
                                                {kFirstUserLevels, 16}, Stack()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

TEST_F(OptionStorageTest, AnotherUsersLoadCopiesTheRecordOnly) {
  // The storage user is now 2 while the first user stays 1, so the load is another user's.
  PutU32(kStorage + 40, 2);
  PutStored(2, 101);
  PutStored(1, 101);
  PutU32(kCurrentMusic, 60);
  ctx().r3.s64 = 0;
  ClearCalls();
  CallGuest(addr::Options_OnLoaded);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Console_XamUserGetSigninState}));
  EXPECT_EQ(Bytes(Live(2), kRecordBytes), Bytes(Stored(2), kRecordBytes));
  EXPECT_EQ(U32(kWideDisplay), 0u);
  // The four levels are refreshed on this path too, but from the first user's stored record and
  // not from the one just loaded.
  EXPECT_EQ(U32(kFirstUserLevels), U32(Stored(1) + 32));  // the first user's levels
}

TEST_F(OptionStorageTest, CompletionsWithoutAStorageUserOrForASignedOutUserDoNothing) {
  for (bool no_user : {true, false}) {
    SCOPED_TRACE(no_user);
    PutU32(kStorage + 40, no_user ? 0xFFFFFFFFu : 1);
    // One condition fails at a time: either the storage has no user while the sign-in stub answers
    // yes, or user 1 is set but signed out.
    signed_in_ = no_user;
    const auto before = Snapshot();
    for (uint32_t routine : {addr::Options_OnLoaded, addr::Options_OnSaved}) {
      for (int32_t status : {0, -6, -8, -3}) {
        ctx().r3.s64 = status;
        ClearCalls();
        CallGuest(routine);
        // Asking for the sign-in state is the one call allowed; no status may lead to a reset, a
        // restart, a save or a prompt.
        for (const auto& c : Calls()) EXPECT_EQ(c.target, addr::Console_XamUserGetSigninState);
      }
    }
    EXPECT_TRUE(before.ChangesOutside({Stack()}).empty());
  }
}

TEST_F(OptionStorageTest, ASaveCompletionRetriesPromptsOrRests) {
  Stub(addr::Options_ShowDevicePrompt);
  Stub(addr::Options_Save);
  struct Case {
    int32_t status;
    std::vector<uint32_t> calls;
  };
  // 0 and -7 end the save without even asking for the sign-in state. -8 asks the user for a
  // device, and -1 simply saves again.
  const Case cases[] = {
      {0, {}},
      {-7, {}},
      {-8, {addr::Console_XamUserGetSigninState, addr::Options_ShowDevicePrompt}},
      {-1, {addr::Console_XamUserGetSigninState, addr::Options_Save}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.status);
    ctx().r3.s64 = k.status;
    ClearCalls();
    CallGuest(addr::Options_OnSaved);
    EXPECT_EQ(Targets(Calls()), k.calls);
  }
  // The call list was last cleared before the -1 case, so this is that case's save, with the
  // storage user's record and the fixed content name.
  const auto save = CallsTo(addr::Options_Save);
  ASSERT_EQ(save.size(), 1u);
  EXPECT_EQ(save[0].r3(), StorageRecord(1));
  EXPECT_EQ(save[0].r4(), kContentName);
}

TEST_F(OptionStorageTest, ADeviceSelectionSavesWhenItSucceededAndGivesTheDefaultCallbackBack) {
  Stub(addr::Options_Save);
  struct Case {
    int32_t status;
    uint32_t busy, user;
    bool saved;
  };
  // A save needs all three conditions: status 0, no operation running and a user other than -1.
  // The last three cases each break one of them.
  for (const Case& k : {Case{0, 0, 3, true}, Case{-1, 0, 3, false}, Case{0, 9, 3, false}, Case{0, 0, 0xFFFFFFFFu, false}}) {
    SCOPED_TRACE(testing::Message() << k.status << " " << k.busy << " " << k.user);
    PutU32(kStorage + 44, k.busy);
    PutU32(kStorage + 40, k.user);
    PutU32(kDeviceCallback, 0x12345678u);
    ctx().r3.s64 = k.status;
    ClearCalls();
    CallGuest(addr::Options_OnDeviceSelected);
    const auto save = CallsTo(addr::Options_Save);
    EXPECT_EQ(save.size(), k.saved ? 1u : 0u);
    if (k.saved) EXPECT_EQ(save[0].r3(), StorageRecord(3));
    // The default callback is put back whether or not a save follows, so a later selection does
    // not run this completion again.
    EXPECT_EQ(U32(kDeviceCallback), addr::Options_OnDeviceDefault);
  }
}

TEST_F(OptionStorageTest, ThePromptWaitsWhileTheSystemIsBusyAndSelectsADeviceOnTheFirstButton) {
  // The box answers 5 twice, and each time the prompt sleeps for 100 and shows it again; 997 means
  // it is up. Polling goes on through 997 and 996 and ends at 0, so three boxes, two sleeps and
  // three polls are expected.
  box_results_ = {5, 5, 997};
  polls_ = {997, 996, 0};
  answer_ = 0;
  ClearCalls();
  CallGuest(addr::Options_ShowDevicePrompt);
  const auto boxes = CallsTo(addr::XamShowMessageBoxUI);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(CallsTo(addr::Console_Sleep).size(), 2u);
  EXPECT_EQ(CallsTo(addr::Console_Sleep)[0].r3(), 100u);
  const auto& box = boxes[0];
  EXPECT_EQ(box.r3(), 1u);  // the storage user
  EXPECT_EQ(box.r4(), kWide);
  EXPECT_EQ(box.r5(), kWide + 0x100);
  // r6 is the number of buttons, and r7 points at kButtons, where their two text addresses are
  // stored.
  EXPECT_EQ(box.r6(), 2u);
  EXPECT_EQ(uint32_t(box.r[4]), kButtons);
  EXPECT_EQ(uint32_t(box.r[5]), 1u);
  EXPECT_EQ(box.r[6], 3u);
  EXPECT_EQ(box.r[7], kPromptAnswer);
  EXPECT_EQ(prompt_ninth_, (std::vector<uint32_t>{kOverlapped, kOverlapped, kOverlapped}));
  EXPECT_EQ(U32(kButtons), kWide + 0x200);
  EXPECT_EQ(U32(kButtons + 4), kWide + 0x300);
  // The word keeps the result of the last box call; the poll results do not replace it.
  EXPECT_EQ(U32(kPromptResult), 997u);
  EXPECT_EQ(CallsTo(addr::Console_XGetOverlappedResult).size(), 3u);
  EXPECT_EQ(CallsTo(addr::Console_CloseHandle).size(), 1u);
  // The callback is changed so that the selection, once it ends, runs the completion that saves
  // the options.
  EXPECT_EQ(U32(kDeviceCallback), addr::Options_OnDeviceSelected);
  const auto start = CallsTo(addr::Storage_StartOperation);
  ASSERT_EQ(start.size(), 1u);
  EXPECT_EQ(start[0].r3(), kStorage);
  EXPECT_EQ(start[0].r4(), 1u);
  const auto frees = CallsTo(addr::Mem_Free);
  // The title, the body and the two button texts are all freed, the last converted one last.
  ASSERT_EQ(frees.size(), 4u);
  EXPECT_EQ(frees[3].r3(), kWide + 0x300);
}

TEST_F(OptionStorageTest, ThePromptStartsNothingForTheSecondButtonACancelOrAFailure) {
  struct Case {
    uint32_t box, poll, answer;
    size_t polls;
  };
  // A choice of 1 is polled once and declined. 1223 ends the prompt without a poll, and 0x65B ends
  // it after one. The last two hold answer 0, the first button, which must not count without a
  // completed box.
  for (const Case& k : {Case{997, 0, 1, 1}, Case{1223, 0, 0, 0}, Case{997, 0x65B, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << k.box << " " << k.poll << " " << k.answer);
    box_results_ = {k.box};
    polls_ = {k.poll};
    answer_ = k.answer;
    PutU32(kDeviceCallback, 0x12345678u);
    ClearCalls();
    CallGuest(addr::Options_ShowDevicePrompt);
    EXPECT_TRUE(CallsTo(addr::Storage_StartOperation).empty());
    EXPECT_EQ(CallsTo(addr::Console_XGetOverlappedResult).size(), k.polls);
    // The handle is closed and the four texts are freed on these paths as well.
    EXPECT_EQ(CallsTo(addr::Console_CloseHandle).size(), 1u);
    EXPECT_EQ(CallsTo(addr::Mem_Free).size(), 4u);
    // The callback changes only when a device selection is really started.
    EXPECT_EQ(U32(kDeviceCallback), 0x12345678u);
  }
}

TEST_F(OptionStorageTest, ThePromptShowsFixedTextsForKeysTheStringTableLacks) {
  // The lookup now fails for the title, the body and both buttons, so the prompt has to use its
  // built-in wide texts.
  keys_found_ = false;
  box_results_ = {997};
  ClearCalls();
  CallGuest(addr::Options_ShowDevicePrompt);
  EXPECT_TRUE(CallsTo(addr::Text_ToWide).empty());
  EXPECT_TRUE(CallsTo(addr::Mem_Free).empty());  // fixed texts are not freed
  const auto box = CallsTo(addr::XamShowMessageBoxUI)[0];
  // The built-in texts are checked just for not being empty, so their wording can change without
  // breaking this test.
  EXPECT_NE(U16(box.r4()), 0u);
  EXPECT_NE(U16(box.r5()), 0u);
  EXPECT_NE(U16(U32(kButtons)), 0u);
}

}  // namespace option_storage_test
