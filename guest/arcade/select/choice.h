// The character select's choice step and select set-up, which both images run: the Title Update keeps no
// latch bytes of the side records' request bits.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::arcade::select {

enum class ChoiceRules {
  Release,      // the request bits latch, and count online only while the side's cursor slot is below 16
  TitleUpdate,  // a side record's request bit chooses at once for the player of that side, in every slot
};

// The choice step for the player in A4: D0 and FR = 1 when it has chosen, else 0; FA = 0.
void RunChoiceStep(Caller& call, uint8_t* base, ChoiceRules rules);
// The select screen's set-up when the select phase begins.
void RunSelectSetup(Caller& call, uint8_t* base, ChoiceRules rules);

}  // namespace guest::arcade::select
