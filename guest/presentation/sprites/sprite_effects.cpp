// The HD effects that follow a sprite: the drawer computes the sprite's anchor in the effect system's
// coordinates and starts the fighter's effect when none runs, moves a running one, or hands it to the
// scene update when the fighter has no effect kind; a record that names its own effect starts or moves that
// one. For four fighters the anchor moves by offsets chosen by the animation frame.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/presentation/sprites/routines.h"
#include "guest/presentation/sprites/sprite_draw.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_sprites {

constexpr uint32_t kHorizontalScroll = 0x83BE84D8u, kEffectSlots = 0x83BE5BF4u, kSideEffectFlag = 0x83BEDB1Cu;
constexpr uint32_t kEffectSwitch = 0x83C132D0u, kEffectEngine = 0x847FAF6Cu, kEffectScene = 0x847FAFB8u;
constexpr uint32_t kPlayer0 = 0x700, kPlayerStride = 0x400, kEffectKind = 0x190, kFighterFlag = 0x2C;
constexpr uint32_t kNameSpecialA = 0x82000E78u, kNameA = 0x82000E60u, kNameSpecialB = 0x82000E48u;
constexpr uint32_t kNameB = 0x82000E34u, kNameFlag = 0x82000E20u;
constexpr int16_t kEffectsOff = 17;

bool SpecialFighter(uint32_t lo) { return lo == 0x06 || lo == 0x0D || lo == 0x17 || lo == 0x1E; }

uint32_t Hash(Caller& call, uint32_t name) { return call(addr::HashName, {GA(name)}); }

// A fighter's effect: started under the name its effect kind (or the side's flag) picks, moved, or handed
// to the scene update.
void FeedFighterEffect(Caller& call, uint8_t* base, const Sprite& s, double cx, double cy) {
  const uint32_t side = (s.image >> 8) == 0xCA ? 0 : 1, lo = s.image & 0xFFu;
  const uint32_t player = vela::Load32(base, GA(kWorkRamWord)) + kPlayer0 + kPlayerStride * side;
  uint32_t kind = vela::Load8(base, player + kEffectKind);
  if (int16_t(vela::Load16(base, GA(kEffectSwitch))) >= kEffectsOff) kind = 0;
  const int8_t flag = int8_t(vela::Load8(base, player + kFighterFlag));
  if (side == 0 ? flag <= 0 : flag != 0) kind = 0;
  const bool side_flag = vela::Load8(base, GA(kSideEffectFlag) + side) != 0;
  const uint32_t slot = GA(kEffectSlots) + 4 * side;
  const uint32_t effect = vela::Load32(base, slot);
  // The effect system takes the sprite's own mirror bit as its facing flag and flips the effect when it is 0.
  const uint32_t mirror = s.mirror_x ? 1 : 0;
  const uint32_t descriptor = vela::Load32(base, s.record + kRecordEffect);

  if (descriptor != 0) {
    vela::StoreFloat(base, s.anchor, float(cx));
    vela::StoreFloat(base, s.anchor + 4, float(cy));
    call(addr::FighterEffect_OffsetAnchor, {s.image, s.frame_word & 0x7FFFu, 0, s.anchor, s.anchor + 4, mirror},
         {s.h});
    cx = FloatAt(base, s.anchor);
    cy = FloatAt(base, s.anchor + 4);
    if (effect == 0) {
      call(addr::HdEffect_Spawn, {slot, 0, 0, mirror, vela::Load32(base, descriptor), 0}, {cx, cy});
    } else {
      call(addr::HdEffect_Update, {0, 0, mirror, effect}, {cx, cy});
    }
    return;
  }
  if (kind == 0 && !side_flag) {
    if (effect != 0) call(addr::EmitterGroup_Stop, {GA(kEffectScene), effect});
    return;
  }
  if (effect != 0) {
    call(addr::HdEffect_Update, {0, 0, mirror, effect}, {cx, cy});
    return;
  }
  bool keyed = false;
  uint32_t key = 0;
  if (kind == 1 || kind == 3 || kind == 4) {
    key = Hash(call, SpecialFighter(lo) ? kNameSpecialA : kNameA);
    keyed = true;
  } else if (kind == 2) {
    key = Hash(call, SpecialFighter(lo) ? kNameSpecialB : kNameB);
    keyed = true;
  }
  if (side_flag) {
    key = Hash(call, kNameFlag);
    keyed = true;
  }
  if (!keyed) return;
  const uint32_t table = call(addr::AddTwelve, {GA(kEffectEngine)});
  if (call(addr::KeyedTable_Find, {table, key}) == 0) return;
  call(addr::HdEffect_Spawn, {slot, 0, 0, mirror, key, 0}, {cx, cy});
}

}  // namespace presentation_sprites

void presentation_sprites::FeedEffects(Caller& call, uint8_t* base, const Sprite& s) {
  const double half = Constant(base, kHalf);
  const int32_t scroll_x = int16_t(vela::Load16(base, GA(kHorizontalScroll)));
  const double vertical = double(VerticalScroll(base));
  const double cx = AddS(AddS(s.x, DivS(s.w, half)), double(float(scroll_x + 256)));
  double cy = AddS(AddS(s.y, DivS(s.h, half)), vertical);
  if (IsFighterImage(s.image)) {
    // The effect system's y axis points up.
    cy = AddS(MaddS(-s.h, Constant(base, kCentring), SubS(Constant(base, kHeightReference), s.y)), vertical);
    if (s.layer != kShadowLayer) FeedFighterEffect(call, base, s, cx, cy);
    return;
  }
  const uint32_t descriptor = vela::Load32(base, s.record + kRecordEffect);
  const uint32_t cls = s.image >> 8;
  if (descriptor != 0 && cls != 0xCC && cls != 0xCD) {
    call(addr::HdEffect_SpawnFromDescriptor, {0, 0, descriptor}, {cx, cy});
  }
}

