// Fighter file F17 (shared by several fighters): the input of its four commands, the repeat rush (+0x90,
// down, down-back, back and a kick), the rising attack (+0x98, forward, down, down-forward and a punch),
// the projectile (+0x94, down, down-forward, forward and a punch) and, for fighter id 0 only, the extra
// projectile (+0xE0, back, down-back, down, down-forward, forward and a punch); their completions, the
// move entries, the deferred starts and the check list. Written as records of the recogniser and
// registered one per line below.
#include "guest/fighters/commands/recogniser.h"

namespace guest::f17_commands {

namespace cmd = fighters::commands;
using fighters::Player;
namespace field = fighters::field;

// The player bytes of the four commands and their moves.
inline constexpr uint32_t kRushState = 0x90, kRushWindow = 0x91, kRushCandidate = 0x92, kRushStrength = 0x93;
inline constexpr uint32_t kShotState = 0x94, kShotWindow = 0x95, kShotCandidate = 0x96, kShotStrength = 0x97;
inline constexpr uint32_t kRiseState = 0x98, kRiseWindow = 0x99, kRiseCandidate = 0x9A, kRiseStrength = 0x9B;
inline constexpr uint32_t kRushVariant = 0x9C;  // 0 on the ground, 1 in the air
inline constexpr uint32_t kExtraState = 0xE0, kExtraWindow = 0xE1, kExtraCandidate = 0xE2, kExtraStrength = 0xE3;
// The move numbers.
inline constexpr uint8_t kShotMove = 0, kRushMove = 2, kRiseMove = 4, kExtraMove = 6;
// Fighter 0 starts the air rush only from this height up.
inline constexpr uint16_t kAirRushHeight = 0x38;

// The window loaders: window byte and the 32 base windows of the game's data; F17 reads neither the
// simple mode nor the rule set here.
inline constexpr cmd::Window kRushLoad{.self = addr::F17_RepeatRushCmd_LoadWindow, .timer = kRushWindow,
                                       .table = 0x83A319EC, .rule_set = 0, .extra = 0, .simple = cmd::kSimpleWindow,
                                       .reads_simple = false};
inline constexpr cmd::Window kRiseLoad{.self = addr::F17_RisingAttackCmd_LoadWindow, .timer = kRiseWindow,
                                       .table = 0x83A31A0C, .rule_set = 0, .extra = 0, .simple = cmd::kSimpleWindow,
                                       .reads_simple = false};
inline constexpr cmd::Window kShotLoad{.self = addr::F17_ProjectileCmd_LoadWindow, .timer = kShotWindow,
                                       .table = 0x83A31A2C, .rule_set = 0, .extra = 0, .simple = cmd::kSimpleWindow,
                                       .reads_simple = false};
inline constexpr cmd::Window kExtraLoad{.self = addr::F17_ExtraProjectileCmd_LoadWindow, .timer = kExtraWindow,
                                        .table = 0x83A31A4C, .rule_set = 0, .extra = 0, .simple = cmd::kSimpleWindow,
                                        .reads_simple = false};

// The four trackers as paths of one code per step, read whole from the facing-relative stick word.
inline constexpr cmd::Path kRush{.state = kRushState, .index = 0, .timer = kRushWindow, .word = field::kStickInput,
                                 .reset = addr::CurObj_ClearByte90, .loader = addr::F17_RepeatRushCmd_LoadWindow};
inline constexpr cmd::Path kRise{.state = kRiseState, .index = 0, .timer = kRiseWindow, .word = field::kStickInput,
                                 .reset = addr::CurObj_ClearByte98, .loader = addr::F17_RisingAttackCmd_LoadWindow};
inline constexpr cmd::Path kShot{.state = kShotState, .index = 0, .timer = kShotWindow, .word = field::kStickInput,
                                 .reset = addr::CurObj_ClearByte94, .loader = addr::F17_ProjectileCmd_LoadWindow};
inline constexpr cmd::Path kExtra{.state = kExtraState, .index = 0, .timer = kExtraWindow, .word = field::kStickInput,
                                  .reset = addr::CurObj_ClearByteE0, .loader = addr::F17_ExtraProjectileCmd_LoadWindow};

// State 0: the first code, any other resets.
constexpr cmd::PathFirst First(uint32_t self, const cmd::Path& path, uint8_t code) {
  return {self, path, {{{code, 0}}}, 1, true};
}
// A code inside the window.
constexpr cmd::StickStep Step(uint32_t self, const cmd::Path& path, uint8_t code) {
  return cmd::PathStep(self, path, 0, 0, code);
}
// The last code: the button window of 12 opened and the group's buttons tested in the same frame.
constexpr cmd::StickStep Last(uint32_t self, const cmd::Path& path, uint8_t code, uint16_t buttons,
                              uint32_t fire) {
  return cmd::PathLast(self, path, 0, 0, code, cmd::UpBit::Never, cmd::kButtonWindow, buttons, fire);
}

inline constexpr cmd::PathFirst kRushStick4 = First(addr::F17_RepeatRushCmd_Stick4, kRush, 4);
inline constexpr cmd::StickStep kRushStick5 = Step(addr::F17_RepeatRushCmd_Stick5, kRush, 5);
inline constexpr cmd::StickStep kRushStick1 =
    Last(addr::F17_RepeatRushCmd_Stick1Button, kRush, 1, cmd::kKicks, addr::F17_RepeatRushCmd_Fire);
inline constexpr cmd::PathFirst kRiseStick2 = First(addr::F17_RisingAttackCmd_Stick2, kRise, 2);
inline constexpr cmd::StickStep kRiseStick4 = Step(addr::F17_RisingAttackCmd_Stick4, kRise, 4);
inline constexpr cmd::StickStep kRiseStick6 =
    Last(addr::F17_RisingAttackCmd_Stick6Button, kRise, 6, cmd::kPunches, addr::F17_RisingAttackCmd_Fire);
inline constexpr cmd::PathFirst kShotStick4 = First(addr::F17_ProjectileCmd_Stick4, kShot, 4);
inline constexpr cmd::StickStep kShotStick6 = Step(addr::F17_ProjectileCmd_Stick6, kShot, 6);
inline constexpr cmd::StickStep kShotStick2 =
    Last(addr::F17_ProjectileCmd_Stick2Button, kShot, 2, cmd::kPunches, addr::F17_ProjectileCmd_Fire);
inline constexpr cmd::PathFirst kExtraStick1 = First(addr::F17_ExtraProjectileCmd_Stick1, kExtra, 1);
inline constexpr cmd::StickStep kExtraStick5 = Step(addr::F17_ExtraProjectileCmd_Stick5, kExtra, 5);
inline constexpr cmd::StickStep kExtraStick4 = Step(addr::F17_ExtraProjectileCmd_Stick4, kExtra, 4);
inline constexpr cmd::StickStep kExtraStick6 = Step(addr::F17_ExtraProjectileCmd_Stick6, kExtra, 6);
inline constexpr cmd::StickStep kExtraStick2 = Last(addr::F17_ExtraProjectileCmd_Stick2Button, kExtra, 2,
                                                   cmd::kPunches, addr::F17_ExtraProjectileCmd_Fire);

// The button windows: window byte, reset, group, completion.
inline constexpr cmd::ButtonWindow kRushButton{.self = addr::F17_RepeatRushCmd_Button, .timer = kRushWindow,
                                               .clear = addr::CurObj_ClearByte90, .counter = 0, .buttons = cmd::kKicks,
                                               .decide = addr::F17_RepeatRushCmd_Fire};
inline constexpr cmd::ButtonWindow kRiseButton{.self = addr::F17_RisingAttackCmd_Button, .timer = kRiseWindow,
                                               .clear = addr::CurObj_ClearByte98, .counter = 0,
                                               .buttons = cmd::kPunches, .decide = addr::F17_RisingAttackCmd_Fire};
inline constexpr cmd::ButtonWindow kShotButton{.self = addr::F17_ProjectileCmd_Button, .timer = kShotWindow,
                                               .clear = addr::CurObj_ClearByte94, .counter = 0,
                                               .buttons = cmd::kPunches, .decide = addr::F17_ProjectileCmd_Fire};
inline constexpr cmd::ButtonWindow kExtraButton{.self = addr::F17_ExtraProjectileCmd_Button, .timer = kExtraWindow,
                                                .clear = addr::CurObj_ClearByteE0, .counter = 0,
                                                .buttons = cmd::kPunches, .decide = addr::F17_ExtraProjectileCmd_Fire};

// The trackers' stubs: state byte, jump table, its states.
inline constexpr cmd::Detector kRushRun{.self = addr::F17_RepeatRushCmd_Run, .state = kRushState, .table = 0x83A31C18,
                                        .room = 4};
inline constexpr cmd::Detector kRiseRun{.self = addr::F17_RisingAttackCmd_Run, .state = kRiseState, .table = 0x83A31B9C,
                                        .room = 4};
inline constexpr cmd::Detector kShotRun{.self = addr::F17_ProjectileCmd_Run, .state = kShotState, .table = 0x83A31BAC,
                                        .room = 4};
inline constexpr cmd::Detector kExtraRun{.self = addr::F17_ExtraProjectileCmd_Run, .state = kExtraState,
                                         .table = 0x83A31BBC, .room = 6};

// The check list: the latch of this run cleared, then the stubs in their order; the extra projectile only
// for fighter id 0.
inline void RunCheckList(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(field::kPendingLatch, 0);
  call(addr::F17_RepeatRushCmd_Run);
  call(addr::F17_RisingAttackCmd_Run);
  if (p.U8(field::kFighter) == 0) call(addr::F17_ExtraProjectileCmd_Run);
  call(addr::F17_ProjectileCmd_Run);
}

// The completions: the lightest button of the group gives the strength, the low byte of its word in the
// limit table must not be above the window left, then the pending record, the rule check and the start.
constexpr cmd::Decision Fire(uint32_t self, uint8_t move, uint32_t window, uint32_t candidate, uint32_t committed,
                             uint16_t lightest, uint32_t limits, bool own_object, uint32_t start) {
  return {self,  move,  window, candidate, committed, cmd::Strength::Lightest, lightest, limits, 0, 0,
          false, own_object, 0, addr::Player_VersionRuleCheckEntry, start, 0, {}, field::kSpecialMove, false};
}
inline constexpr cmd::Decision kShotFire = Fire(addr::F17_ProjectileCmd_Fire, kShotMove, kShotWindow, kShotCandidate,
                                                kShotStrength, 0x0010, 0x83A31AAC, true, addr::F17_Projectile_Start);
inline constexpr cmd::Decision kExtraFire =
    Fire(addr::F17_ExtraProjectileCmd_Fire, kExtraMove, kExtraWindow, kExtraCandidate, kExtraStrength, 0x0010,
         0x83A31AB4, true, addr::F17_ExtraProjectile_Start);
inline constexpr cmd::Decision kRiseFire = Fire(addr::F17_RisingAttackCmd_Fire, kRiseMove, kRiseWindow, kRiseCandidate,
                                                kRiseStrength, 0x0010, 0x83A31AA4, false, addr::F19_Move8_Start);
// The rush: in the air its own start; on the ground the record written over this run's latch, and the
// ground variant.
inline constexpr cmd::Decision kRushFire{.self = addr::F17_RepeatRushCmd_Fire, .move = kRushMove, .timer = kRushWindow,
                                         .candidate = kRushCandidate, .committed = kRushStrength,
                                         .strength = cmd::Strength::Lightest, .lightest = 0x0100,
                                         .thresholds = 0x83A31B1C, .fixed_threshold = 0, .rule_set_threshold = 0,
                                         .simple_guard = false, .own_object = false, .no_shot_flags = 0,
                                         .rule_check = addr::Player_VersionRuleCheckEntry,
                                         .start = addr::F17_RepeatRush_Start, .air = addr::F17_RepeatRushCmd_FireAir,
                                         .clears = {kRushVariant, 0}, .move_byte = field::kSpecialMove,
                                         .reads_simple = false, .candidate_first = false, .threshold_bytes = false,
                                         .records = cmd::Records::Always};

// The air rush: fighter 0 high enough, the second rule check allowing it; nothing is recorded.
inline constexpr cmd::AirDecision kFireAir{.self = addr::F17_RepeatRushCmd_FireAir, .move = kRushMove,
                                           .candidate = kRushCandidate, .committed = kRushStrength,
                                           .version = kRushVariant, .cleared = 0, .min_height = kAirRushHeight,
                                           .rule_check = addr::Player_VersionRuleCheckB,
                                           .start = addr::F17_RepeatRush_Start, .fighter_zero_height = true};

// The entries: the command's tracker ended, no meter.
inline constexpr cmd::Starter kRushStart{.self = addr::F17_RepeatRush_Start, .tracker = kRushState, .meter = {}};
inline constexpr cmd::Starter kShotStart{.self = addr::F17_Projectile_Start, .tracker = kShotState, .meter = {}};
inline constexpr cmd::Starter kExtraStart{.self = addr::F17_ExtraProjectile_Start, .tracker = kExtraState, .meter = {}};

// The deferred starts of each move: the recorded strength committed, then the entry (a deferred rush is
// always the ground variant).
inline constexpr cmd::Resume kRushDeferred{.self = addr::F17_RepeatRush_StartDeferred, .committed = kRushStrength,
                                           .start = addr::F17_RepeatRush_Start, .clears = {kRushVariant, 0}};
inline constexpr cmd::Resume kRiseDeferred{.self = addr::F17_RisingAttack_StartDeferred, .committed = kRiseStrength,
                                           .start = addr::F19_Move8_Start};
inline constexpr cmd::Resume kShotDeferred{.self = addr::F17_Projectile_StartDeferred, .committed = kShotStrength,
                                           .start = addr::F17_Projectile_Start};
inline constexpr cmd::Resume kExtraDeferred{.self = addr::F17_ExtraProjectile_StartDeferred,
                                            .committed = kExtraStrength, .start = addr::F17_ExtraProjectile_Start};

// The deferred start: with the buffer flag set and the rule check allowing it, the recorded move through
// the table of deferred starts (moves 0, 2, 4, 6). F17 has no move with a check of its own.
inline constexpr cmd::PendingStart kDeferred{.self = addr::F17_StartDeferredMove, .meter_move = 0,
                                             .meter_check = addr::Player_VersionRuleCheckEntry,
                                             .rule_check = addr::Player_VersionRuleCheckEntry, .table = 0x83A31B0C,
                                             .room = 4};

}  // namespace guest::f17_commands

