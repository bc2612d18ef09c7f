// The user input record: the per-pad button words the menus read (held, newly pressed, newly released), the
// left stick folded into four direction bits, the auto-repeated navigation word and the mask of pads the user
// interface listens to; and the query of which user pressed an action.
#include "guest/engine/ui/routines.h"
#include "guest/engine/ui/ui_common.h"
#include "guest/platform/input/routines.h"

namespace guest {

namespace user_input_detail {

constexpr uint32_t kStickUpper = 0x82000D08u;
constexpr uint32_t kStickLower = 0x820230C0u;

constexpr uint32_t kUserInputGetEnabled = ::guest::addr::UserInput_GetEnabled;
constexpr uint32_t kUserInputRemapButtons = ::guest::addr::UserInput_RemapButtons;
constexpr uint32_t kPadButtonsGetHeld = ::guest::addr::PadButtons_GetHeld;
constexpr uint32_t kPadButtonsGetPressed = ::guest::addr::PadButtons_GetPressed;
constexpr uint32_t kPadButtonsGetReleased = ::guest::addr::PadButtons_GetReleased;

// Fields of the record; the per-pad words are 4 bytes apart.
constexpr uint32_t kOptions = 4, kActiveMask = 8, kAnsweringPad = 12;
constexpr uint32_t kHeld = 16, kPressed = 32, kReleased = 48, kNavigation = 64, kStickBits = 80, kTimer = 96;
constexpr uint32_t kRepeatInterval = 112, kEnabled = 116;
constexpr uint32_t kStickAsButtons = 0x2;

constexpr uint32_t kUp = 0x8000, kDown = 0x10000, kLeft = 0x20000, kRight = 0x40000;

// The action id of player p's slot for action a.
constexpr uint32_t PlayerAction(uint32_t action, uint32_t player) { return action + 32 * player; }

}  // namespace user_input_detail

namespace uid = user_input_detail;

PPC_FUNC(UserInput_Init) {
  const uint32_t record = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UserInput_Init);
  vela::Store32(base, record, 1);
  call(addr::UserInput_SetActiveMask, {record, S(-1)});
  call(addr::UserInput_SetEnabled, {record, 1});
  for (uint32_t p = 0; p < 4; ++p) vela::Store32(base, record + uid::kTimer + 4 * p, 0);
  vela::Store32(base, record + uid::kOptions, 2);
  vela::Store32(base, record + uid::kRepeatInterval, vela::Load32(base, GA(uie::kZeroFloat)));
  for (uint32_t p = 0; p < 4; ++p) vela::Store32(base, record + uid::kStickBits + 4 * p, 0);
  ctx.r3.u64 = 0;
}

// UserInput_Update(record, dt): takes the input layer's words of every pad, adds the stick directions, and
// forms the navigation word: a press at once, a held button again each time the repeat interval has passed.
PPC_FUNC(UserInput_Update) {
  const uint32_t record = ctx.r3.u32;
  const double dt = ctx.f1.f64;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UserInput_Update);
  const float zero = uie::LoadF(base, GA(uie::kZeroFloat));
  for (uint32_t p = 0; p < 4; ++p) {
    auto word = [&](uint32_t field) { return record + field + 4 * p; };
    if (uie::LoadF(base, record + uid::kRepeatInterval) > zero) {
      // A single sum with the full double time step.
      uie::StoreF(base, word(uid::kTimer), float(AddS(uie::LoadF(base, word(uid::kTimer)), dt)));
    }
    if (call(uid::kUserInputGetEnabled, {record}) == 0) {
      for (uint32_t field : {uid::kHeld, uid::kPressed, uid::kReleased, uid::kNavigation}) {
        vela::Store32(base, word(field), 0);
      }
      continue;
    }
    uint32_t held = call(uid::kPadButtonsGetHeld, {p});
    uint32_t pressed = call(uid::kPadButtonsGetPressed, {p});
    uint32_t released = call(uid::kPadButtonsGetReleased, {p});
    const uint32_t direction = call(addr::UserInput_StickDirection, {p});
    const uint32_t old = vela::Load32(base, word(uid::kStickBits));
    held |= direction;
    pressed |= direction & ~old;
    released |= old & ~direction;
    vela::Store32(base, word(uid::kHeld), held);
    vela::Store32(base, word(uid::kPressed), pressed);
    vela::Store32(base, word(uid::kReleased), released);
    vela::Store32(base, word(uid::kStickBits), direction);
    for (uint32_t field : {uid::kHeld, uid::kPressed, uid::kReleased}) {
      call(uid::kUserInputRemapButtons, {p, vela::Load32(base, word(field)), word(field)});
    }
    held = vela::Load32(base, word(uid::kHeld));
    pressed = vela::Load32(base, word(uid::kPressed));
    const bool repeat_due = !(uie::LoadF(base, record + uid::kRepeatInterval) > uie::LoadF(base, word(uid::kTimer)));
    const uint32_t navigation = repeat_due ? held : pressed;
    vela::Store32(base, word(uid::kNavigation), navigation);
    if (navigation != 0 || held == 0) uie::StoreF(base, word(uid::kTimer), zero);
  }
  ctx.r3.u64 = 0;
}

