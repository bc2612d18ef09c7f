// The per-frame send step of the transport: the statistics counters folded into per-second figures and a
// snapshot, a byte and a packet credit refilled from fixed rates, shared among the active slots of the first
// connection table in round-robin order.
#include <algorithm>

#include "guest/console/crt_math/routines.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/network/transport/routines.h"
#include "guest/network/transport/transport.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::net_schedule {
namespace {

namespace nt = net_transport;
namespace gv = guest_values;

constexpr uint32_t kModeWord = 0x83A4E9A8u, kRoundRobin = 0x847D240Cu;
constexpr uint32_t kOneSecond = 0x82000A30u, kShareScale = 0x82000AD8u, kSnapshotPeriod = 0x82000C18u;
// kBacklogSum is an offset into the transport record. The others on this line are offsets into a
// connection table, except kSlotSize, the stride from one slot to the next.
constexpr uint32_t kBacklogSum = 20, kSlotCount = 36, kActive = 28, kListen = 68, kSlots = 5068, kSlotSize = 2532;
constexpr uint32_t kSlotState = 2512, kSlotPeerId = 2524;
constexpr int32_t kPerDatagram = 52;

// (destination, source) pairs of the fold of the current counters.
constexpr uint32_t kFold[][2] = {{80, 52}, {92, 52}, {84, 60}, {88, 64}, {100, 56},
                                 {104, 56}, {132, 72}, {136, 72}, {140, 76}, {144, 76}};
// (snapshot field, source) pairs.
constexpr uint32_t kSnapshot[][2] = {{44, 80}, {28, 84}, {40, 88}, {24, 100}, {12, 132},
                                     {8, 140}, {4, 96},  {36, 112}, {32, 116}, {48, 120}};

// Sums wrap as 32-bit words. A source listed twice feeds two totals: one that reset group 2 clears
// at each snapshot, and one that only a group 0 reset clears.
void Fold(uint8_t* base, uint32_t t) {
  for (const auto& [to, from] : kFold) vela::Store32(base, t + to, vela::Load32(base, t + to) + vela::Load32(base, t + from));
}
int32_t Int(const uint8_t* base, uint32_t address) { return int32_t(vela::Load32(base, address)); }

}  // namespace
}  // namespace guest::net_schedule

