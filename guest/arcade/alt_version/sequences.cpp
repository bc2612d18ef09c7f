// The dispatch of a player's code sequence: the fighter's sequence routine, then the handler of the
// player's current step in that sequence's table of five steps.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/alt_version/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace alt_sequence_detail {

constexpr uint32_t kSequences = 0x83A35D78u;  // one routine per fighter id
constexpr uint32_t kStepTables = 0x83A35C34u, kStepTableBytes = 20;
constexpr uint32_t kStep = 0x90, kChosen = 0x2A5, kFighter = 0x39D;

// Member k of the sequence routines: the handler of the step byte in step table k.
void RunStep(Caller& call, uint8_t* base, uint32_t k) {
  Arc arc(base);
  arc.SetDL(0, vela::Load8(base, arc.A(4) + kStep));
  call.At(vela::Load32(base, GA(kStepTables + kStepTableBytes * k) + 2u * arc.DW(0)));
}

}  // namespace alt_sequence_detail

#define PUGIL_ALT_VERSION_STEPS(k)                                            \
  PPC_FUNC(Select_AltVersionSteps##k) {                                       \
    Caller call(ctx, base, addr::Select_AltVersionSteps##k);                  \
    alt_sequence_detail::RunStep(call, base, uint32_t(1##k) - 100u);          \
  }
PUGIL_ALT_VERSION_STEPS(00)
PUGIL_ALT_VERSION_STEPS(01)
PUGIL_ALT_VERSION_STEPS(02)
PUGIL_ALT_VERSION_STEPS(03)
PUGIL_ALT_VERSION_STEPS(04)
PUGIL_ALT_VERSION_STEPS(05)
PUGIL_ALT_VERSION_STEPS(06)
PUGIL_ALT_VERSION_STEPS(07)
PUGIL_ALT_VERSION_STEPS(08)
PUGIL_ALT_VERSION_STEPS(09)
PUGIL_ALT_VERSION_STEPS(10)
PUGIL_ALT_VERSION_STEPS(11)
PUGIL_ALT_VERSION_STEPS(12)
PUGIL_ALT_VERSION_STEPS(13)
PUGIL_ALT_VERSION_STEPS(14)
PUGIL_ALT_VERSION_STEPS(15)
#undef PUGIL_ALT_VERSION_STEPS

PPC_FUNC(Select_RunAltVersionSequence) {
  namespace d = alt_sequence_detail;
  Caller call(ctx, base, addr::Select_RunAltVersionSequence);
  Arc arc(base);
  const uint32_t player = arc.A(4);
  const uint8_t chosen = vela::Load8(base, player + d::kChosen);
  arcade::SetResultFlags(arc, chosen, arcade::Size::Byte);
  if (chosen != 0) return;
  arc.SetDL(0, vela::Load8(base, player + d::kFighter));
  arc.SetDW(0, uint16_t(arc.DW(0) * 2));
  call.At(vela::Load32(base, GA(d::kSequences) + 2u * arc.DW(0)));
}

}  // namespace guest
