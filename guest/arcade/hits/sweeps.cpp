// The object-versus-player sweeps a pool object's routine runs once per frame: the attacks of each active
// player and of that player's two projectiles against the object, each attacker with its own result byte in
// the object; and the object's own attack against each active player.
#include "guest/arcade/core/machine.h"

#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/hits/hit_scratch.h"
#include "guest/arcade/hits/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade_sweeps_detail {

namespace wr = arcade::work_ram;

// Result bytes in the struck object, by attacker; the side index picks the byte of the pair.
constexpr uint32_t kResultOwn = 0x8C;
constexpr uint32_t kResultProjectile[2] = {0x8E, 0xBE};
// Player fields.
constexpr uint32_t kActive = 0x000, kLanding = 0x073, kSideIndex = 0x381;
constexpr uint32_t kProjectileSlots[2] = {0x1D4, 0x2AE};
constexpr uint8_t kLive = 1;
// Object field: while zero the flag-84 sweep tests nobody.
constexpr uint32_t kObjFlag84 = 0x84;
// Work RAM field: while set the object strikes nobody.
constexpr uint32_t kRoundDecided = 0x584;

// `HitScratch`.
using arcade::hits::kProjectileAttack;
constexpr uint32_t kSavedObject = 0x83C13284u;       // word: the object's work RAM offset

// A6 = player, A2 = object: the player's own attack and its two projectiles' through `worker`. With
// `landing_gate` a player whose landing byte is set does not attack with its own.
void TestAttacksOnObject(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t worker, bool landing_gate) {
  Caller call(ctx, base, self);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t player = arc.A(6), object = arc.A(2), ram = arc.A(5);
  const uint32_t side = vela::Load8(base, player + kSideIndex) != 0 ? 1 : 0;
  const uint32_t own = object + kResultOwn + side;
  arc.SetA(1, own);
  vela::Store8(base, GA(kProjectileAttack), 0);
  if (landing_gate && vela::Load8(base, player + kLanding) != 0) {
    vela::Store8(base, own, 0);
  } else {
    call(worker);
  }
  for (int slot = 0; slot < 2; ++slot) {
    const uint32_t result = object + kResultProjectile[slot] + side;
    arc.SetA(1, result);
    arc.SetA(2, object);
    const uint16_t offset = vela::Load16(base, player + kProjectileSlots[slot]);
    if (offset == 0) {
      vela::Store8(base, result, 0);
      continue;
    }
    arc.SetA(6, ram + offset);
    if (vela::Load8(base, ram + offset + kActive) != kLive) {
      vela::Store8(base, result, 0);
      continue;
    }
    vela::Store8(base, GA(kProjectileAttack), 1);
    call(worker);
  }
}

// A6 = object: `per_player` for each active player, with A6 walking the players and coming back to the object.
void SweepPlayers(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t per_player, bool flag84_first) {
  Caller call(ctx, base, self);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  if (flag84_first) {
    call(addr::CurObj_TestHitsOnPlayersByFlag84);
    arc.SetA(6, object);
  }
  vela::Store16(base, GA(kSavedObject), uint16_t(object));
  arc.SetA(2, object);
  for (const uint32_t side : {wr::kPlayerSide0, wr::kPlayerSide1}) {
    arc.SetA(6, ram + side);
    if (vela::Load8(base, ram + side + kActive) != 0) call(per_player);
  }
  arc.SetA(6, ram + vela::Load16(base, GA(kSavedObject)));
}

}  // namespace arcade_sweeps_detail

PPC_FUNC(Player_TestAttacksOnObjectA) {
  arcade_sweeps_detail::TestAttacksOnObject(ctx, base, addr::Player_TestAttacksOnObjectA, addr::Hit_AttackOnObjectA,
                                            true);
}
PPC_FUNC(Player_TestAttacksOnObjectB) {
  arcade_sweeps_detail::TestAttacksOnObject(ctx, base, addr::Player_TestAttacksOnObjectB, addr::Hit_AttackOnObjectB,
                                            false);
}
PPC_FUNC(Player_TestAttacksOnObjectC) {
  arcade_sweeps_detail::TestAttacksOnObject(ctx, base, addr::Player_TestAttacksOnObjectC, addr::Hit_AttackOnObjectC,
                                            false);
}

PPC_FUNC(CurObj_TestHitsByPlayersA) {
  arcade_sweeps_detail::SweepPlayers(ctx, base, addr::CurObj_TestHitsByPlayersA, addr::Player_TestAttacksOnObjectA,
                                     false);
}
PPC_FUNC(CurObj_TestHitsByPlayersB) {
  arcade_sweeps_detail::SweepPlayers(ctx, base, addr::CurObj_TestHitsByPlayersB, addr::Player_TestAttacksOnObjectB,
                                     false);
}
PPC_FUNC(CurObj_TestHitsByPlayersC) {
  arcade_sweeps_detail::SweepPlayers(ctx, base, addr::CurObj_TestHitsByPlayersC, addr::Player_TestAttacksOnObjectC,
                                     true);
}

// A6 = object: its attack against each active player while its byte +0x84 is set; player 1 active with the
// byte clear ends the sweep before player 2.
PPC_FUNC(CurObj_TestHitsOnPlayersByFlag84) {
  using namespace arcade_sweeps_detail;
  Caller call(ctx, base, addr::CurObj_TestHitsOnPlayersByFlag84);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  for (const uint32_t side : {wr::kPlayerSide0, wr::kPlayerSide1}) {
    arc.SetA(2, ram + side);
    if (vela::Load8(base, ram + side + kActive) == 0) continue;
    if (vela::Load8(base, object + kObjFlag84) == 0) return;
    arc.SetA(6, object);
    call(addr::Hit_ObjectOnPlayerB);
  }
}

PPC_FUNC(CurObj_TestHitsOnPlayers) {
  using namespace arcade_sweeps_detail;
  Caller call(ctx, base, addr::CurObj_TestHitsOnPlayers);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  if (vela::Load8(base, ram + kRoundDecided) != 0) return;
  for (const uint32_t side : {wr::kPlayerSide0, wr::kPlayerSide1}) {
    arc.SetA(2, ram + side);
    if (vela::Load8(base, ram + side + kActive) == 0) continue;
    arc.SetA(6, object);
    call(addr::Hit_ObjectOnPlayerA);
  }
}

}  // namespace guest