// UserInput_StickDirection(pad): the one direction bit of the pad's left stick, when the stick acts as buttons.
PPC_FUNC(UserInput_StickDirection) {
  const uint32_t pad = ctx.r3.u32;
  const uint32_t record = vela::Load32(base, GA(uie::kUserInputPtr));
  if ((vela::Load32(base, record + uid::kOptions) & uid::kStickAsButtons) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  StackFrame<0x60> frame(ctx, base, 16);
  Caller call(ctx, base, addr::UserInput_StickDirection);
  const uint32_t x_at = frame.Local(0), y_at = frame.Local(4);
  call(addr::Input_GetStickXY, {32 * (pad & 0x07FFFFFFu) + 16, x_at, y_at});
  const float x = uie::LoadF(base, x_at), y = uie::LoadF(base, y_at);
  const float lower = uie::LoadF(base, GA(uid::kStickLower));
  const float upper = uie::LoadF(base, GA(uid::kStickUpper));
  uint32_t bit = 0;
  if (std::fabs(y) > std::fabs(x)) {
    if (y < lower) {
      bit = uid::kDown;
    } else if (y > upper) {
      bit = uid::kUp;
    }
  } else if (x < lower) {
    bit = uid::kLeft;
  } else if (x > upper) {
    bit = uid::kRight;
  }
  ctx.r3.u64 = bit;
}

PPC_FUNC(UserInput_PressedOfActive) {
  const uint32_t record = ctx.r3.u32;
  vela::Store32(base, record + uid::kAnsweringPad, 0xFFFFFFFFu);
  const uint32_t mask = vela::Load32(base, record + uid::kActiveMask);
  uint32_t buttons = 0;
  for (uint32_t p = 0; p < 4; ++p) {
    if (mask & (2u << p)) buttons |= vela::Load32(base, record + uid::kPressed + 4 * p);
  }
  ctx.r3.u64 = buttons;
}

PPC_FUNC(UserInput_SetActiveMask) {
  vela::Store32(base, ctx.r3.u32 + uid::kActiveMask, ctx.r4.u32);
  ctx.r3.u64 = 0;
}

PPC_FUNC(UserInput_SetEnabled) {
  vela::Store32(base, ctx.r3.u32 + uid::kEnabled, ctx.r4.u32);
  ctx.r3.u64 = 0;
}

PPC_FUNC(UserInput_SetRepeatInterval) {
  uie::StoreF(base, ctx.r3.u32 + uid::kRepeatInterval, float(ctx.f1.f64));
  ctx.r3.u64 = 0;
}

// Input_TakePress(action, user): the user 1..4 who pressed the action (any user for 0), the press taken.
PPC_FUNC(Input_TakePress) {
  const uint32_t action = ctx.r3.u32;
  const uint32_t user = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::Input_TakePress);
  auto take = [&](uint32_t id) {
    if (call(addr::Input_WasPressed, {id}) == 0) return false;
    call(addr::Input_ConsumeEdge, {id});
    return true;
  };
  if (user == 0) {
    for (uint32_t p = 0; p < 4; ++p) {
      if (take(uid::PlayerAction(action, p))) {
        ctx.r3.u64 = p + 1;
        return;
      }
    }
    ctx.r3.u64 = 0;
    return;
  }
  ctx.r3.u64 = take(uid::PlayerAction(action, user - 1)) ? user : 0;
}