namespace guest {

namespace nsched = net_schedule;

// r3 transport, r4 mode: mode 0 only clears the current counters; modes 1 and 2 fold them, refill the credits
// and run the first table's scheduled sends, and take a snapshot once a second.
PPC_FUNC(NetContext_Update) {
  Caller call(ctx, base, addr::NetContext_Update);
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t t = ctx.r3.u32, mode = ctx.r4.u32;
  namespace nt = net_transport;
  if (mode == 0) {
    vela::Store32(base, GA(nsched::kModeWord), 0);
    call(addr::NetContext_ResetStats, {t, 1});
    return;
  }
  // The compare is unsigned, so a negative mode returns here too.
  if (mode > 2) return;
  call(addr::Timer_LapSeconds, {t + nt::tr::kTimer});
  const double dt = ctx.f1.f64;
  guest_values::PutFloat(base, t + nt::tr::kInterval, dt);
  // Folds what was counted since the last reset. The reset right after it matters, because the
  // second fold below would otherwise add the same counts again.
  nsched::Fold(base, t);
  call(addr::NetContext_ResetStats, {t, 1});
  guest_values::PutFloat(base, t + nt::tr::kRateTime, guest_values::FloatAt(base, t + nt::tr::kRateTime) + dt);
  int32_t active = 0;
  const uint32_t tables = vela::Load32(base, t + nt::tr::kTableCount);
  // Active slots are summed over every table, though only the first table is sent from below. With
  // a sum of zero or less, neither credit is refilled or spent.
  for (uint32_t i = 0; i < tables && i < nt::tr::kMaxTables; ++i)
    active = WrapAdd(active, nsched::Int(base, vela::Load32(base, t + nt::tr::kTables + 4 * i) + nsched::kActive));
  const double one = guest_values::Constant(base, nsched::kOneSecond);
  if (active > 0) {
    const int32_t rate = nsched::Int(base, t + nt::tr::kByteRate);
    // The fraction of a byte is dropped on each update: at a rate of 3072, 0.016 s gives 49.152
    // and adds 49. The cap keeps a long pause from saving up more than one second's worth.
    int32_t credit = WrapAdd(nsched::Int(base, t + nt::tr::kByteCredit), TruncToS32(MulS(double(float(rate)), dt)));
    if (credit > rate) credit = rate;
    vela::Store32(base, t + nt::tr::kByteCredit, uint32_t(credit));
    const double packet_rate = double(float(nsched::Int(base, t + nt::tr::kPacketRate)));
    // Unlike the byte credit, this stays a float and carries its fraction forward: at 12 per
    // second, 0.016 s adds 0.192, so from zero five such updates hold 0.96 and a sixth 1.152.
    double packet_credit = MaddS(packet_rate, dt, guest_values::FloatAt(base, t + nt::tr::kPacketCredit));
    if (packet_credit > packet_rate) packet_credit = packet_rate;
    guest_values::PutFloat(base, t + nt::tr::kPacketCredit, packet_credit);
    const uint32_t bytes = credit > 0 ? uint32_t(credit) : 0;
    const uint32_t packets = packet_credit >= one ? uint32_t(TruncToS32(packet_credit)) : 0;
    const uint32_t counter = frame.Local(0);
    vela::Store32(base, counter, 0);
    // f1 carries the seconds into the callee and must be loaded again, since the calls made after
    // the lap may have changed it.
    ctx.f1.f64 = dt;
    const int32_t used = int32_t(call(addr::NetConnPool_Update, {vela::Load32(base, t + nt::tr::kTables), mode, bytes,
                                                                 packets, counter}));
    if (used > 0) {
      vela::Store32(base, t + nt::tr::kByteCredit, uint32_t(WrapSub(nsched::Int(base, t + nt::tr::kByteCredit), used)));
      const int32_t sent = nsched::Int(base, counter);
      // Bytes used with no packet counted still cost one packet. Nothing clamps the packet credit
      // at zero, so it can go negative and must then be refilled before packets are granted again.
      const double less = sent > 0 ? double(float(sent)) : one;
      guest_values::PutFloat(base, t + nt::tr::kPacketCredit, SubS(guest_values::FloatAt(base, t + nt::tr::kPacketCredit), less));
    }
  }
  // Adds only what was counted since the reset above, so this update's sends are in the totals
  // before a snapshot is taken.
  nsched::Fold(base, t);
  vela::Store32(base, t + nsched::kBacklogSum, 0);
  const double since = guest_values::FloatAt(base, t + nt::tr::kRateTime);
  if (since >= one) {
    ctx.f1.f64 = since;
    ctx.f2.f64 = vela::LoadDouble(base, GA(nsched::kSnapshotPeriod));
    call(addr::Console_fmod);
    // Keeps the remainder instead of zero, so the time by which a snapshot came late counts
    // towards the next one.
    guest_values::PutFloat(base, t + nt::tr::kRateTime, ctx.f1.f64);
    // Words are copied unconverted. This has to come before the group 2 reset below, which clears
    // every source in the list.
    for (const auto& [to, from] : nsched::kSnapshot) vela::Store32(base, t + to, vela::Load32(base, t + from));
    const double ratio = nsched::Int(base, t + 80) > 0 ? DivS(double(float(nsched::Int(base, t + 128))),
                                                              double(float(nsched::Int(base, t + 124))))
                                                        : guest_values::Constant(base, nt::kFloatZero);
    guest_values::PutFloat(base, t + nt::tr::kSnapshotFloat, ratio);
    call(addr::NetContext_ResetStats, {t, 2});
  }
  // Without this clear, the first fold of the next update would add this update's counts a second
  // time.
  call(addr::NetContext_ResetStats, {t, 1});
  if (mode == 1) vela::Store32(base, GA(nsched::kModeWord), 1);
}

// r3 table, r4 passed on, r5 byte budget, r6 packet budget, r7 counter, f1 seconds: the listening endpoint's
// update, then the slots' scheduled sends; r3 = the bytes the slots used.
PPC_FUNC(NetConnPool_Update) {
  Caller call(ctx, base, addr::NetConnPool_Update);
  const uint32_t table = ctx.r3.u32, passed = ctx.r4.u32, bytes = ctx.r5.u32, packets = ctx.r6.u32, counter = ctx.r7.u32;
  const double dt = ctx.f1.f64;
  // The listening endpoint is handed the same full budgets and the same counter as the slots. Its
  // result is not used, so r3 reflects the slots alone.
  call(addr::NetConn_Update, {table + nsched::kListen, passed, bytes, packets, counter}, {dt});
  ctx.f1.f64 = dt;
  call.Tail(addr::NetConnPool_SendScheduled, {table, passed, bytes, packets, counter});
}

// The same arguments: the active slots share the budgets in turn, from the round-robin start.
PPC_FUNC(NetConnPool_SendScheduled) {
  Caller call(ctx, base, addr::NetConnPool_SendScheduled);
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t table = ctx.r3.u32, passed = ctx.r4.u32, counter = ctx.r7.u32;
  const int32_t budget = ctx.r5.s32;
  const double dt = ctx.f1.f64;
  int32_t remaining = budget, packets = ctx.r6.s32;
  const uint32_t round_robin = GA(nsched::kRoundRobin);
  // The start index lives in one global word, not in the table. The walk expects it to be below
  // the slot count, as the end test compares against it.
  const int32_t start = nsched::Int(base, round_robin);
  const int32_t count = nsched::Int(base, table + nsched::kSlotCount);
  int32_t i = start, visited = 0;
  bool stop = false, anything = false;
  const uint32_t slot_counter = frame.Local(0);
  for (;;) {
    const uint32_t slot = table + nsched::kSlots + nsched::kSlotSize * uint32_t(i);
    if (nsched::Int(base, slot + nsched::kSlotState) >= 3 && nsched::Int(base, slot + nsched::kSlotPeerId) >= 0) {
      ++visited;
      int32_t share = 0, slot_packets = 0;
      if (!stop) {
        double bytes = double(float(remaining > 0 ? remaining : 0));
        const uint32_t active = vela::Load32(base, table + nsched::kActive);
        // The share is worked out afresh from what is left, so earlier sends shrink later shares:
        // 3000 bytes left and 3 active slots give 1000 times the scale. A lone slot gets
        // everything, and a count of 0 never reaches the division.
        if (active >= 2) bytes = MulS(DivS(bytes, double(float(active))), guest_values::Constant(base, nsched::kShareScale));
        share = TruncToS32(bytes);
        slot_packets = packets;
      }
      vela::Store32(base, slot_counter, 0);
      ctx.f1.f64 = dt;
      // Slots are still updated after a stop, with zero bytes and packets. Before one, each slot
      // is offered all the packets left, not a share of them.
      const int32_t r = int32_t(call(addr::NetPoolSlot_Update, {slot, passed, S(share), S(slot_packets), slot_counter}));
      if (r < 0) {
        // A negative result ends the sharing only if more than 52 bytes and at least one packet
        // were left. With less than that, the walk goes on unchanged.
        if (remaining > nsched::kPerDatagram && packets >= 1) stop = true;
      } else {
        anything = true;
        if (r > 0) {
          // Clamping at zero means the bytes reported at the end never exceed a non-negative
          // budget, even if a slot sent more than was left.
          remaining = std::max(WrapSub(remaining, r), 0);
          const int32_t n = nsched::Int(base, slot_counter);
          const int32_t sent = n > 0 ? n : 1;
          packets -= sent;
          vela::Store32(base, counter, vela::Load32(base, counter) + uint32_t(sent));
          if (packets <= 0) packets = 0;
        }
      }
    }
    i = i + 1 >= count ? 0 : i + 1;
    // Ends after a full circle or once as many slots as the table's active count were visited.
    // That count is read again each time, because a slot's update may change it.
    if (i == start || visited >= nsched::Int(base, table + nsched::kActive)) break;
  }
  // The start moves on by one slot, used or not, and only if some update returned zero or more.
  // With 4 slots, a start of 3 wraps to 0.
  if (anything) {
    const int32_t next = start + 1;
    vela::Store32(base, round_robin, uint32_t(next >= count ? 0 : next));
  }
  ctx.r3.u64 = S(WrapSub(budget, remaining));
}

}  // namespace guest
