// The Title Update's control of game mode 2's partner side: the release engine with the Title Update's member.
#include "guest/native_services/dummy_control.h"
#include "guest/tu023/partner/routines.h"

namespace guest::tu023 {

PPC_FUNC(Mode2_ControlPartner) { dummy_control::Update(ctx, base, dummy_control::kTitleUpdatePartner); }

}  // namespace guest::tu023
