// The object effect and engine object parameter natives: an effect attached to a script object (at its
// position, a position it refers to or one of its bones) and detached again, each announced to the other
// players of the lobby; an effect spawned where a script value points; parameter 16 of an engine object set
// through its type's setter, directly or as a fade over the distance from a script object to a value.
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/ui_scripts/natives/natives.h"
#include "guest/ui_scripts/runtime/script_runtime.h"
#include "guest/ui_scripts/files/file_layer.h"
#include "guest/ui_scripts/screen_natives/tasks/routines.h"
#include "guest/ui_scripts/screen_natives/tasks/tasks.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::script_tasks {

namespace {

// A script object's class operations: slot 2 its bone-name table, slot 3 its scene.
constexpr uint32_t kBoneTableSlot = 2, kSceneSlot = 3;
// Script object fields: its own vector, its network id, the attached effect and the bone it sits on.
constexpr uint32_t kObjectOwnVector = 64, kObjectNetworkId = 92, kObjectEffect = 224, kObjectEffectBone = 256;
constexpr uint32_t kNoNetworkId = 0xFFFFFFFFu;
// The messages that tell the lobby: 108 names the object, 107 carries its network id.
constexpr uint32_t kObjectMessage = 108, kNetworkIdMessage = 107;
constexpr uint32_t kActionAttach = 1, kActionDetachFlagged = 2, kActionDetach = 3;
// The effect modes: at the object's own vector, at the vector +16 points to, at a bone.
constexpr uint32_t kModeOwnVector = 0, kModePosition = 1, kModeBone = 2;
constexpr uint32_t kMatrixTranslation = 48;
// A position is completed with the lanes the mask picks from the constant vector.
constexpr uint32_t kCompleteMask = 0x8200DBB0u, kCompleteVector = 0x8200DAF0u;
constexpr uint32_t kEffectScene = 0x847FAFB8u;
constexpr uint16_t kEmptyValue = 0xFFFF;
constexpr uint32_t kObjectDirection = 80;

void CompleteVector(uint8_t* base, uint32_t dst, uint32_t src) {
  VectorSelectBits(base, dst, GA(kCompleteVector), src, GA(kCompleteMask));
}

// The announcement of an attach or a detach: words after the first of the message the lobby gets.
void Announce(Caller& call, uint8_t* base, uint32_t object, std::initializer_list<uint32_t> words) {
  uint32_t message = 0, at = 4;
  if (call(addr::ScriptSync_ObjectIsShared, {object}) == 1) {
    message = call(addr::ScriptSync_BeginMessage, {kObjectMessage, object});
  } else if (const uint32_t id = vela::Load32(base, object + kObjectNetworkId); id != kNoNetworkId) {
    message = call(addr::ScriptSync_BeginMessage, {kNetworkIdMessage, 0});
    if (message != 0) vela::Store32(base, message + at, id);
    at += 4;
  }
  if (message == 0) return;
  for (const uint32_t w : words) {
    vela::Store32(base, message + at, w);
    at += 4;
  }
}

}  // namespace

uint32_t ObjectEffect_CreateAt(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t object,
                               uint32_t definition, uint32_t position, uint32_t node_word) {
  const uint32_t scene = call.Virtual(object, kSceneSlot);
  if (scene == 0) return 0;
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t completed = frame.Local(0);
  CompleteVector(base, completed, position);
  return call(addr::EffectSystem_SpawnByName, {scene, definition, completed, node_word});
}

void ObjectEffect_PassToScene(Caller& call, uint32_t object, uint32_t node) {
  if (const uint32_t scene = call.Virtual(object, kSceneSlot); scene != 0) call(addr::EmitterGroup_Stop, {scene, node});
}

void ObjectEffect_PassToSceneRoot(Caller& call, uint32_t object, uint32_t node) {
  if (const uint32_t scene = call.Virtual(object, kSceneSlot); scene != 0) {
    call.At(file_layer::kSceneTreeUpdateRootRoutine, {scene, node});
  }
}

double ObjectValue_Distance(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t value) {
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t out = frame.Local(0);
  call(addr::ScriptValue_EvalVector, {out, value});
  const Vec4 v = LoadVec(base, out), p = LoadVec(base, vela::Load32(base, object + kObjectPosition));
  double sum = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double d = SubS(v.e[i], p.e[i]);
    sum = MaddS(d, d, sum);
  }
  return double(float(std::sqrt(sum)));
}

}  // namespace guest::script_tasks

