// Natives on script objects that forward to the object's virtual operations, read its timers, kill its
// tasks or set its flags, and two helpers of the same objects.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/natives/natives.h"
#include "guest/ui_scripts/natives/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace {

constexpr uint32_t kSoTasks = 336, kSoOwnHandle = 108, kSoElapsed = 96, kSoDuration = 4;
constexpr uint32_t kSoLiveStates = 0xF8;
// The entry groups record (+192 of the object) and the pool record's flags and value; the messages of a
// changed entry flag and a changed value.
constexpr uint32_t kSoEntryGroups = 192, kSoGroupList = 12, kSoGroupCount = 16;
constexpr uint32_t kSoPoolRecord = 16, kSoPoolFlags = 36, kSoPoolValue = 44, kSoQuietFlag = 0x2;
constexpr uint32_t kSoEntryFlagMessage = 93, kSoValueMessage = 100;
constexpr uint32_t kSoZero = 0x82000AA0u, kSoNoTimer = 0x82000A2Cu, kSoProgressScale = 0x82000E98u;
// The natives have no guest address of their own yet: their calls name the registry's caller.
constexpr uint32_t kSoSelf = addr::CallNativeBySignature;

struct SoFlagName {
  uint32_t hash, flag;
};
constexpr SoFlagName kSoFlagNames[] = {{0x64A45EECu, 0x2}, {0x68DDF2FEu, 0x1}, {0xFB19DDB7u, 0x10000000u}};

// The object's timer with the id, or 0 for no object or no timer.
uint32_t SoTimer(Caller& call, uint32_t object, uint32_t id) {
  return object != 0 ? call(addr::ScriptObject_FindKeyedTimer, {object, id}) : 0;
}

double SoElapsed(const uint8_t* base, uint32_t timer) { return double(vela::LoadFloat(base, timer + kSoElapsed)); }
double SoDuration(const uint8_t* base, uint32_t timer) { return double(vela::LoadFloat(base, timer + kSoDuration)); }

}  // namespace

// (object): virtual operation 9 with (object, 0); the object is not tested.
PPC_FUNC(ScriptObject_InvokeSlot9) {
  Caller call(ctx, base, kSoSelf);
  StackFrame<0x60> frame(ctx, base);
  call.Virtual(ctx.r3.u32, 9, {0});
}

// (object, v): virtual operation 18 with (object, v).
PPC_FUNC(ScriptObject_InvokeSlot18) {
  Caller call(ctx, base, kSoSelf);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = ctx.r3.u32, v = ctx.r4.u32;
  if (object != 0) call.Virtual(object, 18, {v});
}

// (object, v): virtual operation 52 with (object, v, 2).
PPC_FUNC(ScriptObject_InvokeSlot52) {
  Caller call(ctx, base, kSoSelf);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = ctx.r3.u32, v = ctx.r4.u32;
  if (object != 0) call.Virtual(object, 52, {v, 2});
}

// (record, i) -> the word at +20 + 4i, or 0 for no record.
PPC_FUNC(ScriptObject_GetWordAt) {
  const uint32_t record = ctx.r3.u32;
  ctx.r3.u64 = record != 0 ? vela::Load32(base, record + 20 + 4 * ctx.r4.u32) : 0;
}

// (object a, object b): takes the two objects' names and uses neither.
PPC_FUNC(ScriptObject_TouchNames) {}

// (object, flag name hash): sets the object flag the name stands for.
PPC_FUNC(ScriptObject_SetFlagByName) {
  Caller call(ctx, base, kSoSelf);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = ctx.r3.u32, name = ctx.r4.u32;
  for (const SoFlagName& f : kSoFlagNames)
    if (f.hash == name) call(addr::UIObject_SetFlags, {object, f.flag});
  // Any other name would only be warned about, in a line that is dropped.
}

// (object): request 115 of the object (its handle stopped, and the stop replicated) for a non-null object.
PPC_FUNC(ScriptObject_IssueRequest115) {
  if (ctx.r3.u32 != 0) TailA(ctx, base, addr::UIElement_StopHandle);
}