namespace guest {

// The resets of the +0x90, +0x98 and +0x94 trackers, which the files of other fighters call too.
PUGIL_FIGHTER_LEAF(CurObj_ClearByte90, fighters::commands::ClearByte<0x90>)
PUGIL_COMMAND(F17_RepeatRushCmd_LoadWindow, f17_commands::kRushLoad)
PUGIL_COMMAND(F17_RepeatRush_Start, f17_commands::kRushStart)
PUGIL_FIGHTER_LEAF(CurObj_ClearByte98, fighters::commands::ClearByte<0x98>)
PUGIL_COMMAND(F17_RisingAttackCmd_LoadWindow, f17_commands::kRiseLoad)
PUGIL_FIGHTER_LEAF(CurObj_ClearByte94, fighters::commands::ClearByte<0x94>)
PUGIL_COMMAND(F17_ProjectileCmd_LoadWindow, f17_commands::kShotLoad)
PUGIL_COMMAND(F17_Projectile_Start, f17_commands::kShotStart)
PUGIL_COMMAND(F17_ExtraProjectileCmd_LoadWindow, f17_commands::kExtraLoad)
PUGIL_COMMAND(F17_ExtraProjectile_Start, f17_commands::kExtraStart)
PUGIL_COMMAND(F17_RepeatRushCmd_Stick4, f17_commands::kRushStick4)
PUGIL_COMMAND(F17_RepeatRushCmd_Stick5, f17_commands::kRushStick5)
PUGIL_COMMAND(F17_RepeatRushCmd_FireAir, f17_commands::kFireAir)
PUGIL_COMMAND(F17_RepeatRush_StartDeferred, f17_commands::kRushDeferred)
PUGIL_COMMAND(F17_RisingAttackCmd_Stick2, f17_commands::kRiseStick2)
PUGIL_COMMAND(F17_RisingAttackCmd_Stick4, f17_commands::kRiseStick4)
PUGIL_COMMAND(F17_RisingAttackCmd_Fire, f17_commands::kRiseFire)
PUGIL_COMMAND(F17_RisingAttack_StartDeferred, f17_commands::kRiseDeferred)
PUGIL_COMMAND(F17_ProjectileCmd_Stick4, f17_commands::kShotStick4)
PUGIL_COMMAND(F17_ProjectileCmd_Stick6, f17_commands::kShotStick6)
PUGIL_COMMAND(F17_ProjectileCmd_Fire, f17_commands::kShotFire)
PUGIL_COMMAND(F17_Projectile_StartDeferred, f17_commands::kShotDeferred)
PUGIL_COMMAND(F17_ExtraProjectileCmd_Stick1, f17_commands::kExtraStick1)
PUGIL_COMMAND(F17_ExtraProjectileCmd_Stick5, f17_commands::kExtraStick5)
PUGIL_COMMAND(F17_ExtraProjectileCmd_Stick4, f17_commands::kExtraStick4)
PUGIL_COMMAND(F17_ExtraProjectileCmd_Stick6, f17_commands::kExtraStick6)
PUGIL_COMMAND(F17_ExtraProjectileCmd_Fire, f17_commands::kExtraFire)
PUGIL_COMMAND(F17_ExtraProjectile_StartDeferred, f17_commands::kExtraDeferred)
PUGIL_COMMAND(F17_StartDeferredMove, f17_commands::kDeferred)
PUGIL_COMMAND(F17_RepeatRushCmd_Fire, f17_commands::kRushFire)
PUGIL_COMMAND(F17_RisingAttackCmd_Stick6Button, f17_commands::kRiseStick6)
PUGIL_COMMAND(F17_RisingAttackCmd_Button, f17_commands::kRiseButton)
PUGIL_COMMAND(F17_ProjectileCmd_Stick2Button, f17_commands::kShotStick2)
PUGIL_COMMAND(F17_ProjectileCmd_Button, f17_commands::kShotButton)
PUGIL_COMMAND(F17_ExtraProjectileCmd_Stick2Button, f17_commands::kExtraStick2)
PUGIL_COMMAND(F17_ExtraProjectileCmd_Button, f17_commands::kExtraButton)
PUGIL_COMMAND(F17_RepeatRushCmd_Stick1Button, f17_commands::kRushStick1)
PUGIL_COMMAND(F17_RepeatRushCmd_Button, f17_commands::kRushButton)
PUGIL_COMMAND(F17_RisingAttackCmd_Run, f17_commands::kRiseRun)
PUGIL_COMMAND(F17_ProjectileCmd_Run, f17_commands::kShotRun)
PUGIL_COMMAND(F17_ExtraProjectileCmd_Run, f17_commands::kExtraRun)
PUGIL_COMMAND(F17_RepeatRushCmd_Run, f17_commands::kRushRun)
PUGIL_FIGHTER_ROUTINE(F17_SpecialMoveCheckList, f17_commands::RunCheckList)

}  // namespace guest
