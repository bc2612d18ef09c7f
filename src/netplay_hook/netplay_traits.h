// Where each game image keeps what the rollback runtime and its hooks read and replace. The hooks are written
// once over these records and instantiated for both images; the instances differ only in these addresses.
#pragma once

#include <cstdint>

namespace pugil::netplay {

struct Base013Netplay {
  static constexpr const char* kName = "base013";
  static constexpr uint32_t kImageId = 1;

  // Guest routines the hooks replace or call.
  static constexpr uint32_t kLogicStep = 0x8223DDB8u;
  static constexpr uint32_t kFightControl = 0x8223DEA8u;
  static constexpr uint32_t kPresentationGate = 0x8241CC48u;
  static constexpr uint32_t kOnlineFlagGetter = 0x8241CC08u;
  static constexpr uint32_t kFramePump = 0x82252B90u;
  static constexpr uint32_t kArcadeRandom = 0x823E1CF0u;
  static constexpr uint32_t kSideSetup = 0x82318618u;
  static constexpr uint32_t kNetSyncStart = 0x8241DEC8u;
  static constexpr uint32_t kNetplayCallback = 0x823E90C0u;
  static constexpr uint32_t kInputUpdate = 0x82250968u;
  static constexpr uint32_t kInputRingUpdate = 0x8237B170u;
  static constexpr uint32_t kFightFrameFlagCall = 0x823EDF04u;
  // Return address of the fight frame's call of the online-match flag getter.
  static constexpr uint32_t kFightFrameFlagReturn = 0x823EDF08u;

  // Guest data.
  static constexpr uint32_t kSnapshotArenaPointer = 0x83E37CC8u;
  static constexpr uint32_t kLiveArenaPointer = 0x83E09CBCu;
  static constexpr uint32_t kGlobalsBlock = 0x83E0E2C8u;
  static constexpr uint32_t kInputTable = 0x83CD62F0u;
  static constexpr uint32_t kInputRing = 0x83C19F40u;
  static constexpr uint32_t kRandomState = 0x83C3393Cu;
  static constexpr uint32_t kSideOrder = 0x83C19C4Cu;
  static constexpr uint32_t kOnlineMatchFlag = 0x847D3A2Du;
  static constexpr uint32_t kModeHandler = 0x83C1A820u;
  static constexpr uint32_t kFightFrameCounter = 0x83E37F78u;

  // Fight report state.
  static constexpr uint32_t kWorkRamPointer = 0x83E09CC0u;
  static constexpr uint32_t kArcadeA5 = 0x83CD52DCu;
  static constexpr uint32_t kWinRoutineSide0 = 0x8224B340u;
  static constexpr uint32_t kWinRoutineSide1 = 0x8224B6F0u;
  static constexpr uint32_t kVersusSetup = 0x822392F0u;
  // The loads of the work RAM pointer and of A5 as the telemetry code check looks for them.
  static constexpr uint32_t kWorkRamLoadPattern = 0x80009CC0u;
  static constexpr uint32_t kA5LoadPattern = 0x800052DCu;

  // Frame-zero set-up record.
  static constexpr uint32_t kGameModeByte = 0x83CA294Fu;
  static constexpr uint32_t kStageWord = 0x83C24D98u;
  static constexpr uint32_t kSetupSelector = 0x83CA6D66u;
  static constexpr uint32_t kSetupSourceX[2] = {0x83CD5158u, 0x83CD5160u};
  static constexpr uint32_t kSetupSourceY[2] = {0x83CA6D2Cu, 0x83CA6D36u};
  static constexpr uint32_t kActiveUser = 0x83A38770u;
  static constexpr uint32_t kUserInputTable = 0x83CD6560u;
  // Pointer to the user interface's input object; its word at +8 is the controller mask.
  static constexpr uint32_t kUiInputPointer = 0x8480BD30u;
};

struct TitleUpdate023Netplay {
  static constexpr const char* kName = "tu023";
  static constexpr uint32_t kImageId = 2;

  static constexpr uint32_t kLogicStep = 0x8223DEE0u;
  static constexpr uint32_t kFightControl = 0x8223DFD0u;
  static constexpr uint32_t kPresentationGate = 0x8241D320u;
  static constexpr uint32_t kOnlineFlagGetter = 0x8241D2E0u;
  static constexpr uint32_t kFramePump = 0x82252BD8u;
  static constexpr uint32_t kArcadeRandom = 0x823E23C8u;
  static constexpr uint32_t kSideSetup = 0x82318558u;
  static constexpr uint32_t kNetSyncStart = 0x8241E618u;
  static constexpr uint32_t kNetplayCallback = 0x823E97F8u;
  static constexpr uint32_t kInputUpdate = 0x822509B0u;
  static constexpr uint32_t kInputRingUpdate = 0x8237B240u;
  static constexpr uint32_t kFightFrameFlagCall = 0x823EE670u;
  static constexpr uint32_t kFightFrameFlagReturn = 0x823EE674u;

  static constexpr uint32_t kSnapshotArenaPointer = 0x83E381E0u;
  static constexpr uint32_t kLiveArenaPointer = 0x83E0A1D4u;
  static constexpr uint32_t kGlobalsBlock = 0x83E0E7E0u;
  static constexpr uint32_t kInputTable = 0x83CD6808u;
  static constexpr uint32_t kInputRing = 0x83C19FC0u;
  static constexpr uint32_t kRandomState = 0x83C33E54u;
  static constexpr uint32_t kSideOrder = 0x83C19CCCu;
  static constexpr uint32_t kOnlineMatchFlag = 0x847D3F4Cu;
  static constexpr uint32_t kModeHandler = 0x83C1A8A0u;
  static constexpr uint32_t kFightFrameCounter = 0x83E38490u;

  static constexpr uint32_t kWorkRamPointer = 0x83E0A1D8u;
  static constexpr uint32_t kArcadeA5 = 0x83CD57F4u;
  static constexpr uint32_t kWinRoutineSide0 = 0x8224B388u;
  static constexpr uint32_t kWinRoutineSide1 = 0x8224B738u;
  static constexpr uint32_t kVersusSetup = 0x82239418u;
  static constexpr uint32_t kWorkRamLoadPattern = 0x8000A1D8u;
  static constexpr uint32_t kA5LoadPattern = 0x800057F4u;

  static constexpr uint32_t kGameModeByte = 0x83CA2E67u;
  static constexpr uint32_t kStageWord = 0x83C25110u;
  static constexpr uint32_t kSetupSelector = 0x83CA727Eu;
  static constexpr uint32_t kSetupSourceX[2] = {0x83CD5670u, 0x83CD5678u};
  static constexpr uint32_t kSetupSourceY[2] = {0x83CA7244u, 0x83CA724Eu};
  static constexpr uint32_t kActiveUser = 0x83A387E8u;
  static constexpr uint32_t kUserInputTable = 0x83CD6A78u;
  static constexpr uint32_t kUiInputPointer = 0x8480C250u;
};

}  // namespace pugil::netplay