void EntryGroups_SetFlag(Caller& call, const uint8_t* base, uint32_t groups, uint32_t id, uint32_t on) {
  const int32_t count = int32_t(vela::Load32(base, groups + kSoGroupCount));
  const uint32_t list = vela::Load32(base, groups + kSoGroupList);
  for (int32_t i = 0; i < count; ++i) {
    call(addr::ModelPart_SetFlagByKey, {vela::Load32(base, list + 4 * uint32_t(i)), id, on});
  }
}

// (object, entry id, on): the entries of the object's groups with that id flagged, then message 93 (+4 the id,
// +8 the low byte of on) for the other players.
PPC_FUNC(ScriptObject_SetEntryFlag) {
  Caller call(ctx, base, kSoSelf);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = ctx.r3.u32, id = ctx.r4.u32, on = ctx.r5.u32;
  EntryGroups_SetFlag(call, base, vela::Load32(base, object + kSoEntryGroups), id, on);
  const uint32_t message = call(addr::ScriptSync_BeginMessage, {kSoEntryFlagMessage, object});
  if (message == 0) return;
  vela::Store32(base, message + 4, id);
  vela::Store8(base, message + 8, uint8_t(on));
}

// The native's entry: the body for a non-null object only.
PPC_FUNC(ScriptObject_SetEntryFlagChecked) {
  if (ctx.r3.u32 != 0) ScriptObject_SetEntryFlag(ctx, base);
}

// (object, value): message 100 with the value unless the pool record's flags have bit 0x2, then the value
// kept in the pool record's +44.
PPC_FUNC(ScriptObject_SetValueWithEvent) {
  Caller call(ctx, base, kSoSelf);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = ctx.r3.u32, value = ctx.r4.u32;
  const uint32_t pool = vela::Load32(base, object + kSoPoolRecord);
  if ((vela::Load32(base, pool + kSoPoolFlags) & kSoQuietFlag) == 0) {
    if (const uint32_t message = call(addr::ScriptSync_BeginMessage, {kSoValueMessage, object}); message != 0) {
      vela::Store32(base, message + 4, value);
    }
  }
  if (pool != 0) vela::Store32(base, pool + kSoPoolValue, value);
}

// (six words): accepted and without effect.
PPC_FUNC(ScriptObject_Inert) {}

// (object) -> the bone count of the object's pose, 0 without pose or skeleton.
PPC_FUNC(ScriptObject_BoneCount) {
  Caller call(ctx, base, kSoSelf);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t pose = call.Virtual(ctx.r3.u32, 2);
  const uint32_t skeleton = pose != 0 ? vela::Load32(base, pose) : 0;
  ctx.r3.u64 = skeleton != 0 ? vela::Load32(base, skeleton + 8) : 0;
}

// (object, key): kills the live task with the key that is nearest to the end of the object's list.
PPC_FUNC(ObjectTask_KillLast) {
  Caller call(ctx, base, kSoSelf);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = ctx.r3.u32, key = ctx.r4.u32;
  if (object == 0) return;
  const uint32_t task = call(addr::HandleTable112_FindInChainFromTail, {object + kSoTasks, key, kSoLiveStates});
  if (task != 0) call(addr::TaskList_Remove, {object + kSoTasks, task + kSoOwnHandle});
}

// (object, timer id) -> 1 while the timer has time left.
PPC_FUNC(ObjectTimer_IsRunning) {
  Caller call(ctx, base, kSoSelf);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t timer = SoTimer(call, ctx.r3.u32, ctx.r4.u32);
  ctx.r3.u64 = timer != 0 && SubS(SoDuration(base, timer), SoElapsed(base, timer)) > guest_values::Constant(base, kSoZero);
}

