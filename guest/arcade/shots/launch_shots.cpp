// The start routines of the effect objects whose animations come from the shared animation image. The
// travelling shots of ten modules share one: placed in front of the owner, given the move table of its
// strength, its first animation, its slot in the effect node table, its display words and its launch sound (one
// engine and a table of the members' constants); the item-77 shot has its own, and the two owner-following
// effects theirs, which also create their native effect nodes.
#include <cstdint>

#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/shots/routines.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace launch_shots_detail {

// Object fields.
constexpr uint32_t kVisible = 0x01, kState = 0x02, kX = 0x08, kY = 0x0C, kDirection = 0x11, kFacing = 0x12;
constexpr uint32_t kShown = 0x13, kDisplay = 0x16, kStrength = 0x21, kDisplayByte = 0x23, kAttack = 0x24;
constexpr uint32_t kOwner = 0x28, kResult = 0x2C, kMoveTable = 0x30, kBoxesA = 0x34, kBoxesB = 0x38;
constexpr uint32_t kRoutineIndex = 0x4F, kTimerByte = 0x56, kAttackB = 0x62, kVariant = 0x46;
constexpr uint32_t kDistance = 0x80, kWord82 = 0x82, kByte84 = 0x84;
// Owner fields: its facing (the side the sound comes from) and its side index.
constexpr uint32_t kOwnerFacing = 0x11, kOwnerSide = 0x381;
// The effect-object pool, 192-byte objects from work RAM +0x1300.
constexpr uint32_t kPool = 0x1300, kObjectSize = 192;
// The move-table records the modules copy from (8 bytes each, the move table's address first).
constexpr uint32_t kMoveRecords = 0x83B3E818u, kMoveRecordSize = 8;
constexpr uint16_t kLaunchResult = 256, kSoundParameter = 0xC0;

enum class Alternate : uint8_t { Never, NonZero, Negative };
// What a member sets beyond the common steps.
enum class Extras : uint8_t { None, ClearBlinkOut, RangeFromTable, AlwaysSet, AlternateSet };

struct Launch {
  uint32_t self;
  uint32_t slot;               // S: the slot word; S+4..S+0xC the move tables; S+0x10 the guard
  uint8_t records[3];          // the move-table records copied
  bool copies;                 // false: no guard and no copies, +0x30 from `fixed_move_table`
  uint32_t fixed_move_table;
  int16_t forward, height;
  bool lower_variant;          // the height is lowered by 0x28 more when +0x46 is not 0
  uint32_t boxes;              // +0x34 from here, +0x38 from here + 12
  uint32_t list_pointer;       // the long that holds the animation list
  bool first_entry_zero;
  Alternate alternate;
  uint8_t alternate_step;
  Extras extras;
  bool display;                // false: neither +0x13 nor +0x16 is set
  uint16_t display_side0, display_side1, display_alternate;  // display_alternate 0: none
  uint32_t byte_table;         // +0x23 from this table (0: none)
  uint32_t sound_pair;         // side 1 in the high word
  bool gate_first;             // the slot index is stored before the animation starts
};

constexpr uint32_t kRangeTable = 0x83A34E90u;

