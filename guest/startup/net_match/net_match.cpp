// The match packet sender and the delayed display entries of an online match.
#include <cstdint>

#include "guest/console/routines.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/net_match/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace net_match_detail {

constexpr uint8_t kMatchMessageKind = 1;
constexpr uint32_t kMessageBuffer = 56;     // the kind byte and a payload of up to 55 bytes
constexpr uint32_t kLargestMessage = 0x400;  // a longer payload than the buffer holds still goes out up to this
constexpr uint32_t kRefused = 0xFFFFFFFFu;

constexpr uint32_t kDelayRing = 0x83E09F48u;  // NetDelayRing: one 48-byte record per frame slot
constexpr uint32_t kRingSlots = 360;
constexpr uint32_t kRecordSize = 48;
constexpr uint32_t kEntrySize = 16;
constexpr uint32_t kSlotCount = 0x847D39B0u;  // the match configuration's first word
constexpr uint32_t kFirstReference = 0x83BE84D8u;
constexpr uint32_t kSecondReferenceField = 0x36;  // of the work RAM

int32_t FirstReference(uint8_t* base) { return int16_t(vela::Load16(base, GA(kFirstReference))); }
int32_t SecondReference(uint8_t* base) {
  return int16_t(vela::Load16(base, Arc(base).A(5) + kSecondReferenceField));
}
uint32_t Entry(uint32_t slot, uint32_t number) { return GA(kDelayRing) + slot * kRecordSize + number * kEntrySize; }

// How many slots back the drawn entry lies, from fresh latency reads: between 2 and 6.
int32_t LookBack(Caller& call) {
  if (int32_t(call(addr::NetMatch_Latency)) < 4) return 2;
  if (int32_t(call(addr::NetMatch_Latency)) >= 14) return 6;
  return WrapDiv(int32_t(call(addr::NetMatch_Latency)), 2);
}

}  // namespace net_match_detail

// r3 = player (0: every remote player), r4 = payload, r5 = length, r6 and r7 = the sender's option bytes.
PPC_FUNC(NetMatch_SendPacket) {
  using namespace net_match_detail;
  Caller call(ctx, base, addr::NetMatch_SendPacket);
  const uint32_t player = ctx.r3.u32, payload = ctx.r4.u32, length = ctx.r5.u32;
  const uint32_t option_a = ctx.r6.u32, option_b = ctx.r7.u32;
  // The game's buffer holds 56 bytes; a longer payload gets a buffer of its own size rather than running
  // past the frame, and one past any lobby message's size is refused, not sent cut short.
  if (length >= kLargestMessage) {
    ctx.r3.u64 = kRefused;
    return;
  }
  const uint32_t message_size = length + 1;
  StackFrame<0x60> frame(ctx, base, message_size > kMessageBuffer ? message_size : kMessageBuffer);
  const uint32_t message = frame.Local(0);
  vela::Store8(base, message, kMatchMessageKind);
  call(addr::Console_memcpy, {message + 1, payload, length});
  if (player != 0) {
    call(addr::Lobby_SendToPlayer, {player, message, message_size, option_a, option_b});
  } else {
    call(addr::Lobby_SendToRemotePlayers, {message, message_size, option_a, option_b});
  }
}

// r3 = entry number (0 to 2), r4..r7 = the four display words of this frame's entry.
PPC_FUNC(NetDelayedEntry_Write) {
  using namespace net_match_detail;
  Caller call(ctx, base, addr::NetDelayedEntry_Write);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t number = ctx.r3.u32;
  const uint16_t words[4] = {uint16_t(ctx.r4.u32), uint16_t(ctx.r5.u32), uint16_t(ctx.r6.u32),
                             uint16_t(ctx.r7.u32)};
  // A slot or entry number past the ring would land in the memory after it: nothing is recorded then.
  const uint32_t slot = call(addr::NetMatch_CurrentSlot);
  if (slot >= kRingSlots || number > 2) return;
  const uint32_t entry = Entry(slot, number);
  for (uint32_t i = 0; i < 4; ++i) vela::Store16(base, entry + 2 * i, words[i]);
  vela::Store32(base, entry + 8, uint32_t(FirstReference(base)));
  vela::Store32(base, entry + 12, uint32_t(SecondReference(base)));
  if (call(addr::NetMatch_SlotValid, {slot}) == 0) return;

  int32_t index = int32_t(slot);
  if (int32_t(call(addr::NetMatch_Latency)) >= 5) {
    index -= LookBack(call);
    if (index < 0) index += int32_t(kRingSlots);
  }
  if (number == 2) {
    if (vela::Load16(base, Entry(uint32_t(index), number) + 4) == 0) return;
  } else {
    // One turn of the slot count at most, and never past the ring.
    const uint32_t turn = vela::Load32(base, GA(kSlotCount));
    uint32_t steps = 0;
    while (vela::Load16(base, Entry(uint32_t(index), number) + 4) == 0) {
      if (steps++ >= turn) return;
      index = int32_t(call(addr::NetMatch_NextSlot, {uint32_t(index)}));
      if (uint32_t(index) >= kRingSlots) return;
    }
  }
  const uint32_t found = Entry(uint32_t(index), number);
  const int32_t d1 = WrapSub(int32_t(vela::Load32(base, found + 8)), FirstReference(base));
  const int32_t d2 = WrapSub(int32_t(vela::Load32(base, found + 12)), SecondReference(base));

  Arc arc(base);
  const uint32_t a0 = arc.A(0);
  call(addr::ArcadePosToCell, {a0, 1});
  vela::Store16(base, a0, uint16_t(WrapAdd(int16_t(vela::Load16(base, found)), d1)));
  vela::Store16(base, a0 + 2, uint16_t(WrapSub(int16_t(vela::Load16(base, found + 2)), d2)));
  vela::Store16(base, a0 + 4, vela::Load16(base, found + 4));
  vela::Store16(base, a0 + 6, vela::Load16(base, found + 6));
  arc.SetA(0, a0 - 8);
}

}  // namespace guest
