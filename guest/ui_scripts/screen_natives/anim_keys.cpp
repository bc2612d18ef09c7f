// The script natives that rewrite the value of one key of a named animation's position, scale, colour or rotation
// track: one lane, three lanes, four lanes or a whole vector. One engine for the family: each member is a track slot
// and a kind of write.
#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/ui_scripts/screen_natives/routines.h"
#include "guest/ui_scripts/screen_natives/screen_natives.h"

namespace guest {

namespace screen_natives {

namespace {

// Each native finds the address of one key from an animation id, a track slot and a key index,
// builds a full 16-byte vector in a stack slot, and copies that vector over the key's value. A
// single-lane write starts from the key's present vector, while the other forms fill all four
// lanes themselves. Input for the rotation slot is converted before the copy. Every path ends in
// StoreKeyVector, which ScriptValue_SetVector also calls directly with a key address.
constexpr uint32_t kKeyValue = 16, kKeyCleared = 36;
constexpr int32_t kRotationSlot = 3;
// Used for single-lane rotation writes only; the whole-vector forms read the factor below and also
// add the constant vector.
constexpr uint32_t kRotationKeyFactor = 0x82023088u;
constexpr uint32_t kRotationKeyFactorVector = 0x82023980u;
constexpr uint32_t kVectorConstant = 0x8200DAF0u;
constexpr uint32_t kVectorSelectMask = 0x8200DBB0u;

enum class KeyWrite { Lane, Three, Four, Vector };

struct AnimKeyNative {
  int32_t slot;
  KeyWrite write;
  // Read only for KeyWrite::Lane, as an index of 4-byte floats: lane 3 lands at byte 12 of the
  // vector.
  uint32_t lane = 0;
};

float F(const uint8_t* base, uint32_t address) { return vela::LoadFloat(base, GA(address)); }

void RunAnimKeyNative(vela::PPCContext& ctx, uint8_t* base, const AnimKeyNative& native) {
  // The arguments are copied out first because the guest calls below run on the same ctx and may
  // overwrite these registers.
  const uint32_t id = ctx.r3.u32;
  const int32_t index = ctx.r4.s32;
  // Rounded down to a 16-byte boundary, so 0x1007 reads from 0x1000.
  const uint32_t source = ctx.r5.u32 & ~15u;  // the vector form's argument
  const double floats[] = {ctx.f1.f64, ctx.f2.f64, ctx.f3.f64, ctx.f4.f64};
  StackFrame<0x60> frame(ctx, base, 16);
  Caller call(ctx, base, kUnplacedRoutine);
  const uint32_t key = AnimationKey(call, base, id, native.slot, index);
  if (key == 0) return;
  const bool rotation = native.slot == kRotationSlot;
  const uint32_t staging = frame.Local(0);
  switch (native.write) {
    case KeyWrite::Lane: {
      // StoreKeyVector replaces all 16 bytes, so the present value is loaded first; otherwise the
      // three lanes not being set would take leftover stack contents.
      call(addr::ScriptValue_LoadVector, {staging, key});
      double v = double(float(floats[0]));
      if (rotation) v = MulS(v, double(F(base, kRotationKeyFactor)));
      vela::StoreFloat(base, staging + 4 * native.lane, float(v));
      break;
    }
    case KeyWrite::Three:
    case KeyWrite::Four:
      for (uint32_t i = 0; i < 4; ++i) {
        // The three-float form does not keep the key's fourth lane: it is overwritten with the
        // zero constant.
        const bool given = i < 3 || native.write == KeyWrite::Four;
        vela::StoreFloat(base, staging + 4 * i, given ? float(floats[i]) : F(base, kZeroFloat));
      }
      break;
    case KeyWrite::Vector:
      // Each bit the mask sets comes from the constant vector, every other bit from the argument.
      VectorSelectBits(base, staging, GA(kVectorConstant), source, GA(kVectorSelectMask));
      break;
  }
  // Lane writes are excluded because their new lane is already scaled and the loaded ones are in
  // stored form. For the rest, each lane becomes lane * factor + constant, so inputs 1, 2, 3 give
  // f + c0, 2f + c1, 3f + c2 and, from the zero lane, c3.
  if (rotation && native.write != KeyWrite::Lane) {
    const double factor = double(F(base, kRotationKeyFactorVector));
    for (uint32_t i = 0; i < 4; ++i) {
      const double scaled = MulS(double(vela::LoadFloat(base, staging + 4 * i)), factor);
      vela::StoreFloat(base, staging + 4 * i, float(AddS(scaled, double(F(base, kVectorConstant + 4 * i)))));
    }
  }
  StoreKeyVector(base, key, staging);
}

}  // namespace

// Copies raw words, so float bits pass unchanged. Only the source is aligned down; the key address
// is used as given.
void StoreKeyVector(uint8_t* base, uint32_t key, uint32_t source) {
  for (uint32_t i = 0; i < 16; i += 4)
    vela::Store32(base, key + kKeyValue + i, vela::Load32(base, (source & ~15u) + i));
  vela::Store32(base, key + kKeyCleared, 0);
}

}  // namespace screen_natives

namespace sn = screen_natives;

// The arguments brace-initialise an AnimKeyNative, so an entry without a third value gets lane 0.
#define ANIM_KEY_NATIVE(Name, ...)                           \
  PPC_FUNC(Name) {                                           \
    static constexpr sn::AnimKeyNative kNative{__VA_ARGS__}; \
    sn::RunAnimKeyNative(ctx, base, kNative);                \
  }
ANIM_KEY_NATIVE(AnimKey_SetPositionX, 0, sn::KeyWrite::Lane, 0)
ANIM_KEY_NATIVE(AnimKey_SetPositionY, 0, sn::KeyWrite::Lane, 1)
ANIM_KEY_NATIVE(AnimKey_SetPositionZ, 0, sn::KeyWrite::Lane, 2)
ANIM_KEY_NATIVE(AnimKey_SetPositionXYZ, 0, sn::KeyWrite::Three)
ANIM_KEY_NATIVE(AnimKey_SetPosition, 0, sn::KeyWrite::Vector)
ANIM_KEY_NATIVE(AnimKey_SetScaleX, 1, sn::KeyWrite::Lane, 0)
ANIM_KEY_NATIVE(AnimKey_SetScaleY, 1, sn::KeyWrite::Lane, 1)
ANIM_KEY_NATIVE(AnimKey_SetScaleZ, 1, sn::KeyWrite::Lane, 2)
ANIM_KEY_NATIVE(AnimKey_SetScaleXYZ, 1, sn::KeyWrite::Three)
ANIM_KEY_NATIVE(AnimKey_SetScale, 1, sn::KeyWrite::Vector)
ANIM_KEY_NATIVE(AnimKey_SetColorR, 2, sn::KeyWrite::Lane, 0)
ANIM_KEY_NATIVE(AnimKey_SetColorG, 2, sn::KeyWrite::Lane, 1)
ANIM_KEY_NATIVE(AnimKey_SetColorB, 2, sn::KeyWrite::Lane, 2)
ANIM_KEY_NATIVE(AnimKey_SetColorA, 2, sn::KeyWrite::Lane, 3)
ANIM_KEY_NATIVE(AnimKey_SetColorRGBA, 2, sn::KeyWrite::Four)
ANIM_KEY_NATIVE(AnimKey_SetRotationX, 3, sn::KeyWrite::Lane, 0)
ANIM_KEY_NATIVE(AnimKey_SetRotationY, 3, sn::KeyWrite::Lane, 1)
ANIM_KEY_NATIVE(AnimKey_SetRotationZ, 3, sn::KeyWrite::Lane, 2)
ANIM_KEY_NATIVE(AnimKey_SetRotationXYZ, 3, sn::KeyWrite::Three)
ANIM_KEY_NATIVE(AnimKey_SetRotation, 3, sn::KeyWrite::Vector)
#undef ANIM_KEY_NATIVE

// ScriptValue_SetVector(key, source): the key's value from the 16 bytes at the source; the key's word +36 is cleared.
PPC_FUNC(ScriptValue_SetVector) { sn::StoreKeyVector(base, ctx.r3.u32, ctx.r4.u32); }

}  // namespace guest