constexpr Launch kLaunches[] = {
    {addr::Item0Shot_Start, 0x83C19E10u, {0, 1, 2}, true, 0, 0x50, 0x38, false, 0x83B5742Cu, 0x83A4F5A0u, false,
     Alternate::Never, 0, Extras::None, true, 14, 14, 0, 0, 0x01840183u, false},
    {addr::Item7Shot_Start, 0x83C19E24u, {0, 1, 2}, true, 0, 56, 40, false, 0x83B5743Cu, 0x83A4F5BCu, false,
     Alternate::Never, 0, Extras::None, false, 0, 0, 0, 0, 0x018A0189u, false},
    {addr::Item20Shot_Start, 0x83C19E54u, {0, 1, 2}, true, 0, 0x40, 0x32, false, 0x83B5745Cu, 0x83A4F5F0u, false,
     Alternate::Never, 0, Extras::None, true, 2, 0x11, 0, 0, 0x01880187u, false},
    {addr::Item27Shot_Start, 0x83C19E68u, {0, 2, 4}, true, 0, 0x68, 0x4E, true, 0x83B5746Cu, 0x83A4F60Cu, false,
     Alternate::NonZero, 3, Extras::None, true, 2, 0x11, 0, 0, 0x018C018Bu, false},
    {addr::Item40Shot_Start, 0x83C19E7Cu, {0, 1, 2}, true, 0, 0x5D, 0x36, false, 0x83B5747Cu, 0x83A4F640u, false,
     Alternate::Negative, 4, Extras::ClearBlinkOut, true, 14, 14, 15, 0x83A34E58u, 0x01820181u, false},
    {addr::Item55Shot_Start, 0x83C19E90u, {0, 1, 2}, true, 0, 0x28, 0x38, false, 0x83B5748Cu, 0x83A4F67Cu, false,
     Alternate::Never, 0, Extras::RangeFromTable, true, 2, 0x11, 0, 0, 0x01860185u, false},
    {addr::Item64Shot_Start, 0x83C19EA4u, {0, 1, 2}, true, 0, 0x51, 0x38, false, 0x83B5749Cu, 0x83A4F6A0u, false,
     Alternate::Never, 0, Extras::None, true, 2, 0x11, 0, 0, 0x0190018Fu, false},
    {addr::Item71Shot_Start, 0x83C19EB8u, {0, 0, 0}, false, 0x83B3E828u, 0x5D, 0x36, false, 0x83B574ACu, 0x83A4F6BCu,
     true, Alternate::Never, 0, Extras::AlwaysSet, true, 14, 14, 0, 0, 0x01820181u, false},
    {addr::Item90Shot_Start, 0x83C19ED4u, {0, 1, 2}, true, 0, 0x5D, 0x36, false, 0x83B574E4u, 0x83A4F708u, false,
     Alternate::Negative, 4, Extras::AlternateSet, true, 14, 14, 15, 0x83A34F20u, 0x01820181u, true},
    {addr::Item105Shot_Start, 0x83C19EE8u, {0, 1, 2}, true, 0, 0x5D, 0x36, false, 0x83B574F4u, 0x83A4F744u, false,
     Alternate::Negative, 4, Extras::AlternateSet, true, 14, 14, 15, 0x83A34F64u, 0x01820181u, false},
};

uint8_t Byte(const uint8_t* base, uint32_t object, uint32_t field) { return vela::Load8(base, object + field); }
void SetByte(uint8_t* base, uint32_t object, uint32_t field, uint8_t v) { vela::Store8(base, object + field, v); }

// The object's slot in the effect-object pool.
uint32_t SlotIndex(const uint8_t* base, uint32_t object) {
  return uint32_t(int32_t(object - (arcade::work_ram::Base(base) + kPool)) / int32_t(kObjectSize));
}

void StoreSlot(Caller& call, uint8_t* base, const Launch& m, uint32_t object) {
  if (uint8_t(call(addr::NetMatch_PresentationGate)) == 0) return;
  vela::Store32(base, GA(m.slot), SlotIndex(base, object));
}

