// The two-choice prompt: one prompt task (kind 0) that times and moves the sequence, and sixteen piece tasks
// (kinds 1 to 5) that follow it on screen. Every task of the family runs one handler, which picks a routine
// by the task's state byte and then by its kind byte from the routine tables of the game's data.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/native_screens/native_screens.h"
#include "guest/presentation/native_screens/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_native_screens::prompt_family {

// The answer (signed byte, 0 or 1) and the three routine tables of the family.
constexpr uint32_t kCursorByte = 0x83CA06AFu;
constexpr RoutineTable kStateTable{0x83A2290Cu, kTaskState, 7};
constexpr RoutineTable kInitTable{0x83A228DCu, kTaskKind, 6};
constexpr RoutineTable kRunTable{0x83A228F4u, kTaskKind, 6};

// The prompt's own fields: the alphas it hands to the frame pieces, and an unused slide speed.
constexpr uint32_t kPromptAlphaLow = 0x44, kPromptAlphaHigh = 0x48, kPromptSpeed = 0x38;
constexpr uint32_t kStartY = 0x82000E9Cu, kStepY = 0x820034ECu, kHidden = 0x82000AA0u, kShown = 0x82000A30u;
constexpr uint32_t kSpeed = 0x82001A24u;
constexpr int16_t kWaitFrames = 20, kChoiceFrames = 32, kConfirmFrames = 16;

// Prompt phases.
enum : uint8_t { kWait, kSlide, kAnswer, kChoiceShow, kChoose, kChoiceHide, kConfirmed, kDone };

// The pieces the prompt spawns on its first run: (kind, index).
constexpr uint8_t kPieces[][2] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7},
                                  {2, 0}, {2, 1}, {2, 2}, {2, 3}, {3, 0}, {4, 0}, {5, 9}, {5, 2}};

// Piece data: kind-1 sprites by index, the cursor's positions by the answer (12-byte entries; four lie
// before the next table) and its alpha.
constexpr uint32_t kFrameSprites = 0x83A228CCu, kCursorPositions = 0x83A22868u;
constexpr uint32_t kCursorAlpha = 0x82000E08u;
constexpr uint8_t kFirstLabelSprite = 14, kCursorSprite = 18, kTitleSprite = 8, kTitleChoiceSprite = 10;
constexpr uint8_t kFirstHighAlphaIndex = 5;
constexpr int8_t kCursorBlinkFrames = 16;

// Input words the unused choice loop compares with.
constexpr uint32_t kScratchDown = 4, kScratchUp = 8;

uint32_t Owner(const uint8_t* base, uint32_t piece) { return vela::Load32(base, piece + kTaskOwner); }
uint8_t OwnerPhase(const uint8_t* base, uint32_t piece) { return Byte(base, Owner(base, piece), kTaskPhase); }

// A frame piece takes the owner's second alpha from index 5 on.
uint32_t FrameAlphaField(const uint8_t* base, uint32_t piece) {
  return Byte(base, piece, kTaskIndex) >= kFirstHighAlphaIndex ? kPromptAlphaHigh : kPromptAlphaLow;
}

// The cursor at the answer's position (a signed index); an answer outside the position table reads the
// entry its index names, as the game does.
void PlaceCursor(uint8_t* base, uint32_t cursor) {
  const int8_t answer = int8_t(vela::Load8(base, GA(kCursorByte)));
  CopyPosition(base, cursor, GA(kCursorPositions) + uint32_t(12 * int32_t(answer)));
}

// The alphas the prompt hands to its frame pieces: pieces 0 to 4 take the first, 5 to 7 the second.
void SetFrameAlphas(uint8_t* base, uint32_t prompt, uint32_t low, uint32_t high) {
  CopyWord(base, prompt + kPromptAlphaLow, GA(low));
  CopyWord(base, prompt + kPromptAlphaHigh, GA(high));
}

void AdvanceCaller(uint8_t* base, uint32_t prompt) {
  const uint32_t counter = vela::Load32(base, prompt + kTaskParam);
  vela::Store8(base, counter, uint8_t(vela::Load8(base, counter) + 1));
}

