// The circling markers (type 0x6A): three markers that circle an anchor point beside a player on a 64-step
// elliptical path, in front of the player on one half of it, until the player's state releases them.
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/fight/fight.h"
#include "guest/objects/fight/routines.h"

namespace guest {

namespace objects_fight_markers_detail {

using namespace objects::fight;

constexpr uint8_t kType = 0x6A;
constexpr uint32_t kPhase = obj::kFacingIn;  // +0x11
constexpr uint8_t kPhases = 64, kFrontAttribute = 4;
constexpr uint8_t kStartPhases[3] = {0, 21, 42};
// Owner fields.
constexpr uint32_t kHeld = 0x124, kCircling = 0x1F0;
constexpr uint8_t kHoldingStates[2] = {14, 20};
// Guest data.
constexpr uint32_t kAnchors = 0x83A34640u;  // 16 entries
constexpr uint32_t kSounds = 0x83A34680u;  // 4 entries
constexpr uint32_t kPaths[2] = {0x83B3E908u, 0x83B3E910u};
constexpr uint32_t kAnimations = 0x83B55BB8u;
constexpr uint32_t kRuleOtherPath = 61;
constexpr uint16_t kEndSound[2] = {0x01B0, 0x01B1};
constexpr uint32_t kLeftPosition = 0x00020010u, kRightPosition = 0x00022010u;
constexpr uint16_t kRightOfCamera = 192, kSoundOption = 96;
constexpr uint32_t kCameraX = 0xF88;

uint32_t Owner(const uint8_t* base, const Arc& arc) { return Linked(base, arc, arc.A(6) + obj::kOwner); }

}  // namespace objects_fight_markers_detail

// A marker for the player in A6: variant D6.b, start phase D2.b.
PPC_FUNC(SpawnObjectType6A) {
  using namespace objects_fight_markers_detail;
  Caller call(ctx, base, addr::SpawnObjectType6A);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t marker = Take(call, base, arc, addr::Obj_Alloc, kType);
  if (marker == 0) return;
  Put8(base, marker + obj::kVariant, arc.DB(6));
  Put8(base, marker + kPhase, arc.DB(2));
  Put16(base, marker + obj::kOwner, arc.A(6));
}

// The player's flag first, then three markers 21 phases apart; a full pool makes fewer.
PPC_FUNC(SpawnObjectType6ATrio) {
  using namespace objects_fight_markers_detail;
  Caller call(ctx, base, addr::SpawnObjectType6ATrio);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  Put8(base, arc.A(6) + kCircling, 1);
  for (const uint8_t phase : kStartPhases) {
    arc.SetDL(2, phase);
    call(addr::SpawnObjectType6A);
  }
}

// Places the marker on its owner's anchor point; A0 is left at the owner.
PPC_FUNC(ObjType6A_PlaceAtAnchor) {
  using namespace objects_fight_markers_detail;
  Arc arc(base);
  const uint32_t marker = arc.A(6), owner = Owner(base, arc);
  arc.SetA(0, owner);
  Put16(base, marker + obj::kX, U16(base, owner + obj::kX));
  Put16(base, marker + obj::kY, U16(base, owner + obj::kY));
  const uint8_t id = U8(base, owner + fighter::kFighterId);
  arc.SetDW(0, uint16_t(4 * id));
  // A fighter id past the table's 16 entries reads the data after it.
  int16_t dx = DataS16(base, kAnchors + 4u * id);
  const int16_t dy = DataS16(base, kAnchors + 4u * id + 2);
  if (U8(base, owner + obj::kFacing) != 0) dx = int16_t(-dx);
  arc.SetDW(1, uint16_t(dx));
  arc.SetDW(2, uint16_t(dy));
  Add16(base, marker + obj::kX, dx);
  Add16(base, marker + obj::kY, dy);
}

// The set-up's sound, hard left or right of the camera by the owner's place; then one circling step.
PPC_FUNC(ObjType6A_Init) {
  using namespace objects_fight_markers_detail;
  Caller call(ctx, base, addr::ObjType6A_Init);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t marker = arc.A(6);
  Advance(base, marker + obj::kRoutine);
  const uint8_t variant = U8(base, marker + obj::kVariant);
  Put16(base, marker + obj::kDisplayWord, variant == 1 ? 11 : 14);
  call(addr::SaveArcadeRegisters);
  const uint32_t owner = Owner(base, arc);
  arc.SetA(4, owner);
  arc.SetDW(0, uint16_t(4 * variant));
  // Variants past the sound table's four entries read the data after it.
  uint32_t sounds = U32(base, GA(kSounds) + 4u * variant);
  if (U8(base, owner + fighter::kSideIndex) != 0) sounds = (sounds >> 16) | (sounds << 16);
  arc.SetDL(1, sounds);
  const uint16_t from_camera = uint16_t(U16(base, owner + obj::kX) - U16(base, arc.A(5) + kCameraX));
  arc.SetDW(0, from_camera);
  arc.SetDL(2, from_camera >= kRightOfCamera ? kRightPosition : kLeftPosition);
  arc.SetDW(3, kSoundOption);
  call(addr::SoundCmd_RequestFromRegisters);
  call(addr::RestoreArcadeRegisters);
  call(addr::ObjType6A_Circle);
}

// One step along the path: the anchor, the release test, the path offset, blink, front or back, picture.
PPC_FUNC(ObjType6A_Circle) {
  using namespace objects_fight_markers_detail;
  Caller call(ctx, base, addr::ObjType6A_Circle);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t marker = arc.A(6);
  call(addr::ObjType6A_PlaceAtAnchor);
  const uint32_t owner = Owner(base, arc);
  const bool flagged = (U8(base, owner + kCircling) | U8(base, owner + kHeld)) != 0;
  const uint8_t state = U8(base, owner + fighter::kState);
  if (!flagged || (state != kHoldingStates[0] && state != kHoldingStates[1])) Advance(base, marker + obj::kRoutine);
  const uint8_t phase = (U8(base, marker + kPhase) + 1) & (kPhases - 1);
  Put8(base, marker + kPhase, phase);
  arc.SetDW(0, uint16_t(4 * phase));
  const uint32_t path = DataU32(base, kPaths[call(addr::RuleFlags_TestBit, {kRuleOtherPath}) != 0 ? 1 : 0]);
  arc.SetA(0, path);
  const int16_t dx = int16_t(S16(base, path + 4u * phase) >> 6);
  const int16_t dy = int16_t(S16(base, path + 4u * phase + 2) >> 8);
  arc.SetDW(1, uint16_t(dx));
  arc.SetDW(2, uint16_t(dy));
  Add16(base, marker + obj::kX, dx);
  Add16(base, marker + obj::kY, dy);
  Put8(base, marker + obj::kBlink, (U8(base, arc.A(5) + ram::kStepCounter) & 2) != 0 ? 1 : 0);
  Put8(base, marker + obj::kAttribute, ((phase + 16) & (kPhases - 1)) < 32 ? kFrontAttribute : 0);
  arc.SetDB(1, uint8_t(8 * U8(base, marker + obj::kVariant)));
  arc.SetDB(0, uint8_t((phase >> 3) + arc.DB(1)));
  arc.SetA(0, DataU32(base, kAnimations));
  call(addr::CurObj_StartAnimationFromList);
  call(addr::CurObj_CullAndDispatch);
}

// The end sound of the owner's side, then the free.
PPC_FUNC(ObjType6A_End) {
  using namespace objects_fight_markers_detail;
  Caller call(ctx, base, addr::ObjType6A_End);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t owner = Owner(base, arc);
  arc.SetA(4, owner);
  arc.SetDW(1, kEndSound[U8(base, owner + fighter::kSideIndex) != 0 ? 1 : 0]);
  arc.SetDL(2, 0);
  arc.SetDL(3, 0);
  call(addr::SoundCmd_RequestFromRegisters);
  call(addr::Obj_Free);
}

PPC_FUNC(ObjType6A_EndThunk) {
  Caller call(ctx, base, addr::ObjType6A_EndThunk);
  StackFrame<0x60> frame(ctx, base);
  call(addr::ObjType6A_End);
}

}  // namespace guest
