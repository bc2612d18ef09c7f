// Contact objects: pool objects that break when a player flying after a hit crashes into them, with their
// break sound and follow-up tasks, the type-9 object that also strikes the players and gives the other side
// points, the body-box contact test they share; and the per-type extra routine run while neither player is
// frozen.
#include "guest/arcade/core/machine.h"

#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/hits/hit_scratch.h"
#include "guest/arcade/hits/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade_contact_detail {

using namespace arcade::hits;
namespace wr = arcade::work_ram;

// Object fields.
constexpr uint32_t kActive = 0x00, kAltXSwitch = 0x06, kFacingCopy = 0x11, kType = 0x20, kBroken = 0x2C;
constexpr uint32_t kAltX = 0x44, kHitFreeze = 0x47, kDirection = 0x54;
constexpr uint8_t kType9 = 9, kRemoved = 2, kFreezeFrames = 6;
// Player fields.
constexpr uint32_t kContactFreeze = 0x145, kAirHit = 0x181, kSideIndex = 0x381, kFacing = 0x54;
constexpr uint32_t kFrozen = 0x1FA;
constexpr uint8_t kFlyingIntoObjects = 0xFE;
// Work RAM fields.
constexpr uint32_t kNoTaskRequest = 0x555;

// `HitScratch`: the object's x word while the contact test puts its alternative x in its place.
constexpr uint32_t kKeptX = 0x83C132C0u;

// Guest data. The three tables lie one after the other, and the colour word table follows the sound pairs.
constexpr uint32_t kExtraRoutines = 0x83A2A81Cu;      // code addresses, by index x 2
constexpr uint32_t kExtraRoutineIndex = 0x83A2A82Cu;  // byte per type: negative = none
constexpr uint32_t kBreakSounds = 0x83A2A83Cu;        // side-0 word, side-1 word per type

// Sound requests of a contact.
constexpr uint32_t kPositionLeft = 0x00041020u, kPositionRight = 0x00031020u;
constexpr uint16_t kSoundParameter = 0x150, kScreenMiddle = 0xC0;
constexpr uint16_t kType9Sound0 = 0x53, kType9Sound1 = 0x11B;
constexpr uint16_t kContactTask = 0x2008;
constexpr uint16_t kContactScore = 8;

void RequestSound(Caller& call, Arc& arc, uint16_t id, uint32_t position) {
  call(addr::SaveArcadeRegisters);
  arc.SetDW(1, id);
  arc.SetDL(2, position);
  arc.SetDW(3, kSoundParameter);
  call(addr::SoundCmd_RequestFromRegisters);
  call(addr::RestoreArcadeRegisters);
}

// The first of the two players that `eligible` lets in and whose body touches the object, or 0.
template <typename Eligible>
uint32_t FirstContact(Caller& call, uint8_t* base, Arc& arc, Eligible eligible) {
  const uint32_t object = arc.A(6), ram = arc.A(5);
  for (const uint32_t side : {wr::kPlayerSide0, wr::kPlayerSide1}) {
    const uint32_t player = ram + side;
    arc.SetA(2, player);
    if (vela::Load8(base, player + kActive) == 0 || !eligible(player)) continue;
    arc.SetA(6, object);
    arc.SetA(2, player);
    call(addr::CurObj_TestBodyContact);
    if (arc.FR() != 0) return player;
  }
  return 0;
}

void Break(uint8_t* base, uint32_t object, uint32_t player) {
  vela::Store16(base, object + kBroken, 0xFFFF);
  vela::Store8(base, object + kHitFreeze, kFreezeFrames);
  vela::Store8(base, player + kContactFreeze, kFreezeFrames);
}

}  // namespace arcade_contact_detail

// A6 = object, A2 = player: FR = 1 when their body boxes touch (the object at its alternative x while its
// switch word is set); on contact the object takes the player's facing.
PPC_FUNC(CurObj_TestBodyContact) {
  using namespace arcade_contact_detail;
  Caller call(ctx, base, addr::CurObj_TestBodyContact);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6), player = arc.A(2);
  const uint32_t player_box = FrameBoxRecord(base, player, kListBody, kFrameBody);
  const uint32_t object_box = player_box != 0 ? FrameBoxRecord(base, object, kListBody, kFrameBody) : 0;
  if (player_box == 0 || object_box == 0) {
    arcade::ReturnCondition(arc, 0, false);
    return;
  }
  arc.SetA(4, player_box);
  arc.SetA(3, object_box);
  if (vela::Load16(base, object + kAltXSwitch) != 0) {
    vela::Store16(base, GA(kKeptX), vela::Load16(base, object + kObjX));
    vela::Store16(base, object + kObjX, vela::Load16(base, object + kAltX));
    call(addr::Box_TestOverlap);
    vela::Store16(base, object + kObjX, vela::Load16(base, GA(kKeptX)));
  } else {
    call(addr::Box_TestOverlap);
  }
  const uint8_t contact = arc.DB(4);
  if (contact != 0) {
    const uint8_t facing = vela::Load8(base, player + kFacing);
    vela::Store8(base, object + kFacingCopy, facing);
    vela::Store8(base, object + kDirection, facing);
  }
  arcade::SetResultFlags(arc, contact, arcade::Size::Byte);
}

