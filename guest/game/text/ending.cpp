// The fighter endings: the ending of the fighter who has just finished the arcade course opens its screen set
// and screen, shows its element, tells every open screen, switches the music stream and starts its sound.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/text/routines.h"
#include "guest/game/text/text_common.h"

namespace guest {

namespace game_ending_detail {

constexpr uint32_t kEndingFighter = 0x83BE5904u;  // 0..16, written by the arcade program's ending step
constexpr uint32_t kEndingVariant = 0x83C13326u;  // byte: picks the last fighter's second ending
constexpr uint32_t kShowValue = 0x82000A30u;      // float
constexpr uint32_t kLastFighter = 16;

struct Ending {
  uint32_t screen;   // name of the screen to open
  uint32_t set;      // name of the screen set to load
  uint32_t element;  // name of the element to show and to tell the screens
  uint32_t stream_bank;
  uint32_t sound;
};
// Fighters 0 to 15, then the last fighter with and without the variant.
constexpr Ending kEndings[18] = {
    {0x82009090u, 0x82009088u, 0x82009088u, 35, 35}, {0x8200907Cu, 0x82009070u, 0x82009070u, 36, 36},
    {0x82009064u, 0x82009058u, 0x82009058u, 39, 39}, {0x8200904Cu, 0x82009040u, 0x82009040u, 41, 41},
    {0x82009038u, 0x82009030u, 0x82009030u, 33, 33}, {0x82009024u, 0x82009018u, 0x82009018u, 37, 37},
    {0x8200900Cu, 0x82009000u, 0x82009000u, 40, 40}, {0x82008FF4u, 0x82008FE8u, 0x82008FE8u, 42, 42},
    {0x82008FDCu, 0x82008FD0u, 0x82008FD0u, 46, 46}, {0x82008FC4u, 0x82008FB8u, 0x82008FB8u, 45, 45},
    {0x82008FACu, 0x82008FA0u, 0x82008FA0u, 43, 43}, {0x82008F98u, 0x82008F8Cu, 0x82008F8Cu, 44, 44},
    {0x82008F80u, 0x82008F74u, 0x82008F74u, 48, 48}, {0x82008F68u, 0x82008F5Cu, 0x82008F5Cu, 49, 49},
    {0x82008F50u, 0x82008F44u, 0x82008F44u, 47, 47}, {0x82008F38u, 0x82008F2Cu, 0x82008F2Cu, 50, 50},
    {0x82008F1Cu, 0x82008F08u, 0x82008EF4u, 71, 215}, {0x82008EE8u, 0x82008EDCu, 0x82008EDCu, 71, 215},
};

}  // namespace game_ending_detail

PPC_FUNC(EndingNative_PlayEnding) {
  namespace d = game_ending_detail;
  Caller call(ctx, base, addr::EndingNative_PlayEnding);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t fighter = guest_values::Word(base, d::kEndingFighter);
  uint32_t element = 0;
  if (fighter <= d::kLastFighter) {
    const bool variant = guest_values::Byte(base, d::kEndingVariant) != 0;
    const d::Ending& e = d::kEndings[fighter < d::kLastFighter ? fighter : variant ? 16 : 17];
    call(addr::ScreenSet_LoadAndOpen, {GA(e.set), call(addr::HashName, {GA(e.screen)}), 1});
    element = call(addr::UI_FindElementLogged, {call(addr::HashName, {GA(e.element)})});
    if (element != 0) {
      call(addr::UIElement_SetScalarVector, {element}, {guest_values::Constant(base, d::kShowValue)});
      call(addr::ScreenStack_Broadcast, {call(addr::HashName, {GA(e.element)})});
      call(addr::SoundBank_SwitchStream, {e.stream_bank});
      call(addr::SoundCmd_StartSound, {e.sound});
      return;
    }
  }
  // An ending fighter out of range, or an ending element the set lacks: the error popup instead.
  call(addr::ErrorNative_ShowPopup, {1});
}

}  // namespace guest