void SetChoiceTimer(uint8_t* base, uint32_t prompt) {
  vela::Store16(base, prompt + kTaskFrames, uint16_t(kChoiceFrames));
  CopyWord(base, prompt + kPromptSpeed, GA(kSpeed));
}

int16_t CountDown(uint8_t* base, uint32_t task) {
  const int16_t left = int16_t(vela::Load16(base, task + kTaskFrames) - 1);
  vela::Store16(base, task + kTaskFrames, uint16_t(left));
  return left;
}

// One piece routine: r3 = the piece.
template <void (*Body)(Caller&, uint8_t*, uint32_t)>
void RunPiece(vela::PPCContext& ctx, uint8_t* base, uint32_t self) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  Body(call, base, ctx.r3.u32);
}

// r3 kind, r4 index, r5 extra byte. Result: the new prompt-family task, or 0 when none was free.
void Start(vela::PPCContext& ctx, uint8_t* base) {
  Caller call(ctx, base, addr::PromptTask_Start);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t kind = ctx.r3.u32, index = ctx.r4.u32, extra = ctx.r5.u32;
  ctx.r3.u64 = NewKindTask(call, base, 0, 0, addr::PromptTask_Handler, kind, index, extra);
}

// r3 owner, r4 kind, r5 index, r6 extra byte. Result: the new piece (linked before its owner), or 0.
void StartChild(vela::PPCContext& ctx, uint8_t* base) {
  Caller call(ctx, base, addr::PromptTask_StartChild);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t owner = ctx.r3.u32, kind = ctx.r4.u32, index = ctx.r5.u32, extra = ctx.r6.u32;
  const uint32_t task = NewKindTask(call, base, owner, 2, addr::PromptTask_Handler, kind, index, extra);
  if (task != 0) vela::Store32(base, task + kTaskOwner, owner);
  ctx.r3.u64 = task;
}

// The prompt's first run: hidden at its start height, then its sixteen pieces.
void InitKind0(vela::PPCContext& ctx, uint8_t* base) {
  Caller call(ctx, base, addr::PromptTask_InitKind0);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t task = ctx.r3.u32;
  BeginRunning(base, task, false, 0);
  CopyWord(base, task + kTaskY, GA(kStartY));
  vela::Store16(base, task + kTaskFrames, uint16_t(kWaitFrames));
  SetFrameAlphas(base, task, kShown, kHidden);
  for (const auto& piece : kPieces) call(addr::PromptTask_StartChild, {task, piece[0], piece[1], 0});
}

// The prompt's later runs: a wait, the slide into place, then the answer. The choice phases (3 to 6) are
// entered only when the players' scratch input answers, which with no player selected it never does.
void RunKind0(vela::PPCContext& ctx, uint8_t* base) {
  Caller call(ctx, base, addr::PromptTask_RunKind0);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t task = ctx.r3.u32, cursor = GA(kCursorByte);
  switch (Byte(base, task, kTaskPhase)) {
    case kWait:
      if (CountDown(base, task) < 0) SetByte(base, task, kTaskPhase, kSlide);
      return;
    case kSlide: {
      const double y = AddS(FloatAt(base, task + kTaskY), Constant(base, kStepY));
      PutFloat(base, task + kTaskY, y);
      if (y < Constant(base, kHidden)) {
        CopyWord(base, task + kTaskY, GA(kHidden));
        SetByte(base, task, kTaskPhase, kAnswer);
      }
      return;
    }
    case kAnswer:
      if (call(addr::NativeSvc_ReadScratch, {0}) == kScratchDown) {
        SetByte(base, task, kTaskPhase, kChoiceShow);
        SetChoiceTimer(base, task);
        return;
      }
      if (call(addr::NativeSvc_Forward1F28) != 0) {
        vela::Store8(base, cursor, 1);
        AdvanceCaller(base, task);
        SetByte(base, task, kTaskPhase, kDone);
      }
      return;
    case kChoiceShow:
      SetFrameAlphas(base, task, kHidden, kShown);
      SetByte(base, task, kTaskPhase, kChoose);
      return;
    case kChoose:
      if (call(addr::NativeSvc_TestConfirm) != 0) {
        SetByte(base, task, kTaskPhase, kConfirmed);
        vela::Store16(base, task + kTaskFrames, uint16_t(kConfirmFrames));
      } else if (call(addr::NativeSvc_ReadScratch, {0}) == kScratchUp || call(addr::NativeSvc_Forward1F28) != 0) {
        SetByte(base, task, kTaskPhase, kChoiceHide);
        SetChoiceTimer(base, task);
      } else {
        const uint32_t buttons = call(addr::NativeSvc_ReadScratch, {0});
        const int8_t answer = int8_t(vela::Load8(base, cursor));
        vela::Store8(base, cursor, uint8_t(call(addr::NativeSvc_StepCursor, {buttons, S(answer), 1})));
      }
      return;
    case kChoiceHide:
      SetFrameAlphas(base, task, kShown, kHidden);
      SetByte(base, task, kTaskPhase, kAnswer);
      return;
    case kConfirmed:
      if (CountDown(base, task) < 0) {
        AdvanceCaller(base, task);
        SetByte(base, task, kTaskPhase, kDone);
      }
      return;
    default:
      return;
  }
}

