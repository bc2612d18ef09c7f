// The break events of a struck stage object: each break stage throws debris bursts at fixed points of the
// object and breaks off pieces of type 0x41; a hit that does not advance the stage makes a small burst at the
// hit point, or nothing. One engine runs the twelve events from their table of bursts and pieces.
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/fight/fight.h"
#include "guest/objects/fight/routines.h"

namespace guest {

namespace objects_fight_break_detail {

using namespace objects::fight;

constexpr uint32_t kStage = 0x93, kFacing = 0x54, kBurstX = 0xA0, kBurstY = 0xA2;  // of the struck object, A2
constexpr uint32_t kEvents = 0x83A34998u;
constexpr uint8_t kStages = 14, kPieceType = 0x41;
constexpr uint32_t kOtherSide = 0x83C13287u;  // moves the one burst of event D

struct Burst {
  int16_t x, y;
  uint16_t pieces;
  int8_t draw;
  uint8_t animation, row;
};

// Where a piece's +0x11 comes from.
enum class Facing : uint8_t { None, Fixed, Struck, StruckOther };
struct Piece {
  uint8_t variant;
  Facing facing = Facing::None;
  uint8_t value = 0;       // the fixed +0x11
  int8_t byte12 = -1;      // +0x12, when not negative
  int8_t countdown = -1;   // +0x1A, when not negative
};

enum class Small : uint8_t { Nothing, Burst, BurstB };

struct Event {
  uint32_t self;
  Small small;
  const Burst* bursts;
  uint32_t burst_count;
  const Piece* pieces = nullptr;
  uint32_t piece_count = 0;
  bool pieces_first = false;   // and the bursts only when every piece was made
  int16_t other_side_x = 0;    // event D: the first burst's x when the other-side byte is set
};

constexpr Burst kA[] = {{155, 113, 12, -1, 2, 2}, {182, 102, 12, -1, 1, 1}, {227, 88, 10, 1, 2, 2}};
constexpr Piece kAPieces[] = {{0}, {8, Facing::Fixed, 0}, {8, Facing::Fixed, 1}};
constexpr Burst kB[] = {{168, 107, 7, 0, 0, 1}};
constexpr Burst kC[] = {{101, 84, 5, 1, 2, 2}, {121, 106, 3, 0, 2, 2}, {149, 109, 4, -1, 1, 1}, {172, 105, 4, -1, 1, 1}};
constexpr Burst kD[] = {{139, 116, 10, -1, 0, 1}};
constexpr Burst kE[] = {{237, 100, 5, 1, 1, 1}, {189, 96, 4, 1, 1, 1}, {217, 85, 4, 1, 1, 1}};
constexpr Burst kF[] = {{257, 94, 5, 1, 1, 1}, {147, 103, 5, 1, 1, 1}, {184, 90, 4, 1, 1, 1}};
constexpr Burst kG[] = {{162, 98, 5, 1, 1, 1}, {192, 96, 4, 1, 1, 1}, {249, 85, 4, 1, 1, 1}};
constexpr Burst kH[] = {{148, 97, 5, 1, 1, 1}, {178, 93, 5, 1, 1, 1}, {213, 93, 4, 1, 1, 1}, {257, 93, 4, 1, 1, 1}};
constexpr Piece kHPieces[] = {{1, Facing::Struck}};
constexpr Burst kI[] = {{203, 80, 5, 1, 1, 1}, {175, 100, 5, 1, 1, 1}, {161, 89, 4, 1, 1, 1}, {257, 93, 4, 1, 1, 1}};
constexpr Piece kIPieces[] = {{3}, {2, Facing::Fixed, 0, 0}, {2, Facing::Fixed, 1, 1}};
constexpr Burst kJ[] = {{203, 80, 5, 1, 1, 1}, {178, 93, 5, 1, 1, 1}, {213, 93, 4, 1, 1, 1}, {257, 93, 4, 1, 1, 1}};
constexpr Burst kK[] = {{128, 87, 5, 1, 1, 1}, {161, 71, 5, 1, 1, 1}, {218, 61, 4, 1, 1, 1}, {257, 74, 4, 1, 1, 1}};
constexpr Piece kKPieces[] = {{4, Facing::StruckOther}};
constexpr Burst kL[] = {{103, 86, 5, 1, 2, 2},  {154, 107, 2, 0, 0, 2}, {134, 81, 5, 1, 2, 2},
                        {175, 88, 5, 1, 2, 2},  {219, 88, 3, 1, 1, 2},  {259, 99, 2, 1, 2, 2}};
constexpr Piece kLPieces[] = {{7, Facing::Fixed, 0},        {7, Facing::Fixed, 1},        {6, Facing::Fixed, 0},
                              {6, Facing::Fixed, 1},        {6, Facing::Fixed, 2},        {5, Facing::Fixed, 0, -1, 3},
                              {5, Facing::Fixed, 1, -1, 3}, {5, Facing::Fixed, 2, -1, 3}, {5, Facing::Fixed, 3, -1, 3}};

template <size_t N>
constexpr uint32_t Count(const Burst (&)[N]) { return N; }
template <size_t N>
constexpr uint32_t Count(const Piece (&)[N]) { return N; }

constexpr Event kEventList[] = {
    {addr::BreakableObject_EventA, Small::Nothing, kA, Count(kA), kAPieces, Count(kAPieces)},
    {addr::BreakableObject_EventB, Small::Nothing, kB, Count(kB)},
    {addr::BreakableObject_EventC, Small::Nothing, kC, Count(kC)},
    {addr::BreakableObject_EventD, Small::Burst, kD, Count(kD), nullptr, 0, false, 226},
    {addr::BreakableObject_EventE, Small::BurstB, kE, Count(kE)},
    {addr::BreakableObject_EventF, Small::BurstB, kF, Count(kF)},
    {addr::BreakableObject_EventG, Small::BurstB, kG, Count(kG)},
    {addr::BreakableObject_EventH, Small::BurstB, kH, Count(kH), kHPieces, Count(kHPieces)},
    {addr::BreakableObject_EventI, Small::BurstB, kI, Count(kI), kIPieces, Count(kIPieces)},
    {addr::BreakableObject_EventJ, Small::BurstB, kJ, Count(kJ)},
    {addr::BreakableObject_EventK, Small::BurstB, kK, Count(kK), kKPieces, Count(kKPieces)},
    {addr::BreakableObject_EventL, Small::BurstB, kL, Count(kL), kLPieces, Count(kLPieces), true},
};

void Bursts(Caller& call, uint8_t* base, Arc& arc, const Event& e) {
  const uint32_t struck = arc.A(2);
  for (uint32_t i = 0; i < e.burst_count; ++i) {
    const Burst& b = e.bursts[i];
    int16_t x = b.x;
    if (i == 0 && e.other_side_x != 0 && U8(base, GA(kOtherSide)) != 0) x = e.other_side_x;
    Put16(base, struck + kBurstX, uint16_t(x));
    Put16(base, struck + kBurstY, uint16_t(b.y));
    arc.SetDW(4, b.pieces);
    arc.SetDB(2, uint8_t(b.draw));
    arc.SetDB(5, b.animation);
    arc.SetDB(3, b.row);
    call(addr::SpawnDebrisBurst);
  }
}

// The pieces in order, each only when the one before it was made; true when every one was.
bool Pieces(Caller& call, uint8_t* base, Arc& arc, const Event& e) {
  const uint8_t struck_facing = U8(base, arc.A(2) + kFacing);
  for (uint32_t i = 0; i < e.piece_count; ++i) {
    const Piece& p = e.pieces[i];
    const uint32_t piece = Take(call, base, arc, addr::Obj_Alloc, kPieceType);
    if (piece == 0) return false;
    Put8(base, piece + obj::kVariant, p.variant);
    switch (p.facing) {
      case Facing::None: break;
      case Facing::Fixed: Put8(base, piece + obj::kFacingIn, p.value); break;
      case Facing::Struck: Put8(base, piece + obj::kFacingIn, struck_facing); break;
      case Facing::StruckOther: Put8(base, piece + obj::kFacingIn, struck_facing ^ 1); break;
    }
    if (p.byte12 >= 0) Put8(base, piece + obj::kFacing, uint8_t(p.byte12));
    if (p.countdown >= 0) Put8(base, piece + obj::kCountdown, uint8_t(p.countdown));
  }
  return true;
}

// D6.b = 0: the stage has just advanced, the full event; otherwise the small one.
void Run(vela::PPCContext& ctx, uint8_t* base, const Event& e) {
  Caller call(ctx, base, e.self);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  Test(arc, arc.DB(6));
  if (arc.DB(6) != 0) {
    if (e.small == Small::Burst) call(addr::SpawnSmallDebrisBurst);
    if (e.small == Small::BurstB) call(addr::SpawnSmallDebrisBurstB);
    return;
  }
  if (e.pieces_first) {
    if (Pieces(call, base, arc, e)) Bursts(call, base, arc, e);
    return;
  }
  Bursts(call, base, arc, e);
  Pieces(call, base, arc, e);
}

}  // namespace objects_fight_break_detail

#define PUGIL_BREAK_EVENT(name, index)                                                 \
  PPC_FUNC(name) {                                                                     \
    static_assert(objects_fight_break_detail::kEventList[index].self == addr::name);   \
    objects_fight_break_detail::Run(ctx, base, objects_fight_break_detail::kEventList[index]); \
  }
PUGIL_BREAK_EVENT(BreakableObject_EventA, 0)
PUGIL_BREAK_EVENT(BreakableObject_EventB, 1)
PUGIL_BREAK_EVENT(BreakableObject_EventC, 2)
PUGIL_BREAK_EVENT(BreakableObject_EventD, 3)
PUGIL_BREAK_EVENT(BreakableObject_EventE, 4)
PUGIL_BREAK_EVENT(BreakableObject_EventF, 5)
PUGIL_BREAK_EVENT(BreakableObject_EventG, 6)
PUGIL_BREAK_EVENT(BreakableObject_EventH, 7)
PUGIL_BREAK_EVENT(BreakableObject_EventI, 8)
PUGIL_BREAK_EVENT(BreakableObject_EventJ, 9)
PUGIL_BREAK_EVENT(BreakableObject_EventK, 10)
PUGIL_BREAK_EVENT(BreakableObject_EventL, 11)
#undef PUGIL_BREAK_EVENT

// Stages 1 to 14 run their table entry, with A2 and D6 as the hit code left them; other stages nothing.
PPC_FUNC(BreakableObject_RunEvent) {
  using namespace objects_fight_break_detail;
  Caller call(ctx, base, addr::BreakableObject_RunEvent);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arc.SetDL(0, 0);
  arc.SetDB(0, U8(base, arc.A(2) + kStage));
  arc.SetFA(arc.DB(0));
  if (arc.DB(0) > kStages) return;
  arc.SetDB(0, uint8_t(arc.DB(0) - 1));
  if (arc.DBs(0) < 0) return;
  call.At(U32(base, GA(kEvents) + 4u * arc.DW(0)));
}

}  // namespace guest
