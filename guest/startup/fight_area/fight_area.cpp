// The view set-up of every pass that draws in the coordinates of a flat area (the fight area or the stage
// layer area): the fixed render states, the viewport scaled by the first user's screen-size setting, an
// orthographic projection with the smoothed camera zoom on a widescreen display during a fight, the blocked
// input element, the scaled screen size and the world matrix.
#include <algorithm>
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/fight_area/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace fight_area_detail {

// Floats of the game executable.
constexpr uint32_t kK1 = 0x82000A30u, kK2 = 0x82000AD8u, kK3 = 0x82000AE0u, kK4 = 0x82000E94u;
constexpr uint32_t kK5 = 0x82000E98u, kK6 = 0x8200D4C4u, kK7 = 0x82000A24u, kK8 = 0x82000AA0u;
constexpr uint32_t kK9 = 0x82004B8Cu;

constexpr uint32_t kWidescreenFlag = 0x83C1A828u;  // byte
constexpr uint32_t kWidescreenWord = 0x83E37F68u;
// Divides the width in the plain projection, so it must not be zero. A value equal to k1 keeps the
// zoom projection off.
constexpr uint32_t kAspect = 0x83A21350u;  // float A
constexpr uint32_t kFightPresentation = 0x83E09DB0u;  // byte
// The smoothed camera value outlives the call. Bit 0 of kSmoothedInit records that it has been
// seeded.
constexpr uint32_t kSmoothed = 0x83E38140u, kSmoothedInit = 0x83E38144u;
constexpr uint32_t kZoomLimit = 0x83A38788u, kZoomMul = 0x83A3878Cu, kZoomOffset = 0x83A38790u;
// kSmoothing divides the running sum, so it must not be zero.
constexpr uint32_t kSmoothing = 0x83A38794u, kZoomSumMode = 0x83A38798u, kZoomBase = 0x83A3879Cu;
constexpr uint32_t kFighterWords[] = {0x83B852D0u, 0x83B852D4u};
constexpr uint32_t kWorkRamWord = 0x83E09CC0u;
constexpr uint32_t kRamScrollA = 0x2A, kRamScrollB = 0x36;
constexpr uint32_t kFighterTaken[] = {0x881, 0xC81};  // byte +0x181 of each player record
constexpr uint32_t kModeHandler = 0x83C1A820u;
constexpr uint32_t kBlockRequest = 0x83E37F7Cu, kScriptLock = 0x83E37F80u;
constexpr uint32_t kBlockedElementName = 0x8200D4C0u;
constexpr uint32_t kElementFlag = 0x20;
constexpr uint32_t kTargetSize[] = {0x848189BCu, 0x848189C0u};
constexpr uint32_t kScreenSize[] = {0x83A4EFF0u, 0x83A4EFF4u};

constexpr uint32_t kFirstUser = 0x83A38628u;  // signed; -1 = none
constexpr uint32_t kUserRecords = 0x83C31DD8u, kUserRecordSize = 100;  // four users
// The same offsets as the two words GameTick copies into this table for the active user. For user
// 2 the X scale lies 2 * 100 + 44 = 244 bytes into the table.
constexpr uint32_t kUserScaleX = 44, kUserScaleY = 48;

constexpr uint32_t kDepthFunc = 7;

inline double F(const uint8_t* base, uint32_t a) { return double(vela::LoadFloat(base, GA(a))); }

}  // namespace fight_area_detail

// Insets the viewport by the share of the display that the user's scale leaves over. Without a
// user, or when the first word of the record is 0, both scales stay at kK1.
PPC_FUNC(FightAreaView_SetViewport) {
  using namespace fight_area_detail;
  Caller call(ctx, base, addr::FightAreaView_SetViewport);
  StackFrame<0x60> frame(ctx, base);
  const int32_t w = int32_t(call(addr::DisplayObject0_CallSlot1));
  const int32_t h = int32_t(call(addr::DisplayObject0_CallSlot2));
  double fx = F(base, kK1), fy = fx;
  // The per-user table holds the four users' records; -1 is no user, and an index past them reads the data
  // after the table, as the game does.
  const int32_t user = vela::LoadS32(base, GA(kFirstUser));
  if (user != -1) {
    const uint32_t record = GA(kUserRecords) + kUserRecordSize * uint32_t(user);
    if (vela::Load32(base, record) != 0) {
      fx = double(vela::LoadFloat(base, record + kUserScaleX));
      fy = double(vela::LoadFloat(base, record + kUserScaleY));
    }
  }
  const double k3 = F(base, kK3);
  const double wf = double(float(w)), hf = double(float(h));
  // With a scale of 1 the difference is 0, so x0 and y0 are 0 and the call gets {0, 0, w, h}, the
  // same viewport GameTick sets.
  const int32_t x0 = TruncToS32(DivS(SubS(wf, MulS(wf, fx)), k3));
  const int32_t y0 = TruncToS32(DivS(SubS(hf, MulS(hf, fy)), k3));
  call(addr::Render_SetViewport, {S(x0), S(y0), S(WrapSub(w, x0)), S(WrapSub(h, y0))});
}