void InitFrame(Caller&, uint8_t* base, uint32_t piece) {
  const uint32_t index = Byte(base, piece, kTaskIndex);
  BeginRunning(base, piece, true, vela::Load16(base, GA(kFrameSprites) + 2 * index));
  const uint32_t owner = Owner(base, piece);
  CopyPosition(base, piece, owner + kTaskX);
  CopyWord(base, piece + kTaskAlpha, owner + FrameAlphaField(base, piece));
}

void InitLabel(Caller&, uint8_t* base, uint32_t piece) {
  BeginRunning(base, piece, false, uint16_t(Byte(base, piece, kTaskIndex) + kFirstLabelSprite));
}

void InitCursor(Caller&, uint8_t* base, uint32_t piece) {
  BeginRunning(base, piece, false, kCursorSprite);
  CopyWord(base, piece + kTaskAlpha, GA(kCursorAlpha));
  SetByte(base, piece, kTaskKindFlags, uint8_t(Byte(base, piece, kTaskKindFlags) | kKindPulsing));
  PlaceCursor(base, piece);
}

void InitTitle(Caller&, uint8_t* base, uint32_t piece) {
  BeginRunning(base, piece, true, kTitleSprite);
  CopyWord(base, piece + kTaskY, Owner(base, piece) + kTaskY);
}

void InitExtra(Caller&, uint8_t* base, uint32_t piece) {
  BeginRunning(base, piece, true, Byte(base, piece, kTaskIndex));
  CopyPosition(base, piece, Owner(base, piece) + kTaskX);
}

void RunFrame(Caller&, uint8_t* base, uint32_t piece) {
  const uint32_t owner = Owner(base, piece);
  CopyPosition(base, piece, owner + kTaskX);
  CopyWord(base, piece + kTaskAlpha, owner + FrameAlphaField(base, piece));
  vela::Store16(base, piece + kTaskAngle, vela::Load16(base, owner + kTaskAngle));
}

void RunLabel(Caller&, uint8_t* base, uint32_t piece) {
  const uint8_t phase = OwnerPhase(base, piece);
  if (phase <= kAnswer || phase == kChoiceHide) SetByte(base, piece, kTaskDrawFlag, 0);
  if (phase == kChoiceShow) SetByte(base, piece, kTaskDrawFlag, 1);
}

