// The Title Update's sound set passes, the stage's sound set switch and the versus set-ups' first drop: the
// release engines with the Title Update's members.
#include "guest/arcade/core/prepare_fight.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/game/audio/audio.h"
#include "guest/game/audio/routines.h"
#include "guest/native_services/loader.h"
#include "guest/tu023/interface/routines.h"

namespace guest::tu023 {

PPC_FUNC(Match_PrepareFightB) { arcade::PrepareFightB(ctx, base, arcade::kTitleUpdateFightSounds); }

PPC_FUNC(Match_PrepareFightA) { arcade::PrepareFightA(ctx, base, arcade::kTitleUpdateFightSounds); }

PPC_FUNC(SoundSet_Switch) { asset_loader::LoadStage(ctx, base, asset_loader::kTitleUpdateStageSounds); }

PPC_FUNC(Sound_CreateVoicesForMask) {
  Caller call(ctx, base, addr::Sound_CreateVoicesForMask);
  StackFrame<0x60> frame(ctx, base);
  game_audio::CreateVoicesForMask(call, base, ctx.r3.u32, game_audio::kTitleUpdateNumberedSets);
}

PPC_FUNC(SoundBank_Request) {
  Caller call(ctx, base, addr::Sound_DropVoicesForMask);
  StackFrame<0x60> frame(ctx, base);
  game_audio::DropVoicesForMask(call, base, ctx.r3.u32, game_audio::kTitleUpdateNumberedSets);
}

}  // namespace guest::tu023
