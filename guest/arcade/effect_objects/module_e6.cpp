// Effect module E6's closing routine: an object that ran out of range drifts on through its ending animation,
// spawning one of the module's two closing effects every frame; any other ending spawns it once.
#include <cstdint>

#include "guest/arcade/effect_objects/modules.h"

namespace guest {

namespace module_e6_detail {

constexpr effect_modules::RangeClosing kClosing = {addr::EffectObjE6_Close, 0x83C19E7Cu, 0x820070A0u, 0x820070B4u, 16,
                                                   effect_modules::field::kRangeEndE6, true, true};

}  // namespace module_e6_detail

PPC_FUNC(EffectObjE6_Close) { effect_modules::RunRangeClosing(ctx, base, module_e6_detail::kClosing); }

}  // namespace guest
