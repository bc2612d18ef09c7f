// The four controllers read into their pad records once per game tick: the analogue stick turned into
// direction presses on the input layer, then the directions, the two fixed buttons and the eight assignable
// buttons collected as the game's action bits.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/input/routines.h"
#include "guest/game/input/side_pads.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_pad_records_detail {

constexpr uint32_t kPadRecords = 0x83CD6560u;  // four records, one per controller
constexpr uint32_t kPadRecordBytes = 156;
constexpr uint32_t kCurrent = 8, kPrevious = 12, kHeld = 16, kKeep = 152;
constexpr uint32_t kPads = 4, kCodesPerPad = 16;
constexpr uint32_t kDirectionCodes[] = {0x84, 0x85, 0x86, 0x87};  // a pad's four direction inputs

// The update waits while the game holds input back.
constexpr uint32_t kUiStepSuppress = 0x83E38488u;
constexpr uint32_t kGameMode = 0x83CA294Fu;
constexpr uint8_t kOnline = 3;
constexpr uint32_t kControllerMissing = 0x83C27BA0u, kInputBlock = 0x83E37F80u, kPopupBlock = 0x83E37F7Fu;
constexpr uint32_t kPauseBlock = 0x83E37F7Cu, kPauseRelease = 0x83E37F7Du, kPendingErrorLevel = 0x83E37F74u;
constexpr uint32_t kStickOff = 0x83E38489u;

// The input layer's current state object, and the controls this update reads.
constexpr uint32_t kCurrentInput = 0x83E3A044u;
constexpr uint32_t kStick = 128;
struct Control {
  uint32_t code;
  uint32_t bit;
};
// Up, down, right, left, then the two fixed buttons.
constexpr Control kFixedControls[] = {{132, 0x2}, {133, 0x1}, {134, 0x8}, {135, 0x4}, {130, 0x8000}, {131, 0x4000}};
constexpr uint32_t kDown = 133, kRight = 134, kUp = 132, kLeft = 135;

// The users' button assignments (eight action numbers per controller) and the executable's tables of the
// assignable buttons and the action bits.
constexpr uint32_t kAssignments = 0x83C31DD8u, kAssignmentsStride = 100, kAssignmentsAt = 0x34;
constexpr uint32_t kAssignableButtons = 0x8200B110u, kActionBits = 0x8200B130u;
constexpr uint32_t kButtons = 8, kActions = 7;

// The stick's constants: the idle level (and the angle's lower bound), the dead zone, the angle's scale and
// the turn added to a negative angle, then the eight sector bounds in the order the sectors go round.
constexpr uint32_t kZero = 0x82000AA0u, kDeadZone = 0x82004A48u, kAngleScale = 0x8200B52Cu;
constexpr uint32_t kTurn = 0x82004A44u;
constexpr uint32_t kBounds[8] = {0x8200B528u, 0x8200B520u, 0x8200B51Cu, 0x8200B518u,
                                 0x8200B514u, 0x8200B510u, 0x8200B50Cu, 0x8200B524u};

// The input code table the game hands the input layer at start-up.
constexpr uint32_t kCodeTable = 0x8200B150u, kCodeTableEntries = 239;
constexpr uint32_t kDigital = 0x20000000u;

bool InputHeldBack(Caller& call, const uint8_t* base) {
  namespace v = guest_values;
  if (call(addr::Input_IsBlocked) != 0) return true;
  if (v::Byte(base, kUiStepSuppress) != 0) return true;
  if (v::Byte(base, kGameMode) != kOnline) return false;
  return v::Byte(base, kControllerMissing) != 0 || v::Byte(base, kInputBlock) != 0 ||
         v::Byte(base, kPopupBlock) != 0 || (v::Byte(base, kPauseBlock) != 0 && v::Byte(base, kPauseRelease) == 0) ||
         v::SignedWord(base, kPendingErrorLevel) > 0;
}

// The one or two direction codes of the stick's sector: the first bound first, then the last, then the
// others in turn; an angle on a bound belongs to the sector below it.
struct Sector {
  uint32_t first;
  uint32_t second;  // 0 = none
};
Sector SectorOf(const uint8_t* base, double angle) {
  double b[8];
  for (int k = 0; k < 8; ++k) b[k] = guest_values::Constant(base, kBounds[k]);
  if (!(angle > b[0])) return {kDown, 0};
  if (angle > b[7]) return {kDown, 0};
  if (!(angle > b[1])) return {kDown, kRight};
  if (!(angle > b[2])) return {kRight, 0};
  if (!(angle > b[3])) return {kRight, kUp};
  if (!(angle > b[4])) return {kUp, 0};
  if (!(angle > b[5])) return {kUp, kLeft};
  if (!(angle > b[6])) return {kLeft, 0};
  return {kLeft, kDown};
}

void Or32(uint8_t* base, uint32_t address, uint32_t bits) {
  vela::Store32(base, address, vela::Load32(base, address) | bits);
}

}  // namespace game_pad_records_detail