void EffectObj_Launch(vela::PPCContext& ctx, uint8_t* base, const Launch& m) {
  Caller call(ctx, base, m.self);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  // The module's move tables, copied once.
  if (m.copies) {
    const uint32_t guard = vela::Load32(base, GA(m.slot) + 0x10);
    if ((guard & 1) == 0) {
      vela::Store32(base, GA(m.slot) + 0x10, guard | 1);
      for (uint32_t i = 0; i < 3; ++i) {
        vela::Store32(base, GA(m.slot) + 4 + 4 * i, vela::Load32(base, GA(kMoveRecords) + kMoveRecordSize * m.records[i]));
      }
    }
  }
  const uint8_t variant = Byte(base, object, kVariant);
  const bool alternate = (m.alternate == Alternate::NonZero && variant != 0) ||
                         (m.alternate == Alternate::Negative && (variant & 0x80) != 0);
  SetByte(base, object, kState, uint8_t(Byte(base, object, kState) + 2));
  SetByte(base, object, kVisible, 1);
  vela::Store16(base, object + kResult, kLaunchResult);
  SetByte(base, object, kDirection, uint8_t(Byte(base, object, kFacing) ^ 1));
  switch (m.extras) {
    case Extras::ClearBlinkOut:
      SetByte(base, object, kWord82, 0);
      vela::Store16(base, object + kDistance, 0);
      break;
    case Extras::RangeFromTable:
      SetByte(base, object, kByte84, 0);
      vela::Store16(base, object + kDistance, 0);
      break;
    case Extras::AlternateSet:
      vela::Store16(base, object + kDistance, 0);
      break;
    case Extras::AlwaysSet:
      SetByte(base, object, kAttack, 5);
      SetByte(base, object, kRoutineIndex, 4);
      SetByte(base, object, kAttackB, 10);
      SetByte(base, object, kTimerByte, 1);
      break;
    case Extras::None:
      break;
  }
  // In front of the owner, and up.
  const int16_t forward = Byte(base, object, kFacing) == 0 ? int16_t(-m.forward) : m.forward;
  arc.SetDW(1, uint16_t(forward));
  vela::Store16(base, object + kX, uint16_t(vela::Load16(base, object + kX) + uint16_t(forward)));
  int16_t height = m.height;
  if (m.lower_variant && variant != 0) height = int16_t(height - 0x28);
  vela::Store16(base, object + kY, uint16_t(vela::Load16(base, object + kY) + uint16_t(height)));
  vela::Store32(base, object + kBoxesA, vela::Load32(base, GA(m.boxes)));
  vela::Store32(base, object + kBoxesB, vela::Load32(base, GA(m.boxes) + 12));
  // The move table of the strength, and the first animation.
  const uint8_t strength = Byte(base, object, kStrength);
  const uint16_t doubled = uint16_t(strength * 2);
  const uint8_t half = uint8_t(uint8_t(doubled) >> 2);
  vela::Store32(base, object + kMoveTable,
                m.copies ? vela::Load32(base, GA(m.slot) + 4 + doubled) : vela::Load32(base, GA(m.fixed_move_table)));
  if (m.extras == Extras::RangeFromTable) {
    vela::Store16(base, object + kWord82, vela::Load16(base, GA(kRangeTable) + 2u * half));
  }
  uint8_t entry = m.first_entry_zero ? 0 : half;
  if (alternate) {
    entry = uint8_t(entry + m.alternate_step);
    if (m.extras == Extras::AlternateSet) {
      if (strength != 0) {
        SetByte(base, object, kAttack, 3);
        SetByte(base, object, kRoutineIndex, half);
      }
      SetByte(base, object, kAttackB, 10);
      SetByte(base, object, kTimerByte, 1);
    }
  }
  if (m.gate_first) StoreSlot(call, base, m, object);
  arc.SetA(0, vela::Load32(base, GA(m.list_pointer)));
  arc.SetDB(0, entry);
  call(addr::CurObj_StartAnimationFromList);
  if (!m.gate_first) StoreSlot(call, base, m, object);
  // Display words.
  const uint32_t owner = arcade::work_ram::Base(base) + vela::Load16(base, object + kOwner);
  if (m.display) {
    SetByte(base, object, kShown, 1);
    uint16_t display = vela::Load8(base, owner + kOwnerSide) == 0 ? m.display_side0 : m.display_side1;
    if (alternate && m.display_alternate != 0) display = m.display_alternate;
    vela::Store16(base, object + kDisplay, display);
    if (m.byte_table != 0) SetByte(base, object, kDisplayByte, vela::Load8(base, GA(m.byte_table) + half));
  }
  // The launch sound, on the owner's side.
  arc.SetA(2, owner);
  arc.SetDB(0, vela::Load8(base, owner + kOwnerFacing));
  arc.SetDL(1, m.sound_pair);
  arc.SetDW(3, kSoundParameter);
  call(addr::SoundCmd_PlaySideVariantA2);
}

constexpr uint32_t kRuleSetByte = 0x83A3876Du;

// The item-77 shot (its own start): strengths of 6 or more are the alternative kind, and its display byte
// follows the match's rules.
constexpr uint32_t kAltSlot = 0x83C19EC0u, kAltMoveSources = 0x83B3E8D8u, kAltBoxesA = 0x83B574D4u;
constexpr uint32_t kAltBoxesB = 0x83B574E0u, kAltListPointer = 0x83A4F6D4u, kAltSoundPair = 0x01840183u;
constexpr uint32_t kGameModeByte = 0x83CA294Fu;
constexpr uint32_t kPlayer1 = 0x700, kPlayer2 = 0xB00, kOwnerVersion = 0x382, kKind = 0x80;
constexpr uint16_t kAltDisplay = 14;

