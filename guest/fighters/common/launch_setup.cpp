// The launch set-ups: sub-state routines that prepare one kind of flight (its three motion sets, animation
// and flags) and hand over to a sequence runner, which runs the first step in the same frame. They differ
// only in their start, their constants and their runner: one engine and a table of members.
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/common/routines.h"

namespace guest {

namespace launch_setup_detail {

using namespace fighters;
using arcade::Size;

// When a set-up may run: on its first frame, after the start delay, or after the frame countdown.
// Starts holds the exact frame counts.
enum class Start : uint8_t { AtOnce, Delay, Countdown };
// What SetUp does between resetting the step and writing the motion sets. AwardThenFighterSound
// includes the sound request of FighterSound.
enum class Before : uint8_t { Nothing, PushStream, FighterSound, AwardThenFighterSound };

// A motion set as the table gives it: x velocity, y velocity, x acceleration, y acceleration.
struct MotionSet {
  // The same order as in memory, where PutSet stores them as four words.
  int16_t vx, vy, ax, ay;
};

// One row for each set-up routine. SetUp reads it from top to bottom: the start, the hit count,
// the extra action, the three sets, the remaining fields and at last the runner.
struct Member {
  // The routine's own address. SetUp compares it to find the two rows that need something the
  // table cannot express.
  uint32_t self;
  Start start;
  bool end_hit_count;
  Before before;
  MotionSet launch, relaunch, bounce;
  // Called after the sets are written, so it can change the live velocity fields without touching
  // the stored sets.
  void (*fields)(Caller&, Arc&, const Player&);  // the member's other fields, in its order
  uint32_t hand_over;                            // 0: the countdown members' own ending
};

// The same long that Hop in launch.cpp loads into the same field.
inline constexpr uint32_t kPushStream = 0x83B3D1B8u;  // the long holding the stream's start
inline constexpr uint16_t kAnimation38 = 38, kAnimation48 = 48, kAnimation50 = 50, kAnimation52 = 52;
inline constexpr uint16_t kAnimation54 = 54, kAnimation82 = 82, kWaitAnimation = 46;
inline constexpr uint8_t kSpecialFighter = 7;
inline constexpr int16_t kSpecialFighterRise = 0x760;

// A reaction test as the program makes it.
inline bool Reaction(Arc& arc, const Player& p, uint8_t kind) {
  // The answer is read back from the compare flags, so the emulated flags and the C++ branch
  // cannot differ.
  arcade::SetCompareFlags(arc, p.U8(field::kReaction), kind, Size::Byte, true);
  return arcade::Equal(arc);
}

inline void OrbitCheck(Caller& call, Arc& arc, const Player& p) {
  // The flags are set from the byte whether or not the effect starts, so they also hold when no
  // call follows.
  arcade::SetResultFlags(arc, p.U8(field::kNoFreezeBack), Size::Byte);
  if (p.U8(field::kNoFreezeBack) != 0) call(addr::Player_StartOrbitEffect);
}

// The offset is added to the bounce index 3 by PlayerFlyUntilBounce, and the animation number is
// the one each later step of the sequence starts.
inline void Animation(const Player& p, uint8_t offset, uint16_t animation) {
  p.Set8(field::kAnimationOffset, offset);
  p.Set16(field::kSequenceAnimation, animation);
}

void Fields6CF8(Caller&, Arc&, const Player& p) {
  Animation(p, 0, kAnimation38);
  p.Set16(field::kVelocityY, 0);
  p.Set16(field::kVelocityX, 0);
  // With the delay at 0, a wait step such as PlayerWaitThenLaunch launches at once, and the zeroed
  // velocities above are then replaced by the launch set.
  p.Set8(field::kStartDelay, 0);
}
// The two reaction kinds of the member 72A8 that take the second animation; 74A0 takes only the first.
void FieldsSecondAnimation(Caller& call, Arc& arc, const Player& p, bool both) {
  Animation(p, 4, kAnimation50);
  // By default the player bounces with offset 4 in animation 50. Reaction 0x48, and for 72A8 also
  // 0x50, changes all three: offset 0, animation 38 and take-off choice 3. For any other reaction
  // the choice keeps its earlier value.
  if (Reaction(arc, p, 0x48) || (both && Reaction(arc, p, 0x50))) {
    p.Set8(field::kAnimationOffset, 0);
    p.Set8(field::kTakeOffChoice, 3);
    p.Set16(field::kSequenceAnimation, kAnimation38);
  }
  // Stops the live motion only. The launch set keeps its x velocity, which Launch in launch.cpp
  // loads when the delay is over.
  p.Set16(field::kVelocityX, 0);
  OrbitCheck(call, arc, p);
}
void Fields72A8(Caller& call, Arc& arc, const Player& p) { FieldsSecondAnimation(call, arc, p, true); }
void Fields74A0(Caller& call, Arc& arc, const Player& p) { FieldsSecondAnimation(call, arc, p, false); }
void Fields76F8(Caller& call, Arc& arc, const Player& p) {
  Animation(p, 0, kAnimation52);
  p.Set16(field::kVelocityX, 0);
  OrbitCheck(call, arc, p);
}
// Unlike Fields6CF8, this leaves the animation offset and the x velocity as they are.
void Fields7CE0(Caller&, Arc&, const Player& p) {
  p.Set16(field::kSequenceAnimation, kAnimation38);
  p.Set16(field::kVelocityY, 0);
  p.Set8(field::kStartDelay, 0);
}
void Fields81C0(Caller&, Arc&, const Player& p) { Animation(p, 0, kAnimation52); }
void Fields8300(Caller&, Arc&, const Player& p) {
  // With this byte at 0, the impact step PlayerFlyUntilImpact spawns no extra landing object.
  p.Set8(field::kLandingObject, 0);
  Animation(p, 0, kAnimation54);
}
void Fields89A0(Caller& call, Arc& arc, const Player& p) {
  Animation(p, 0, kAnimation38);
  // Reaction 0x18 gives take-off choice 1 and 0x22 gives 2; others leave the choice alone. The
  // second test comes after the orbit check, so the flags left at the end are those of the compare
  // with 0x22.
  if (Reaction(arc, p, 0x18)) p.Set8(field::kTakeOffChoice, 1);
  OrbitCheck(call, arc, p);
  if (Reaction(arc, p, 0x22)) p.Set8(field::kTakeOffChoice, 2);
}
void Fields8C68(Caller& call, Arc& arc, const Player& p) {
  Animation(p, 0, kAnimation38);
  if (Reaction(arc, p, 0x3A)) p.Set8(field::kTakeOffChoice, 1);
  OrbitCheck(call, arc, p);
}
// The same as Fields76F8 except for the animation, 50 in place of 52.
void FieldsKnockdownA(Caller& call, Arc& arc, const Player& p) {
  Animation(p, 0, kAnimation50);
  p.Set16(field::kVelocityX, 0);
  OrbitCheck(call, arc, p);
}
void FieldsKnockdownB(Caller&, Arc&, const Player& p) { Animation(p, 0, kAnimation50); }

// The award of a knockdown of fighter 9 by fighter 0 of the new rules whose byte +0x9B is 4, reported for
// the attacker's side; never while either player is the extra fighter.
void AwardCheck(Caller& call, const Player& p) {
  constexpr uint8_t kAwardVictim = 9, kAwardAttacker = 0, kAwardMark = 4;
  constexpr uint32_t kAward = 12;
  struct Side {
    uint32_t player, opponent;
  };
  // The offsets of the two player blocks, each listed once as the attacker, with the index as the
  // side number to report.
  constexpr Side kSides[] = {{0x700, 0xB00}, {0xB00, 0x700}};
  if (p.Ram8(0x700 + field::kExtraFighter) != 0 || p.Ram8(0xB00 + field::kExtraFighter) != 0) return;
  // The current player must be the victim. This only checks who is being knocked down; the loop
  // then finds which side attacked.
  if (p.U8(field::kFighter) != kAwardVictim) return;
  for (uint32_t side = 0; side < 2; ++side) {
    const Side& s = kSides[side];
    // For example, with fighter 0 active on side 0, its byte at 0x9B equal to 4 and fighter 9 on
    // side 1, side 0 is reported with 12. At most one side can match, because a match makes one
    // fighter 0 and the other 9, and the reversed pair then fails.
    if (p.Ram8(s.player + field::kSideActive) != 0 && p.Ram8(s.player + field::kFighter) == kAwardAttacker &&
        p.Ram8(s.opponent + field::kFighter) == kAwardVictim && p.Ram8(s.player + 0x9B) == kAwardMark) {
      call(addr::PlayerEvent_ReportSide, {side, kAward});
    }
  }
}

// Leaves the animation offset as it was, unlike Animation, which always sets it.
void FieldsLanding(const Player& p, uint16_t animation) {
  p.Set8(field::kLandingObject, 0);
  p.Set16(field::kSequenceAnimation, animation);
}
void Fields54(Caller&, Arc&, const Player& p) { FieldsLanding(p, kAnimation54); }
void Fields48(Caller&, Arc&, const Player& p) { FieldsLanding(p, kAnimation48); }
void FieldsDust48(Caller&, Arc&, const Player& p) {
  FieldsLanding(p, kAnimation48);
  // Must follow FieldsLanding, which clears the byte. The 1 makes the impact step spawn the
  // landing object.
  p.Set8(field::kLandingObject, 1);
}
void Fields9590(Caller&, Arc& arc, const Player& p) {
  // Fighter 7 gets its own animation here, and SetUp gives the same fighter a higher launch in
  // this member.
  arcade::SetCompareFlags(arc, p.U8(field::kFighter), kSpecialFighter, Size::Byte, true);
  FieldsLanding(p, arcade::Equal(arc) ? kAnimation82 : kAnimation48);
}
void Fields9B90(Caller&, Arc& arc, const Player& p) {
  Animation(p, 0, kAnimation38);
  arcade::SetResultFlags(arc, p.U8(field::kState), Size::Byte);
  // State 0 keeps the take-off choice it finds. State 12 ends with 2, and every other nonzero
  // state with 1.
  if (p.U8(field::kState) == 0) return;
  p.Set8(field::kTakeOffChoice, 1);
  arcade::SetCompareFlags(arc, p.U8(field::kState), 12, Size::Byte, true);
  if (arcade::Equal(arc)) p.Set8(field::kTakeOffChoice, 2);
}

inline constexpr MotionSet kRelaunch{0x280, 0x280, 0, 0x48}, kBounce{0x100, 0, 0x14, 0};
// The same sets with the x values negated, acceleration included, for members that fly the
// opposite way.
inline constexpr MotionSet kRelaunchBack{-0x280, 0x280, 0, 0x48}, kBounceBack{-0x100, 0, -0x14, 0};

// The rows are picked by position in the registrations at the end of the file, so a row that is
// inserted or moved shifts every index after it.
inline constexpr Member kMembers[] = {
    {addr::Player_LaunchSetup6CF8, Start::Countdown, false, Before::PushStream, {0x200, 0x600, 0, 0x48}, kRelaunch,
     kBounce, Fields6CF8, 0},
    {addr::Player_LaunchSetup72A8, Start::AtOnce, false, Before::PushStream, {0x200, 0x600, 0, 0x48}, kRelaunch,
     kBounce, Fields72A8, addr::Player_LaunchRunThenWait},
    {addr::Player_LaunchSetup74A0, Start::AtOnce, false, Before::PushStream, {0x180, 0x380, 0, 0x48},
     {0x180, 0x280, 0, 0x48}, kBounce, Fields74A0, addr::Player_LaunchRunThenWait},
    {addr::Player_LaunchSetup76F8, Start::AtOnce, true, Before::PushStream, {-0x200, 0x600, 0, 0x48}, kRelaunchBack,
     kBounceBack, Fields76F8, addr::Player_LaunchRunThenWait},
    {addr::Player_KnockdownSetupA, Start::AtOnce, true, Before::PushStream, {0x200, 0x600, 0, 0x48}, kRelaunch,
     kBounce, FieldsKnockdownA, addr::Player_LaunchRunThenWait},
    {addr::Player_LaunchSetup7CE0, Start::Countdown, false, Before::Nothing, {0x300, 0x700, 0, 0x48},
     {0x280, 0x300, 0, 0x48}, kBounce, Fields7CE0, 0},
    {addr::Player_KnockdownSetupB, Start::AtOnce, true, Before::AwardThenFighterSound, {0x300, 0x700, 0, 0x48},
     {0x280, 0x300, 0, 0x48}, kBounce, FieldsKnockdownB, addr::Player_LaunchRunThenFlag1A0},
    {addr::Player_LaunchSetup81C0, Start::AtOnce, true, Before::FighterSound, {-0x300, 0x700, 0, 0x48},
     {-0x280, 0x300, 0, 0x48}, kBounceBack, Fields81C0, addr::Player_LaunchRunThenFlag1A0},
    {addr::Player_LaunchSetup8300, Start::AtOnce, false, Before::FighterSound, {0x200, 0x600, 0, 0x58}, kRelaunch,
     kBounce, Fields8300, addr::Player_LaunchRunThenFlag1A0},
    {addr::Player_LaunchSetup89A0, Start::AtOnce, true, Before::PushStream, {0x200, 0x500, 0, 0x48}, kRelaunch,
     kBounce, Fields89A0, addr::Player_LaunchRunThenWait},
    {addr::Player_LaunchSetup8C68, Start::AtOnce, true, Before::PushStream, {0x420, 0x500, 0, 0x48},
     {0x380, 0x280, 0, 0x48}, {0x200, 0, 0x28, 0}, Fields8C68, addr::Player_LaunchRunThenWaitB},
    {addr::Player_LaunchSetup8F90, Start::Delay, false, Before::Nothing, {0x200, 0x600, 0, 0x58}, kRelaunch, kBounce,
     Fields54, addr::Player_LaunchFinishCheck},
    {addr::Player_LaunchSetup9128, Start::Delay, false, Before::Nothing, {0x400, 0x400, 0, 0x58},
     {0x180, 0x180, 0, 0x48}, kBounce, Fields48, addr::Player_LaunchFinishCheck},
    {addr::Player_LaunchSetup92C0, Start::Delay, false, Before::Nothing, {0x300, 0x600, 0, 0x58}, kRelaunch, kBounce,
     Fields54, addr::Player_LaunchFinishCheck},
    {addr::Player_KnockdownSetupC, Start::AtOnce, false, Before::Nothing, {0x380, -0x600, 0, 0x80},
     {0x280, 0x400, 0, 0x48}, kBounce, FieldsDust48, addr::Player_LaunchFinishCheck},
    {addr::Player_LaunchSetup9590, Start::Delay, false, Before::Nothing, {-0x200, 0x600, 0, 0x58}, kRelaunchBack,
     kBounceBack, Fields9590, addr::Player_LaunchFinishCheck},
    {addr::Player_KnockdownSetupD, Start::Delay, false, Before::Nothing, {0x700, 0x100, 0, 0x58},
     {0x580, 0x180, 0, 0x48}, {0x180, 0, 0x14, 0}, Fields48, addr::Player_LaunchFinishCheck},
    {addr::Player_KnockdownSetupE, Start::Delay, false, Before::Nothing, {0x280, 0x880, 0, 0x58}, kRelaunch, kBounce,
     Fields54, addr::Player_LaunchFinishCheck},
    {addr::Player_LaunchSetup9B90, Start::AtOnce, true, Before::FighterSound, {0x300, 0x700, 0, 0x48},
     {0x280, 0x300, 0, 0x48}, kBounce, Fields9B90, addr::Player_LaunchRunThenFlag1A0},
    {addr::Player_LaunchSetupA148, Start::AtOnce, false, Before::Nothing, {0x380, 0x380, 0, 0x48}, kRelaunch, kBounce,
     Fields48, addr::Player_LaunchFinishCheck},
};

// Writes what LoadMotion reads back: -0x200 is stored as 0xFE00. LoadMotion may negate it again,
// so with hit direction 0 this set flies with +0x200.
inline void PutSet(const Player& p, uint32_t at, const MotionSet& set) {
  p.Set16(at, uint16_t(set.vx));
  p.Set16(at + 4, uint16_t(set.ax));
  p.Set16(at + 2, uint16_t(set.vy));
  p.Set16(at + 6, uint16_t(set.ay));
}

// Whether the member's start lets the set-up run this frame.
bool Starts(Caller& call, Arc& arc, const Player& p, Start start) {
  switch (start) {
    case Start::AtOnce:
      return true;
    case Start::Delay: {
      const uint8_t delay = p.U8(field::kStartDelay);
      arcade::SetResultFlags(arc, delay, Size::Byte);
      // Tested before the decrement, so each nonzero value costs a full frame: a delay of 2 holds
      // two frames and starts on the third.
      if (delay == 0) return true;
      p.Set8(field::kStartDelay, uint8_t(delay - 1));
      return false;
    }
    case Start::Countdown: {
      const uint8_t old = p.U8(field::kFrameCountdown), now = uint8_t(old - 1);
      p.Set8(field::kFrameCountdown, now);
      arcade::SetCounterFlags(arc, old, now, Size::Byte, false);
      // Tested after the decrement, so a countdown of 1 starts on this frame, while 0 wraps to 255
      // and waits on. The animation is stepped only on the frames that wait.
      if (now == 0) return true;
      call(addr::CurObj_StepAnimation);
      return false;
    }
  }
  return false;
}

void SetUp(Caller& call, uint8_t* base, const Member& m) {
  Arc arc(base);
  const Player p(base);
  if (!Starts(call, arc, p, m.start)) return;
  // The sub-state moves on and the step is reset before the runner is called, since the runner
  // works on the new values in this same frame.
  Advance(p, field::kSubState);
  if (m.end_hit_count) call(addr::Player_EndHitCount);
  p.Set8(field::kSubSubState, 0);
  if (m.before == Before::PushStream) p.Set32(field::kPushStream, vela::Load32(base, GA(kPushStream)));
  // The award is checked before the sound is requested, and the next test covers this case too.
  if (m.before == Before::AwardThenFighterSound) AwardCheck(call, p);
  if (m.before == Before::FighterSound || m.before == Before::AwardThenFighterSound) {
    call(addr::Player_RequestFighterSound);
  }
  // A copy, as the table is constant. Fighter 7 in member 9590 rises at 0x760 instead of 0x600;
  // the relaunch and bounce sets stay the same.
  MotionSet launch = m.launch;
  if (m.self == addr::Player_LaunchSetup9590 && p.U8(field::kFighter) == kSpecialFighter) launch.vy = kSpecialFighterRise;
  PutSet(p, field::kLaunchSet, launch);
  PutSet(p, field::kRelaunchSet, m.relaunch);
  PutSet(p, field::kBounceSet, m.bounce);
  // Runs last before the hand-over, so the runner sees the chosen animation, offset and delay.
  m.fields(call, arc, p);
  if (m.hand_over != 0) {
    call(m.hand_over);
    return;
  }
  // The countdown members run the first step, then wait in the next sub-state.
  call(addr::Player_DispatchSubSubState296E4);
  // The second advance of this frame: a countdown member ends two sub-states further on than where
  // it began, with animation 46 playing.
  Advance(p, field::kSubState);
  arc.SetDW(1, kWaitAnimation);
  call(addr::Player_SetAnimationFirst);
  // Only this member makes the orbit check and the opponent's push here, after its first step has
  // run. The other countdown member, 7CE0, ends with the animation.
  if (m.self == addr::Player_LaunchSetup6CF8) {
    OrbitCheck(call, arc, p);
    call(addr::Player_PushOpponentFromTable);
  }
}

}  // namespace launch_setup_detail

// The number is the row's position in kMembers, 0 to 19, and must name the row whose own address
// is the same routine; otherwise the routine would run another member's constants.
PUGIL_FIGHTER_MEMBER(Player_LaunchSetup6CF8, launch_setup_detail::kMembers, 0, launch_setup_detail::SetUp)
PUGIL_FIGHTER_MEMBER(Player_LaunchSetup72A8, launch_setup_detail::kMembers, 1, launch_setup_detail::SetUp)
PUGIL_FIGHTER_MEMBER(Player_LaunchSetup74A0, launch_setup_detail::kMembers, 2, launch_setup_detail::SetUp)
PUGIL_FIGHTER_MEMBER(Player_LaunchSetup76F8, launch_setup_detail::kMembers, 3, launch_setup_detail::SetUp)
PUGIL_FIGHTER_MEMBER(Player_KnockdownSetupA, launch_setup_detail::kMembers, 4, launch_setup_detail::SetUp)
PUGIL_FIGHTER_MEMBER(Player_LaunchSetup7CE0, launch_setup_detail::kMembers, 5, launch_setup_detail::SetUp)
PUGIL_FIGHTER_MEMBER(Player_KnockdownSetupB, launch_setup_detail::kMembers, 6, launch_setup_detail::SetUp)
PUGIL_FIGHTER_MEMBER(Player_LaunchSetup81C0, launch_setup_detail::kMembers, 7, launch_setup_detail::SetUp)
PUGIL_FIGHTER_MEMBER(Player_LaunchSetup8300, launch_setup_detail::kMembers, 8, launch_setup_detail::SetUp)
PUGIL_FIGHTER_MEMBER(Player_LaunchSetup89A0, launch_setup_detail::kMembers, 9, launch_setup_detail::SetUp)
PUGIL_FIGHTER_MEMBER(Player_LaunchSetup8C68, launch_setup_detail::kMembers, 10, launch_setup_detail::SetUp)
PUGIL_FIGHTER_MEMBER(Player_LaunchSetup8F90, launch_setup_detail::kMembers, 11, launch_setup_detail::SetUp)
PUGIL_FIGHTER_MEMBER(Player_LaunchSetup9128, launch_setup_detail::kMembers, 12, launch_setup_detail::SetUp)
PUGIL_FIGHTER_MEMBER(Player_LaunchSetup92C0, launch_setup_detail::kMembers, 13, launch_setup_detail::SetUp)
PUGIL_FIGHTER_MEMBER(Player_KnockdownSetupC, launch_setup_detail::kMembers, 14, launch_setup_detail::SetUp)
PUGIL_FIGHTER_MEMBER(Player_LaunchSetup9590, launch_setup_detail::kMembers, 15, launch_setup_detail::SetUp)
PUGIL_FIGHTER_MEMBER(Player_KnockdownSetupD, launch_setup_detail::kMembers, 16, launch_setup_detail::SetUp)
PUGIL_FIGHTER_MEMBER(Player_KnockdownSetupE, launch_setup_detail::kMembers, 17, launch_setup_detail::SetUp)
PUGIL_FIGHTER_MEMBER(Player_LaunchSetup9B90, launch_setup_detail::kMembers, 18, launch_setup_detail::SetUp)
PUGIL_FIGHTER_MEMBER(Player_LaunchSetupA148, launch_setup_detail::kMembers, 19, launch_setup_detail::SetUp)

}  // namespace guest
