// The two command steps whose Title Update routines test the rule set differently: each runs the release
// step's engine with the Title Update's member.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest {

namespace f7_commands {
// The first direction of the stick command of detector AC: 1 and 2 count under the alternative rules.
void RunTitleUpdateMove8Step0(Caller& call, uint8_t* base);
}  // namespace f7_commands

namespace f8_commands {
// The fifth step of detector 96: the code is 6, or 5 under the alternative rules.
void RunTitleUpdateStepE96(Caller& call, uint8_t* base);
}  // namespace f8_commands

}  // namespace guest
