/*
 * Keeps a state of named keys, with hold times and analog values, inside ImGuiIO's
 * BackendPlatformUserData, one per context. AttachContext must create it first and DetachContext
 * frees it. Key events only join a queue; BeginFrame, called once per frame after DeltaTime is set
 * and before ImGui::NewFrame, applies them, updates the hold times and copies the result into the
 * IO's own key, mouse, modifier and navigation fields. The query functions read that state from
 * the current context, so their answers change only from frame to frame. The font size helpers
 * keep their stack in the same state.
 */
#include "runtime/vela/ui/imgui_shim.h"

#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "runtime/vela/ui/keys.h"

namespace vela::ui::imgui_shim {

namespace {

struct KeyEvent {
  int index;  // 0 .. kNamedKeyCount-1
  bool down;
  float value;
};

// The two durations together tell what happened in a frame: down with duration 0 means just
// pressed, and up with prev_duration of 0 or more means just released, since a key that stayed up
// has -1 in both.
struct KeyData {
  bool down = false;
  float duration = -1.0f;       // seconds held; 0 in the frame it went down; -1 while up
  float prev_duration = -1.0f;  // the duration of the frame before
  float value = 0.0f;
};

struct KeyState {
  std::array<KeyData, kNamedKeyCount> keys{};
  std::vector<KeyEvent> queue;
  std::vector<float> font_scales;  // PushFontSize's saved window scales
};

// Marks the state so that a foreign BackendPlatformUserData is never taken for ours.
constexpr uint32_t kAttachedMagic = 0x4B455953;  // "KEYS"
struct Attached {
  uint32_t magic = kAttachedMagic;
  KeyState state;
};

// Our key state in the IO, or null when the IO holds none (or another backend's data).
Attached* AttachedOf(ImGuiIO& io) {
  auto* attached = static_cast<Attached*>(io.BackendPlatformUserData);
  return attached && attached->magic == kAttachedMagic ? attached : nullptr;
}

KeyState* StateOf(ImGuiIO& io) {
  Attached* attached = AttachedOf(io);
  return attached ? &attached->state : nullptr;
}

// Null without a current context, for a key outside the named range, or when no state is attached;
// the queries then answer false or 0.
const KeyData* CurrentKey(Key key) {
  if (!ImGui::GetCurrentContext() || key < Key_NamedKey_BEGIN || key >= Key_NamedKey_END) {
    return nullptr;
  }
  KeyState* state = StateOf(ImGui::GetIO());
  return state ? &state->keys[key - Key_NamedKey_BEGIN] : nullptr;
}

void Queue(ImGuiIO& io, Key key, bool down, float value) {
  KeyState* state = StateOf(io);
  if (!state || key < Key_NamedKey_BEGIN || key >= Key_NamedKey_END) {
    return;
  }
  state->queue.push_back({key - Key_NamedKey_BEGIN, down, std::clamp(value, 0.0f, 1.0f)});
}

float Analog(const KeyState& state, Key key) { return state.keys[key - Key_NamedKey_BEGIN].value; }

}  // namespace

// Digits, letters, F1 to F24 and the keypad digits are mapped by offset, which needs both
// enumerations to run in the same order: vk::kA + 2 becomes Key_A + 2. The rest goes through the
// switch, and an unlisted code gives Key_None.
Key KeyFromVirtualKey(uint16_t vk_code) {
  if (vk_code >= vk::k0 && vk_code <= vk::k0 + 9) {
    return static_cast<Key>(Key_0 + (vk_code - vk::k0));
  }
  if (vk_code >= vk::kA && vk_code <= vk::kA + 25) {
    return static_cast<Key>(Key_A + (vk_code - vk::kA));
  }
  if (vk_code >= vk::kF1 && vk_code <= vk::kF1 + 23) {
    return static_cast<Key>(Key_F1 + (vk_code - vk::kF1));
  }
  if (vk_code >= vk::kNumpad0 && vk_code <= vk::kNumpad0 + 9) {
    return static_cast<Key>(Key_Keypad0 + (vk_code - vk::kNumpad0));
  }
  switch (vk_code) {
    case vk::kTab: return Key_Tab;
    case vk::kLeft: return Key_LeftArrow;
    case vk::kRight: return Key_RightArrow;
    case vk::kUp: return Key_UpArrow;
    case vk::kDown: return Key_DownArrow;
    case vk::kPageUp: return Key_PageUp;
    case vk::kPageDown: return Key_PageDown;
    case vk::kHome: return Key_Home;
    case vk::kEnd: return Key_End;
    case vk::kInsert: return Key_Insert;
    case vk::kDelete: return Key_Delete;
    case vk::kBackspace: return Key_Backspace;
    case vk::kSpace: return Key_Space;
    case vk::kReturn: return Key_Enter;
    case vk::kEscape: return Key_Escape;
    case vk::kLeftControl: return Key_LeftCtrl;
    case vk::kLeftShift: return Key_LeftShift;
    case vk::kLeftAlt: return Key_LeftAlt;
    case vk::kLeftSuper: return Key_LeftSuper;
    case vk::kRightControl: return Key_RightCtrl;
    case vk::kRightShift: return Key_RightShift;
    case vk::kRightAlt: return Key_RightAlt;
    case vk::kRightSuper: return Key_RightSuper;
    case vk::kMenu: return Key_Menu;
    case vk::kQuote: return Key_Apostrophe;
    case vk::kComma: return Key_Comma;
    case vk::kMinus: return Key_Minus;
    case vk::kPeriod: return Key_Period;
    case vk::kSlash: return Key_Slash;
    case vk::kSemicolon: return Key_Semicolon;
    case vk::kEquals: return Key_Equal;
    case vk::kLeftBracket: return Key_LeftBracket;
    case vk::kBackslash: return Key_Backslash;
    case vk::kRightBracket: return Key_RightBracket;
    case vk::kBacktick: return Key_GraveAccent;
    case vk::kCapsLock: return Key_CapsLock;
    case vk::kScrollLock: return Key_ScrollLock;
    case vk::kNumLock: return Key_NumLock;
    case vk::kPrintScreen: return Key_PrintScreen;
    case vk::kPause: return Key_Pause;
    case vk::kNumpadDecimal: return Key_KeypadDecimal;
    case vk::kNumpadDivide: return Key_KeypadDivide;
    case vk::kNumpadMultiply: return Key_KeypadMultiply;
    case vk::kNumpadSubtract: return Key_KeypadSubtract;
    case vk::kNumpadAdd: return Key_KeypadAdd;
    default: return Key_None;
  }
}

void AddKeyEvent(ImGuiIO& io, Key key, bool down) { Queue(io, key, down, down ? 1.0f : 0.0f); }

void AddKeyAnalogEvent(ImGuiIO& io, Key key, bool down, float value) { Queue(io, key, down, value); }

bool IsKeyDown(Key key) {
  const KeyData* data = CurrentKey(key);
  return data && data->down;
}

bool IsKeyPressed(Key key, bool repeat) {
  const KeyData* data = CurrentKey(key);
  if (!data || !data->down) {
    return false;
  }
  const float t = data->duration;
  // An exact comparison works here because BeginFrame assigns 0 itself in the frame the key goes
  // down.
  if (t == 0.0f) {
    return true;
  }
  if (!repeat) {
    return false;
  }
  const ImGuiIO& io = ImGui::GetIO();
  const float delay = io.KeyRepeatDelay;
  const float rate = io.KeyRepeatRate;
  if (rate <= 0.0f || t <= delay) {
    return false;
  }
  const float t0 = data->prev_duration;
  // A repeat falls in this frame when a multiple of the rate past the delay lies in (t0, t].
  const int count_now = static_cast<int>(std::floor((t - delay) / rate));
  // -1 makes the first frame past the delay count as a repeat. With a delay of 0.25 and a rate of
  // 0.05, going from 0.24 to 0.26 s gives -1 and 0, so it fires; 0.26 to 0.28 gives 0 and 0, so it
  // does not; 0.28 to 0.31 gives 0 and 1, so it fires again.
  const int count_before = t0 <= delay ? -1 : static_cast<int>(std::floor((t0 - delay) / rate));
  return count_now > count_before;
}

bool IsKeyReleased(Key key) {
  const KeyData* data = CurrentKey(key);
  // True for one frame only: in the next, BeginFrame has moved the -1 into prev_duration as well.
  return data && !data->down && data->prev_duration >= 0.0f;
}

float GetKeyAnalog(Key key) {
  const KeyData* data = CurrentKey(key);
  return data ? data->value : 0.0f;
}

void ImageWithBg(ImTextureID texture, const ImVec2& size, const ImVec2& uv0, const ImVec2& uv1, const ImVec4& bg_col,
                 const ImVec4& tint_col) {
  // The rectangle goes into the draw list first, so the image covers it. It does not move the
  // cursor, so Image starts at the same position, and its transparent border adds no size.
  if (bg_col.w > 0.0f) {
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddRectFilled(pos, ImVec2(pos.x + size.x, pos.y + size.y),
                                              ImGui::GetColorU32(bg_col));
  }
  ImGui::Image(texture, size, uv0, uv1, tint_col, ImVec4(0, 0, 0, 0));
}

void PushFontSize(float size) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  KeyState* state = StateOf(ImGui::GetIO());
  if (!window) {
    return;
  }
  const float current = ImGui::GetFontSize();
  // Saved even when the size below is not usable, so that each push still has its matching
  // PopFontSize.
  if (state) {
    state->font_scales.push_back(window->FontWindowScale);
  }
  if (current > 0.0f && size > 0.0f) {
    // The current size already contains the window's scale, so the new scale is a ratio: at scale
    // 1 with a 13 pixel font, asking for 26 gives 1 * 26 / 13 = 2.
    ImGui::SetWindowFontScale(window->FontWindowScale * size / current);
  }
}

