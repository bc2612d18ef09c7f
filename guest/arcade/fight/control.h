// The fight control's loop, which both images run: the Title Update adds one step to an online pass whose
// input is blocked or whose online storage is busy.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::arcade::fight {

// What an online pass runs in place of the local-input step while input is blocked or the online storage is
// busy; null runs nothing there.
using HeldOnlineStep = void (*)(Caller& call, uint8_t* base);

// The entry steps, then one logic step (offline) or one synchronisation pass (online) and one fight frame per
// displayed frame while the mode-handler word holds the fight control.
void RunFightControl(Caller& call, uint8_t* base, HeldOnlineStep held);

}  // namespace guest::arcade::fight