// (object, timer id) -> the time left, the time gone, or the time gone scaled over the duration; the no-timer
// value without a timer.
PPC_FUNC(ObjectTimer_Remaining) {
  Caller call(ctx, base, kSoSelf);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t timer = SoTimer(call, ctx.r3.u32, ctx.r4.u32);
  ctx.f1.f64 = timer != 0 ? SubS(SoDuration(base, timer), SoElapsed(base, timer)) : guest_values::Constant(base, kSoNoTimer);
}
PPC_FUNC(ObjectTimer_Elapsed) {
  Caller call(ctx, base, kSoSelf);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t timer = SoTimer(call, ctx.r3.u32, ctx.r4.u32);
  ctx.f1.f64 = timer != 0 ? SoElapsed(base, timer) : guest_values::Constant(base, kSoNoTimer);
}
PPC_FUNC(ObjectTimer_Progress) {
  Caller call(ctx, base, kSoSelf);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t timer = SoTimer(call, ctx.r3.u32, ctx.r4.u32);
  ctx.f1.f64 = timer != 0 ? DivS(MulS(SoElapsed(base, timer), guest_values::Constant(base, kSoProgressScale)),
                                 SoDuration(base, timer))
                          : guest_values::Constant(base, kSoNoTimer);
}

uint32_t KeyedList_GetEntry(const uint8_t* base, uint32_t key, uint32_t n, uint32_t slot) {
  constexpr uint32_t kKeys = 0x83A4EF60u, kKeyCount = 0x83A4EF5Cu, kSlotLists = 0x84818318u, kSlotBytes = 416;
  const uint32_t count = vela::Load32(base, GA(kKeyCount));
  for (uint32_t i = 0; i < count; ++i) {
    if (vela::Load32(base, GA(kKeys) + 4 * i) != key) continue;
    const uint32_t record = GA(kSlotLists) + kSlotBytes * slot;
    const uint32_t words = vela::Load32(base, record + 304 + 4 * i);
    uint32_t kept = 0;
    for (uint32_t w = 0; w < words; ++w) {
      const uint32_t word = vela::Load32(base, record + 16 * i + 4 * w);
      if (word < 15) continue;
      if (kept++ == n) return word;
    }
    return 0;
  }
  return 0;
}

// (key, slot) -> the first entry of the key's list in the slot.
PPC_FUNC(KeyedList_GetFirstEntry) { ctx.r3.u64 = KeyedList_GetEntry(base, ctx.r3.u32, 0, ctx.r4.u32); }

void Stream_WriteVec3(uint8_t* base, uint32_t source, uint32_t cursor) {
  uint32_t at = vela::Load32(base, cursor);
  for (uint32_t i = 0; i < 12; ++i) vela::Store8(base, at++, vela::Load8(base, source + i));
  vela::Store32(base, cursor, at);
}

}  // namespace guest

namespace guest {

namespace bone_matrices {

// A posed object's fallback bone records (+200 count, +208 address; 176 bytes each, the matrix at +80); a
// model node's presence mask, entry count and entry table; a skeleton's bone matrices.
inline constexpr uint32_t kFallbackCount = 200, kFallbackRecords = 208, kFallbackBytes = 176, kFallbackMatrix = 80;
inline constexpr uint32_t kNodeMask = 104, kNodeCount = 108, kNodeEntries = 112;
inline constexpr uint32_t kSkeletonBones = 4, kMatrixBytes = 64;

// Word +4 of the node's first present entry: the node's matrix, 0 when none.
uint32_t Node_FirstPresentEntryWord4(const uint8_t* base, uint32_t node) {
  const uint32_t mask = vela::Load32(base, node + kNodeMask), count = vela::Load32(base, node + kNodeCount);
  for (uint32_t i = 0; i < count && i < 32; ++i) {
    if ((mask >> i & 1u) == 0) continue;
    return vela::Load32(base, vela::Load32(base, vela::Load32(base, node + kNodeEntries) + 4 * i) + 4);
  }
  return 0;
}

// The skeleton's matrix of the bone, 0 without skeleton.
uint32_t Pose_BoneMatrix(const uint8_t* base, uint32_t pose, int32_t bone) {
  const uint32_t skeleton = vela::Load32(base, pose);
  if (skeleton == 0) return 0;
  return vela::Load32(base, skeleton + kSkeletonBones) + kMatrixBytes * uint32_t(bone);
}

// Copies a matrix as four 16-byte rows.
void CopyMatrix(uint8_t* base, uint32_t to, uint32_t from) {
  for (uint32_t row = 0; row < kMatrixBytes; row += 16) {
    vela::Store64(base, to + row, vela::Load64(base, from + row));
    vela::Store64(base, to + row + 8, vela::Load64(base, from + row + 8));
  }
}

}  // namespace bone_matrices

uint32_t ScriptObject_BoneMatrix(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t out,
                                 int32_t bone) {
  namespace bm = bone_matrices;
  StackFrame<0x60> frame(ctx, base, bm::kMatrixBytes);
  const uint32_t pose = call.Virtual(object, 2);
  const uint32_t node = pose != 0 ? call.Virtual(object, 1) : 0;
  if (pose != 0 && vela::Load32(base, node + bm::kNodeMask) != 0) {
    const uint32_t matrix = bm::Node_FirstPresentEntryWord4(base, call.Virtual(object, 1));
    if (bone == -1) {
      bm::CopyMatrix(base, out, matrix);
      return 1;
    }
    const uint32_t bone_matrix = bm::Pose_BoneMatrix(base, call.Virtual(object, 2), bone);
    if (bone_matrix == 0) {
      bm::CopyMatrix(base, out, matrix);
    } else {
      const uint32_t product = frame.Local(0);
      call(addr::Matrix44_Multiply, {product, bone_matrix, matrix});
      bm::CopyMatrix(base, out, product);
    }
    return 1;
  }
  if (bone < 0 || bone >= int32_t(vela::Load32(base, object + bm::kFallbackCount))) return 0;
  bm::CopyMatrix(base, out,
                 vela::Load32(base, object + bm::kFallbackRecords) + bm::kFallbackBytes * uint32_t(bone) +
                     bm::kFallbackMatrix);
  return 1;
}

}  // namespace guest