// A6 = object: breaks on the first player flying into it after a hit.
PPC_FUNC(CurObj_TypeRoutine47) {
  using namespace arcade_contact_detail;
  Caller call(ctx, base, addr::CurObj_TypeRoutine47);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  if ((vela::Load8(base, object + kActive) & 1u) == 0) return;
  const uint8_t type = vela::Load8(base, object + kType);
  if (type == kType9) {
    call.Tail(addr::CurObj_RunType9Contact);
    return;
  }
  const uint32_t player = FirstContact(call, base, arc, [base](uint32_t p) {
    return int8_t(vela::Load8(base, p + kAirHit)) < 0;
  });
  if (player == 0) return;
  Break(base, object, player);
  // The break sounds are kept for the first ten types; another type reads the data after them.
  const uint32_t pair = GA(kBreakSounds) + 4u * type;
  const uint16_t id = vela::Load16(base, vela::Load8(base, player + kSideIndex) != 0 ? pair + 2 : pair);
  const uint16_t screen_x = uint16_t(vela::Load16(base, object + kObjX) - vela::Load16(base, ram + wr::kCameraX));
  RequestSound(call, arc, id, screen_x < kScreenMiddle ? kPositionLeft : kPositionRight);
  if (vela::Load8(base, ram + kNoTaskRequest) != 0) return;
  for (const uint16_t side : {0, 1}) {
    arc.SetDW(0, kContactTask);
    arc.SetDL(1, side);
    call(addr::TaskQueue_Push);
  }
}

// A6 = the type-9 object: it strikes each active player, and breaks on the first one flying into it, which
// gives the other side its bonus and points.
PPC_FUNC(CurObj_RunType9Contact) {
  using namespace arcade_contact_detail;
  Caller call(ctx, base, addr::CurObj_RunType9Contact);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint32_t player = FirstContact(call, base, arc, [&](uint32_t p) {
    call(addr::Hit_ObjectOnPlayerC);
    arc.SetA(6, object);
    arc.SetA(2, p);
    return vela::Load8(base, p + kAirHit) == kFlyingIntoObjects;
  });
  if (player == 0) return;
  call(addr::Spark_SpawnContact);
  vela::Store8(base, object + kActive, kRemoved);
  Break(base, object, player);
  const uint8_t side = vela::Load8(base, player + kSideIndex);
  arc.SetDL(0, uint8_t(side ^ 1u));
  call(addr::Side_AddBonusCount);
  arc.SetDB(1, arc.DB(0));
  arc.SetDW(0, kContactScore);
  call(addr::Score_Add);
  RequestSound(call, arc, side != 0 ? kType9Sound1 : kType9Sound0,
               vela::Load8(base, object + kDirection) != 0 ? kPositionRight : kPositionLeft);
}

// A6 = object: its type's extra routine, while neither player is frozen.
PPC_FUNC(CurObj_RunWhenPlayersIdle) {
  using namespace arcade_contact_detail;
  Caller call(ctx, base, addr::CurObj_RunWhenPlayersIdle);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  for (const uint32_t side : {wr::kPlayerSide0, wr::kPlayerSide1})
    if (vela::Load8(base, ram + side + kFrozen) != 0) return;
  if (vela::Load8(base, object + kActive) != 1) return;
  // The index table covers sixteen types and names four routines; a type or index past them reads the data
  // after the tables, as the arcade program does. A negative index names none.
  const uint8_t type = vela::Load8(base, object + kType);
  const uint8_t index = vela::Load8(base, GA(kExtraRoutineIndex) + type);
  arc.SetDL(0, index);
  if (int8_t(index) < 0) return;
  call.TailAt(vela::Load32(base, GA(kExtraRoutines) + 2u * index));
}

}  // namespace guest
