// The event-started palette cycler: once the scene event is raised, one palette line of video memory region 1
// is rewritten every 10 logic steps, through eight palettes in a fixed order.
#include "guest/objects/core/dispatch.h"
#include "guest/objects/scene/scene.h"

namespace guest {

namespace objects_scene_palette_cycler {

using objects::scene::Record;

constexpr uint32_t kCounter = 0x1A;    // byte: steps to the next palette
constexpr uint32_t kStepIndex = 0x26;  // word: byte offset in the step list, 0 .. 14
constexpr uint8_t kPeriod = 10;
constexpr uint32_t kStepList = 0x83A32A84u;     // eight palette number words
constexpr uint32_t kPaletteData = 0x83B420F4u;  // long: 32-byte palettes
constexpr uint32_t kLine = 0x3E0;               // the palette line rewritten, in region 1

}  // namespace objects_scene_palette_cycler

PPC_FUNC(PaletteCycler_WaitEvent) {
  using namespace objects_scene_palette_cycler;
  Arc arc(base);
  if (!objects::scene::SceneEventRaised(arc, base)) return;
  const auto self = objects::scene::Self(base);
  self.AddB(objects::field::kSubState, 2);
  self.SetB(kCounter, kPeriod);
  self.SetW(kStepIndex, 0);
}

// Fifteen colours copied with bits 0, 5 and 10 cleared and the flag bit of the first destination word put
// in each; the sixteenth destination word is cleared and its source word passed over.
PPC_FUNC(Palette_CopyBlockMasked) {
  Arc arc(base);
  uint32_t from = arc.A(0), to = arc.A(1);
  const uint16_t flag = uint16_t(vela::Load16(base, to) & 0x8000);
  arc.SetDW(1, flag);
  uint16_t word = arc.DW(2);
  for (int i = 0; i < 15; ++i, from += 2, to += 2) {
    word = uint16_t((vela::Load16(base, from) & 0x7BDE) | flag);
    vela::Store16(base, to, word);
  }
  arc.SetDW(0, 0xFFFF);
  arc.SetDW(2, word);
  vela::Store16(base, to, 0);
  arc.SetA(0, from + 2);
  arc.SetA(1, to + 2);
}

PPC_FUNC(PaletteCycler_Step) {
  using namespace objects_scene_palette_cycler;
  Caller call(ctx, base, addr::PaletteCycler_Step);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  if (!objects::scene::CountDownByte(arc, self, kCounter)) return;
  self.SetB(kCounter, kPeriod);
  const uint16_t entry = self.W(kStepIndex);
  const uint16_t palette = vela::Load16(base, GA(kStepList) + uint32_t(int32_t(int16_t(entry))));
  const uint16_t offset = uint16_t(palette << 5);
  arc.SetDW(0, offset);
  arc.SetA(0, vela::Load32(base, GA(kPaletteData)) + uint32_t(int32_t(int16_t(offset))));
  arc.SetA(1, (vela::Load32(base, GA(objects::scene::kVideoRegion1)) & 0xFFFFFF00u) + kLine);
  call(addr::Palette_CopyBlockMasked);
  self.SetW(kStepIndex, uint16_t((self.W(kStepIndex) + 2) & 0x000E));
}

}  // namespace guest
