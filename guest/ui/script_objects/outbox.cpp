// The gate that says whether the local player may act in a shared menu, and the script native that
// performs a UI object's action while recording it into the outgoing stream.
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/script_objects/routines.h"
#include "guest/ui/script_objects/script_sync.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace outbox_detail {

namespace ss = script_sync;
namespace gv = guest_values;

bool Enabled(const uint8_t* base) {
  return gv::Word(base, ss::kOutboxEnableA) != 0 && gv::Word(base, ss::kOutboxEnableB) != 0;
}
// A lobby routine's answer as a boolean: its low byte.
bool Yes(uint32_t answer) { return (answer & 0xFF) != 0; }

}  // namespace outbox_detail

// Outbox_LocalPlayerReady: 1 with the outbox off; otherwise 1 when the walk of the lobby's players meets a
// local player the lobby list knows before a record it rejects, else 0.
PPC_FUNC(Lobby_LocalPlayerGate) {
  namespace d = outbox_detail;
  Caller call(ctx, base, addr::Lobby_LocalPlayerGate);
  if (!d::Enabled(base)) {
    ctx.r3.u64 = 1;
    return;
  }
  uint32_t player = call(addr::Lobby_FirstPlayer);
  while (d::Yes(call(addr::LobbyPlayer_IsValid, {player}))) {
    if (d::Yes(call(addr::LobbyPlayer_IsLocal, {player})) && d::Yes(call(addr::LobbyPlayer_Lookup, {player}))) {
      ctx.r3.u64 = 1;
      return;
    }
    player = call(addr::Lobby_NextPlayer, {player});
  }
  ctx.r3.u64 = 0;
}

// (UI object or 0): performs the object's action. While recording, an object whose record is remote-only
// is only recorded (event 99); any other is recorded (its two record vectors with event 95 when it may be
// shared, then event 98) and acted on with recording suspended, so what the action records is not sent.
PPC_FUNC(NetUi_PerformObjectAction) {
  namespace gv = guest_values;
  namespace ss = script_sync;
  Caller call(ctx, base, addr::NetUi_PerformObjectAction);
  const uint32_t object = ctx.r3.u32;
  if (object == 0) return;
  if (gv::Word(base, ss::kNetUiRecordingFlag) == 0) {
    call.Virtual(object, ss::kActionSlot);
    return;
  }
  const uint32_t record = vela::Load32(base, object + ss::kObjectRecord);
  if ((vela::Load32(base, record + ss::kRecordActionFlags) & ss::kRecordRemoteOnly) != 0) {
    call(addr::Outbox_RecordEvent, {ss::kRemoteActionEvent, object});
    return;
  }
  if (call(addr::UIObject_HasNoBlockingFlags, {object}) != 0) {
    const uint32_t event = call(addr::Outbox_RecordEvent, {ss::kActionVectorsEvent, object});
    if (event != 0) {
      call(addr::Event_StoreRecordVectors, {event, record + ss::kRecordVectorA, record + ss::kRecordVectorB});
    }
  }
  call(addr::Outbox_RecordEvent, {ss::kActionEvent, object});
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t was_clear = frame.Local(0);
  call(addr::NetUiRecording_Suspend, {was_clear});
  call.Virtual(object, ss::kActionSlot);
  call(addr::NetUiRecording_RestoreIfClear, {was_clear});
}

}  // namespace guest
