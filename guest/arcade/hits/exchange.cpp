// The per-frame hit exchange: player 1's attack on player 2, player 2's on player 1, then every live
// projectile of either player against the owner's opponent, the opponent's projectiles and the opponent's
// attack. The hit-immunity countdowns fall once per exchange, before the tests.
#include "guest/arcade/core/machine.h"

#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/hits/hit_scratch.h"
#include "guest/arcade/hits/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade_exchange_detail {

namespace wr = arcade::work_ram;

// Work RAM fields.
constexpr uint32_t kHitLock = 0x590, kNewRulesOnly = 0x3A1;
// Player fields.
constexpr uint32_t kActive = 0x000, kImmunity = 0x1B3, kVersion = 0x382, kOpponent = 0x39E;
constexpr uint32_t kProjectileSlots[2] = {0x1D4, 0x2AE};
// Projectile fields.
constexpr uint32_t kOwner = 0x28;
constexpr uint8_t kLive = 1;

// A player whose kVersion byte is non-zero may always attack; one with zero there may attack only
// while the work RAM byte at kNewRulesOnly is zero.
bool Attacks(uint8_t* base, uint32_t ram, uint32_t player) {
  return vela::Load8(base, player + kVersion) != 0 || vela::Load8(base, ram + kNewRulesOnly) == 0;
}

}  // namespace arcade_exchange_detail

PPC_FUNC(Fight_ExchangeHits) {
  using namespace arcade_exchange_detail;
  Caller call(ctx, base, addr::Fight_ExchangeHits);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  // A set lock stops everything, the immunity countdowns included.
  if (vela::Load8(base, ram + kHitLock) != 0) return;
  const uint32_t p1 = ram + wr::kPlayerSide0, p2 = ram + wr::kPlayerSide1;
  for (const uint32_t player : {p1, p2}) {
    const uint8_t count = vela::Load8(base, player + kImmunity);
    // The zero test keeps the byte from wrapping to 255, so an expired countdown stays at 0.
    if (count != 0) vela::Store8(base, player + kImmunity, uint8_t(count - 1));
  }
  // The active bytes are ANDed bit by bit, so both must share a set bit: 1 and 3 go on, 1 and 2
  // end the exchange. The countdowns have already fallen by then.
  if ((vela::Load8(base, p1 + kActive) & vela::Load8(base, p2 + kActive)) == 0) return;
  // A6 carries the attacker and A2 the defender; the second attack swaps them.
  arc.SetA(6, p1);
  arc.SetA(2, p2);
  if (Attacks(base, ram, p1)) call(addr::Hit_PlayerAttack);
  arc.SetA(6, p2);
  arc.SetA(2, p1);
  // Returning here also skips the projectile pass, for the projectiles of both players.
  if (!Attacks(base, ram, p2)) return;
  call(addr::Hit_PlayerAttack);
  call(addr::Fight_RunProjectileHits);
}

PPC_FUNC(Fight_RunProjectileHits) {
  using namespace arcade_exchange_detail;
  Caller call(ctx, base, addr::Fight_RunProjectileHits);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  for (const uint32_t side : {wr::kPlayerSide0, wr::kPlayerSide1}) {
    for (const uint32_t slot : kProjectileSlots) {
      // A slot holds a 16-bit offset from the start of work RAM, with 0 for an empty slot.
      const uint16_t offset = vela::Load16(base, arc.A(5) + side + slot);
      if (offset == 0) continue;
      arc.SetDW(0, offset);
      call(addr::Projectile_RunHits);
    }
  }
}

// D0.w = the projectile's work RAM offset.
PPC_FUNC(Projectile_RunHits) {
  using namespace arcade_exchange_detail;
  Caller call(ctx, base, addr::Projectile_RunHits);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t projectile = arc.A(5) + arc.DW(0);
  arc.SetA(6, projectile);
  // The active byte must be exactly 1; any other non-zero value is passed over too.
  if (vela::Load8(base, projectile + kActive) != kLive || arcade::hits::ProjectileSpent(base, projectile)) return;
  call(addr::Hit_ProjectileOnOpponent);
  call(addr::Projectile_ClashWithOpponentProjectiles);
  call(addr::Hit_AttackOnProjectile);
}

// A6 = projectile: its body box against each projectile of its owner's opponent.
PPC_FUNC(Projectile_ClashWithOpponentProjectiles) {
  using namespace arcade_exchange_detail;
  Caller call(ctx, base, addr::Projectile_ClashWithOpponentProjectiles);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t projectile = arc.A(6), ram = arc.A(5);
  // Tested again because the hit on the opponent runs between the caller's test and this one.
  if (arcade::hits::ProjectileSpent(base, projectile)) return;
  arc.SetA(2, projectile);
  call(addr::Obj_LookupBodyBox);
  if (arc.FR() == 0) return;
  // Kept in a local, since the registers are shared with the called routines; A6 and A3 are loaded
  // afresh before each clash.
  const uint32_t body = arc.A(4);
  // Two steps through work RAM offsets: projectile to owner, then owner to opponent.
  const uint32_t owner = ram + vela::Load16(base, projectile + kOwner);
  const uint32_t opponent = ram + vela::Load16(base, owner + kOpponent);
  for (const uint32_t slot : kProjectileSlots) {
    const uint16_t other = vela::Load16(base, opponent + slot);
    if (other == 0) continue;
    arc.SetA(6, projectile);
    arc.SetA(3, body);
    arc.SetDW(0, other);
    call(addr::Hit_ProjectileClash);
  }
}

}  // namespace guest
