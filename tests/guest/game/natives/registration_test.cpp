// The game's registrar: each native under its name with its signature id and routine.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/game/natives/natives_test_support.h"

namespace {

using namespace game_natives_test;
namespace addr = guest::addr;

struct Expected {
  uint32_t name, signature, routine;
};

const std::vector<Expected>& GameNatives() {
  static const std::vector<Expected> natives = {
      {0x8200B0D8u, 129, addr::ScriptVar_SetB},
      {0x8200B0C8u, 129, addr::ScriptVar_SetA},
      {0x8200B0B8u, 76, addr::ScriptVar_GetB},
      {0x8200B0A8u, 76, addr::ScriptVar_GetA},
      {0x8200B098u, 76, addr::Error_GetPendingLevel},
      {0x8200B080u, 76, addr::ErrorNative_GetTitleBuffer},
      {0x8200B070u, 76, addr::Error_GetMessageBuffer},
      {0x8200B064u, 213, addr::Error_DispatchPending},
      {0x8200B054u, 161, addr::OnlineZone_Set},
      {0x8200B004u, 197, addr::ActiveUser_Set},
      {0x8200AFF0u, 59, addr::ActiveUser_GetPort},
      {0x8200AFC0u, 19, addr::ActiveUser_IsSignedIn},
      {0x8200AF9Cu, 129, addr::MessageBox_ShowTextId},
      {0x8200AF8Cu, 57, addr::Live_RequireSignIn},
      {0x8200AF0Cu, 161, addr::ErrorNative_SetPopupFlag},
      {0x8200AEF4u, 19, addr::ErrorPopup_GetFlag},
      {0x8200AEE4u, 213, addr::InputBlock_Clear},
      {0x8200AED0u, 19, addr::GameLobbyInLobby},
      {0x8200AE10u, 59, addr::UserSettings_GetWord60},
      {0x8200ADD4u, 213, addr::QuickMatch_StartPlayer},
      {0x8200ADC0u, 213, addr::QuickMatch_StartRanked},
      {0x8200ADB0u, 12, addr::Audio_PlayCueById},
      {0x8200ADA4u, 197, addr::RuleSet_Select},
      {0x8200ACC8u, 197, addr::GameLobby_ShowGamerCard},
      {0x8200ACA4u, 213, addr::GameLobby_ShowInviteUi},
      {0x8200AC8Cu, 213, addr::GameLobby_JoinInviteRelay},
      {0x8200AC78u, 213, addr::GameLobby_JoinInvite},
      {0x8200ABF4u, 19, addr::SessionInfo_GetMatchType},
      {0x8200ABACu, 161, addr::GameStarted_Set},
      {0x8200AB8Cu, 19, addr::GameLobby_CanStartMatch},
      {0x8200AB58u, 213, addr::Music_StartTrack72},
      {0x8200AB04u, 213, addr::EndingView_Close},
      {0x8200AAB4u, 19, addr::SessionInfo_GetWord14},
      {0x8200AAA0u, 176, addr::SessionArray_Bind},
      {0x8200AA84u, 13, addr::Versus_IsPlayerPresent},
      {0x8200AA68u, 13, addr::Versus_IsSideTaken},
      {0x8200AA54u, 59, addr::GameLobby_GetTotalSlots},
      {0x8200AA48u, 54, addr::GameLobby_SessionPlayerWord8},
      {0x8200AA30u, 54, addr::Results_GetPlayerWord8},
      {0x8200AA0Cu, 13, addr::Results_IsLeader},
      {0x8200A9F8u, 54, addr::Results_GetFighterTexts},
      {0x8200A9E4u, 197, addr::Results_ClearPlayerRecord},
      {0x8200A98Cu, 213, addr::VersusSelect_Reset},
      {0x8200A978u, 213, addr::VersusSelect_UpdateSides},
      {0x8200A960u, 59, addr::GameLobby_PlayerCount},
      {0x8200A8ACu, 213, addr::Native_RunSetupStep},
      {0x8200A894u, 213, addr::ButtonConfig_Update},
      {0x8200A880u, 213, addr::ScreenNative_HighlightPairs},
      {0x8200A808u, 59, addr::SessionOptions_GetOption0},
      {0x8200A7F0u, 213, addr::SessionOptions_CycleOption0},
      {0x8200A7B8u, 213, addr::SessionOptions_CycleOption0Relay},
      {0x8200A780u, 213, addr::SessionOptions_PresetB},
      {0x8200A75Cu, 213, addr::SessionOptions_PresetC},
      {0x8200A73Cu, 213, addr::SessionOptions_ApplyPresetA},
      {0x8200A720u, 59, addr::SessionOptions_GetOption1},
      {0x8200A704u, 213, addr::SessionOptions_IncOption1},
      {0x8200A6E8u, 213, addr::SessionOptions_DecOption1},
      {0x8200A620u, 213, addr::SessionOptions_CyclePrivateSlots},
      {0x8200A5A4u, 59, addr::SessionOptions_GetOption5},
      {0x8200A574u, 59, addr::SessionOptions_GetOption6},
      {0x8200A510u, 213, addr::SessionOptions_ToggleOption9},
      {0x8200A41Cu, 213, addr::SearchFilters_StartSearch},
      {0x8200A400u, 59, addr::SearchResults_Count},
      {0x8200A3B0u, 213, addr::SearchFilters_CycleFilter0Base},
      {0x8200A398u, 59, addr::SearchFilters_GetFilter0},
      {0x8200A358u, 213, addr::SearchFilters_CycleFilter0},
      {0x8200A328u, 213, addr::SearchFilters_CycleFilter5},
      {0x8200A310u, 59, addr::SearchFilters_GetFilter5},
      {0x8200A2BCu, 59, addr::SearchFilters_GetFilter7},
      {0x8200A274u, 213, addr::SearchFilters_CycleFilter8},
      {0x8200A234u, 213, addr::SearchFilters_CycleFilter1},
      {0x8200A1FCu, 59, addr::SearchFilters_GetFilter1},
      {0x8200A1E0u, 213, addr::SearchFilters_CycleFilter2},
      {0x8200A170u, 213, addr::SearchFilters_CycleFilter4},
      {0x8200A138u, 213, addr::SearchFilters_Reset},
      {0x8200A114u, 213, addr::SearchResults_ShowRows},
      {0x8200A0F8u, 161, addr::RankingList_Reset},
      {0x8200A0ACu, 59, addr::RankingList_GetPageRows},
      {0x8200A08Cu, 197, addr::RankingList_ShowGamerCard},
      {0x8200A048u, 19, addr::RankingList_NextPage},
      {0x8200A028u, 19, addr::RankingList_PreviousPage},
      {0x8200A000u, 59, addr::RankingList_GetSelection},
      {0x82009EC4u, 213, addr::UserSettings_Commit},
      {0x82009EB4u, 213, addr::UserSettings_Revert},
      {0x82009E98u, 197, addr::UserSettings_ApplyForSide},
      {0x82009E7Cu, 213, addr::UserSettings_RevertSides},
      {0x82009E64u, 213, addr::SettingsNative_DefaultGame},
      {0x82009E14u, 59, addr::SettingsNative_GetOption4},
      {0x82009DBCu, 213, addr::UserSettings_ToggleOption12},
      {0x82009DA4u, 59, addr::SettingsNative_GetOption8Odd},
      {0x82009D8Cu, 213, addr::SettingsNative_CycleOption8},
      {0x82009D58u, 59, addr::SettingsNative_GetOption8Odd},
      {0x82009D20u, 213, addr::SettingsNative_ToggleOption12},
      {0x82009CF0u, 166, addr::SettingsNative_SetEffectsLevel},
      {0x82009C78u, 213, addr::SettingsNative_LowerLevel44},
      {0x82009C60u, 31, addr::SettingsNative_GetLevel48},
      {0x82009BE0u, 213, addr::SettingsNative_ClearSlots},
      {0x82009B64u, 59, addr::SettingsNative_GetOption84},
      {0x82009AE4u, 59, addr::SettingsNative_GetArcadeOptionA},
      {0x82009A58u, 213, addr::SettingsNative_NextArcadeOptionB},
      {0x82009A3Cu, 213, addr::SettingsNative_PrevArcadeOptionB},
      {0x820099D4u, 59, addr::ErrorText_PrepareUserMessage},
      {0x820099C4u, 213, addr::UiToggleA_Push},
      {0x820099B4u, 213, addr::UiToggleA_Pop},
      {0x820099A0u, 197, addr::UiToggleA_Set},
      {0x8200998Cu, 213, addr::UiToggleB_Push},
      {0x82009978u, 213, addr::UiToggleB_Pop},
      {0x82009968u, 197, addr::UiToggleB_Set},
      {0x82009960u, 213, addr::HudNative_Setup},
      {0x82009954u, 213, addr::Hud_IconCells},
      {0x8200992Cu, 19, addr::GameLobby_IsNotedSlotInSession},
      {0x82009910u, 19, addr::GameLobby_IsNotedSlotNotFighting},
      {0x82009860u, 213, addr::UserSettings_ToggleWord58},
      {0x8200984Cu, 213, addr::UserSettings_ToggleWord58},
  };
  return natives;
}

class RegistrationTest : public NativesTest {};

TEST_F(RegistrationTest, EveryNativeStandsUnderItsNameWithItsSignature) {
  for (const Expected& e : GameNatives()) {
    SCOPED_TRACE(testing::Message() << std::hex << "name 0x" << e.name);
    ASSERT_NE(IndexOf(e.name), 0xFFFFFFFFu);
    EXPECT_EQ(SignatureOf(e.name), e.signature);
    EXPECT_EQ(RoutineOf(e.name), e.routine);
  }
}

TEST_F(RegistrationTest, RegistersByNameThroughTheRegistryInOneFixedSequence) {
  guest::NativeTable_Reset(base());
  Stub(addr::RegisterNativeByName);
  CallGuest(addr::RegisterGameNatives);
  const auto calls = CallsTo(addr::RegisterNativeByName);
  ASSERT_EQ(calls.size(), GameNatives().size());
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].r3(), GameNatives()[i].name) << i;
    EXPECT_EQ(calls[i].r4(), GameNatives()[i].signature) << i;
    EXPECT_EQ(calls[i].r5(), GameNatives()[i].routine) << i;
  }
}

}  // namespace

namespace {

// Natives of other shapes that the registrar puts in the registry: their routines receive the arguments and
// give the result as their signatures say.
TEST_F(RegistrationTest, NativesOfOtherShapesGetTheirArgumentsAndResults) {
  Stub(addr::Live_RequireSignIn, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 * 16 + c.r4.u32; });
  EXPECT_EQ(Script(0x8200AF8Cu, {1, 3}), 0x13u);  // two words, a word back
  Stub(addr::Audio_PlayCueById, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 0xC0FFEEu ? 1 : 0; });
  EXPECT_EQ(Script(0x8200ADB0u, {0xC0FFEE}), 1u);  // a name hash, a word back
  Stub(addr::GameLobby_PlayerCount, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 3; });
  EXPECT_EQ(Script(0x8200A960u), 3u);
  Stub(addr::Hud_IconCells, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 77; });
  EXPECT_EQ(Script(0x82009954u), kHeld);  // no result: the cell keeps its value
}

}  // namespace
