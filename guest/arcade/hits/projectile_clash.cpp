// Projectiles against projectiles and attacks: two projectiles whose bodies meet spend one or both by their
// clash classes, and an attack that can cancel projectiles spends the opponent's projectile it touches. Both
// only make the strength negative; the projectile's own routine ends it on its next run.
#include "guest/arcade/core/machine.h"

#include "guest/arcade/hits/hit_scratch.h"
#include "guest/arcade/hits/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade_projectile_clash_detail {

// Projectile fields.
constexpr uint32_t kActive = 0x00, kClass = 0x24, kOwner = 0x28;
constexpr uint8_t kStrongClass = 5;
constexpr uint16_t kSpent = 0xFFFF;
// Player fields.
constexpr uint32_t kOpponent = 0x39E;
// Attack record: bit 7 of the guard byte lets the attack cancel projectiles.
constexpr uint32_t kAttackGuard = 0x0C;

void Spend(uint8_t* base, uint32_t projectile) {
  vela::Store16(base, projectile + arcade::hits::kProjectileStrength, kSpent);
}

}  // namespace arcade_projectile_clash_detail

// A6 = projectile, A3 = its body box, D0.w = the other projectile's work RAM offset; A2 := the other one.
PPC_FUNC(Hit_ProjectileClash) {
  using namespace arcade_projectile_clash_detail;
  Caller call(ctx, base, addr::Hit_ProjectileClash);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t own = arc.A(6), other = arc.A(5) + arc.DW(0);
  arc.SetA(2, other);
  if (vela::Load8(base, other + kActive) == 0 || arcade::hits::ProjectileSpent(base, other)) return;
  call(addr::Obj_LookupBodyBox);
  if (arc.FR() == 0) return;
  call(addr::Box_TestOverlap);
  if (arc.FR() == 0) return;
  // A strong projectile outlasts a weaker one; two of the same strength cancel each other.
  const bool own_strong = vela::Load8(base, own + kClass) == kStrongClass;
  const bool other_strong = vela::Load8(base, other + kClass) == kStrongClass;
  if (own_strong == other_strong || own_strong) Spend(base, other);
  if (own_strong == other_strong || other_strong) Spend(base, own);
}

// A6 = projectile: the attack of its owner's opponent against its body. Returns with A6 = A2.
PPC_FUNC(Hit_AttackOnProjectile) {
  using namespace arcade_projectile_clash_detail;
  Caller call(ctx, base, addr::Hit_AttackOnProjectile);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t projectile = arc.A(6), ram = arc.A(5);
  if (arcade::hits::ProjectileSpent(base, projectile)) return;
  // A projectile of any clash class cannot be cancelled by attacks.
  if (vela::Load8(base, projectile + kClass) != 0) {
    arc.SetA(6, arc.A(2));
    return;
  }
  arc.SetA(2, projectile);
  call(addr::Obj_LookupBodyBox);
  if (arc.FR() == 0) return;
  const uint32_t owner = ram + vela::Load16(base, projectile + kOwner);
  const uint32_t opponent = ram + vela::Load16(base, owner + kOpponent);
  arc.SetA(0, owner);
  arc.SetA(6, opponent);
  const auto cancels = [&] {
    if (vela::Load8(base, opponent + kActive) == 0) return false;
    call(addr::Obj_LookupAttackBox);
    if (arc.FR() == 0 || (vela::Load8(base, arc.A(3) + kAttackGuard) & 0x80u) == 0) return false;
    call(addr::AttackBox_TestOverlap);
    return arc.FR() != 0;
  };
  if (cancels()) Spend(base, projectile);
  arc.SetA(6, arc.A(2));
}

}  // namespace guest