// Expects the area's width in f1 and its height in f2. It sets the projection through one of two
// branches, and both show the same ratio of width to height, W / (H * A).
PPC_FUNC(FightAreaView_Setup) {
  using namespace fight_area_detail;
  Caller call(ctx, base, addr::FightAreaView_Setup);
  StackFrame<0x60> frame(ctx, base, 0x60);
  // Read before the first call, because the calls below may overwrite f1 and f2.
  const double W = ctx.f1.f64, H = ctx.f2.f64;
  const auto byte = [&](uint32_t a) { return vela::Load8(base, GA(a)); };

  call(addr::Render_SetDepthFunc, {kDepthFunc});
  call(addr::Render_DisableDepthTest);
  call(addr::Render_ResetTextureMatrix0);
  call(addr::Render_SetTextureFilter0, {1, 1});
  call(addr::Render_SetTextureAddressMode0, {2, 2});
  call(addr::Render_EnableAlphaTest);
  call(addr::Render_EnableAlphaBlend);
  call(addr::Render_SetBlendAlpha);

  const double k1 = F(base, kK1), k2 = F(base, kK2), k3 = F(base, kK3), k5 = F(base, kK5);
  const double A = F(base, kAspect);
  double sx = k1, sy = k1;
  // sx and sy still equal k1 here, so both offsets come out as 0. The later changes to sx and sy
  // come after the projection and reach only the stored screen size.
  const double ox = MulS(MulS(SubS(k1, sx), W), k2);
  const double oy = MulS(MulS(SubS(k1, sy), H), k2);

  const bool zoom = byte(kWidescreenFlag) != 0 && vela::Load32(base, GA(kWidescreenWord)) == 1 &&
                    byte(kFightPresentation) != 0 && !(A == k1);
  if (zoom) {
    const double B = F(base, kZoomBase), L = F(base, kZoomLimit), N = F(base, kSmoothing);
    const uint32_t init = vela::Load32(base, GA(kSmoothedInit));
    // Seeds the average with the base value once. The bit stays set, so a later fight goes on from
    // the last smoothed value. The OR keeps the other bits of the word.
    if ((init & 1) == 0) {
      vela::Store32(base, GA(kSmoothedInit), init | 1);
      vela::StoreFloat(base, GA(kSmoothed), float(B));
    }
    double s = F(base, kSmoothed);
    const int32_t side1 = vela::LoadS32(base, GA(kFighterWords[0]));
    const int32_t side2 = vela::LoadS32(base, GA(kFighterWords[1]));
    if (byte(kZoomSumMode) == 0) {
      // A running average that settles at t / k1, where t is the larger side word. Taking k1 as 1,
      // N as 8, s as 100 and t as 180, the new value is (7 * 100 + 180) / 8 = 110.
      const int32_t t = side1 > side2 ? side1 : side2;
      s = DivS(AddS(MulS(SubS(N, k1), s), double(float(t))), N);
    } else {
      const uint32_t ram = vela::Load32(base, GA(kWorkRamWord));
      // A side whose byte is 0 counts as the base value B, so the average settles at (a + b) / k3
      // without that side's word pulling on it.
      const double a = vela::Load8(base, ram + kFighterTaken[0]) != 0 ? double(float(side1)) : B;
      const double b = vela::Load8(base, ram + kFighterTaken[1]) != 0 ? double(float(side2)) : B;
      s = DivS(AddS(MulS(SubS(N, k3), s), AddS(a, b)), N);
    }
    // Stored before the offset, the factor and the clamp, so the limits below never feed back into
    // the average.
    vela::StoreFloat(base, GA(kSmoothed), float(s));
    double z = MulS(SubS(s, F(base, kZoomOffset)), F(base, kZoomMul));
    // The limit may lie on either side of the base, so the clamp is written for both orders. With
    // B 0 and L 50, a z of 70 becomes 50; with L -50, a z of -70 becomes -50.
    if (L > B) {
      z = B > z ? B : (L < z ? L : z);
    } else {
      z = L > z ? L : (B < z ? B : z);
    }
    const uint32_t ram = vela::Load32(base, GA(kWorkRamWord));
    // Both scroll words are signed 16-bit values. Their difference is taken off before z is scaled
    // by H / k4 to the height of the area.
    const int32_t d = WrapSub(int32_t(vela::LoadS16(base, ram + kRamScrollB)), int32_t(vela::LoadS16(base, ram + kRamScrollA)));
    z = DivS(MulS(SubS(z, double(float(d))), H), F(base, kK4));
    call(addr::FightAreaView_SetViewport);
    // Keeps the full width and shows a band of height H * A that starts at z, so the zoom value
    // moves the picture vertically.
    call.FloatsOnly(addr::Render_SetOrthoProjection,
               {ox, AddS(ox, MulS(sx, W)), AddS(oy, MulS(sy, z)), AddS(oy, MulS(sy, AddS(z, MulS(H, A)))), k1, k5});
  } else {
    // Keeps the full height and widens the picture evenly on both sides. Taking k1 as 1, k3 as 2,
    // W as 960 and A as 0.75, wa is 1280 and e is 160, so the view runs from -160 to 1120.
    const double wa = DivS(W, A);
    const double e = DivS(SubS(wa, W), k3);
    call(addr::FightAreaView_SetViewport);
    call.FloatsOnly(addr::Render_SetOrthoProjection,
               {AddS(ox, MulS(sx, -e)), AddS(ox, MulS(sx, SubS(wa, e))), oy, AddS(oy, MulS(sy, H)), k1, k5});
    if (byte(kWidescreenFlag) == 0) {
      if (vela::Load32(base, GA(kModeHandler)) != 0 && byte(kScriptLock) == 0) {
        sx = MulS(sx, F(base, kK6));
      } else {
        sy = MulS(sy, F(base, kK7));
      }
    }
  }

  // Input_IsBlocked also answers for a pending block request, so the request byte must be 0 here:
  // the element is touched only when the block has another cause.
  if (byte(kFightPresentation) != 0 && uint8_t(call(addr::Input_IsBlocked)) != 0 && byte(kBlockRequest) == 0) {
    const uint32_t root = call(addr::UIObject_GetField136, {call(addr::GetGameGlobal847FAF4C)});
    if (root != 0) {
      const uint32_t element = call(addr::UIObject_FindChild, {root, call(addr::HashName, {GA(kBlockedElementName)})});
      if (element != 0) {
        call(addr::MakeColorVec4, {element, 0});
        call(addr::SetFlagBits112, {element, kElementFlag});
      }
    }
  }

  // Taken after the adjustments above, so the stored size carries them. The product is cut toward
  // zero: 0.75 of 1281 is 960.75 and is stored as 960.
  const double scales[] = {sx, sy};
  for (uint32_t i = 0; i < 2; ++i) {
    const double size = double(float(vela::LoadS32(base, GA(kTargetSize[i]))));
    vela::Store32(base, GA(kScreenSize[i]), uint32_t(TruncToS32(MulS(scales[i], size))));
  }

  call(addr::Render_SetCullNone);
  call(addr::Render_SetWireframe, {0});
  call(addr::Render_ResetWorldMatrix);

  // The matrix takes 64 bytes and the vector follows at 0x40. Matrix_BuildTranslation clears the
  // low four address bits of both, so these offsets must stay multiples of 16.
  const uint32_t matrix = frame.Local(0), vector = frame.Local(0x40);
  const double k8 = F(base, kK8);
  call(addr::Vec3Set, {vector}, {k8, k8, F(base, kK9)});
  call(addr::Matrix_BuildTranslation, {matrix, vector});
  call(addr::Render_SetViewMatrix, {matrix});
}

}  // namespace guest
