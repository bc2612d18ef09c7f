// The fighters' quote and name texts: the table of six quotes per fighter built from the string table, one
// quote picked at random into the six quote elements of the current screen, and a fighter's name text.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/natives/screen_elements.h"
#include "guest/game/text/routines.h"
#include "guest/game/text/text_common.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_fighter_texts_detail {

constexpr uint32_t kFighters = 17, kQuotes = 6;
constexpr uint32_t kQuoteTexts = 0x83C27380u, kQuoteRowBytes = 24;
// The fighters' name codes, the format of a quote key (name code, quote number) and the fighters' name keys.
constexpr uint32_t kNameCodes[kFighters] = {0x82009264u, 0x8200925Cu, 0x82009254u, 0x8200924Cu, 0x82009248u,
                                            0x82009240u, 0x82009238u, 0x82009230u, 0x82009228u, 0x82009220u,
                                            0x82009218u, 0x82009210u, 0x82009208u, 0x82009200u, 0x820091F8u,
                                            0x820091F0u, 0x820091E8u};
constexpr uint32_t kQuoteKeyFormat = 0x820091DCu;
constexpr uint32_t kNameKeys[kFighters] = {0x820093C8u, 0x820093BCu, 0x820093B0u, 0x820093A4u, 0x82009398u,
                                           0x82009388u, 0x82009378u, 0x82009368u, 0x8200935Cu, 0x82009350u,
                                           0x82009344u, 0x82009338u, 0x8200932Cu, 0x82009320u, 0x82009310u,
                                           0x82009304u, 0x820092F8u};
constexpr uint32_t kNameCodeSlot = 255, kKeyBytes = 256;

constexpr uint32_t kQuoteElements[kQuotes] = {0x820092E8u, 0x820092D4u, 0x820092C0u,
                                              0x820092ACu, 0x82009298u, 0x82009284u};
constexpr uint32_t kQuoteShownLevel = 0x83A4F014u;
constexpr uint32_t kShownLevel = 0x8200353Cu, kBlankedLevel = 0x82009280u;  // floats
constexpr uint32_t kRuleSet = 0x83A3876Du;
constexpr uint32_t kRandomSource = 0x82008E74u, kRandomLine = 4923;
// The arcade register half that the draw leaves its value in: its low byte is the drawn byte, its high byte
// is left from before.
constexpr uint32_t kDrawnHalf = 0x83CD52CEu;
constexpr uint32_t kOpacityElement = 0x82009270u;
constexpr uint32_t kOpacityDivisor = 0x82009268u;  // double

// The value of the HUD's opacity element: the grey level over the executable's divisor.
double OpacityOf(const uint8_t* base) {
  const int32_t level = 255 - int32_t(int16_t(vela::Load16(base, GA(game_text::kHudDimLevel))));
  return DivS(double(float(level)), vela::LoadDouble(base, GA(kOpacityDivisor)));
}

}  // namespace game_fighter_texts_detail

PPC_FUNC(FighterQuotes_Load) {
  namespace d = game_fighter_texts_detail;
  namespace t = game_text;
  Caller call(ctx, base, addr::FighterQuotes_Load);
  StackFrame<0x60> frame(ctx, base, d::kKeyBytes + d::kFighters * d::kNameCodeSlot);
  const uint32_t key = frame.Local(0), codes = frame.Local(d::kKeyBytes);
  vela::GuestFill(base, codes, 0, d::kFighters * d::kNameCodeSlot);
  for (uint32_t f = 0; f < d::kFighters; ++f)
    t::PutText(base, codes + d::kNameCodeSlot * f, t::GuestText(base, GA(d::kNameCodes[f])), d::kNameCodeSlot);
  for (uint32_t f = 0; f < d::kFighters; ++f) {
    for (uint32_t q = 0; q < d::kQuotes; ++q) {
      call(addr::FormatString, {key, GA(d::kQuoteKeyFormat), codes + d::kNameCodeSlot * f, q});
      const uint32_t id = t::KeyId(call, key);
      if (id == t::kNotFound) continue;
      guest_values::SetWord(base, d::kQuoteTexts + d::kQuoteRowBytes * f + 4 * q,
                            call(addr::StringTable_GetText, {id}));
    }
  }
}

PPC_FUNC(FighterQuote_Show) {
  namespace d = game_fighter_texts_detail;
  namespace t = game_text;
  Caller call(ctx, base, addr::FighterQuote_Show);
  StackFrame<0x60> frame(ctx, base);
  const int32_t fighter = ctx.r3.s32;
  const uint32_t screen = t::CurrentScreen(call);
  if (screen == 0 || !t::PresentationOpen(call)) return;
  game_natives::ScreenElements elements(call, base, screen);
  uint32_t found[d::kQuotes] = {};
  bool all = true;
  for (uint32_t i = 0; i < d::kQuotes && all; ++i) all = (found[i] = elements.FindNamed(d::kQuoteElements[i])) != 0;
  if (all) {
    if (fighter == -1) {
      for (uint32_t e : found) elements.SetText(e, GA(t::kBlankText));
      guest_values::SetWord(base, d::kQuoteShownLevel, guest_values::Word(base, d::kBlankedLevel));
      return;
    }
    call(addr::ArcadeRandom_NextByte, {GA(d::kRandomSource), d::kRandomLine});
    const int32_t drawn = int16_t(vela::Load16(base, GA(d::kDrawnHalf)));
    const int32_t n = guest_values::Byte(base, d::kRuleSet) != 0 ? 6 : 3;
    int32_t q = drawn % n;
    if (q < 0) q = 0;
    guest_values::SetWord(base, d::kQuoteShownLevel, guest_values::Word(base, d::kShownLevel));
    const uint32_t text = vela::Load32(base, GA(d::kQuoteTexts) + d::kQuoteRowBytes * uint32_t(fighter) + 4 * uint32_t(q));
    for (uint32_t e : found) elements.SetText(e, text);
  }
  const uint32_t container = guest_values::Word(base, t::kHudElements);
  const uint32_t opacity = call(addr::UIObject_FindChild, {container, elements.Hash(GA(d::kOpacityElement))});
  if (opacity != 0) call(addr::UIElement_SetScalarVector, {opacity}, {d::OpacityOf(base)});
}

PPC_FUNC(FighterName_GetText) {
  namespace d = game_fighter_texts_detail;
  namespace t = game_text;
  Caller call(ctx, base, addr::FighterName_GetText);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t fighter = ctx.r3.u32;
  uint32_t hashes[d::kFighters];
  for (uint32_t f = 0; f < d::kFighters; ++f) hashes[f] = call(addr::HashName, {GA(d::kNameKeys[f])});
  // No caller passes an id past the last fighter; such an id has no key and gets the empty text.
  const uint32_t id = fighter < d::kFighters ? call(addr::StringTable_FindId, {hashes[fighter]}) : t::kNotFound;
  ctx.r3.u64 = id == t::kNotFound ? GA(t::kEmptyString) : call(addr::StringTable_GetText, {id});
}

}  // namespace guest