namespace presentation_sprite_anchor {

constexpr uint32_t kMirrorShift = 0x82000A28u, kMirroredSign = 0x82000A2Cu, kUnit = 0x82000A30u;

// Group A: the pair by frame range.
constexpr struct {
  uint32_t first_frame, pair;
} kRangePairs[] = {{8148, 0x83A21A20u}, {7572, 0x83A21A28u}, {7500, 0x83A21A30u}, {7452, 0x83A21A38u},
                   {0, 0x83A21A40u}};

// Group B: the pair by exact frame; frames of the range not listed get none.
constexpr uint32_t kPairA00 = 0x83A21A00u, kPairA08 = 0x83A21A08u, kPairA10 = 0x83A21A10u;
constexpr uint32_t kPairA18 = 0x83A21A18u, kPair9F8 = 0x83A219F8u;
constexpr struct {
  uint16_t frame;
  uint32_t pair;
} kFramePairs[] = {
    {4620, kPairA18}, {4644, kPairA10}, {4668, kPairA10}, {4692, kPairA10}, {4716, kPairA10}, {4744, kPairA10},
    {4768, kPairA10}, {4792, kPairA10}, {4816, kPairA10}, {4844, kPairA00}, {4868, kPairA00}, {4892, kPairA00},
    {4916, kPairA00}, {4944, kPairA18}, {4968, kPairA10}, {4992, kPairA10}, {5016, kPairA10}, {5040, kPairA10},
    {5068, kPairA08}, {5092, kPairA08}, {5116, kPairA08}, {5140, kPairA08}, {5168, kPairA00}, {5192, kPairA00},
    {5216, kPairA00}, {5240, kPairA00}, {5268, kPairA18}, {5292, kPairA10}, {5316, kPairA10}, {5340, kPairA10},
    {5364, kPairA10}, {5392, kPairA08}, {5416, kPairA08}, {5440, kPairA08}, {5464, kPairA08}, {5492, kPairA00},
    {5516, kPairA00}, {5540, kPairA00}, {5564, kPairA00}, {5592, kPairA10}, {5616, kPairA08}, {5640, kPairA00},
    {5664, kPair9F8}, {5688, kPair9F8}, {5712, kPair9F8},
};

uint32_t RangePair(uint16_t frame) {
  for (const auto& p : kRangePairs) {
    if (frame >= p.first_frame) return p.pair;
  }
  return 0;
}

uint32_t FramePair(uint16_t frame) {
  for (const auto& p : kFramePairs) {
    if (p.frame == frame) return p.pair;
  }
  return 0;
}

}  // namespace presentation_sprite_anchor

// r3 = image word, r4 = frame number, r6 = address of cx, r7 = address of cy, f1 = h, r8 = mirror flag (low
// byte). For fighters 0x04 and 0x15 (group A) and 0x0F and 0x20 (group B) in their frame ranges, moves the
// anchor up by h and by the offset pair the frame picks (the x offset mirrored with the sprite).
PPC_FUNC(FighterEffect_OffsetAnchor) {
  using namespace presentation_sprite_anchor;
  const uint16_t image = uint16_t(ctx.r3.u32);
  uint16_t frame = uint16_t(ctx.r4.u32);
  const uint32_t cx_at = ctx.r6.u32, cy_at = ctx.r7.u32;
  const bool mirrored = (ctx.r8.u32 & 0xFFu) != 0;
  const uint32_t lo = image & 0xFFu;
  const bool group_a = (lo == 0x04 && frame >= 7404 && frame <= 8344) || (lo == 0x15 && frame >= 4780 && frame <= 5720);
  const bool group_b = (lo == 0x0F || lo == 0x20) && frame >= 4620 && frame <= 5712;
  if (!group_a && !group_b) return;
  double cx = double(vela::LoadFloat(base, cx_at)), cy = double(vela::LoadFloat(base, cy_at));
  double sign = double(vela::LoadFloat(base, GA(kUnit)));
  if (mirrored) {
    sign = double(vela::LoadFloat(base, GA(kMirroredSign)));
    cx = SubS(cx, double(vela::LoadFloat(base, GA(kMirrorShift))));
  }
  cy = AddS(cy, ctx.f1.f64);
  uint32_t pair = 0;
  if (group_a) {
    if (image == 0xCA15) frame = uint16_t(frame + 2624);  // fighter 0x15's frames fall into 0x04's ranges
    pair = RangePair(frame);
  } else {
    pair = FramePair(frame);
  }
  if (pair != 0) {
    cx = MaddS(sign, double(vela::LoadFloat(base, GA(pair) + 4)), cx);
    cy = AddS(cy, double(vela::LoadFloat(base, GA(pair))));
  }
  vela::StoreFloat(base, cx_at, float(cx));
  vela::StoreFloat(base, cy_at, float(cy));
}

}  // namespace guest