namespace guest {

namespace st = script_tasks;

// ObjectEffect_Attach(object, definition, mode, bone key): nothing for a null object or one that has an effect.
PPC_FUNC(ObjectEffect_Attach) {
  const uint32_t object = ctx.r3.u32, definition = ctx.r4.u32, mode = ctx.r5.u32, key = ctx.r6.u32;
  if (object == 0 || vela::Load32(base, object + st::kObjectEffect) != 0) return;
  StackFrame<0x70> frame(ctx, base, 80);
  Caller call(ctx, base, file_layer::kUnplacedRoutine);
  st::Announce(call, base, object, {definition, st::kActionAttach, mode, key});
  const uint32_t node_word = object + st::kObjectEffect;
  switch (mode) {
    case st::kModeOwnVector:
      st::ObjectEffect_CreateAt(call, ctx, base, object, definition, object + st::kObjectOwnVector, node_word);
      break;
    case st::kModePosition:
      st::ObjectEffect_CreateAt(call, ctx, base, object, definition, vela::Load32(base, object + st::kObjectPosition),
                                node_word);
      break;
    case st::kModeBone: {
      const uint32_t table = call.Virtual(object, st::kBoneTableSlot);
      const int32_t bone = int32_t(call(addr::PairTable_FindKey, {table, key}));
      if (bone < 0) break;
      const uint32_t matrix = VectorAddress(frame.Local(0) + 15);
      ScriptObject_BoneMatrix(call, ctx, base, object, matrix, bone);
      st::ObjectEffect_CreateAt(call, ctx, base, object, definition, matrix + st::kMatrixTranslation, node_word);
      vela::Store32(base, object + st::kObjectEffectBone, uint32_t(bone));
      break;
    }
    default:
      break;
  }
}

// ObjectEffect_Detach(object, flag): the effect handed to the scene (as a root when the flag is set) and
// forgotten, even when the object has no scene any more.
PPC_FUNC(ObjectEffect_Detach) {
  const uint32_t object = ctx.r3.u32, flag = ctx.r4.u32;
  if (object == 0) return;
  const uint32_t node = vela::Load32(base, object + st::kObjectEffect);
  if (node == 0) return;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, file_layer::kUnplacedRoutine);
  st::Announce(call, base, object, {0, flag != 0 ? st::kActionDetachFlagged : st::kActionDetach});
  if (flag != 0) {
    st::ObjectEffect_PassToSceneRoot(call, object, node);
  } else {
    st::ObjectEffect_PassToScene(call, object, node);
  }
  vela::Store32(base, object + st::kObjectEffect, 0);
  vela::Store32(base, object + st::kObjectEffectBone, st::kNoNetworkId);
}

// SceneDefinition_SpawnAtValue(definition, value): the definition made in the effect scene at the value's
// vector, completed.
PPC_FUNC(SceneDefinition_SpawnAtValue) {
  const uint32_t definition = ctx.r3.u32, value = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 32);
  Caller call(ctx, base, file_layer::kUnplacedRoutine);
  const uint32_t vector = frame.Local(0), completed = frame.Local(16);
  const uint32_t at = call(addr::ScriptValue_EvalVector, {vector, value});
  st::CompleteVector(base, completed, at);
  call(addr::EffectSystem_SpawnByName, {GA(st::kEffectScene), definition, completed, 0});
}

// Object_SetDirection(object, x, y, z): the direction (x, y, z, 1) at +80, then the object's derived scale
// vector made again from it.
PPC_FUNC(Object_SetDirection) {
  const uint32_t object = ctx.r3.u32;
  if (object == 0) return;
  const uint32_t direction = object + st::kObjectDirection;
  vela::StoreFloat(base, direction, float(ctx.f1.f64));
  vela::StoreFloat(base, direction + 4, float(ctx.f2.f64));
  vela::StoreFloat(base, direction + 8, float(ctx.f3.f64));
  vela::Store32(base, direction + 12, vela::Load32(base, GA(st::kOne)));
  Caller call(ctx, base, file_layer::kUnplacedRoutine);
  call.Tail(addr::DirectionScale_Update, {object});
}

// ObjectParam16_SetDistanceFade(object, value, target, d): parameter 16 of the target, a factor of how far the
// value's reach (or d) lies beyond the distance from the object to the value.
PPC_FUNC(ObjectParam16_SetDistanceFade) {
  const uint32_t object = ctx.r3.u32, value = ctx.r4.u32, target = ctx.r5.u32;
  const double d = ctx.f1.f64;
  if (target == 0 || object == 0 || vela::Load16(base, value) == st::kEmptyValue) return;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, file_layer::kUnplacedRoutine);
  const double zero = double(vela::LoadFloat(base, GA(st::kZero)));
  const double one = double(vela::LoadFloat(base, GA(st::kOne)));
  double reach = ScriptValue_FloatField(call, ctx, base, value);
  if (!(reach > zero) && d < zero) reach = d;
  const double x = SubS(reach, st::ObjectValue_Distance(call, ctx, base, object, value));
  const double factor = x >= zero ? zero : x >= d ? DivS(x, d) : one;
  const uint32_t setter = vela::Load32(base, GA(st::kParameterSetters) + 4 * vela::Load8(base, target + st::kObjectType));
  call.At(setter, {vela::Load32(base, target + st::kObjectHandle), st::kTweenProperty,
                   std::bit_cast<uint32_t>(float(ConsoleNaN(factor)))});
}

PPC_FUNC(ObjectParam16_Set) {
  Caller call(ctx, base, file_layer::kUnplacedRoutine);
  const uint32_t object = ctx.r3.u32;
  if (object == 0) return;
  const uint32_t setter = vela::Load32(base, GA(st::kParameterSetters) + 4 * vela::Load8(base, object + st::kObjectType));
  call.At(setter, {vela::Load32(base, object + st::kObjectHandle), st::kTweenProperty,
                   std::bit_cast<uint32_t>(float(ctx.f1.f64))});
}

}  // namespace guest