void Item77Start(vela::PPCContext& ctx, uint8_t* base) {
  Caller call(ctx, base, addr::Item77Shot_Start);
  Arc arc(base);
  const uint32_t object = arc.A(6), work_ram = arcade::work_ram::Base(base);
  const uint32_t guard = vela::Load32(base, GA(kAltSlot) + 0x10);
  if ((guard & 1) == 0) {
    vela::Store32(base, GA(kAltSlot) + 0x10, guard | 1);
    for (uint32_t i = 0; i < 3; ++i) {
      vela::Store32(base, GA(kAltSlot) + 4 + 4 * i, vela::Load32(base, GA(kAltMoveSources) + kMoveRecordSize * i));
    }
  }
  SetByte(base, object, kState, uint8_t(Byte(base, object, kState) + 2));
  SetByte(base, object, kKind, 0);
  if (Byte(base, object, kStrength) >= 6) {
    SetByte(base, object, kStrength, uint8_t(Byte(base, object, kStrength) - 6));
    SetByte(base, object, kKind, 1);
  }
  SetByte(base, object, kVisible, 1);
  vela::Store16(base, object + kResult, kLaunchResult);
  const bool alternative = Byte(base, object, kKind) != 0;
  int16_t dx = alternative ? 36 : 42;
  const int16_t dy = alternative ? 52 : 60;
  // The display byte: X when the rules are on and the player on the shot's side has its version flag, or the
  // game mode is set.
  const uint8_t facing = Byte(base, object, kFacing);
  const uint32_t player = work_ram + (vela::Load8(base, work_ram + kPlayer1 + kFacing) == facing ? kPlayer1 : kPlayer2);
  const bool game_mode = vela::Load8(base, GA(kGameModeByte)) != 0;
  const bool x = vela::Load8(base, GA(kRuleSetByte)) != 0 && (vela::Load8(base, player + kOwnerVersion) != 0 || game_mode);
  SetByte(base, object, kDirection, x ? 0x0E : 0x0A);
  if (facing == 0) {
    SetByte(base, object, kDirection, x ? 0x12 : 0x16);
    dx = int16_t(-dx);
  }
  arc.SetDW(1, uint16_t(dx));
  arc.SetDW(2, uint16_t(dy));
  vela::Store16(base, object + kX, uint16_t(vela::Load16(base, object + kX) + uint16_t(dx)));
  vela::Store16(base, object + kY, uint16_t(vela::Load16(base, object + kY) + uint16_t(dy)));
  vela::Store32(base, object + kBoxesA, vela::Load32(base, GA(kAltBoxesA)));
  vela::Store32(base, object + kBoxesB, vela::Load32(base, GA(kAltBoxesB)));
  const uint16_t doubled = uint16_t(Byte(base, object, kStrength) * 2);
  vela::Store32(base, object + kMoveTable, vela::Load32(base, GA(kAltSlot) + 4 + doubled));
  uint8_t entry = uint8_t(doubled >> 2);
  const uint32_t owner = work_ram + vela::Load16(base, object + kOwner);
  arc.SetA(1, owner);
  if (!game_mode && vela::Load8(base, owner + kOwnerVersion) == 0) entry = uint8_t(entry + 3);
  arc.SetA(0, vela::Load32(base, GA(kAltListPointer)));
  arc.SetDB(0, entry);
  call(addr::CurObj_StartAnimationFromList);
  if (uint8_t(call(addr::NetMatch_PresentationGate)) != 0) vela::Store32(base, GA(kAltSlot), SlotIndex(base, object));
  SetByte(base, object, kShown, 1);
  vela::Store16(base, object + kDisplay, kAltDisplay);
  arc.SetA(2, owner);
  arc.SetDB(0, vela::Load8(base, owner + kOwnerFacing));
  arc.SetDL(1, kAltSoundPair);
  arc.SetDW(3, kSoundParameter);
  call(addr::SoundCmd_PlaySideVariantA2);
}

