// Display objects A and B: a first state that fixes the object on the screen, takes its draw layer from its
// variant, loads its palette lines for variant 0 and starts its variant's animation. The two differ only in
// their data.
#include "guest/core/stack_frame.h"
#include "guest/objects/assists/assist_object.h"

namespace guest {

namespace objects::assists::display {

using namespace assist;

constexpr uint32_t kLayer = 0x10, kVariant = 0x21, kPlane = 0x25;

struct DisplayObject {
  uint32_t self;
  uint32_t layer_table;
  uint32_t block_list;     // the palette-line list itself, loaded for variant 0
  uint32_t animation_slot; // the long that names the animation's offset list
};

inline constexpr DisplayObject kDisplayObjects[] = {
    {addr::ScreenObjectA_Init, 0x83A335C0u, 0x83A3359Cu, 0x83B48A74u},  // layer table: 8 variants
    {addr::ScreenObjectB_Init, 0x83A335F8u, 0x83A335FCu, 0x83B49208u},  // 4 variants
};

void Init(vela::PPCContext& ctx, uint8_t* base, const DisplayObject& d) {
  Caller call(ctx, base, d.self);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = Object(base);
  AdvanceState(base, kState);
  vela::Store8(base, object + kPlane, 0xFF);
  arc.SetDL(0, 0);
  arc.SetDB(0, vela::Load8(base, object + kVariant));
  // A variant past the layer table takes a byte of the next datum, as the arcade program does.
  vela::Store8(base, object + kLayer, vela::Load8(base, GA(d.layer_table) + arc.DW(0)));
  if (arc.DB(0) == 0) {
    arc.SetA(0, GA(d.block_list));
    call(addr::VideoRam_WriteFromList);
  }
  arc.SetDB(0, vela::Load8(base, object + kVariant));
  arc.SetA(0, vela::Load32(base, GA(d.animation_slot)));
  call(addr::CurObj_StartAnimationFromList);
}

}  // namespace objects::assists::display

PPC_FUNC(ScreenObjectA_Init) { objects::assists::display::Init(ctx, base, objects::assists::display::kDisplayObjects[0]); }
PPC_FUNC(ScreenObjectB_Init) { objects::assists::display::Init(ctx, base, objects::assists::display::kDisplayObjects[1]); }

}  // namespace guest
