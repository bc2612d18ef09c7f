// The synchronisation's start, reset and ready message, the messages it receives, the input ring and the
// online match flags that the fight, the arcade program and the presentation ask.
#include "guest/console/crt_alloc/routines.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/network/sync/routines.h"
#include "guest/network/sync/sync.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::net_sync {
namespace {

namespace gv = guest_values;

uint8_t SyncByte(const uint8_t* base, uint32_t address) { return vela::Load8(base, GA(address)); }
void SetSyncByte(uint8_t* base, uint32_t address, uint8_t v) { vela::Store8(base, GA(address), v); }
int32_t SyncWord(const uint8_t* base, uint32_t address) { return int32_t(vela::Load32(base, GA(address))); }
void SetSyncWord(uint8_t* base, uint32_t address, int32_t v) { vela::Store32(base, GA(address), uint32_t(v)); }
double SyncFloat(const uint8_t* base, uint32_t address) { return gv::FloatAt(base, GA(address)); }

uint32_t SlotAt(const uint8_t* base, int32_t index, const RingLayout& ring = kReleaseRing) {
  return vela::Load32(base, GA(kRingBase)) + ring.slot_size * uint32_t(index);
}

// The game's event routine with (event, argument).
void Raise(Caller& call, const uint8_t* base, uint32_t event, uint32_t argument) {
  call.At(vela::Load32(base, GA(kEventRoutine)), {event, argument});
}

}  // namespace

void ClearSlot(uint8_t* base, uint32_t s, const RingLayout& ring) {
  vela::Store32(base, s + slot::kFrame, 0xFFFFFFFFu);
  vela::Store8(base, s + slot::kSaved, 0);
  vela::Store8(base, s + slot::kPresented, 0);
  vela::Store8(base, s + slot::kConfirmed, 0);
  vela::GuestFill(base, s + slot::kInputs, 0, 4 * kSyncIndexes);
  vela::GuestFill(base, s + ring.present_bytes, 0, kSyncIndexes);
}

// 1 when every valid player's input is present or not awaited (a receiver's).
uint32_t HasAllInputs(Caller& call, uint8_t* base, uint32_t s, const RingLayout& ring) {
  for (uint32_t i = 0; i < kSyncIndexes; ++i) {
    if (call(addr::LobbyPlayer_IsValid, {vela::Load32(base, GA(kPlayers) + 4 * i)}) == 0) continue;
    if (vela::Load8(base, GA(kReceivers) + i) == 0 && vela::Load8(base, s + ring.present_bytes + i) == 0) return 0;
  }
  return 1;
}

// Empties the restore slot and moves the restore point on.
void AdvanceFrame(Caller& call, uint8_t* base, const RingLayout& ring) {
  SetSyncByte(base, kStall, 0);
  const int32_t restore = SyncWord(base, kRestoreSlot);
  call(addr::NetSync_ClearSlot, {SlotAt(base, restore, ring)});
  Raise(call, base, kEventSlotEmptied, uint32_t(restore));
  SetSyncWord(base, kRestoreSlot, int32_t(call(addr::NetSync_NextSlot, {S(restore)})));
}

// Walks the ring from the restore slot, claiming each empty slot for the frame after its predecessor's and
// carrying the predecessor's input into slots before the frame whose input is not present yet (and, where
// the slot keeps them, into the next slot's previous-frame input); at the frame's slot the input is stored.
// 1, or 0 when the ring holds no slot for the frame.
uint32_t StoreInput(Caller& call, uint8_t* base, uint32_t frame, uint32_t index, uint32_t input,
                    const RingLayout& ring) {
  const uint32_t p = index & 7;
  const int32_t start = SyncWord(base, kRestoreSlot);
  int32_t i = start;
  uint32_t wanted = 0, carried = 0;
  uint32_t s = 0;
  for (;;) {
    s = SlotAt(base, i, ring);
    if (call(addr::NetSyncFrame_Claim, {s, wanted}) != 0) {
      if (vela::Load32(base, s + slot::kFrame) == frame) break;
      if (vela::Load8(base, s + ring.present_bytes + p) == 0) {
        vela::Store32(base, s + slot::kInputs + 4 * p, carried);
        vela::Store8(base, s + ring.present_bytes + p, 1);
      }
    }
    const int32_t next = int32_t(call(addr::NetSync_NextSlot, {S(i)}));
    if (next == start) return 0;
    wanted = vela::Load32(base, s + slot::kFrame) + 1;
    carried = vela::Load32(base, s + slot::kInputs + 4 * p);
    if (ring.previous_inputs != 0)
      vela::Store32(base, SlotAt(base, next, ring) + ring.previous_inputs + 4 * p, carried);
    i = next;
  }
  // A late input that differs from what was assumed may hold the local side back one step.
  if (SyncByte(base, kLateInputTest) != 0 && SyncByte(base, kHoldMode) != 0 &&
      call(addr::LobbyPlayer_IsLocal, {vela::Load32(base, GA(kPlayers) + 4 * p)}) == 0 &&
      vela::Load32(base, s + slot::kInputs + 4 * p) != input && vela::Load8(base, s + ring.present_bytes + p) == 0) {
    const int32_t limit = WrapSub(WrapNeg(SyncWord(base, kReceipt)), SyncWord(base, kAheadThreshold) / 2);
    if (SyncWord(base, kFrameAdvantage) > limit) SetSyncByte(base, kSkipOneStep, 1);
  }
  vela::Store32(base, s + slot::kInputs + 4 * p, input);
  vela::Store8(base, s + ring.present_bytes + p, 1);
  return 1;
}

