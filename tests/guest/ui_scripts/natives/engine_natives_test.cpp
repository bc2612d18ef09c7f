// The engine natives' registration: 541 entries in their fixed order, each found again by its hash.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "tests/guest/ui_scripts/ui_scripts_test_support.h"

namespace {

using namespace ui_scripts_test;
using guest::script_natives::EntryAddress;
using guest::script_natives::NativeCount;

// Runs the guest routine that registers the engine natives, then reads the resulting table back in
// two ways: directly from guest memory through EntryAddress, and through the guest's own lookup by
// hash. An entry is three words, with the signature id at +0, the routine's address at +4 and the
// hash at +8. A test has to register before it looks anything up, and the tests that begin with
// NativeTable_Reset do so because registration appends at the current count. The last two tests go
// beyond reading: one calls the registered addresses with stubs in place, the other adds one more
// native behind the engine's own.
class EngineNativesTest : public ScriptTest {
 protected:
  // Passes the hash in r3 and takes the entry's index from the low word of r3. An unknown hash
  // comes back as 0xFFFFFFFF, so a result should go into EntryAddress only for a hash known to be
  // registered.
  uint32_t Find(uint32_t hash) {
    ctx().r3.u64 = hash;
    CallGuest(guest::addr::NativeTable_FindByHash);
    return ctx().r3.u32;
  }
};

TEST_F(EngineNativesTest, RegistrationFillsIndexesZeroTo540AndEveryHashIsFound) {
  BuildSignatures();
  CallGuest(guest::addr::RegisterEngineNatives);
  // The link register must hold the test's return address again, so a routine that makes calls of
  // its own has to restore it before it returns.
  EXPECT_EQ(ctx().lr, kTestReturn);
  // Stops the test on a wrong count, because the loop below reads exactly 541 entries and would
  // otherwise report on words that were not registered.
  ASSERT_EQ(U32(NativeCount), 541u);
  std::set<uint32_t> hashes;
  for (uint32_t i = 0; i < 541; ++i) {
    const uint32_t hash = U32(EntryAddress(i) + 8);
    hashes.insert(hash);
    // The lookup gives the earliest entry with a hash, so this also catches duplicates: if entries
    // 3 and 9 shared one, Find would answer 3 while i is 9.
    EXPECT_EQ(Find(hash), i) << std::hex << hash;
    // The word at +0 is the signature id; 0 to 470 are accepted here, which is wider than the
    // range the marshaller handles.
    EXPECT_LT(U32(EntryAddress(i)), 471u) << i;
  }
  EXPECT_EQ(hashes.size(), 541u);
  // The loop compares the table only with itself and would pass in any order. These three fixed
  // hashes tie the order down at the start, near the end and at the last index, so an entry
  // inserted or dropped in between shifts the later ones and fails here.
  EXPECT_EQ(Find(0x6A9CB0D8u), 0u);
  EXPECT_EQ(Find(0x8DE790DDu), 538u);
  EXPECT_EQ(Find(0xE9BE2E6Fu), 540u);
}

TEST_F(EngineNativesTest, EntriesCarryTheirSignatureAndRoutine) {
  // Sets the count to 0, so that the first native registered gets index 0 and the indexes in the
  // rows below hold.
  guest::NativeTable_Reset(base());
  CallGuest(guest::addr::RegisterEngineNatives);
  // The index is written out and not looked up, so a row checks the position of a native as well
  // as its contents.
  struct Row {
    uint32_t index, hash, signature, routine;
  };
  // A routine of 0 is a real expectation: entry 87 still takes up its index with its signature and
  // hash. Leaving such a native out would move each later one down by one.
  const Row rows[] = {
      {1, 0x662D0D66u, 4, 0x8247BFA8u},    // attach to a named object
      {87, 0xF088ECAAu, 86, 0},            // a native whose routine has no known address yet
      {91, 0x81DCEF15u, 65, 0x82446410u},  // is an input action held
      {539, 0x959D879Fu, 27, 0x8247AA18u},  // scale the accumulator
  };
  for (const Row& r : rows) {
    // Entries are 12 bytes apart, so row 91 starts 1,092 bytes after entry 0 and must read 65,
    // 0x82446410 and 0x81DCEF15 in that order.
    EXPECT_EQ(U32(EntryAddress(r.index) + 0), r.signature) << r.index;
    EXPECT_EQ(U32(EntryAddress(r.index) + 4), r.routine) << r.index;
    EXPECT_EQ(U32(EntryAddress(r.index) + 8), r.hash) << r.index;
  }
}

// The language, streamed-track, screen, list, grid, element, text and render slot natives are registered with the
// routines built for them, and a call of the entry reaches that routine.
TEST_F(EngineNativesTest, TheNativesBuiltElsewhereCallTheirRoutines) {
  guest::NativeTable_Reset(base());
  CallGuest(guest::addr::RegisterEngineNatives);
  // No index here: the entry is found by its hash, so these rows stay valid if the order of
  // registration changes.
  struct Row {
    uint32_t hash, signature, routine;
  };
  // A routine may stand under more than one hash, as UISequenceNative_Pause and UINative_DefaultOp
  // do, so the hash is the key of a row and the routine is not.
  const Row rows[] = {
      {0xB413538Eu, 76, guest::addr::GetCurrentLanguage},
      {0xAA3CE4C7u, 210, guest::addr::Language_Set},
      {0xAF8D19F9u, 70, guest::addr::TrackNative_EntryColumnValue},
      {0x08F5E529u, 31, guest::addr::TrackClock_NearestBeatDistance},
      {0x3F29F32Fu, 27, guest::addr::TrackClock_TimeToBeat},
      {0x2294D0BAu, 28, guest::addr::TrackClock_TimeToUnit},
      {0x3EA0DC20u, 27, guest::addr::TrackClock_TimeToBar},
      {0x89B1E57Au, 31, guest::addr::TrackClock_BeatPulse},
      {0x2607A9D7u, 31, guest::addr::TrackClock_BeatRemaining},
      {0x3E00AB59u, 31, guest::addr::TrackClock_BarPulse},
      {0x2523F90Du, 31, guest::addr::TrackClock_BarRemaining},
      {0xD606ECA0u, 213, guest::addr::TrackList_Rebuild},
      {0x73504DDAu, 76, guest::addr::TrackNative_RowFlags},
      {0xB5847C7Eu, 69, guest::addr::TrackNative_RowValue2},
      {0xD80A6151u, 76, guest::addr::TrackNative_RowColours},
      {0x668653CBu, 19, guest::addr::TrackNative_HasRandomRow},
      {0xFD84BE9Du, 54, guest::addr::TrackNative_LastRowIndex},
      {0xE92703F3u, 59, guest::addr::TrackNative_SortColumn},
      {0xE1050503u, 59, guest::addr::TrackList_RandomEntryIndex},
      {0xAFC9B4D3u, 54, guest::addr::TrackList_RowToEntryIndex},
      {0xD7A16AD3u, 70, guest::addr::TrackNative_RowColumnValue},
      {0x32A1696Cu, 76, guest::addr::TrackNative_SortColumnId},
      {0x807814B0u, 76, guest::addr::TrackList_BuildGroupedView},
      {0xD6A1ACFBu, 76, guest::addr::TrackNative_RowTexts},
      {0x02169652u, 69, guest::addr::TrackNative_RowValue1},
      {0xCF8E6524u, 197, guest::addr::TrackList_SortByNextColumn},
      {0x334AA0D0u, 197, guest::addr::TrackList_SortBy},
      {0xE96D5179u, 197, guest::addr::TrackNative_PlayIndex},
      {0x1A7A7715u, 176, guest::addr::TrackNative_PlayId},
      {0x2A084AD3u, 197, guest::addr::TrackNative_SelectIndex},
      {0xAA601A69u, 213, guest::addr::TrackNative_PlayRandom},
      {0xDECB2C39u, 59, guest::addr::TrackNative_Restart},
      {0x088E6DB7u, 213, guest::addr::TrackPlayer_Reset},
      {0x47878F7Eu, 49, guest::addr::TrackNative_SwitchToNext},
      {0x61DF5879u, 49, guest::addr::TrackNative_SwitchToPrevious},
      {0x2FC06174u, 53, guest::addr::TrackNative_SwitchToId},
      {0x8ED9540Au, 56, guest::addr::TrackNative_SwitchToNth},
      {0x41C7B204u, 1, guest::addr::UI_FindElementLogged},
      {0xABBF6554u, 59, guest::addr::TopScreen_FirstListSelectedIndex},
      {0x65A19F78u, 197, guest::addr::TopScreen_SelectInFirstList},
      {0x6B89AE3Eu, 141, guest::addr::UIElement_StartNamedAnimation},
      {0x55DC86AAu, 142, guest::addr::UIElement_PlayNamedAnimation},
      {0x553277B7u, 136, guest::addr::UIElement_SetAnimationSpeed},
      {0xAD4581A0u, 176, guest::addr::ScreenStack_Broadcast},
      {0xE5C56078u, 176, guest::addr::ScreenStack_SendToTop},
      {0x6B1B54A1u, 48, guest::addr::UIGridNative_CursorIndex},
      {0x752E0132u, 144, guest::addr::UIGridNative_SelectIndex},
      {0x4D596D1Fu, 12, guest::addr::ScreenStack_Contains},
      {0x9D0A2E78u, 213, guest::addr::ScreenStack_PopTop},
      {0x99947321u, 176, guest::addr::ScreenStack_PopUntil},
      {0xCEDAA06Au, 176, guest::addr::ScreenStack_PushById},
      {0xE484A388u, 157, guest::addr::UIText_SetTextPlain},
      {0xBD7D5A5Au, 140, guest::addr::UITextNative_SetFloat},
      {0xC4C68702u, 144, guest::addr::UITextNative_SetInt},
      {0x43F10CF4u, 133, guest::addr::UITextNative_SetByIndex},
      {0xCF5AF828u, 144, guest::addr::UITextNative_SetWrapWidth},
      {0xBB93ADC8u, 132, guest::addr::UISequenceNative_Reset},
      {0x8E5E135Au, 132, guest::addr::UISequenceNative_Shuffle},
      {0xD1C36BDFu, 132, guest::addr::UISequenceNative_Sort},
      {0x322608BAu, 132, guest::addr::UISequenceNative_Previous},
      {0x96753C71u, 132, guest::addr::UISequenceNative_Next},
      {0xB9241B3Bu, 132, guest::addr::UISequenceNative_Pause},
      {0xACE81246u, 132, guest::addr::UISequenceNative_Pause},
      {0x0121C1F6u, 136, guest::addr::UISequenceNative_SetSpeed},
      {0xE50C548Eu, 9, guest::addr::UISequenceNative_IsPaused},
      {0xA4C0872Eu, 176, guest::addr::EngineObjectNative_Create},
      {0x26D66027u, 133, guest::addr::UIObjectHostNative_Attach},
      {0xA1D2103Cu, 141, guest::addr::UIBoundNative_SetSourceByName},
      {0xB8DC6CA3u, 47, guest::addr::UINative_DefaultOpWithArg},
      {0xB1B7094Du, 46, guest::addr::UINative_DefaultOp},
      {0x3EEE3CE9u, 46, guest::addr::UINative_DefaultOp},
      {0xCEA8538Eu, 125, guest::addr::UINative_PostEvent106},
      {0x019CCDD9u, 46, guest::addr::UINative_PostEvent106DefaultOp},
      {0x830BA7BBu, 39, guest::addr::UINative_QueryThenDefaultOp},
      {0xD68E2F51u, 60, guest::addr::UINative_DefaultOpSwapped},
      {0xA0D2D9B9u, 78, guest::addr::UINative_PassHandle},
      {0xDFB0B26Fu, 8, guest::addr::UINative_QueryTextPath},
      {0x2FD917A5u, 8, guest::addr::UINative_SelectStyleByText},
      {0xD1844BF1u, 11, guest::addr::UINative_QueryTextPathF},
      {0x41F54870u, 78, guest::addr::ScriptObject_IssueRequest115},
      {0x48E104DAu, 194, guest::addr::NativeRenderSlot_SetSwitchA},
      {0x716C381Fu, 194, guest::addr::RenderEntryNative_SetModeB},
      {0x54EA880Eu, 196, guest::addr::NativeRenderSlot_SetSwitches},
      {0x4329C469u, 192, guest::addr::NativeRenderSlot_SetValue0},
      {0x72C1DEF4u, 192, guest::addr::NativeRenderSlot_SetValue1},
      {0x73D559F2u, 193, guest::addr::NativeRenderSlot_SetValues01},
      {0x9B575EF6u, 192, guest::addr::NativeRenderSlot_SetValue2},
      {0xECC98C06u, 192, guest::addr::NativeRenderSlot_SetValue3},
      {0x1133CDC9u, 193, guest::addr::NativeRenderSlot_SetValues23},
      {0x71EE9F07u, 192, guest::addr::NativeRenderSlot_SetValue4},
      {0xB3301967u, 192, guest::addr::NativeRenderSlot_SetValue5},
      {0xC43729F1u, 192, guest::addr::NativeRenderSlot_SetValue6},
      {0x13D0C23Fu, 193, guest::addr::NativeRenderSlot_SetValues56},
      {0xEE76C7C2u, 182, guest::addr::NativeRenderSlot_SetLevel},
      {0xF606755Cu, 182, guest::addr::NativeRenderSlot_SetFactor},
      {0xEDB77C05u, 195, guest::addr::RenderEntryNative_AddPoint},
      {0x64E8D5B5u, 176, guest::addr::NativeRenderSlot_ResetTracks},
      {0xDD2550E4u, 180, guest::addr::NativeRenderSlot_SetPlay},
      {0xD23B8667u, 12, guest::addr::NativeRenderSlot_IsPlaying},
      {0x46290031u, 183, guest::addr::NativeRenderSlot_AddLevelKey},
      {0x52AC81DFu, 183, guest::addr::NativeRenderSlot_AddTrack1Key},
      {0x12BDD0B6u, 25, guest::addr::Float_GetConstantAA0},
  };
  for (const Row& r : rows) {
    // Each row fails on the same source lines, so the trace adds the hash that tells which row it
    // was.
    SCOPED_TRACE(testing::Message() << std::hex << r.hash);
    const uint32_t entry = EntryAddress(Find(r.hash));
    EXPECT_EQ(U32(entry + 0), r.signature);
    EXPECT_EQ(U32(entry + 4), r.routine);
    // Calls are recorded across rows, so the record is emptied first; otherwise the count of one
    // below would hold for the first row only.
    ClearCalls();
    // The stub stands in for the real routine, which therefore needs no objects or arguments set
    // up for it.
    Stub(r.routine);
    // Calls the address read from the table and not r.routine, so that the entry's own word has to
    // lead to the stub.
    CallGuest(U32(entry + 4));
    // An assertion and not an expectation, since the next line reads element 0.
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].target, r.routine);
  }
}

TEST_F(EngineNativesTest, ALaterNativeOfTheSameHashIsNeverFound) {
  guest::NativeTable_Reset(base());
  CallGuest(guest::addr::RegisterEngineNatives);
  // Insert does not look for duplicates: the native is accepted at index 541, right behind the
  // engine's 0 to 540.
  EXPECT_EQ(Register(0x6A9CB0D8u, 197, kNativeA), 541u);
  // The hash belongs to entry 0 already, and the earliest match wins, so the new entry at 541
  // cannot replace it.
  EXPECT_EQ(Find(0x6A9CB0D8u), 0u);
}

}  // namespace
