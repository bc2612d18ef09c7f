// The afterimage trail (type 0x8F): three objects of a fighter, ordered by their place in the pool, that show
// the fighter as it stood a fixed number of steps ago while its trail flag is set. The lowest of them records
// the fighter's pose into a twelve-entry history every step.
#include <algorithm>
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/fight/fight.h"
#include "guest/objects/fight/routines.h"

namespace guest {

namespace objects_fight_trail_detail {

using namespace objects::fight;

constexpr uint8_t kType = 0x8F;
constexpr uint32_t kSide = 0x46;
// Fighter fields.
constexpr uint32_t kTrailOn = 0x2B5, kRefs = 0x2C4, kRefsOfGroup = 0x2C8;
constexpr uint32_t kDroppedRefs = 5;
constexpr uint8_t kFighterWithOwnWords = 8;
constexpr uint32_t kFirstFighterId = 0x700 + fighter::kFighterId;
// The history: 12 entries of 8 bytes (x word, y word, frame long), entry 0 the newest.
constexpr uint32_t kHistory[2] = {0x83C19D20u, 0x83C19D80u};
constexpr uint32_t kEntries = 12, kEntry = 8;
constexpr uint32_t kDelays = 0x83A3455Cu;

uint32_t Fighter(const uint8_t* base, const Arc& arc) {
  return arc.A(5) + (U8(base, arc.A(6) + kSide) != 0 ? ram::kPlayer2 : ram::kPlayer1);
}

void Record(uint8_t* base, uint32_t entry, uint32_t fighter) {
  Put16(base, entry + 0, U16(base, fighter + obj::kX));
  Put16(base, entry + 2, U16(base, fighter + obj::kY));
  Put32(base, entry + 4, U32(base, fighter + obj::kFrame));
}

}  // namespace objects_fight_trail_detail

// The first object takes its two siblings, and the three are numbered by their place in the pool.
PPC_FUNC(ObjType8F_Init) {
  using namespace objects_fight_trail_detail;
  Caller call(ctx, base, addr::ObjType8F_Init);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t first = arc.A(6), ram = arc.A(5);
  Put8(base, first + obj::kRoutine, 2);
  // The offsets are sorted on the host: a scratch in guest memory would lie in a history that a running
  // trail of the other side reads. Only the objects actually taken are numbered and recorded.
  uint16_t group[3] = {uint16_t(first), 0, 0};
  uint32_t taken = 1;
  while (taken < 3) {
    const uint32_t sibling = Take(call, base, arc, addr::Obj_AllocFromList6D8, kType);
    if (sibling == 0) break;
    Put8(base, sibling + kSide, U8(base, first + kSide));
    Put8(base, sibling + obj::kAttribute, U8(base, first + obj::kAttribute));
    group[taken++] = uint16_t(sibling);
  }
  std::sort(group, group + taken);
  uint16_t words = 5;
  if (U8(base, first + kSide) != 0) words = 0x14;
  const uint32_t owner = Linked(base, arc, first + obj::kOwner);
  if (U8(base, owner + fighter::kFighterId) == kFighterWithOwnWords) words = 0x17;
  for (uint32_t i = 0; i < taken; ++i) {
    Put16(base, owner + kRefsOfGroup + 4 - 2 * i, group[i]);
    const uint32_t object = ram + group[i];
    Put8(base, object + obj::kRoutine, 2);
    Put8(base, object + obj::kBlink, 1);
    Put8(base, object + obj::kVariant, i);
    uint16_t word = uint16_t(words - i);
    if (word == 0x15) word = U8(base, ram + kFirstFighterId) == kFighterWithOwnWords ? 2 : 0x11;
    Put16(base, object + obj::kDisplayWord, word);
  }
}

// Object 0 records; every object then shows its delayed pose while the fighter's trail flag is set.
PPC_FUNC(ObjType8F_Run) {
  using namespace objects_fight_trail_detail;
  Caller call(ctx, base, addr::ObjType8F_Run);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint32_t fighter = Fighter(base, arc);
  const uint32_t history = GA(kHistory[U8(base, object + kSide) != 0 ? 1 : 0]);
  arc.SetA(3, fighter);
  arc.SetA(4, history);
  const uint8_t index = U8(base, object + obj::kVariant);
  if (index == 0) call(addr::CurObj_DispatchByte3_4554);
  Put8(base, object + obj::kOnScreen, 0);
  if (U8(base, fighter + kTrailOn) == 0) return;
  // The delays are game data, byte offsets into the history; the entry is read wherever the delay points.
  const uint16_t delay = U16(base, GA(kDelays) + 2u * (index & 3));
  arc.SetDW(0, delay);
  const uint32_t entry = history + delay;
  arc.SetA(4, entry);
  Put16(base, object + obj::kX, U16(base, entry + 0));
  Put16(base, object + obj::kY, U16(base, entry + 2));
  Put8(base, object + obj::kFacing, U8(base, fighter + obj::kFacing));
  Put32(base, object + obj::kFrame, U32(base, entry + 4));
  call(addr::CurObj_CullAndDispatch);
}

// Recorder state 0: the whole history filled with the current pose once the flag is set.
PPC_FUNC(ObjType8F_HistoryStart) {
  using namespace objects_fight_trail_detail;
  Arc arc(base);
  const uint32_t fighter = arc.A(3), history = arc.A(4);
  if (U8(base, fighter + kTrailOn) == 0) return;
  Advance(base, arc.A(6) + obj::kSub);
  for (uint32_t e = 0; e < kEntries; ++e) Record(base, history + kEntry * e, fighter);
}

// Recorder state 2: the history moves one entry on and the newest pose goes first; a dropped flag starts over.
PPC_FUNC(ObjType8F_HistoryShift) {
  using namespace objects_fight_trail_detail;
  Arc arc(base);
  const uint32_t fighter = arc.A(3), history = arc.A(4);
  if (U8(base, fighter + kTrailOn) == 0) {
    Put8(base, arc.A(6) + obj::kSub, 0);
    return;
  }
  for (uint32_t e = kEntries - 1; e > 0; --e) {
    Put32(base, history + kEntry * e, U32(base, history + kEntry * (e - 1)));
    Put32(base, history + kEntry * e + 4, U32(base, history + kEntry * (e - 1) + 4));
  }
  Record(base, history, fighter);
}

// The fighter's reference words that hold this object are cleared; the object goes back to its list.
PPC_FUNC(ObjType8F_DropRefsAndFree) {
  using namespace objects_fight_trail_detail;
  Caller call(ctx, base, addr::ObjType8F_DropRefsAndFree);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t refs = Fighter(base, arc) + kRefs;
  const uint16_t self = uint16_t(arc.A(6));
  for (uint32_t i = 0; i < kDroppedRefs; ++i) {
    if (U16(base, refs + 2 * i) == self) Put16(base, refs + 2 * i, 0);
  }
  call(addr::Obj_FreeToList6D8);
}

PPC_FUNC(ObjType8F_End) {
  Caller call(ctx, base, addr::ObjType8F_End);
  StackFrame<0x60> frame(ctx, base);
  call(addr::ObjType8F_DropRefsAndFree);
}

}  // namespace guest