void PopFontSize() {
  KeyState* state = StateOf(ImGui::GetIO());
  if (!state || state->font_scales.empty() || !ImGui::GetCurrentWindow()) {
    return;
  }
  ImGui::SetWindowFontScale(state->font_scales.back());
  state->font_scales.pop_back();
}

// Leaves existing user data alone, so a second call keeps the state, and another backend's data is
// not replaced.
void AttachContext(ImGuiIO& io) {
  if (!io.BackendPlatformUserData) {
    io.BackendPlatformUserData = new Attached();
  }
}

void DetachContext(ImGuiIO& io) {
  if (Attached* attached = AttachedOf(io)) {
    delete attached;
    io.BackendPlatformUserData = nullptr;
  }
}

void BeginFrame(ImGuiIO& io) {
  KeyState* state = StateOf(io);
  if (!state) {
    return;
  }
  std::array<bool, kNamedKeyCount> changed{};
  std::array<bool, kNamedKeyCount> down_now{};
  for (int i = 0; i < kNamedKeyCount; ++i) {
    down_now[i] = state->keys[i].down;
  }
  // Apply the queue in order until a key would change a second time in this frame; the rest waits.
  std::size_t used = 0;
  for (; used < state->queue.size(); ++used) {
    const KeyEvent& event = state->queue[used];
    // A press and release queued between two frames shows as down in this frame and up in the
    // next. Stopping the whole loop keeps the order across keys: with A down, A up, B down queued,
    // this frame applies only the first and the next applies the other two.
    if (event.down != down_now[event.index] && changed[event.index]) {
      break;
    }
    if (event.down != down_now[event.index]) {
      changed[event.index] = true;
      down_now[event.index] = event.down;
    }
    // Taken even when down does not change, so an analog key can move while it is held.
    state->keys[event.index].value = event.value;
  }
  state->queue.erase(state->queue.begin(), state->queue.begin() + static_cast<std::ptrdiff_t>(used));

  const float dt = io.DeltaTime > 0.0f ? io.DeltaTime : 0.0f;
  for (int i = 0; i < kNamedKeyCount; ++i) {
    KeyData& key = state->keys[i];
    key.prev_duration = key.duration;
    key.down = down_now[i];
    if (!key.down) {
      key.duration = -1.0f;
    } else {
      // Held over frames of 0.016 s, the duration runs 0, 0.016, 0.032.
      key.duration = key.prev_duration < 0.0f ? 0.0f : key.prev_duration + dt;
    }
  }
  state->font_scales.clear();

  // ImGui's own widgets and keyboard navigation read io.KeysDown: it follows the named keys, so a key pressed and
  // released between two frames is down in one frame there too, instead of never.
  for (int vk_code = 0; vk_code < 256; ++vk_code) {
    const Key key = KeyFromVirtualKey(static_cast<uint16_t>(vk_code));
    // Codes without a named key keep whatever the input listener wrote into KeysDown.
    if (key >= Key_NamedKey_BEGIN && key < Key_NamedKey_END) {
      io.KeysDown[vk_code] = state->keys[key - Key_NamedKey_BEGIN].down;
    }
  }
  // The same for ImGui's buttons and modifiers: a click or a Ctrl+key chord that starts and ends between two
  // frames is held for one frame, instead of a click that no button sees or a Ctrl that was let go already.
  for (int b = 0; b < 5; ++b) {
    io.MouseDown[b] = state->keys[Key_MouseLeft - Key_NamedKey_BEGIN + b].down;
  }
  auto held = [&](Key left, Key right) {
    return state->keys[left - Key_NamedKey_BEGIN].down || state->keys[right - Key_NamedKey_BEGIN].down;
  };
  io.KeyCtrl = held(Key_LeftCtrl, Key_RightCtrl);
  io.KeyShift = held(Key_LeftShift, Key_RightShift);
  io.KeyAlt = held(Key_LeftAlt, Key_RightAlt);
  io.KeySuper = held(Key_LeftSuper, Key_RightSuper);

  // ImGui's own navigation reads io.NavInputs, which EndFrame clears: fill it from the gamepad keys each frame.
  auto nav = [&](int input, Key key) { io.NavInputs[input] = std::max(io.NavInputs[input], Analog(*state, key)); };
  // Each input takes the larger of what it already holds and the key's value, from 0 to 1. A stick
  // has one key per direction, so left and right are separate positive values, not one signed
  // axis.
  nav(ImGuiNavInput_Activate, Key_GamepadFaceDown);
  nav(ImGuiNavInput_Cancel, Key_GamepadFaceRight);
  nav(ImGuiNavInput_Menu, Key_GamepadFaceLeft);
  nav(ImGuiNavInput_Input, Key_GamepadFaceUp);
  nav(ImGuiNavInput_DpadLeft, Key_GamepadDpadLeft);
  nav(ImGuiNavInput_DpadRight, Key_GamepadDpadRight);
  nav(ImGuiNavInput_DpadUp, Key_GamepadDpadUp);
  nav(ImGuiNavInput_DpadDown, Key_GamepadDpadDown);
  nav(ImGuiNavInput_LStickLeft, Key_GamepadLStickLeft);
  nav(ImGuiNavInput_LStickRight, Key_GamepadLStickRight);
  nav(ImGuiNavInput_LStickUp, Key_GamepadLStickUp);
  nav(ImGuiNavInput_LStickDown, Key_GamepadLStickDown);
  nav(ImGuiNavInput_FocusPrev, Key_GamepadL1);
  nav(ImGuiNavInput_FocusNext, Key_GamepadR1);
  nav(ImGuiNavInput_TweakSlow, Key_GamepadL2);
  nav(ImGuiNavInput_TweakFast, Key_GamepadR2);
}

}  // namespace vela::ui::imgui_shim
