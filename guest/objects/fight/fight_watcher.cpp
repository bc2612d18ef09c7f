// The fight watcher (type 0x21): one invisible object per fight that asks for the alternative sound track when
// the hit points fall low and then waits for the finish. Its second machine, the finish effect, runs beside.
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/fight/fight.h"
#include "guest/objects/fight/routines.h"

namespace guest {

namespace objects_fight_watcher_detail {

using namespace objects::fight;

constexpr uint8_t kType = 0x21;
constexpr uint32_t kSpawned = 0x5A5, kCleared59E = 0x59E, kRoundsToWin = 0x6DB, kAltTrack = 0x557;
constexpr uint32_t kFinished = 0x587;
constexpr uint32_t kScreenFill = 0x83C19CD4u;
constexpr uint32_t kEffectState = 0x80;
constexpr uint8_t kModeWithoutWatch = 2;
constexpr int16_t kLowHitPoints = 48;
constexpr uint16_t kX = 192, kY = 206, kWord50 = 0xE000;

constexpr objects::StateTable kRoutines{obj::kRoutine, 0x83A33C64u, 4};
constexpr objects::StateTable kWatch{obj::kSub, 0x83A33C58u, 3};

int16_t HitPoints(const uint8_t* base, const Arc& arc, uint32_t player) {
  return S16(base, arc.A(5) + player + fighter::kHitPoints);
}

}  // namespace objects_fight_watcher_detail

// At most once a fight: the flag is raised before the allocation, so a failed one is not tried again.
PPC_FUNC(SpawnObjectType21Once) {
  using namespace objects_fight_watcher_detail;
  Caller call(ctx, base, addr::SpawnObjectType21Once);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  Test(arc, U8(base, ram + kSpawned));
  if (U8(base, ram + kSpawned) != 0) return;
  Put8(base, ram + kSpawned, 1);
  const uint32_t watcher = Take(call, base, arc, addr::Obj_Alloc, kType);
  if (watcher == 0) return;
  Put8(base, watcher + obj::kVariant, 0);
  Put8(base, watcher + obj::kFacingIn, 0);
}

// Nothing runs while the variant byte is set.
PPC_FUNC(ObjType21_Root) {
  using namespace objects_fight_watcher_detail;
  Caller call(ctx, base, addr::ObjType21_Root);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  Test(arc, U8(base, arc.A(6) + obj::kVariant));
  if (U8(base, arc.A(6) + obj::kVariant) != 0) return;
  objects::Dispatch(call, base, kRoutines);
}

// A screen-fixed object without animation; the watch runs in the same step.
PPC_FUNC(ObjType21_Setup) {
  using namespace objects_fight_watcher_detail;
  Caller call(ctx, base, addr::ObjType21_Setup);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t watcher = arc.A(6);
  Advance(base, watcher + obj::kRoutine);
  Put8(base, arc.A(5) + kCleared59E, 0);
  Put8(base, watcher + kEffectState, 0);
  Put8(base, GA(kScreenFill), 0);
  Put8(base, watcher + obj::kPlane, 0xFF);
  Put8(base, watcher + obj::kAttribute, 2);
  Put16(base, watcher + obj::kWord50, kWord50);
  Put16(base, watcher + obj::kX, kX);
  Put16(base, watcher + obj::kY, kY);
  Put32(base, watcher + obj::kFrame, kNoAnimation);
  call(addr::ObjType21_Run);
}

PPC_FUNC(ObjType21_Run) {
  using namespace objects_fight_watcher_detail;
  Caller call(ctx, base, addr::ObjType21_Run);
  StackFrame<0x60> frame(ctx, base);
  objects::Dispatch(call, base, kWatch);
  call(addr::ObjType21_EffectStep);
}

// Player 1 below 48 or player 2 at 48 or below moves the watch on; the alternative track comes only when a
// player's count has reached the fight's.
PPC_FUNC(ObjType21_WatchHitPoints) {
  using namespace objects_fight_watcher_detail;
  Caller call(ctx, base, addr::ObjType21_WatchHitPoints);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  if (U8(base, GA(kGameMode)) == kModeWithoutWatch) return;
  if (HitPoints(base, arc, ram::kPlayer1) >= kLowHitPoints && HitPoints(base, arc, ram::kPlayer2) > kLowHitPoints) {
    return;
  }
  Advance(base, arc.A(6) + obj::kSub);
  const uint8_t target = U8(base, ram + kRoundsToWin);
  const auto reached = [&](uint32_t player) {
    return int8_t(U8(base, ram + player + fighter::kRoundsWon) - target) >= 0;
  };
  if (reached(ram::kPlayer1) || reached(ram::kPlayer2)) {
    Put8(base, ram + kAltTrack, 1);
    call(addr::SoundCmd_PlayVoiceByWord480);
  }
}

PPC_FUNC(ObjType21_WaitFinish) {
  using namespace objects_fight_watcher_detail;
  Caller call(ctx, base, addr::ObjType21_WaitFinish);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  if (U8(base, arc.A(5) + kFinished) == 0 && HitPoints(base, arc, ram::kPlayer1) >= 0 &&
      HitPoints(base, arc, ram::kPlayer2) >= 0) {
    return;
  }
  Advance(base, arc.A(6) + obj::kSub);
}

}  // namespace guest
