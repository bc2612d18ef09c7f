// The scene timeline: an invisible controller that plays a stage scene's fixed script of timed steps. Its
// steps publish the scene step byte, switch the work RAM word +0x32, rewrite colour memory and request sound
// 0xC2. Every routine has one of three shapes (arm a countdown, count it down, arm and run the partner that
// counts), so one engine runs them all from their table.
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/steps.h"
#include "guest/objects/fight/fight.h"
#include "guest/objects/fight/routines.h"

namespace guest {

namespace objects_fight_timeline_detail {

using namespace objects::fight;

constexpr uint32_t kShortWait = 0x80;  // byte: the waits inside a sequence
constexpr uint32_t kWord32 = 0x32;     // work RAM

enum class Shape : uint8_t { Arm, Count };
enum class Level : uint8_t { Step, Sub };  // the step routines count the word +0x1A, the sub-steps the byte +0x80
enum class Sound : uint8_t { None, A, B };

constexpr uint32_t kNone = 0xFFFFFFFFu;

struct Routine {
  uint32_t self;
  Level level;
  Shape shape;
  uint32_t advance;               // the state byte moved on by 2
  uint32_t clear = kNone;         // a lower state byte cleared, ending its sequence
  int32_t wait = -1;              // the countdown of the routine's level loaded
  int32_t word32 = -1;            // work RAM word +0x32
  int32_t scene = -1;             // the scene step byte
  uint32_t calls[2] = {kNone, kNone};  // colour-memory routines, in order
  Sound sound = Sound::None;
  uint32_t partner = kNone;       // the counting routine run in the same step
};

constexpr uint32_t R = obj::kRoutine, S = obj::kSub, U = obj::kSub2;
constexpr uint32_t kTwo = addr::ColourRam_CopyTwoGroups, kThree = addr::ColourRam_CopyThreeGroups;
constexpr uint32_t kThreeB = addr::ColourRam_CopyThreeGroupsB;
constexpr uint32_t kRestore = addr::PaletteLevels_RestoreEffectGroups, kDim = addr::PaletteLevels_DimEffectGroups;

constexpr Routine kRoutines[] = {
    // The script's steps.
    {addr::SceneTimeline_Init, Level::Step, Shape::Arm, R, kNone, 1},
    {addr::SceneTimeline_LongPause, Level::Step, Shape::Count, S, kNone, 300},
    {addr::SceneTimeline_ArmSoundA, Level::Step, Shape::Arm, S, kNone, 120, -1, -1, {kNone, kNone}, Sound::None,
     addr::SceneTimeline_SoundA},
    {addr::SceneTimeline_SoundA, Level::Step, Shape::Count, S, kNone, -1, -1, -1, {kNone, kNone}, Sound::A},
    {addr::SceneTimeline_ArmSoundB, Level::Step, Shape::Arm, S, kNone, 120, -1, -1, {kNone, kNone}, Sound::None,
     addr::SceneTimeline_SoundB},
    {addr::SceneTimeline_SoundB, Level::Step, Shape::Count, S, kNone, -1, -1, -1, {kNone, kNone}, Sound::B},
    {addr::SceneTimeline_ArmStepOne, Level::Step, Shape::Arm, S, kNone, 120, -1, -1, {kNone, kNone}, Sound::None,
     addr::SceneTimeline_StepOne},
    {addr::SceneTimeline_StepOne, Level::Step, Shape::Count, S, kNone, 8, -1, 1},
    {addr::SceneTimeline_StepTwo, Level::Step, Shape::Count, R, S, -1, -1, 2},
    // Colour memory and scene step 4.
    {addr::SceneTimeline_BlocksArm, Level::Sub, Shape::Arm, U, kNone, 3, -1, -1, {kThree, kNone}},
    {addr::SceneTimeline_BlocksWaitA, Level::Sub, Shape::Count, U, kNone, 1, -1, -1, {kTwo, kNone}},
    {addr::SceneTimeline_BlocksWaitB, Level::Sub, Shape::Count, U, kNone, 2, -1, -1, {kThree, kNone}},
    {addr::SceneTimeline_BlocksEnd, Level::Sub, Shape::Count, S, U, -1, -1, -1, {kTwo, kNone}},
    {addr::SceneTimeline_BlocksStepFour, Level::Sub, Shape::Arm, U, kNone, -1, -1, 4},
    // Colour memory and the word +0x32.
    {addr::SceneTimeline_FlashArm, Level::Sub, Shape::Arm, U, kNone, 3, 0},
    {addr::SceneTimeline_FlashCopyA, Level::Sub, Shape::Arm, U, kNone, -1, -1, -1, {kThree, kNone}, Sound::None,
     addr::SceneTimeline_FlashWaitA},
    {addr::SceneTimeline_FlashWaitA, Level::Sub, Shape::Count, U, kNone, 1, 0x100},
    {addr::SceneTimeline_FlashCopyB, Level::Sub, Shape::Arm, U, kNone, -1, -1, -1, {kTwo, kNone}, Sound::None,
     addr::SceneTimeline_FlashWaitB},
    {addr::SceneTimeline_FlashWaitB, Level::Sub, Shape::Count, U, kNone, 2, 0},
    {addr::SceneTimeline_FlashCopyC, Level::Sub, Shape::Arm, U, kNone, -1, -1, -1, {kThree, kNone}, Sound::None,
     addr::SceneTimeline_FlashWaitC},
    {addr::SceneTimeline_FlashWaitC, Level::Sub, Shape::Count, U, kNone, -1, 0x100},
    {addr::SceneTimeline_FlashEnd, Level::Sub, Shape::Arm, S, U, -1, -1, -1, {kTwo, kNone}},
    // Strips, the word +0x32 and the scene step.
    {addr::SceneTimeline_StripsArm, Level::Sub, Shape::Arm, U, kNone, 2, 0, 5},
    {addr::SceneTimeline_StripsDimA, Level::Sub, Shape::Arm, U, kNone, -1, -1, -1, {kTwo, kDim}, Sound::None,
     addr::SceneTimeline_StripsWaitA},
    {addr::SceneTimeline_StripsWaitA, Level::Sub, Shape::Count, U, kNone, 1, 0x100, 0},
    {addr::SceneTimeline_StripsRestore, Level::Sub, Shape::Arm, U, kNone, -1, -1, -1, {kThreeB, kRestore},
     Sound::None, addr::SceneTimeline_StripsWaitB},
    {addr::SceneTimeline_StripsWaitB, Level::Sub, Shape::Count, U, kNone, 1, 0, 5},
    {addr::SceneTimeline_StripsDimB, Level::Sub, Shape::Arm, U, kNone, -1, -1, -1, {kTwo, kDim}, Sound::None,
     addr::SceneTimeline_StripsWaitC},
    {addr::SceneTimeline_StripsWaitC, Level::Sub, Shape::Count, U, kNone, -1, 0x100, 0},
    {addr::SceneTimeline_StripsEnd, Level::Sub, Shape::Arm, S, U, -1, -1, -1, {kRestore, kThreeB}},
};

// Sound 0xC2 with the option word 0x130; the two requests differ in their position long.
constexpr uint16_t kSound = 0xC2, kSoundOption = 0x130;
constexpr uint32_t kSoundPosition[3] = {0, 0x00042020u, 0x00030020u};

// FA = the old value, FR = the new one; true when the countdown has run out.
bool CountDown(uint8_t* base, Arc& arc, uint32_t object, Level level) {
  if (level == Level::Step) {
    const int16_t old = S16(base, object + obj::kCountdown);
    const int16_t now = int16_t(old - 1);
    Put16(base, object + obj::kCountdown, uint16_t(now));
    arc.SetFA(old);
    arc.SetFR(now);
    return now == 0;
  }
  const int8_t old = int8_t(U8(base, object + kShortWait));
  const int8_t now = int8_t(old - 1);
  Put8(base, object + kShortWait, uint8_t(now));
  arc.SetFA(old);
  arc.SetFR(now);
  return now == 0;
}

void Run(vela::PPCContext& ctx, uint8_t* base, const Routine& r) {
  Caller call(ctx, base, r.self);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  if (r.shape == Shape::Count && !CountDown(base, arc, object, r.level)) return;
  Advance(base, object + r.advance);
  if (r.clear != kNone) Put8(base, object + r.clear, 0);
  if (r.wait >= 0) {
    if (r.level == Level::Step) Put16(base, object + obj::kCountdown, uint32_t(r.wait));
    else Put8(base, object + kShortWait, uint32_t(r.wait));
  }
  if (r.word32 >= 0) Put16(base, ram + kWord32, uint32_t(r.word32));
  if (r.scene >= 0) Put8(base, ram + ram::kSceneStep, uint32_t(r.scene));
  for (const uint32_t routine : r.calls) {
    if (routine != kNone) call(routine);
  }
  if (r.sound != Sound::None) {
    objects::RequestSound(call, arc, {kSound, false}, {kSoundPosition[int(r.sound)]},
                          objects::SoundRegister{kSoundOption, false});
  }
  if (r.partner != kNone) call(r.partner);
}

}  // namespace objects_fight_timeline_detail

#define PUGIL_TIMELINE_ROUTINE(name, index)                                                  \
  PPC_FUNC(name) {                                                                           \
    static_assert(objects_fight_timeline_detail::kRoutines[index].self == addr::name);       \
    objects_fight_timeline_detail::Run(ctx, base, objects_fight_timeline_detail::kRoutines[index]); \
  }
PUGIL_TIMELINE_ROUTINE(SceneTimeline_Init, 0)
PUGIL_TIMELINE_ROUTINE(SceneTimeline_LongPause, 1)
PUGIL_TIMELINE_ROUTINE(SceneTimeline_ArmSoundA, 2)
PUGIL_TIMELINE_ROUTINE(SceneTimeline_SoundA, 3)
PUGIL_TIMELINE_ROUTINE(SceneTimeline_ArmSoundB, 4)
PUGIL_TIMELINE_ROUTINE(SceneTimeline_SoundB, 5)
PUGIL_TIMELINE_ROUTINE(SceneTimeline_ArmStepOne, 6)
PUGIL_TIMELINE_ROUTINE(SceneTimeline_StepOne, 7)
PUGIL_TIMELINE_ROUTINE(SceneTimeline_StepTwo, 8)
PUGIL_TIMELINE_ROUTINE(SceneTimeline_BlocksArm, 9)
PUGIL_TIMELINE_ROUTINE(SceneTimeline_BlocksWaitA, 10)
PUGIL_TIMELINE_ROUTINE(SceneTimeline_BlocksWaitB, 11)
PUGIL_TIMELINE_ROUTINE(SceneTimeline_BlocksEnd, 12)
PUGIL_TIMELINE_ROUTINE(SceneTimeline_BlocksStepFour, 13)
PUGIL_TIMELINE_ROUTINE(SceneTimeline_FlashArm, 14)
PUGIL_TIMELINE_ROUTINE(SceneTimeline_FlashCopyA, 15)
PUGIL_TIMELINE_ROUTINE(SceneTimeline_FlashWaitA, 16)
PUGIL_TIMELINE_ROUTINE(SceneTimeline_FlashCopyB, 17)
PUGIL_TIMELINE_ROUTINE(SceneTimeline_FlashWaitB, 18)
PUGIL_TIMELINE_ROUTINE(SceneTimeline_FlashCopyC, 19)
PUGIL_TIMELINE_ROUTINE(SceneTimeline_FlashWaitC, 20)
PUGIL_TIMELINE_ROUTINE(SceneTimeline_FlashEnd, 21)
PUGIL_TIMELINE_ROUTINE(SceneTimeline_StripsArm, 22)
PUGIL_TIMELINE_ROUTINE(SceneTimeline_StripsDimA, 23)
PUGIL_TIMELINE_ROUTINE(SceneTimeline_StripsWaitA, 24)
PUGIL_TIMELINE_ROUTINE(SceneTimeline_StripsRestore, 25)
PUGIL_TIMELINE_ROUTINE(SceneTimeline_StripsWaitB, 26)
PUGIL_TIMELINE_ROUTINE(SceneTimeline_StripsDimB, 27)
PUGIL_TIMELINE_ROUTINE(SceneTimeline_StripsWaitC, 28)
PUGIL_TIMELINE_ROUTINE(SceneTimeline_StripsEnd, 29)
#undef PUGIL_TIMELINE_ROUTINE

}  // namespace guest
