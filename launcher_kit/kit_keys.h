// Named keys of the launcher kit and where their state comes from.
//
// The kit asks for keys by the names of Dear ImGui's named-key list (numbered as ImGui numbers them, from 512:
// Tab, the arrows, ..., the gamepad keys, the mouse keys). The ImGui this host builds with keeps only a key-down
// array indexed by the platform's key codes and a handful of gamepad navigation inputs, so the kit reads its keys
// through a key source. The default source reads io.KeysDown indexed by Windows virtual-key code (what the
// window's key events carry) and the gamepad keys that ImGui's navigation inputs cover (face buttons, D-pad, left
// stick, shoulders); it knows no gamepad Start or Back. `RuntimeKeySource` reads the full key state that the
// runtime's ImGui layer keeps for a drawer's context, Start and Back included: a host on that layer installs it.
#pragma once

#include <optional>

#include "runtime/vela/ui/imgui_shim.h"

namespace lumo {

// The kit's keys are the runtime's ImGui layer's named keys (ImGui's numbering, from 512).
using Key = vela::ui::imgui_shim::Key;
using enum vela::ui::imgui_shim::Key;

// The keyboard keys a key binding may take: every named key from Tab to Oem102.
constexpr Key kFirstKeyboardKey = Key_Tab;
constexpr Key kLastKeyboardKey = Key_Oem102;

struct KeySource {
  bool (*is_down)(Key key) = nullptr;
  // True in the frame the key went down; with `repeat` also in its auto-repeat frames.
  bool (*is_pressed)(Key key, bool repeat) = nullptr;
};

// Installs the source the kit reads; a source with a null function puts the default back for it.
void SetKeySource(const KeySource& source);
// The key state of the runtime's ImGui layer.
KeySource RuntimeKeySource();

bool IsKeyDown(Key key);
bool IsKeyPressed(Key key, bool repeat = true);

// The Windows virtual-key code of a key; 0 for keys without one (ScrollLock, NumLock, PrintScreen, Pause,
// KeypadEqual, the gamepad and mouse keys). Enter and KeypadEnter both give 13.
int ImGuiKeyToVirtualKey(Key key);

}  // namespace lumo