void RunCursor(Caller& call, uint8_t* base, uint32_t piece) {
  const uint8_t phase = OwnerPhase(base, piece);
  switch (phase) {
    case kWait:
    case kSlide:
    case kAnswer:
    case kChoiceHide:
      SetByte(base, piece, kTaskDrawFlag, 0);
      return;
    case kChoiceShow:
      SetByte(base, piece, kTaskDrawFlag, 1);
      vela::Store16(base, piece + kTaskPulseStarted, 0);
      return;
    case kChoose:
      PlaceCursor(base, piece);
      call(addr::NativeTask_PulseColour, {piece});
      return;
    case kConfirmed:
      SetByte(base, piece, kTaskPhase, 0);
      RestartPulse(base, piece);
      vela::Store8(base, GA(kBlinkRequest), uint8_t(kCursorBlinkFrames));
      call(addr::NativeTask_PulseColour, {piece});
      break;
    default:
      break;
  }
  // From the confirmation on: one blink, taken from whatever request is posted.
  if (Byte(base, piece, kTaskPhase) == 0 && call(addr::NativeTask_BlinkCountdown, {piece}) != 0) {
    AddToByte(base, piece, kTaskPhase, 1);
  }
}

void RunTitle(Caller&, uint8_t* base, uint32_t piece) {
  const uint8_t phase = OwnerPhase(base, piece);
  if (phase <= kAnswer || phase == kChoiceHide) vela::Store16(base, piece + kTaskSprite, kTitleSprite);
  if (phase == kChoiceShow || phase == kChoose || phase == kConfirmed) {
    vela::Store16(base, piece + kTaskSprite, kTitleChoiceSprite);
  }
  CopyPosition(base, piece, Owner(base, piece) + kTaskX);
}

void RunExtra(Caller&, uint8_t* base, uint32_t piece) { CopyPosition(base, piece, Owner(base, piece) + kTaskX); }

}  // namespace presentation_native_screens::prompt_family

namespace pf = presentation_native_screens::prompt_family;

PPC_FUNC(PromptTask_Start) { pf::Start(ctx, base); }
PPC_FUNC(PromptTask_StartChild) { pf::StartChild(ctx, base); }
PPC_FUNC(PromptTask_Handler) { presentation_native_screens::RunDispatcher(ctx, base, addr::PromptTask_Handler, pf::kStateTable); }
PPC_FUNC(PromptTask_InitByKind) { presentation_native_screens::RunDispatcher(ctx, base, addr::PromptTask_InitByKind, pf::kInitTable); }
PPC_FUNC(PromptTask_RunByKind) { presentation_native_screens::RunDispatcher(ctx, base, addr::PromptTask_RunByKind, pf::kRunTable); }
PPC_FUNC(PromptTask_InitKind0) { pf::InitKind0(ctx, base); }
PPC_FUNC(PromptTask_RunKind0) { pf::RunKind0(ctx, base); }
PPC_FUNC(PromptTask_InitKind1) { pf::RunPiece<pf::InitFrame>(ctx, base, addr::PromptTask_InitKind1); }
PPC_FUNC(PromptTask_InitKind2) { pf::RunPiece<pf::InitLabel>(ctx, base, addr::PromptTask_InitKind2); }
PPC_FUNC(PromptTask_InitKind3) { pf::RunPiece<pf::InitCursor>(ctx, base, addr::PromptTask_InitKind3); }
PPC_FUNC(PromptTask_InitKind4) { pf::RunPiece<pf::InitTitle>(ctx, base, addr::PromptTask_InitKind4); }
PPC_FUNC(PromptTask_InitKind5) { pf::RunPiece<pf::InitExtra>(ctx, base, addr::PromptTask_InitKind5); }
PPC_FUNC(PromptTask_RunKind1) { pf::RunPiece<pf::RunFrame>(ctx, base, addr::PromptTask_RunKind1); }
PPC_FUNC(PromptTask_RunKind2) { pf::RunPiece<pf::RunLabel>(ctx, base, addr::PromptTask_RunKind2); }
PPC_FUNC(PromptTask_RunKind3) { pf::RunPiece<pf::RunCursor>(ctx, base, addr::PromptTask_RunKind3); }
PPC_FUNC(PromptTask_RunKind4) { pf::RunPiece<pf::RunTitle>(ctx, base, addr::PromptTask_RunKind4); }
PPC_FUNC(PromptTask_RunKind5) { pf::RunPiece<pf::RunExtra>(ctx, base, addr::PromptTask_RunKind5); }

}  // namespace guest