namespace guest {

namespace object_components {

// A script object's component (+352, 0 when none) and the component's value (+32).
inline constexpr uint32_t kComponent = 352, kComponentValue = 32;
// The value a component takes for a value of 0.0.
inline constexpr uint32_t kZeroValueStandIn = 0x82000A2Cu;
// The component's two child records (+0, +4; each with its speed at +8), its rate (+20) and the least rate.
inline constexpr uint32_t kComponentChildren[] = {0, 4};
inline constexpr uint32_t kChildSpeed = 8, kComponentRate = 20, kLeastRate = 0x82004BCCu;

void ObjectComponent_SetValue(uint8_t* base, uint32_t component, double value) {
  const double v = value == 0.0 ? guest_values::Constant(base, kZeroValueStandIn) : value;
  vela::StoreFloat(base, component + kComponentValue, float(v));
}

}  // namespace object_components

void ObjectComponent_SetValueNative(uint8_t* base, uint32_t object, double value) {
  namespace oc = object_components;
  if (const uint32_t component = vela::Load32(base, object + oc::kComponent); component != 0)
    oc::ObjectComponent_SetValue(base, component, value);
}

void ObjectComponent_ClearValueNative(uint8_t* base, uint32_t object) {
  namespace oc = object_components;
  if (const uint32_t component = vela::Load32(base, object + oc::kComponent); component != 0)
    vela::StoreFloat(base, component + oc::kComponentValue, 0.0f);
}

// ObjectComponent_SetRateNative(object, rate): the rate of the object's component (+352), at least the least
// rate; each child record's speed scaled by the old rate over the new one through the child's speed setter.
PPC_FUNC(ObjectComponent_SetRateNative) {
  namespace oc = object_components;
  const uint32_t object = ctx.r3.u32;
  const uint32_t component = vela::Load32(base, object + oc::kComponent);
  if (component == 0) return;
  const double least = guest_values::Constant(base, oc::kLeastRate);
  const double rate = ctx.f1.f64 >= least ? ctx.f1.f64 : least;
  Caller call(ctx, base, kSoSelf);
  StackFrame<0x60> frame(ctx, base);
  const double ratio = DivS(double(vela::LoadFloat(base, component + oc::kComponentRate)), rate);
  for (const uint32_t at : oc::kComponentChildren) {
    const uint32_t child = vela::Load32(base, component + at);
    if (child == 0) continue;
    call(addr::ScriptTask_SetSpeed, {child}, {MulS(double(vela::LoadFloat(base, child + oc::kChildSpeed)), ratio)});
  }
  vela::StoreFloat(base, component + oc::kComponentRate, float(rate));
}

}  // namespace guest