// The owner-following effects (the item-11 effect and the item-74 follower): placed beside the owner, each
// with a native effect node created in its slot of the node table while the presentation gate is open.
constexpr uint32_t kNodeTable = 0x83B852B0u, kNodeHeightOffset = 24;
constexpr uint32_t kFollowerSoundPair = 0x012B005Bu;
constexpr int16_t kFollowerForward = 72, kFollowerHeight = 30;

struct Follower {
  uint32_t self, slot, list_pointer, effect_name;
};
constexpr Follower kAnchored = {addr::Item11Effect_Start, 0x83C19E38u, 0x83A4F5CCu, 0x8200706Cu};
constexpr Follower kItem74 = {addr::Item74Follower_Start, 0x83C19EBCu, 0x83A4F6C8u, 0x8200710Cu};

void MoveBesideOwner(uint8_t* base, uint32_t object) {
  const int16_t dx = Byte(base, object, kFacing) == 0 ? kFollowerForward : int16_t(-kFollowerForward);
  Arc(base).SetDW(1, uint16_t(dx));
  vela::Store16(base, object + kX, uint16_t(vela::Load16(base, object + kX) + uint16_t(dx)));
  vela::Store16(base, object + kY, uint16_t(vela::Load16(base, object + kY) + uint16_t(kFollowerHeight)));
}

// The slot's node, made at the object's position (24 above its y word) with the effect of the name.
void SpawnNode(Caller& call, uint8_t* base, const Follower& f, uint32_t object, uint32_t slot) {
  const uint32_t hash = call(addr::HashName, {GA(f.effect_name)});
  const double x = double(float(int16_t(vela::Load16(base, object + kX))));
  const double y = double(float(int32_t(int16_t(vela::Load16(base, object + kY))) - int32_t(kNodeHeightOffset)));
  const uint32_t facing = uint32_t(int32_t(int8_t(Byte(base, object, kFacing))));
  call(addr::HdEffect_Spawn, {GA(kNodeTable) + 4 * slot, 0, 0, facing, hash, 0}, {x, y});
}

void PlayFollowerSound(Caller& call, uint8_t* base, uint32_t object) {
  Arc arc(base);
  arc.SetA(2, arcade::work_ram::Base(base) + vela::Load16(base, object + kOwner));
  arc.SetDL(1, kFollowerSoundPair);
  call(addr::SoundCmd_PlayAtObjectVariantA2);
}

// Item11Effect_Start: strengths 6 to 10 under the rules take the module's own move tables and direction
// bytes; no node for strengths 8 and 10.
void AnchoredEffectLaunch(vela::PPCContext& ctx, uint8_t* base) {
  constexpr uint32_t kMoveCopies = 0x83C19E40u, kGuard = 0x83C19E4Cu, kMoveSources = 0x83B3E8C8u;
  constexpr uint32_t kBoxes = 0x83B5744Cu, kBoxesSecond = 0x83B57458u;
  Caller call(ctx, base, kAnchored.self);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint32_t guard = vela::Load32(base, GA(kGuard));
  if ((guard & 1) == 0) {
    vela::Store32(base, GA(kGuard), guard | 1);
    for (uint32_t i = 0; i < 3; ++i) {
      vela::Store32(base, GA(kMoveCopies) + 4 * i, vela::Load32(base, GA(kMoveSources) + kMoveRecordSize * i));
    }
  }
  SetByte(base, object, kState, uint8_t(Byte(base, object, kState) + 2));
  SetByte(base, object, kVisible, 1);
  SetByte(base, object, kDirection, uint8_t(Byte(base, object, kFacing) ^ 1));
  const int8_t strength = int8_t(Byte(base, object, kStrength));
  if (vela::Load8(base, GA(kRuleSetByte)) != 0 && strength >= 6) {
    vela::Store32(base, object + kMoveTable, vela::Load32(base, GA(kMoveCopies) + 2 * uint32_t(strength - 6)));
    SetByte(base, object, kDirection, Byte(base, object, kFacing) == 0 ? 0x1D : 3);
  }
  vela::Store16(base, object + kResult, kLaunchResult);
  vela::Store32(base, object + kBoxesA, vela::Load32(base, GA(kBoxes)));
  vela::Store32(base, object + kBoxesB, vela::Load32(base, GA(kBoxesSecond)));
  MoveBesideOwner(base, object);
  arc.SetA(0, vela::Load32(base, GA(kAnchored.list_pointer)));
  arc.SetDB(0, uint8_t(Byte(base, object, kStrength) >> 1));
  call(addr::CurObj_StartAnimationFromList);
  if (uint8_t(call(addr::NetMatch_PresentationGate)) != 0) {
    const uint32_t slot = SlotIndex(base, object);
    vela::Store32(base, GA(kAnchored.slot), slot);
    if (strength <= 6) SpawnNode(call, base, kAnchored, object, slot);
  }
  PlayFollowerSound(call, base, object);
}