namespace input_queries_detail {

constexpr uint32_t kStateA = 32, kStateB = 64, kModeRemap = 0x4;
constexpr uint32_t kConfirm = 0x80, kCancel = 0x100, kRemappedCancel = 0x80000000u;
constexpr uint32_t kPadStride = 32;

// The first active controller whose state word (from `words`) has a bit of the mask: its port index goes to
// +12 and the answer is 1; 0 when none does. The active-controller word is stored back either way.
void SelectSlot(vela::PPCContext& ctx, uint8_t* base, uint32_t words, uint32_t self) {
  const uint32_t input = ctx.r3.u32, mask = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, self);
  const uint32_t active = call(addr::Ref_GetWord8, {input});
  uint32_t found = 0;
  for (uint32_t k = 0; k < 4; ++k) {
    if ((active & (2u << k)) == 0 || (vela::Load32(base, input + words + 4 * k) & mask) == 0) continue;
    vela::Store32(base, input + 12, k);
    found = 1;
    break;
  }
  call(addr::UIObject_SetWord8, {input, active});
  ctx.r3.u64 = found;
}

}  // namespace input_queries_detail

namespace iqd = input_queries_detail;

PPC_FUNC(UIObject_SelectSlotA) { iqd::SelectSlot(ctx, base, iqd::kStateA, addr::UIObject_SelectSlotA); }
PPC_FUNC(UIObject_SelectSlotB) { iqd::SelectSlot(ctx, base, iqd::kStateB, addr::UIObject_SelectSlotB); }

// InputFlags_Remap(_, flags, out): copies the flags; in the remap mode of the input object the confirm flag
// becomes the cancel flag and the cancel flag becomes the remapped cancel flag.
PPC_FUNC(InputFlags_Remap) {
  const uint32_t flags = ctx.r4.u32, out = ctx.r5.u32;
  if (out == 0) return;
  uint32_t result = flags;
  const uint32_t input = vela::Load32(base, GA(uie::kUserInputPtr));
  const uint32_t mode = input != 0 ? vela::Load32(base, input + 4) : 0;
  if ((mode & iqd::kModeRemap) != 0) {
    if ((flags & iqd::kConfirm) != 0) result = (flags & ~(iqd::kConfirm | iqd::kCancel)) | iqd::kCancel;
    if ((flags & iqd::kCancel) != 0) {
      if ((flags & iqd::kConfirm) == 0) result &= ~iqd::kCancel;
      result |= iqd::kRemappedCancel;
    }
  }
  vela::Store32(base, out, result);
}

// Input_AnyPortButton(pads, port, button): the button test on port 1..4, or with port 0 on each of the four
// controllers in turn until one reports it. Any other port reports nothing.
PPC_FUNC(Input_AnyPortButton) {
  const uint32_t pads = ctx.r3.u32, port = ctx.r4.u32;
  const uint64_t button = ctx.r5.u64;
  Caller call(ctx, base, addr::Input_AnyPortButton);
  if (port >= 1 && port <= 4) {
    call.Tail(addr::Input_ReadButtonState, {pads + iqd::kPadStride * (port - 1), port, button});
    return;
  }
  ctx.r3.u64 = 0;
  if (port != 0) return;
  StackFrame<0x60> frame(ctx, base, 0);
  for (uint32_t k = 0; k < 4; ++k) {
    if (call(addr::Input_ReadButtonState, {pads + iqd::kPadStride * k, 0, button}) != 0) {
      ctx.r3.u64 = 1;
      return;
    }
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIObject_GetWord116) { ctx.r3.u64 = vela::Load32(base, ctx.r3.u32 + 116); }

}  // namespace guest
