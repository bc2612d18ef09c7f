// The character select screen's entry: the reset of the per-side stage bytes and the select fields, the
// start delay and the time limit, the view and planes, the roster cells, the entry voice and the task; and
// the sub-state dispatcher of the select stage.
#include "guest/arcade/select/choice.h"
#include "guest/arcade/select/routines.h"
#include "guest/arcade/select/select.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace screen_entry_detail {

using namespace arcade::select;
namespace flow = arcade::flow;

constexpr uint32_t kCountdown = 0x3AC, kConfirmed = 0x3B5, kShownFighter = 0xA3, kShownColour = 0xA4;
constexpr uint32_t kDemoPlay = 0x398, kFreeze = 0x496, kMayEnd = 0x3A8, kByte3A3 = 0x3A3, kStartDelay = 0x5C6C;
constexpr uint32_t kStartTaskDone = 0x491, kConfirmBlock = 0x5C6B, kMarksDone = 0x497, kSpawnList = 0x498;
constexpr uint32_t kSeconds = 0x5C65, kFrames = 0x5C64, kMarkOn = 0x3F9, kMarkSide = 0x3FA;
constexpr uint8_t kStartDelayFrames = 30, kTimeLimitSeconds = 15, kFramesPerSecond = 60;

constexpr uint32_t kLong849C = 0x83BE849Cu, kOnlineStart = 0x83C133D4u, kStageFinished = 0x83C133A4u;
constexpr uint32_t kShownLongs[2] = {0x83A21374u, 0x83A21378u};
constexpr uint32_t kLobbyShown = 0x83CA290Eu, kByte2907 = 0x83CA2907u, kConfirmedSides = 0x83C133A7u;
constexpr uint32_t kLobbyValue = 0x83CD6288u, kStageValue = 0x83C133BCu;
constexpr uint32_t kClearedBytes[] = {0x83C133B9u, 0x83C133B8u, 0x83C133C9u, 0x83C133C8u, 0x83C133C1u, 0x83C133C0u};
constexpr uint32_t kOptionTimers[] = {0x83C133B6u, 0x83C133B4u};
constexpr uint32_t kSetBytes[] = {0x83C133ACu, 0x83C133ADu};
constexpr uint32_t kVersusWord = 0x83C19DE0u;
constexpr uint32_t kOnlineVideo = 0x83E09CD0u, kOnlineWorkVideo = 0x83E09CC8u;
constexpr uint32_t kPaletteMemory = 0x83E09CE8u, kRosterGraphics = 0x83B3EF4Cu, kRosterCellArea = 0xD00;
constexpr uint32_t kRosterTable = 0x83A2D060u, kLobbyRosterTable = 0x83A2D0E0u;
constexpr uint16_t kRosterCells = 16, kLobbyRosterCells = 18;
constexpr uint32_t kSubStates = 0x83A2D524u;

// The shift is done in int, and the cast drops the bits above 16: 0x1234 becomes 0x3412.
uint16_t Swap16(uint16_t v) { return uint16_t(v << 8 | v >> 8); }

}  // namespace screen_entry_detail

