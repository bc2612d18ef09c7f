// The netplay callback: one command number and one argument per call, from the game's online-match layer
// or from the rollback engine's simulation.
#include <cstdint>

#include "guest/console/routines.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/platform/services/routines.h"
#include "guest/startup/netplay/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace netplay_callback_detail {

constexpr uint32_t kArcadeBlockBase = 0x83E09CBCu;
constexpr uint32_t kSaveBlockWord = 0x83E37CC8u;
constexpr uint32_t kSavedBytes = 0x10000u;  // the arcade block's first 64 KB
constexpr uint32_t kSnapshotRecord = 0x83E0E2C8u;
constexpr uint32_t kWorkRamWord = 0x83E09CC0u;
constexpr uint32_t kArcA5 = 0x83CD52DCu;
constexpr uint32_t kStepDoneByte = 0x83CA6CAEu;      // cleared after each logic step
constexpr uint32_t kSideRoutinesIdle = 0x83C19C28u;  // set while the per-side routines are not running
constexpr uint32_t kDelayTimerA = 0x83C132D2u;
constexpr uint32_t kDelayTimerB = 0x83C13314u;
constexpr uint32_t kCurrentTask = 0x83A2DA2Cu;
constexpr uint32_t kFramePumpTask = 0x83C13DF0u;

constexpr uint32_t kInputRecords = 0x83CD62F0u;      // sides 0 to 3
constexpr uint32_t kControllerRecords = 0x83CD6560u;  // controllers 0 to 3
constexpr uint32_t kInputRecordSize = 156;
constexpr uint32_t kInputRecordCount = 4;
constexpr uint32_t kActiveController = 0x83A38770u;
constexpr uint32_t kSessionKind = 0x83C24DACu;  // 0: the timed session, otherwise the lobby session
constexpr uint32_t kStatusSenderOn = 0x83E09DB0u;
constexpr uint32_t kStatusSide = 0x847D3A18u;
constexpr uint32_t kTimedSession = 0x8481A240u;
constexpr uint32_t kLobbySession = 0x8481A264u;

constexpr uint32_t kDelayRing = 0x83E09F48u;
constexpr uint32_t kDelayRingRecord = 48;
constexpr uint32_t kDelayRingSlots = 360;

// The checksum's two ranges of the arcade block; the other player sums the same ones.
constexpr uint32_t kChecksumLowSize = 0x666u;
constexpr uint32_t kChecksumHigh = 0x700u, kChecksumHighSize = 0x600u;

uint32_t Word(uint8_t* base, uint32_t address) { return vela::Load32(base, GA(address)); }

// Side s's record takes this frame's and the frame before's bits, with the edges between them.
void SetSideInput(uint8_t* base, uint32_t arg) {
  const uint32_t side = vela::Load32(base, arg);
  const uint32_t now = vela::Load32(base, arg + 4), before = vela::Load32(base, arg + 8);
  const uint32_t record = GA(kInputRecords) + side * kInputRecordSize;
  vela::Store32(base, record + 12, before);
  vela::Store32(base, record + 8, now);
  vela::Store32(base, record + 16, now & ~before);
  vela::Store32(base, record + 20, before & ~now);
  vela::Store32(base, record + 0, 2);
}

void LogicStep(Caller& call, uint8_t* base) {
  if (uint8_t(call(addr::Input_IsBlocked)) != 0) return;
  call(addr::Fight_LogicStep);
  vela::Store8(base, GA(kStepDoneByte), 0);
  vela::Store32(base, GA(kArcA5), Word(base, kWorkRamWord));
  if (uint8_t(call(addr::NetMatch_PresentationGate)) != 0) {
    if (vela::Load8(base, GA(kSideRoutinesIdle)) != 0) call(addr::Fight_RunSideRoutines);
    if (vela::Load8(base, GA(kDelayTimerA)) != 0) call(addr::DelayTimerA_Tick);
    if (vela::Load8(base, GA(kDelayTimerB)) != 0) call(addr::DelayTimerB_Tick);
  }
  vela::Store32(base, GA(kCurrentTask), GA(kFramePumpTask));
  call(addr::TaskQueue_StartNext);
  call(addr::FramePump_ServiceA);
  call(addr::FramePump_ServiceB);
  if (uint8_t(call(addr::NetMatch_PresentationGate)) != 0) call(addr::SoundCmd_Process);
}

}  // namespace netplay_callback_detail

PPC_FUNC(NetplayCallback) {
  using namespace netplay_callback_detail;
  Caller call(ctx, base, addr::NetplayCallback);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t command = ctx.r3.u32, arg = ctx.r4.u32;

  switch (command) {
    case 0:
      call(addr::Console_memcpy, {Word(base, kSaveBlockWord), Word(base, kArcadeBlockBase), kSavedBytes});
      call(addr::NetplaySnapshot_Save, {GA(kSnapshotRecord)});
      return;
    case 1:
      call(addr::Console_memcpy, {Word(base, kArcadeBlockBase), Word(base, kSaveBlockWord), kSavedBytes});
      call(addr::NetplaySnapshot_Load, {GA(kSnapshotRecord)});
      return;
    case 2:
      // Only the four side records exist: a side index past them changes no one's input.
      if (vela::Load32(base, arg) >= kInputRecordCount) return;
      SetSideInput(base, arg);
      call(addr::FightInput_Apply);
      return;
    case 3: {
      // An active-controller word past the four controllers reads as no input rather than another record.
      const uint32_t controller = Word(base, kActiveController);
      const uint32_t bits = controller < kInputRecordCount
                                ? vela::Load32(base, GA(kControllerRecords) + controller * kInputRecordSize + 8)
                                : 0;
      vela::Store32(base, arg, bits);
      if (vela::Load8(base, GA(kStatusSenderOn)) == 0) return;
      if (Word(base, kSessionKind) == 0) {
        call(addr::MatchStatus_SendTimed, {Word(base, kStatusSide)});
      } else {
        call(addr::MatchStatus_SendToLobby, {0});
      }
      return;
    }
    case 4: {
      const uint32_t block = Word(base, kArcadeBlockBase);
      const uint32_t low = call(addr::Crc32, {0, block, kChecksumLowSize});
      const uint32_t high = call(addr::Crc32, {0, block + kChecksumHigh, kChecksumHighSize});
      vela::Store32(base, arg, low + high);
      return;
    }
    case 5:
      LogicStep(call, base);
      return;
    case 6: {
      const uint32_t player = call(addr::Lobby_GetPlayerBySlot, {arg});
      if (Word(base, kSessionKind) == 0) {
        call(addr::SessionRef_CountSlotA, {GA(kTimedSession), arg});
      } else {
        call(addr::SessionRef_CountSlotB, {GA(kLobbySession), arg});
      }
      call(addr::LobbyPlayer_Field60, {player});
      return;
    }
    case 7:
    case 8:
      call(addr::SetError, {1, 150});
      return;
    case 9:
      call(addr::SetError, {2, 150});
      return;
    case 10:
      call(addr::SetError, {1, 200});
      return;
    case 12:
      // The ring has 360 slots; a slot past them would clear the snapshot record or what follows it.
      if (arg >= kDelayRingSlots) return;
      call(addr::Console_memset, {GA(kDelayRing) + arg * kDelayRingRecord, 0, kDelayRingRecord});
      return;
    default:
      return;  // 11 and every command past 12 do nothing
  }
}

}  // namespace guest