// Empties the ring and starts a new generation; the first D frames get a neutral local input.
void Reset(Caller& call, uint8_t* base, const RingLayout& ring, void (*after_generation)(Caller&, uint8_t*)) {
  for (const uint32_t w : {kRestoreSlot, kNewestSlot, kCurrentSlot}) SetSyncWord(base, w, 0);
  call(addr::AdditiveRandom_Seed, {GA(kGenerator), 0});
  SetSyncWord(base, kNextSlot, 1);
  for (const uint32_t w : {kLaggedSlot, kFrameAdvantage, kFrame, kLastMessageFrame}) SetSyncWord(base, w, 0);
  SetSyncWord(base, kLastReadFrame, -1);
  for (const uint32_t b : {kStall, kSkipOneStep, kPresent, kStopLatch}) SetSyncByte(base, b, 0);
  for (const uint32_t timer : kTimers) call(addr::Timer_LapSeconds, {GA(timer)});
  SetSyncByte(base, kGeneration, uint8_t(SyncByte(base, kGeneration) + 1));
  if (after_generation != nullptr) after_generation(call, base);
  for (int32_t i = 0; i < SyncWord(base, kRingSize); ++i) {
    call(addr::NetSync_ClearSlot, {SlotAt(base, i, ring)});
    Raise(call, base, kEventSlotEmptied, uint32_t(i));
  }
  const uint32_t local = uint32_t(SyncWord(base, kLocalIndex));
  for (int32_t j = 0; j < SyncWord(base, kInputDelay); ++j) call(addr::NetSync_StoreInput, {S(j), local, 0});
}

}  // namespace guest::net_sync

