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
inline constexpr cmd::Window kRushLoad{addr::F17_RepeatRushCmd_LoadWindow, kRushWindow, 0x83A319EC, 0, 0,
                                       cmd::kSimpleWindow, false};
inline constexpr cmd::Window kRiseLoad{addr::F17_RisingAttackCmd_LoadWindow, kRiseWindow, 0x83A31A0C, 0, 0,
                                       cmd::kSimpleWindow, false};
inline constexpr cmd::Window kShotLoad{addr::F17_ProjectileCmd_LoadWindow, kShotWindow, 0x83A31A2C, 0, 0,
                                       cmd::kSimpleWindow, false};
inline constexpr cmd::Window kExtraLoad{addr::F17_ExtraProjectileCmd_LoadWindow, kExtraWindow, 0x83A31A4C, 0, 0,
                                        cmd::kSimpleWindow, false};

// The four trackers as paths of one code per step, read whole from the facing-relative stick word.
inline constexpr cmd::Path kRush{kRushState, 0, kRushWindow, field::kStickInput, addr::CurObj_ClearByte90,
                                 addr::F17_RepeatRushCmd_LoadWindow};
inline constexpr cmd::Path kRise{kRiseState, 0, kRiseWindow, field::kStickInput, addr::CurObj_ClearByte98,
                                 addr::F17_RisingAttackCmd_LoadWindow};
inline constexpr cmd::Path kShot{kShotState, 0, kShotWindow, field::kStickInput, addr::CurObj_ClearByte94,
                                 addr::F17_ProjectileCmd_LoadWindow};
inline constexpr cmd::Path kExtra{kExtraState, 0, kExtraWindow, field::kStickInput, addr::CurObj_ClearByteE0,
                                  addr::F17_ExtraProjectileCmd_LoadWindow};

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
inline constexpr cmd::ButtonWindow kRushButton{addr::F17_RepeatRushCmd_Button, kRushWindow, addr::CurObj_ClearByte90,
                                               0, cmd::kKicks, addr::F17_RepeatRushCmd_Fire};
inline constexpr cmd::ButtonWindow kRiseButton{addr::F17_RisingAttackCmd_Button, kRiseWindow,
                                               addr::CurObj_ClearByte98, 0, cmd::kPunches,
                                               addr::F17_RisingAttackCmd_Fire};
inline constexpr cmd::ButtonWindow kShotButton{addr::F17_ProjectileCmd_Button, kShotWindow, addr::CurObj_ClearByte94,
                                               0, cmd::kPunches, addr::F17_ProjectileCmd_Fire};
inline constexpr cmd::ButtonWindow kExtraButton{addr::F17_ExtraProjectileCmd_Button, kExtraWindow,
                                                addr::CurObj_ClearByteE0, 0, cmd::kPunches,
                                                addr::F17_ExtraProjectileCmd_Fire};

// The trackers' stubs: state byte, jump table, its states.
inline constexpr cmd::Detector kRushRun{addr::F17_RepeatRushCmd_Run, kRushState, 0x83A31C18, 4};
inline constexpr cmd::Detector kRiseRun{addr::F17_RisingAttackCmd_Run, kRiseState, 0x83A31B9C, 4};
inline constexpr cmd::Detector kShotRun{addr::F17_ProjectileCmd_Run, kShotState, 0x83A31BAC, 4};
inline constexpr cmd::Detector kExtraRun{addr::F17_ExtraProjectileCmd_Run, kExtraState, 0x83A31BBC, 6};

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
inline constexpr cmd::Decision kRushFire{addr::F17_RepeatRushCmd_Fire,
                                         kRushMove,
                                         kRushWindow,
                                         kRushCandidate,
                                         kRushStrength,
                                         cmd::Strength::Lightest,
                                         0x0100,
                                         0x83A31B1C,
                                         0,
                                         0,
                                         false,
                                         false,
                                         0,
                                         addr::Player_VersionRuleCheckEntry,
                                         addr::F17_RepeatRush_Start,
                                         addr::F17_RepeatRushCmd_FireAir,
                                         {kRushVariant, 0},
                                         field::kSpecialMove,
                                         false,
                                         false,
                                         false,
                                         cmd::Records::Always};

// The air rush: fighter 0 high enough, the second rule check allowing it; nothing is recorded.
inline constexpr cmd::AirDecision kFireAir{addr::F17_RepeatRushCmd_FireAir, kRushMove, kRushCandidate,
                                           kRushStrength, kRushVariant, 0, kAirRushHeight,
                                           addr::Player_VersionRuleCheckB, addr::F17_RepeatRush_Start, true};

// The entries: the command's tracker ended, no meter.
inline constexpr cmd::Starter kRushStart{addr::F17_RepeatRush_Start, kRushState, {}};
inline constexpr cmd::Starter kShotStart{addr::F17_Projectile_Start, kShotState, {}};
inline constexpr cmd::Starter kExtraStart{addr::F17_ExtraProjectile_Start, kExtraState, {}};

// The deferred starts of each move: the recorded strength committed, then the entry (a deferred rush is
// always the ground variant).
inline constexpr cmd::Resume kRushDeferred{addr::F17_RepeatRush_StartDeferred, kRushStrength,
                                           addr::F17_RepeatRush_Start, {kRushVariant, 0}};
inline constexpr cmd::Resume kRiseDeferred{addr::F17_RisingAttack_StartDeferred, kRiseStrength,
                                           addr::F19_Move8_Start};
inline constexpr cmd::Resume kShotDeferred{addr::F17_Projectile_StartDeferred, kShotStrength,
                                           addr::F17_Projectile_Start};
inline constexpr cmd::Resume kExtraDeferred{addr::F17_ExtraProjectile_StartDeferred, kExtraStrength,
                                            addr::F17_ExtraProjectile_Start};

// The deferred start: with the buffer flag set and the rule check allowing it, the recorded move through
// the table of deferred starts (moves 0, 2, 4, 6). F17 has no move with a check of its own.
inline constexpr cmd::PendingStart kDeferred{addr::F17_StartDeferredMove,  0,          addr::Player_VersionRuleCheckEntry,
                                             addr::Player_VersionRuleCheckEntry, 0x83A31B0C, 4};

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