// Item74Follower_Start: the follower's attack settings, its box tables by the rules, entry 0 and its node.
void Item74Start(vela::PPCContext& ctx, uint8_t* base) {
  constexpr uint32_t kBoxesRules = 0x83B574C0u, kBoxesSecond = 0x83B574D0u;
  constexpr uint16_t kFollowerDisplay = 15;
  Caller call(ctx, base, kItem74.self);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  SetByte(base, object, kState, uint8_t(Byte(base, object, kState) + 2));
  SetByte(base, object, kVisible, 1);
  SetByte(base, object, kDirection, uint8_t(Byte(base, object, kFacing) ^ 1));
  SetByte(base, object, kAttack, 5);
  SetByte(base, object, kRoutineIndex, 4);
  SetByte(base, object, kAttackB, 10);
  vela::Store16(base, object + kResult, kLaunchResult);
  const bool rules = vela::Load8(base, GA(kRuleSetByte)) != 0;
  vela::Store32(base, object + kBoxesA, vela::Load32(base, GA(kBoxesRules) - (rules ? 0 : 4)));
  vela::Store32(base, object + kBoxesB, vela::Load32(base, GA(kBoxesSecond)));
  SetByte(base, object, kShown, 1);
  vela::Store16(base, object + kDisplay, kFollowerDisplay);
  MoveBesideOwner(base, object);
  arc.SetDL(0, 0);
  arc.SetA(0, vela::Load32(base, GA(kItem74.list_pointer)));
  call(addr::CurObj_StartAnimationFromList);
  if (uint8_t(call(addr::NetMatch_PresentationGate)) != 0) {
    const uint32_t slot = SlotIndex(base, object);
    vela::Store32(base, GA(kItem74.slot), slot);
    SpawnNode(call, base, kItem74, object, slot);
  }
  PlayFollowerSound(call, base, object);
}

}  // namespace launch_shots_detail

namespace lsd = launch_shots_detail;

PPC_FUNC(Item0Shot_Start) { lsd::EffectObj_Launch(ctx, base, lsd::kLaunches[0]); }
PPC_FUNC(Item7Shot_Start) { lsd::EffectObj_Launch(ctx, base, lsd::kLaunches[1]); }
PPC_FUNC(Item11Effect_Start) { lsd::AnchoredEffectLaunch(ctx, base); }
PPC_FUNC(Item20Shot_Start) { lsd::EffectObj_Launch(ctx, base, lsd::kLaunches[2]); }
PPC_FUNC(Item27Shot_Start) { lsd::EffectObj_Launch(ctx, base, lsd::kLaunches[3]); }
PPC_FUNC(Item40Shot_Start) { lsd::EffectObj_Launch(ctx, base, lsd::kLaunches[4]); }
PPC_FUNC(Item55Shot_Start) { lsd::EffectObj_Launch(ctx, base, lsd::kLaunches[5]); }
PPC_FUNC(Item64Shot_Start) { lsd::EffectObj_Launch(ctx, base, lsd::kLaunches[6]); }
PPC_FUNC(Item71Shot_Start) { lsd::EffectObj_Launch(ctx, base, lsd::kLaunches[7]); }
PPC_FUNC(Item74Follower_Start) { lsd::Item74Start(ctx, base); }
PPC_FUNC(Item77Shot_Start) { lsd::Item77Start(ctx, base); }
PPC_FUNC(Item90Shot_Start) { lsd::EffectObj_Launch(ctx, base, lsd::kLaunches[8]); }
PPC_FUNC(Item105Shot_Start) { lsd::EffectObj_Launch(ctx, base, lsd::kLaunches[9]); }

}  // namespace guest