// The rules change only whether the two online latches are cleared; the rest of the set-up is
// common. The settings block must already be filled, since it picks the lobby display, the voice,
// the task and the object list.
void arcade::select::RunSelectSetup(Caller& call, uint8_t* base, ChoiceRules rules) {
  using namespace screen_entry_detail;
  call(addr::LobbyScreen_UpdatePlayerGauges);
  call(addr::NativeObj_Reset);
  flow::SetGlobal16(base, kLong849C, 0);
  const uint8_t mode = flow::GameMode(base);
  // Skipped when a network match is already running, so coming back to the select does not start
  // the synchronisation a second time.
  if (mode == flow::kOnlineMode && uint8_t(call(addr::NetMatch_IsRunning)) == 0) {
    // The Title Update keeps no latches: its byte at their moved place is another one.
    if (rules == ChoiceRules::Release) {
      SetGlobal8(base, kOnlineStart + 1, 0);
      SetGlobal8(base, kOnlineStart, 0);
    }
    call(addr::NetSync_Begin);
    const WorkRam ram(base);
    ram.Set16(0x1C, 0);
    ram.Set32(0x320, Global32(base, kOnlineVideo));
    // The low byte is masked off, which rounds the address down to a multiple of 256: an address
    // ending in 0x1234 becomes one ending in 0x1200.
    ram.Set32(0xBC, Global32(base, kOnlineWorkVideo) & 0xFFFFFF00u);
    for (const uint32_t w : {0x3Au, 0x66u, 0x7Cu}) ram.Set16(w, 0);
    ram.Set8(0x3F0, 1);
  }
  SetGlobal8(base, kStageFinished, 0);
  SetGlobal8(base, kStageFinished + 1, 0);
  // All ones stands for no fighter shown; 0 would not do, because it is a real fighter number.
  for (const uint32_t l : kShownLongs) SetGlobal32(base, l, 0xFFFFFFFFu);
  const WorkRam ram(base);
  // A demonstration hides the lobby display even when the match settings turn the lobby fighters
  // on.
  SetGlobal8(base, kLobbyShown, ram.U8(kDemoPlay) != 0 ? 0 : Setting(base, setting::kLobbyFighters));
  SetGlobal8(base, kByte2907, 0);
  if (mode == 1) ram.Set8(kFreeze, 0);
  SetGlobal8(base, kConfirmedSides, 0);
  for (uint32_t side = 0; side < 2; ++side) {
    // Online, the lobby values are cleared before the copy, so the stage values start at 0 as
    // well; in other modes the present values carry over.
    if (mode == flow::kOnlineMode) SetGlobal8(base, kLobbyValue + side, 0);
    SetGlobal8(base, kStageValue + side, Global8(base, kLobbyValue + side));
  }
  for (const uint32_t b : kClearedBytes) SetGlobal8(base, b, 0);
  for (const uint32_t w : kOptionTimers) flow::SetGlobal16(base, w, 300);
  for (const uint32_t b : kSetBytes) SetGlobal8(base, b, 1);
  // Sub-stages count in twos, as in Select_SetUpSides, and NextSelectStage puts them back to 0.
  ram.Set8(kSelectSubStage, uint8_t(ram.U8(kSelectSubStage) + 2));
  ram.Set8(kMayEnd, 1);
  call(addr::ObjSystem_RebuildLists);
  call(addr::SoundCmd_SendFF00);
  {
    const WorkRam now(base);
    now.Set8(kMarkOn, 0);
    now.Set8(kMarkSide, 0);
    for (unsigned side = 0; side < 2; ++side) {
      const uint32_t p = SideOffset(side);
      now.Set8(p + kCountdown, 0);
      now.Set8(p + kConfirmed, 0);
      // 0xFF marks the shown fighter and colour as unset, since 0 is a valid value for both.
      now.Set8(p + kShownFighter, 0xFF);
      now.Set8(p + kShownColour, 0xFF);
    }
    now.Set8(kByte3A3, 1);
    // 30 frames, half a second at the 60 frames per second used for the time limit.
    now.Set8(kStartDelay, kStartDelayFrames);
    now.Set8(kStartTaskDone, 0);
    now.Set8(kConfirmBlock, 0);
    now.Set8(kMarksDone, 0);
    now.Set16(0x4E, 0x06C1);
    now.Set16(0x54, 0x4560);
    now.Set16(0x56, 0);
    now.Set16(0x318, 0xE000);
  }
  call(addr::FighterArt_ApplyState, {1});
  flow::SetGlobal16(base, kVersusWord, 0xA000);
  WorkRam(base).Set16(0x49A, 0x0010);
  call(addr::Match_SumWord49A);
  call(addr::VideoRam_WriteCells);
  call(addr::Fight_ApplyGlobal49A);
  {
    const WorkRam now(base);
    for (const uint32_t w : {0xF88u, 0xF8Cu, 0x34u, 0x36u}) now.Set16(w, 0);
    // The plane's guest address is also left in A6 before the background update is called; the
    // direct stores below go to the same record.
    const uint32_t plane = now.at(0x1000);
    Arc(base).SetA(6, plane);
    vela::Store16(base, plane + 0x08, 0);
    vela::Store16(base, plane + 0x0C, 0x0010);
  }
  call(addr::BackgroundPlanes_Update21);
  call(addr::Select_DrawRosterCells);
  // Seconds and frames are separate bytes and start together at 15 and 60. Select_JoinChallenger
  // later restarts both with a single word write.
  WorkRam(base).Set8(kSeconds, kTimeLimitSeconds);
  WorkRam(base).Set8(kFrames, kFramesPerSecond);
  // Read once, so the pushed task and the object list further down always match each other.
  const bool lobby = Setting(base, setting::kLobbyFighters) != 0;
  Arc(base).SetDW(0, Setting(base, setting::kTimeLimits) != 0 ? 0xD3 : 0x34);
  call(addr::SoundCmd_PlayVoice5000);
  Arc(base).SetDW(0, lobby ? 0x1C28 : 0x1C16);
  Arc(base).SetDW(1, 0);
  call(addr::TaskQueue_Push);
  // The list word has to be in place before the spawn call that follows.
  WorkRam(base).Set16(kSpawnList, lobby ? 0x0049 : 0x0001);
  call(addr::Stage_SpawnObjectsFromList);
}