PPC_FUNC(GameInput_SetCodeTable) {
  namespace d = game_pad_records_detail;
  Caller call(ctx, base, addr::GameInput_SetCodeTable);
  call.Tail(addr::Input_SetCodeTable, {GA(d::kCodeTable), d::kCodeTableEntries});
}

PPC_FUNC(Input_MakeDigitalState) {
  ctx.r3.u64 = game_pad_records_detail::kDigital | (ctx.r3.u32 != 0 ? 1u : 0u);
}

// The Title Update clears each pad's keep flag right after its test, and leaves the stick's directions out for
// a pad one of whose direction inputs already reads as set.
void game_input::UpdatePadRecords(vela::PPCContext& ctx, uint8_t* base, const game_input::PadRecordRule& rule) {
  namespace d = game_pad_records_detail;
  Caller call(ctx, base, addr::PadRecords_Update);
  StackFrame<0x60> frame(ctx, base, 16);
  if (d::InputHeldBack(call, base)) return;
  const uint32_t angle_out = frame.Local(0), magnitude_out = frame.Local(4);
  for (uint32_t i = 0; i < d::kPads; ++i) {
    const uint32_t codes = d::kCodesPerPad * i;
    const uint32_t rec = GA(d::kPadRecords) + d::kPadRecordBytes * i;
    if (vela::Load8(base, rec + d::kKeep) == 0) {
      vela::Store32(base, rec + d::kPrevious, vela::Load32(base, rec + d::kCurrent));
      vela::Store32(base, rec + d::kCurrent, 0);
      vela::Store32(base, rec + d::kHeld, 0);
    }
    if (rule.keep_cleared_first) vela::Store8(base, rec + d::kKeep, 0);

    const float zero = vela::LoadFloat(base, GA(d::kZero));
    vela::StoreFloat(base, angle_out, zero);
    vela::StoreFloat(base, magnitude_out, zero);
    call(addr::Input_ReadStick, {codes + d::kStick, angle_out, magnitude_out});
    const double magnitude = guest_values::FloatAt(base, magnitude_out);
    bool stick_directions =
        magnitude > guest_values::Constant(base, d::kDeadZone) && guest_values::Byte(base, d::kStickOff) == 0;
    if (stick_directions && rule.held_direction_blocks_stick) {
      for (const uint32_t direction : d::kDirectionCodes) {
        if (call(addr::Input_ReadButtonState, {codes + direction}) != 0) {
          stick_directions = false;
          break;
        }
      }
    }
    if (stick_directions) {
      double angle = MulS(guest_values::FloatAt(base, angle_out), guest_values::Constant(base, d::kAngleScale));
      const double lowest = guest_values::Constant(base, d::kZero);
      const double turn = guest_values::Constant(base, d::kTurn);
      // A turn that leaves the angle as it was (an infinite angle, or a turn of zero or less from the
      // executable's data) would never bring it up: the angle then stays where it is.
      while (angle < lowest) {
        const double next = AddS(angle, turn);
        if (!(next > angle)) break;
        angle = next;
      }
      const d::Sector sector = d::SectorOf(base, angle);
      const uint32_t input = guest_values::Word(base, d::kCurrentInput);
      for (uint32_t code : {sector.first, sector.second}) {
        if (code == 0) continue;
        const uint32_t pressed = call(addr::Input_MakeDigitalState, {1});
        call(addr::Input_SetControlState, {input, codes + code, pressed});
      }
    }

    for (const d::Control& c : d::kFixedControls)
      if (call(addr::Input_IsButtonDown, {codes + c.code}) != 0) d::Or32(base, rec + d::kHeld, c.bit);
    const uint32_t assignments = GA(d::kAssignments) + d::kAssignmentsStride * i + d::kAssignmentsAt;
    for (uint32_t j = 0; j < d::kButtons; ++j) {
      const uint32_t action = vela::Load32(base, assignments + 4 * j);
      if (action >= d::kActions) continue;  // negative or 7 and above: the button does nothing
      const uint32_t code = codes + guest_values::Word(base, d::kAssignableButtons + 4 * j);
      const uint32_t bit = guest_values::Word(base, d::kActionBits + 4 * action);
      if (call(addr::Input_IsButtonDown, {code}) != 0) d::Or32(base, rec + d::kHeld, bit);
      if (call(addr::Input_ReadButtonState, {code}) != 0) d::Or32(base, rec + d::kCurrent, bit);
    }
    for (const d::Control& c : d::kFixedControls)
      if (call(addr::Input_ReadButtonState, {codes + c.code}) != 0) d::Or32(base, rec + d::kCurrent, c.bit);
    if (!rule.keep_cleared_first) vela::Store8(base, rec + d::kKeep, 0);
  }
}

PPC_FUNC(PadRecords_Update) { game_input::UpdatePadRecords(ctx, base, game_input::kReleasePadRecords); }

}  // namespace guest
