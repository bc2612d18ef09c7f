// The bonus panel (type 0x88): one per fighter. On a bonus request it slides in, shows the request's message,
// adds the bonus amount to the fighter's decimal score and stays for 120 logic steps; with the
// high-definition presentation it hands the message over instead and shows nothing itself.
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/fight/fight.h"
#include "guest/objects/fight/routines.h"

namespace guest {

namespace objects_fight_bonus_detail {

using namespace objects::fight;

constexpr uint8_t kType = 0x88;
// Panel fields.
constexpr uint32_t kAlternative = 0x46, kStartX = 0x80, kTargetX = 0x84;
constexpr uint8_t kShowSteps = 120;
constexpr uint16_t kY = 0x98, kWord50 = 0xE000;
constexpr uint16_t kStart[2] = {0xFF40, 0x240}, kTarget[2] = {0x20, 0x160};
// Player fields.
constexpr uint32_t kRequest = 0x291, kCount = 0x292, kAmount = 0x294, kLineGroup = 0x2C1, kScore = 0x3B8;
constexpr uint8_t kKinds = 5, kCountedKind = 1;
// Work RAM and guest data.
constexpr uint32_t kDemoPlay = 0x398;
constexpr uint32_t kHdPresentation = 0x83A2127Eu, kMessageKeys = 0x83A3448Cu;
constexpr uint32_t kMessages[2] = {0x83B54354u, 0x83B54358u};
constexpr uint32_t kTemplates = 0x83B54350u;
constexpr uint32_t kLines[2] = {0x83C98258u, 0x83C98158u};
constexpr uint32_t kLineWords = 0x80;  // the room of one line: the other side's line lies 0x100 bytes away
constexpr uint32_t kDoubling = 0x83C19D14u;
constexpr uint32_t kRuleVersionGate = 20;
constexpr uint16_t kEndMark = 0xFFFF, kAmountDigit = 0xB0, kCountDigit = 0x80;

constexpr objects::StateTable kRoutines{obj::kRoutine, 0x83A344A0u, 4};

uint8_t Side(const uint8_t* base, const Arc& arc) { return U8(base, arc.A(6) + obj::kVariant) != 0 ? 1 : 0; }

// destination += source over four bytes of binary-coded decimal, from the lowest byte up; a carry out of the
// top byte is dropped.
void AddDecimal(Caller& call, Arc& arc, uint32_t source, uint32_t destination) {
  arc.SetFX(0);
  for (int k = 3; k >= 0; --k) call(addr::Arcade_AddDecimalWithExtend, {source + uint32_t(k), destination + uint32_t(k)});
}

// Starts the panel's slide and shows the request of kind D0.b.
void Start(Caller& call, uint8_t* base, uint32_t panel) {
  Put8(base, panel + obj::kCountdown, kShowSteps);
  Put32(base, panel + obj::kX, U32(base, panel + kStartX));
  call(addr::ObjType88_ApplyBonus);
}

}  // namespace objects_fight_bonus_detail

// The two panels, side 0 first; none at all while the fight is frozen.
PPC_FUNC(SpawnObjectType88Pair) {
  using namespace objects_fight_bonus_detail;
  Caller call(ctx, base, addr::SpawnObjectType88Pair);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  Test(arc, U8(base, ram + ram::kFreeze));
  if (U8(base, ram + ram::kFreeze) != 0) return;
  for (uint8_t side = 0; side < 2; ++side) {
    const uint32_t player = ram + (side ? ram::kPlayer2 : ram::kPlayer1);
    const uint32_t panel = Take(call, base, arc, addr::Obj_Alloc, kType);
    if (panel == 0) return;
    Put8(base, panel + obj::kVariant, side);
    Put16(base, panel + obj::kOwner, player);
    Put8(base, panel + kAlternative, 0);
    if (U8(base, GA(kGameMode)) != 0) Put8(base, panel + kAlternative, 1);
    if (call(addr::RuleFlags_TestBit, {kRuleVersionGate}) != 0 && U8(base, player + fighter::kVersionFlag) == 0) {
      Put8(base, panel + kAlternative, 1);
    }
    Put8(base, panel + obj::kPlane, 0xFF);
    Put8(base, panel + obj::kAttribute, 2);
    Put16(base, panel + obj::kWord50, kWord50);
    Put16(base, panel + kTargetX, kTarget[side]);
    Put16(base, panel + kStartX, kStart[side]);
    Put16(base, panel + obj::kY, kY);
  }
}

// A4 = the panel's player for every state.
PPC_FUNC(ObjType88_Root) {
  using namespace objects_fight_bonus_detail;
  Caller call(ctx, base, addr::ObjType88_Root);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arc.SetA(4, Linked(base, arc, arc.A(6) + obj::kOwner));
  objects::Dispatch(call, base, kRoutines);
}

// Requests count only for a player whose version flag is set, unless the panel or the demo play lifts that.
PPC_FUNC(ObjType88_Wait) {
  using namespace objects_fight_bonus_detail;
  Caller call(ctx, base, addr::ObjType88_Wait);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t panel = arc.A(6), player = arc.A(4);
  if (U8(base, arc.A(5) + kDemoPlay) == 0 && U8(base, panel + kAlternative) == 0 &&
      U8(base, player + fighter::kVersionFlag) == 0) {
    return;
  }
  arc.SetDB(0, U8(base, player + kRequest));
  if (arc.DB(0) == 0) return;
  Advance(base, panel + obj::kRoutine);
  Start(call, base, panel);
}

// Slides an eighth of the remaining distance per step; a new request starts again from the edge.
PPC_FUNC(ObjType88_Show) {
  using namespace objects_fight_bonus_detail;
  Caller call(ctx, base, addr::ObjType88_Show);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t panel = arc.A(6), player = arc.A(4);
  const uint8_t left = uint8_t(U8(base, panel + obj::kCountdown) - 1);
  Put8(base, panel + obj::kCountdown, left);
  if (left == 0) {
    Put8(base, panel + obj::kRoutine, 0);
    return;
  }
  if (U8(base, player + kRequest) != 0) {
    arc.SetDB(0, U8(base, player + kRequest));
    Start(call, base, panel);
  }
  const int32_t step = int32_t(U32(base, panel + kTargetX) - U32(base, panel + obj::kX)) >> 3;
  arc.SetDL(0, uint32_t(step));
  Put32(base, panel + obj::kX, U32(base, panel + obj::kX) + uint32_t(step));
  call(addr::CurObj_DispatchByte22);
}

// The request of kind D0.b: its message frame, its amount added to the score, the request cleared.
PPC_FUNC(ObjType88_ApplyBonus) {
  using namespace objects_fight_bonus_detail;
  Caller call(ctx, base, addr::ObjType88_ApplyBonus);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t panel = arc.A(6), player = arc.A(4), ram = arc.A(5);
  const uint8_t side = Side(base, arc);
  arc.SetDB(0, uint8_t(arc.DB(0) - 1));
  const uint8_t index = arc.DB(0);
  // Kinds 1 to 5 have a message; another request byte reads the message tables' neighbours, as the arcade
  // program does (a request byte of 0 is the count message's path, index -1 signed).
  if (U8(base, GA(kHdPresentation)) != 0) {
    if (int8_t(index) > 0) {
      call(addr::HdMessage_ShowKind, {U8(base, panel + obj::kVariant), DataU32(base, kMessageKeys + 4u * index)});
    } else {
      const uint32_t opponent = ram + (side ? ram::kPlayer1 : ram::kPlayer2);
      call(addr::HdMessage_ShowCount,
           {side, uint32_t(U8(base, player + kCount) + 2), U8(base, player + kLineGroup) != 0 ? 1u : 0u,
            uint32_t(U8(base, opponent + fighter::kHitPoints) >> 7)});
    }
    Put8(base, panel + obj::kRoutine, 0);
    Put8(base, player + kRequest, 0);
    return;
  }
  const uint32_t entry = 8u * uint8_t(index + (U8(base, panel + kAlternative) != 0 ? kKinds : 0));
  arc.SetDW(0, uint16_t(entry));
  const uint32_t messages = DataU32(base, kMessages[side]);
  arc.SetDL(4, U32(base, messages + entry + 4));
  arc.SetA(0, U32(base, messages + entry));
  call(addr::CurObj_StartFrame);
  arc.SetA(0, player + kAmount);
  if (U8(base, player + kRequest) == kCountedKind) {
    call(addr::ObjType88_BuildLine);
  } else {
    Put32(base, player + kAmount, arc.DL(4));
  }
  arc.SetA(1, player + kScore);
  AddDecimal(call, arc, player + kAmount, player + kScore);
  arc.SetDL(0, U8(base, panel + obj::kVariant));
  call(addr::Arcade_NoOpC);
  Put8(base, player + kCount, 0);
  Put8(base, player + kRequest, 0);
  Put32(base, player + kAmount, 0);
}

// The amount of the player in A4 doubled in binary-coded decimal.
PPC_FUNC(ObjType88_DoubleAmount) {
  using namespace objects_fight_bonus_detail;
  Caller call(ctx, base, addr::ObjType88_DoubleAmount);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t amount = arc.A(4) + kAmount;
  arc.SetDL(1, U32(base, amount));
  Put32(base, GA(kDoubling), arc.DL(1));
  AddDecimal(call, arc, GA(kDoubling), amount);
}

// Words from A1 to A2 up to the end mark, which is not copied; A2 is left as it was. A template is never
// longer than a text line, so a list without its end mark stops at the line's room.
PPC_FUNC(WordList_CopyUntilEnd) {
  using namespace objects_fight_bonus_detail;
  Arc arc(base);
  uint32_t from = arc.A(1), to = arc.A(2);
  arc.SetA(3, to);
  for (uint32_t n = 0; n <= kLineWords; ++n) {
    arc.SetDW(0, U16(base, from));
    from += 2;
    if (arc.DW(0) == kEndMark || n == kLineWords) break;
    Put16(base, to, arc.DW(0));
    to += 2;
  }
  arc.SetA(1, from);
  arc.SetA(3, to);
}

// The text line of a counted bonus: the template, the amount's five lowest digits and the count plus 2.
PPC_FUNC(ObjType88_BuildLine) {
  using namespace objects_fight_bonus_detail;
  Caller call(ctx, base, addr::ObjType88_BuildLine);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t panel = arc.A(6), player = arc.A(4);
  const uint8_t side = Side(base, arc);
  const uint32_t line = GA(kLines[side]);
  arc.SetA(2, line);
  uint32_t offset = U8(base, player + kLineGroup) != 0 ? 0x10 : 0;
  const uint32_t opponent = Linked(base, arc, player + fighter::kOpponent);
  arc.SetA(3, opponent);
  if (S16(base, opponent + fighter::kHitPoints) < 0 && S16(base, player + fighter::kHitPoints) >= 0) {
    offset += 8;
    call(addr::ObjType88_DoubleAmount);
  }
  if (side) offset += 4;
  arc.SetDL(0, offset);
  arc.SetA(1, U32(base, DataU32(base, kTemplates) + offset));
  arc.SetA(2, line);
  call(addr::WordList_CopyUntilEnd);
  if (U8(base, panel + kAlternative) == 0) {
    const uint32_t amount = U32(base, player + kAmount);
    uint32_t cursor = line + 10;
    bool written = false;
    for (int digit = 4; digit >= 0; --digit) {
      const uint16_t d = uint16_t((amount >> (4 * digit)) & 0x0F);
      if (d != 0 || written) {
        Put16(base, cursor, kAmountDigit + d);
        cursor += 2;
        written = true;
      } else if (side) {
        cursor += 2;  // right-aligned on side 1
      }
    }
    arc.SetA(3, cursor);
    arc.SetDL(5, written ? 1 : 0);
  }
  uint32_t cell = line + 20;
  int32_t v = int8_t(U8(base, player + kCount));
  if (v >= 8) {
    uint16_t tens = 0;
    do {
      ++tens;
      v -= 10;
    } while (v >= 8);
    Put16(base, cell, kCountDigit + tens);
  }
  cell += 2;
  Put16(base, cell, uint32_t(int32_t(kCountDigit) + 2 + v));
  arc.SetA(2, cell);
}

}  // namespace guest
