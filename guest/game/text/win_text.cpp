// The winner banner: one text, by its key, in the banner's eight text elements of the current screen, the
// banner's name told to the top screen, and each side's won rounds copied from its player object.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/natives/screen_elements.h"
#include "guest/game/text/routines.h"
#include "guest/game/text/text_common.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_win_text_detail {

constexpr uint32_t kDefaultKey = 0x820064C0u;
constexpr uint32_t kBanner[8] = {0x820091D4u, 0x820091C4u, 0x820091B4u, 0x820091A4u,
                                 0x82009194u, 0x82009184u, 0x82009174u, 0x82009164u};
constexpr uint32_t kTopScreenName = 0x82009154u;
// The player objects in the work RAM and their won-rounds byte.
constexpr uint32_t kPlayerObjects[2] = {0x700, 0xB00};
constexpr uint32_t kWonRounds = 0x39C;

bool SameText(const uint8_t* base, uint32_t a, uint32_t b) {
  for (;; ++a, ++b) {
    const uint8_t c = vela::Load8(base, a);
    if (c != vela::Load8(base, b)) return false;
    if (c == 0) return true;
  }
}

}  // namespace game_win_text_detail

PPC_FUNC(WinText_ShowKey) {
  namespace d = game_win_text_detail;
  namespace t = game_text;
  Caller call(ctx, base, addr::WinText_ShowKey);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t key = ctx.r3.u32;
  const bool to_top = (ctx.r4.u32 & 0xFF) != 0;
  const uint32_t screen = t::CurrentScreen(call);
  if (!t::PresentationOpen(call) || screen == 0) return;
  uint32_t text;
  if (d::SameText(base, key, GA(d::kDefaultKey))) {
    text = GA(t::kBlankText);
  } else {
    const uint32_t id = t::KeyId(call, key);
    if (id == t::kNotFound) return;
    text = call(addr::StringTable_GetText, {id});
    if (text == 0) return;
  }
  game_natives::ScreenElements elements(call, base, screen);
  if (const uint32_t anchor = elements.FindNamed(d::kBanner[0]); anchor != 0) {
    elements.SetText(anchor, text);
    for (uint32_t i = 1; i < 8; ++i)
      if (const uint32_t e = elements.FindNamed(d::kBanner[i]); e != 0) elements.SetText(e, text);
    if (to_top) call(addr::ScreenStack_SendToTop, {elements.Hash(GA(d::kTopScreenName))});
  }
  const uint32_t work_ram = guest_values::Word(base, t::kWorkRamPointer);
  for (uint32_t side = 0; side < 2; ++side) {
    const int8_t rounds = int8_t(vela::Load8(base, work_ram + d::kPlayerObjects[side] + d::kWonRounds));
    guest_values::SetWord(base, t::kWinTextSides + 4 * side, uint32_t(int32_t(rounds)));
  }
}

}  // namespace guest