PPC_FUNC(Select_EnterScreen) {
  Caller call(ctx, base, addr::Select_EnterScreen);
  StackFrame<0x60> frame(ctx, base);
  arcade::select::RunSelectSetup(call, base, arcade::select::ChoiceRules::Release);
}

// Each pass copies one 32-byte block of graphics and writes one screen cell. The table has 8 bytes
// per cell: two words that go to the address routine and two words of cell contents. The usual 16
// cells fill 0xD00 up to 0xF00 of the palette area; the lobby table has 18.
PPC_FUNC(Select_DrawRosterCells) {
  using namespace screen_entry_detail;
  Caller call(ctx, base, addr::Select_DrawRosterCells);
  StackFrame<0x60> frame(ctx, base);
  const bool lobby = Setting(base, setting::kLobbyFighters) != 0;
  uint32_t table = GA(lobby ? kLobbyRosterTable : kRosterTable);
  const uint16_t cells = lobby ? kLobbyRosterCells : kRosterCells;
  uint32_t to = (Global32(base, kPaletteMemory) & 0xFFFFFF00u) + kRosterCellArea;
  uint32_t from = Global32(base, kRosterGraphics);
  for (uint16_t n = 0; n < cells; ++n) {
    Arc arc(base);
    // D5 mirrors a 68000 DBRA counter: for 16 cells it runs from 15 down to 0, and the line after
    // the loop leaves the final 0xFFFF.
    arc.SetDW(5, uint16_t(cells - 1 - n));
    vela::GuestCopy(base, to, from, 32);
    to += 32;
    from += 32;
    arc.SetA(1, to);
    arc.SetA(2, from);
    // D0 and D1 carry the table's first two words into the address routine, and the cell address
    // comes back in A0.
    arc.SetDW(0, vela::Load16(base, table));
    arc.SetDW(1, vela::Load16(base, table + 2));
    call(addr::VideoRam_CellAddressB);
    const uint32_t cell = Arc(base).A(0);
    const uint16_t first = vela::Load16(base, table + 4), second = vela::Load16(base, table + 6);
    table += 8;
    // The two words are stored in reverse order with their bytes swapped, so the whole long is
    // reversed: 0x1234 and 0x5678 in the table become 0x7856 and then 0x3412 in the cell.
    vela::Store16(base, cell, Swap16(second));
    Arc(base).SetDW(0, Swap16(first));
    vela::Store16(base, cell + 2, Arc(base).DW(0));
    Arc(base).SetA(0, cell + 4);
    Arc(base).SetA(3, table);
  }
  Arc(base).SetDW(5, 0xFFFF);
}

// The button check comes first and the sub-state word is read only afterwards, so a change made by
// the check takes effect in the same call.
PPC_FUNC(Select_DispatchSubState) {
  using namespace screen_entry_detail;
  Caller call(ctx, base, addr::Select_DispatchSubState);
  StackFrame<0x60> frame(ctx, base);
  call(addr::Arcade_CheckAttackButtons);
  Arc arc(base);
  arc.SetDW(0, WorkRam(base).U16(flow::state::kSub));
  arcade::DispatchAt(call, base, kSubStates, arcade::WordSelectorOffset(arc));
}

}  // namespace guest
