// The natives on single global settings of the UI engine and on single flags and bytes of an element, and the
// natives that do nothing visible.
#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/screen_natives/routines.h"
#include "guest/ui_scripts/screen_natives/screen_natives.h"

namespace guest {

namespace screen_natives {

namespace {

constexpr uint32_t kEngineObjectDefaultLevel = 0x83A4F2CCu;
constexpr uint32_t kEngineObjectWordD0 = 0x83A4F2D0u;
constexpr uint32_t kScriptGlobalToggle = 0x8484BBDCu;
constexpr uint32_t kGlobalLevelA = 0x83B73954u, kGlobalLevelB = 0x83B73950u;
constexpr uint32_t kGlobalLevelScale = 0x8200E1E4u;
constexpr uint32_t kUserInputPtr = 0x8480BD30u;
constexpr uint32_t kModeByte = 277;

void SetElementFlag(uint8_t* base, uint32_t element, uint32_t bit, bool on) {
  const uint32_t flags = vela::Load32(base, element + kElementFlags);
  vela::Store32(base, element + kElementFlags, on ? flags | bit : flags & ~bit);
}

}  // namespace

}  // namespace screen_natives

namespace sn = screen_natives;

PPC_FUNC(EngineObjectMode_Get) { ctx.r3.u64 = vela::Load32(base, GA(sn::kEngineObjectMode)); }
PPC_FUNC(EngineObjectModeNative_Get) { EngineObjectMode_Get(ctx, base); }

PPC_FUNC(EngineObjectWordD0_Set) { vela::Store32(base, GA(sn::kEngineObjectWordD0), ctx.r3.u32); }
PPC_FUNC(EngineObjectWordD0Native_Set) { EngineObjectWordD0_Set(ctx, base); }

// EngineObjectDefaultLevel_Set(level): a level outside 0.0..1.0 is stored as 0.0; a NaN fails both tests and is
// stored as it is.
PPC_FUNC(EngineObjectDefaultLevel_Set) {
  const float level = float(ctx.f1.f64);
  vela::StoreFloat(base, GA(sn::kEngineObjectDefaultLevel), level < 0.0f || level > 1.0f ? 0.0f : level);
}

PPC_FUNC(GlobalLevels_Set) {
  const double level = double(float(ctx.f1.f64));
  vela::StoreFloat(base, GA(sn::kGlobalLevelA), float(level));
  vela::StoreFloat(base, GA(sn::kGlobalLevelB),
                   float(MulS(level, double(vela::LoadFloat(base, GA(sn::kGlobalLevelScale))))));
}

PPC_FUNC(ScriptGlobalToggle_Set) { vela::Store32(base, GA(sn::kScriptGlobalToggle), ctx.r4.u32); }
PPC_FUNC(ScriptGlobalToggle_Get) { ctx.r3.u64 = vela::Load32(base, GA(sn::kScriptGlobalToggle)); }
PPC_FUNC(ScriptGlobalToggle_Flip) {
  vela::Store32(base, GA(sn::kScriptGlobalToggle), vela::Load32(base, GA(sn::kScriptGlobalToggle)) == 0 ? 1 : 0);
}

PPC_FUNC(UIInput_SetWord116) {
  const uint32_t value = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  call(addr::UIObject_SetWord116, {vela::Load32(base, GA(sn::kUserInputPtr)), value});
}

PPC_FUNC(ScriptDebugPrint) {
  const uint32_t value = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  sn::LogA(call, sn::kUnplacedMessage, value);
}

// One routine under two registrations, with one argument or two.
PPC_FUNC(ScriptNative_Nothing) {}

PPC_FUNC(UIElement_SetFlagBit0) { sn::SetElementFlag(base, ctx.r3.u32, sn::kFlagBit0, ctx.r4.u32 != 0); }
PPC_FUNC(UIElement_SetFlagBit1) { sn::SetElementFlag(base, ctx.r3.u32, sn::kFlagBit1, ctx.r4.u32 != 0); }

// UIElement_SetByte277ByName(element, hash): the index of the entry with the hash in the engine's list of
// named entries (0, logged by the search, when there is none).
PPC_FUNC(UIElement_SetByte277ByName) {
  const uint32_t element = ctx.r3.u32, hash = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  const uint32_t index = call(addr::UIScript_ReportResultError, {0, hash});
  vela::Store8(base, element + sn::kModeByte, uint8_t(index));
}

}  // namespace guest