namespace guest {

namespace nsync = net_sync;

PPC_FUNC(NetMatch_IsRunning) { ctx.r3.u64 = nsync::SyncByte(base, nsync::kRunning); }

PPC_FUNC(NetMatch_Flag29) {
  ctx.r3.u64 = nsync::SyncByte(base, nsync::kRunning) != 0 && nsync::SyncByte(base, nsync::kResimulating) != 0 ? 1 : 0;
}

// 1 when no online match runs; during one, whether the logic step now running may make sound and effects.
PPC_FUNC(NetMatch_PresentationGate) {
  ctx.r3.u64 = nsync::SyncByte(base, nsync::kRunning) == 0 ? 1 : nsync::SyncByte(base, nsync::kPresent) != 0 ? 1 : 0;
}

PPC_FUNC(NetMatch_GetFloatAsInt) { ctx.r3.u64 = S(TruncToS32(nsync::SyncFloat(base, nsync::kLatency))); }

PPC_FUNC(NetSync_NextSlot) {
  const int32_t next = ctx.r3.s32 + 1;
  ctx.r3.u64 = next >= nsync::SyncWord(base, nsync::kRingSize) ? 0 : S(next);
}

PPC_FUNC(NetSync_PrevSlot) {
  const int32_t previous = ctx.r3.s32 - 1;
  ctx.r3.u64 = S(previous < 0 ? nsync::SyncWord(base, nsync::kRingSize) - 1 : previous);
}

PPC_FUNC(NetSync_GetFrame) { ctx.r3.u64 = S(nsync::SyncWord(base, nsync::kFrame)); }
PPC_FUNC(NetSync_NextFrameIndex) { ctx.r3.u64 = S(nsync::SyncWord(base, nsync::kCurrentSlot)); }
PPC_FUNC(NetSync_GetRestoreSlot) { ctx.r3.u64 = S(nsync::SyncWord(base, nsync::kRestoreSlot)); }

PPC_FUNC(NetSync_IsSlotUsed) {
  ctx.r3.u64 = int32_t(vela::Load32(base, nsync::SlotAt(base, ctx.r3.s32))) != -1 ? 1 : 0;
}

PPC_FUNC(NetMatch_ClearRunning) { nsync::SetSyncByte(base, nsync::kRunning, 0); }

// The ready message (kind 3 and the local player's lobby slot) to every remote player, and event 6 for the
// local player.
PPC_FUNC(NetSync_AnnounceReady) {
  const uint32_t send = vela::Load32(base, GA(nsync::kSendRoutine));
  if (send == 0) return;
  Caller call(ctx, base, addr::NetSync_AnnounceReady);
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t local = vela::Load32(base, GA(nsync::kLocalPlayer));
  if (call(addr::LobbyPlayer_Byte56, {local}) != 0) return;
  const uint32_t lobby_slot = call(addr::LobbyPlayer_GetSlot, {local});
  const uint32_t message = frame.Local(0);
  vela::Store8(base, message, nsync::kMessageReady);
  vela::Store32(base, message + 4, lobby_slot);
  if (call.At(send, {0, message, 8, 1, 1}) != 0) nsync::Raise(call, base, nsync::kEventNotSent, 0);
  nsync::Raise(call, base, nsync::kEventReady, lobby_slot);
}

// For an active player: whether the average advantage lies below -(ahead threshold + receipt word), when the
// behind test is on; for a receiver: whether the last frame advantage lies below -(ring size / 2).
PPC_FUNC(NetSync_IsBehind) {
  if (nsync::SyncByte(base, nsync::kLocalReceiver) == 0) {
    if (nsync::SyncByte(base, nsync::kBehindTestOn) == 0) {
      ctx.r3.u64 = 0;
      return;
    }
    const int32_t limit = WrapNeg(WrapAdd(nsync::SyncWord(base, nsync::kAheadThreshold), nsync::SyncWord(base, nsync::kReceipt)));
    ctx.r3.u64 = nsync::SyncFloat(base, nsync::kAverageAdvantage) < double(float(limit)) ? 1 : 0;
    return;
  }
  ctx.r3.u64 = nsync::SyncWord(base, nsync::kFrameAdvantage) < -(nsync::SyncWord(base, nsync::kRingSize) / 2) ? 1 : 0;
}

// Whether an active player with the ahead test on runs ahead: the average advantage above (ahead threshold -
// receipt word).
PPC_FUNC(NetMatch_LagBelowLimit) {
  if (nsync::SyncByte(base, nsync::kLocalReceiver) != 0 || nsync::SyncByte(base, nsync::kAheadTestOn) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const int32_t d = WrapSub(nsync::SyncWord(base, nsync::kAheadThreshold), nsync::SyncWord(base, nsync::kReceipt));
  ctx.r3.u64 = nsync::SyncFloat(base, nsync::kAverageAdvantage) > double(float(d)) ? 1 : 0;
}

PPC_FUNC(NetSync_MustWait) {
  ctx.r3.u64 = nsync::SyncByte(base, nsync::kLocalReceiver) == 0 &&
                       nsync::SyncFloat(base, nsync::kAverageAdvantage) > guest_values::Constant(base, nsync::kMustWaitLimit)
                   ? 1
                   : 0;
}

PPC_FUNC(NetMatch_SetLatch) {
  if (nsync::SyncByte(base, nsync::kRunning) != 0 && nsync::SyncByte(base, nsync::kStopLatch) == 0)
    nsync::SetSyncByte(base, nsync::kStopLatch, 1);
}

PPC_FUNC(NetSync_ClearSlot) { nsync::ClearSlot(base, ctx.r3.u32, nsync::kReleaseRing); }

// r3 slot: 1 when every valid player's input is present or not awaited (a receiver's).
PPC_FUNC(NetSyncFrame_HasAllInputs) {
  Caller call(ctx, base, addr::NetSyncFrame_HasAllInputs);
  ctx.r3.u64 = nsync::HasAllInputs(call, base, ctx.r3.u32, nsync::kReleaseRing);
}

PPC_FUNC(NetSync_SaveSlotState) {
  Caller call(ctx, base, addr::NetSync_SaveSlotState);
  const uint32_t s = ctx.r3.u32;
  nsync::Raise(call, base, nsync::kEventSave, 0);
  vela::Store8(base, s + nsync::slot::kSaved, 1);
}

PPC_FUNC(NetSyncFrame_NotifyEnd) {
  const uint32_t s = ctx.r3.u32;
  if (vela::Load8(base, s + nsync::slot::kSaved) == 0) return;
  Caller call(ctx, base, addr::NetSyncFrame_NotifyEnd);
  nsync::Raise(call, base, nsync::kEventLoad, 0);
}

// r3 slot, r4 frame: 1 when the slot holds the frame, or was empty and now does.
PPC_FUNC(NetSyncFrame_Claim) {
  const uint32_t s = ctx.r3.u32, frame = ctx.r4.u32;
  const uint32_t held = vela::Load32(base, s + nsync::slot::kFrame);
  if (held == frame) {
    ctx.r3.u64 = 1;
  } else if (held == 0xFFFFFFFFu) {
    vela::Store32(base, s + nsync::slot::kFrame, frame);
    ctx.r3.u64 = 1;
  } else {
    ctx.r3.u64 = 0;
  }
}

// During an online match the next value of the shared generator, else 0.
PPC_FUNC(NetSync_RandomNext) {
  Caller call(ctx, base, addr::NetSync_RandomNext);
  if (call(addr::NetMatch_IsRunning) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t k = vela::Load32(base, GA(nsync::kGeneratorIndex)) & 31;
  const uint32_t j = vela::Load32(base, GA(nsync::kFirstIndexTable) + 4 * k) & 31;
  const uint32_t m = vela::Load32(base, GA(nsync::kSecondIndexTable) + 4 * k) & 31;
  vela::Store32(base, GA(nsync::kGeneratorIndex), j);
  const uint32_t state = GA(nsync::kGenerator);
  const uint32_t value = vela::Load32(base, state + 4 * j) + vela::Load32(base, state + 4 * m);
  vela::Store32(base, state + 4 * j, value);
  ctx.r3.u64 = value;
}

// Empties the restore slot and moves the restore point on.
PPC_FUNC(NetSync_AdvanceFrame) {
  Caller call(ctx, base, addr::NetSync_AdvanceFrame);
  nsync::AdvanceFrame(call, base, nsync::kReleaseRing);
}

// r3 frame, r4 sync index, r5 input: walks the ring from the restore slot, claiming each empty slot for the
// frame after its predecessor's and carrying the predecessor's input into slots before the frame whose input
// is not present yet; at the frame's slot the input is stored. r3 = 1, or 0 when the ring holds no slot for it.
PPC_FUNC(NetSync_StoreInput) {
  Caller call(ctx, base, addr::NetSync_StoreInput);
  ctx.r3.u64 = nsync::StoreInput(call, base, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32, nsync::kReleaseRing);
}

PPC_FUNC(NetSync_ClearSlotThunk) { TailA(ctx, base, addr::NetSync_ClearSlot); }

// Empties the ring and starts a new generation; the first D frames get a neutral local input.
PPC_FUNC(NetSync_Reset) {
  Caller call(ctx, base, addr::NetSync_Reset);
  nsync::Reset(call, base, nsync::kReleaseRing, nullptr);
}

// The start of a synchronised section: reset, ready message, running byte; nothing while one runs.
PPC_FUNC(NetSync_Begin) {
  if (nsync::SyncByte(base, nsync::kRunning) != 0) return;
  Caller call(ctx, base, addr::NetSync_Begin);
  call(addr::NetSync_Reset);
  call(addr::NetSync_AnnounceReady);
  nsync::SetSyncByte(base, nsync::kRunning, 1);
}

// A received message (from another console: its kind, generation and frame are taken as they come, but only
// the bytes the message holds are read; a message too short for what its kind carries is dropped).
void net_sync::HandleMessage(Caller& call, uint8_t* base, uint32_t message, uint32_t length) {
  if (length == 0) return;
  const uint8_t kind = vela::Load8(base, message);
  if (kind == nsync::kMessageReady) {
    if (length < 8) return;
    nsync::Raise(call, base, nsync::kEventReady, vela::Load32(base, message + 4));
    return;
  }
  if (kind > nsync::kMessageReady) return;
  const bool receiver = nsync::SyncByte(base, nsync::kLocalReceiver) != 0;
  // A receiver also takes a relayed frame's second input, at +12.
  if (length < (receiver && kind == nsync::kMessageRelay ? 16u : 12u)) return;
  if (vela::Load8(base, message + 1) != nsync::SyncByte(base, nsync::kGeneration)) return;
  const uint32_t p = kind == nsync::kMessageInput1 ? 1 : 0;
  if (!receiver && p == uint32_t(nsync::SyncWord(base, nsync::kLocalIndex))) return;
  const uint32_t frame = vela::Load32(base, message + 4);
  if (call(addr::NetSync_StoreInput, {frame, p, vela::Load32(base, message + 8)}) == 0) {
    if (receiver) call(addr::NetSync_LocalStep);
    call(addr::NetSession_SyncFrame);
    if (call(addr::NetSync_StoreInput, {frame, p, vela::Load32(base, message + 8)}) == 0) {
      nsync::Raise(call, base, nsync::kEventNotStored, 0);
      return;
    }
  }
  nsync::SetSyncWord(base, nsync::kReceipt, 0);
  nsync::SetSyncWord(base, nsync::kLastMessageFrame, int32_t(frame));
  nsync::SetSyncWord(base, nsync::kLag, WrapSub(nsync::SyncWord(base, nsync::kFrame), int32_t(frame)));
  if (receiver && kind == nsync::kMessageRelay) call(addr::NetSync_StoreInput, {frame, 1, vela::Load32(base, message + 12)});
}

// r3 a received message, r4 its length in bytes.
PPC_FUNC(NetSync_OnPacket) {
  Caller call(ctx, base, addr::NetSync_OnPacket);
  net_sync::HandleMessage(call, base, ctx.r3.u32, ctx.r4.u32);
}

// r3 configuration, r4 event routine, r5 send routine: a new synchronisation (nothing when any is 0).
void net_sync::Start(Caller& call, uint8_t* base, uint32_t config, uint32_t event, uint32_t send,
                     const RingLayout& ring_layout, bool sets_threshold) {
  if (config == 0 || event == 0 || send == 0) return;
  vela::GuestCopy(base, GA(nsync::kConfig), config, nsync::kConfigSize);
  vela::Store32(base, GA(nsync::kEventRoutine), event);
  vela::Store32(base, GA(nsync::kSendRoutine), send);
  if (vela::Load32(base, GA(nsync::kRingBase)) == 0) {
    const uint32_t ring_size = vela::Load32(base, GA(nsync::kRingSize));
    const uint32_t ring = call(addr::Console_malloc, {ring_size * ring_layout.slot_size});
    if (ring == 0) return;  // no ring: the synchronisation does not start
    vela::Store32(base, GA(nsync::kRingBase), ring);
    for (uint32_t i = 0; i < ring_size; ++i) {
      call(addr::NetSync_ClearSlot, {ring + ring_layout.slot_size * i});
      nsync::Raise(call, base, nsync::kEventSlotEmptied, i);
    }
  }
  if (vela::Load32(base, GA(nsync::kAuxBuffer)) == 0)
    vela::Store32(base, GA(nsync::kAuxBuffer), call(addr::Console_malloc, {vela::Load32(base, GA(nsync::kBufferSize))}));
  if (sets_threshold)
    guest_values::PutFloat(base, GA(nsync::kAverageAdvantage), guest_values::Constant(base, nsync::kFloatZero));
  nsync::SetSyncByte(base, nsync::kRunning, 0);
  nsync::SetSyncWord(base, nsync::kAheadThreshold, nsync::SyncWord(base, nsync::kConfigAheadThreshold));
  nsync::SetSyncWord(base, nsync::kInputDelay, nsync::SyncWord(base, nsync::kConfigInputDelay));
  nsync::SetSyncWord(base, nsync::kReceipt, 0);
  nsync::SetSyncByte(base, nsync::kGeneration, 0);
  for (uint32_t i = 0; i < nsync::kSyncIndexes; ++i) {
    const uint32_t player = vela::Load32(base, GA(nsync::kPlayers) + 4 * i);
    if (call(addr::LobbyPlayer_IsValid, {player}) == 0 || call(addr::LobbyPlayer_IsLocal, {player}) == 0) continue;
    nsync::SetSyncWord(base, nsync::kLocalIndex, int32_t(i));
    vela::Store32(base, GA(nsync::kLocalPlayer), player);
    nsync::SetSyncByte(base, nsync::kLocalReceiver, vela::Load8(base, GA(nsync::kReceivers) + i));
  }
  call(addr::NetSync_Reset);
}

PPC_FUNC(NetSync_Start) {
  Caller call(ctx, base, addr::NetSync_Start);
  net_sync::Start(call, base, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32, net_sync::kReleaseRing, true);
}

}  // namespace guest
