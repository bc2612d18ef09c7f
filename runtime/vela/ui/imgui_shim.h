// The few calls of newer Dear ImGui releases that the interface code uses, on the ImGui this host has (1.86):
// named keys with key events (keyboard, gamepad and mouse, numbered as in those releases from
// Key_NamedKey_BEGIN = 512), their down, pressed and analog queries, ImageWithBg, and a font-size push.
//
// The key state lives with the ImGui context of an ImGui drawer (AttachContext); the drawer feeds the window's
// keys and calls BeginFrame before every ImGui::NewFrame. Events queue up between frames and apply at the next
// frame; a key that goes down and up again before a frame is seen down in one frame and up in the next. Without
// an attached context every key reads as up.
#pragma once

#include <imgui.h>

#include <cstdint>

namespace vela::ui::imgui_shim {

enum Key : int {
  Key_None = 0,
  Key_NamedKey_BEGIN = 512,
  Key_Tab = 512, Key_LeftArrow, Key_RightArrow, Key_UpArrow, Key_DownArrow, Key_PageUp, Key_PageDown, Key_Home,
  Key_End, Key_Insert, Key_Delete, Key_Backspace, Key_Space, Key_Enter, Key_Escape,
  Key_LeftCtrl, Key_LeftShift, Key_LeftAlt, Key_LeftSuper, Key_RightCtrl, Key_RightShift, Key_RightAlt,
  Key_RightSuper, Key_Menu,
  Key_0, Key_1, Key_2, Key_3, Key_4, Key_5, Key_6, Key_7, Key_8, Key_9,
  Key_A, Key_B, Key_C, Key_D, Key_E, Key_F, Key_G, Key_H, Key_I, Key_J, Key_K, Key_L, Key_M, Key_N, Key_O,
  Key_P, Key_Q, Key_R, Key_S, Key_T, Key_U, Key_V, Key_W, Key_X, Key_Y, Key_Z,
  Key_F1, Key_F2, Key_F3, Key_F4, Key_F5, Key_F6, Key_F7, Key_F8, Key_F9, Key_F10, Key_F11, Key_F12, Key_F13,
  Key_F14, Key_F15, Key_F16, Key_F17, Key_F18, Key_F19, Key_F20, Key_F21, Key_F22, Key_F23, Key_F24,
  Key_Apostrophe, Key_Comma, Key_Minus, Key_Period, Key_Slash, Key_Semicolon, Key_Equal, Key_LeftBracket,
  Key_Backslash, Key_RightBracket, Key_GraveAccent,
  Key_CapsLock, Key_ScrollLock, Key_NumLock, Key_PrintScreen, Key_Pause,
  Key_Keypad0, Key_Keypad1, Key_Keypad2, Key_Keypad3, Key_Keypad4, Key_Keypad5, Key_Keypad6, Key_Keypad7,
  Key_Keypad8, Key_Keypad9, Key_KeypadDecimal, Key_KeypadDivide, Key_KeypadMultiply, Key_KeypadSubtract,
  Key_KeypadAdd, Key_KeypadEnter, Key_KeypadEqual,
  Key_AppBack, Key_AppForward, Key_Oem102,
  Key_GamepadStart, Key_GamepadBack, Key_GamepadFaceLeft, Key_GamepadFaceRight, Key_GamepadFaceUp,
  Key_GamepadFaceDown, Key_GamepadDpadLeft, Key_GamepadDpadRight, Key_GamepadDpadUp, Key_GamepadDpadDown,
  Key_GamepadL1, Key_GamepadR1, Key_GamepadL2, Key_GamepadR2, Key_GamepadL3, Key_GamepadR3,
  Key_GamepadLStickLeft, Key_GamepadLStickRight, Key_GamepadLStickUp, Key_GamepadLStickDown,
  Key_GamepadRStickLeft, Key_GamepadRStickRight, Key_GamepadRStickUp, Key_GamepadRStickDown,
  Key_MouseLeft, Key_MouseRight, Key_MouseMiddle, Key_MouseX1, Key_MouseX2, Key_MouseWheelX, Key_MouseWheelY,
  Key_ReservedForModCtrl, Key_ReservedForModShift, Key_ReservedForModAlt, Key_ReservedForModSuper,
  Key_NamedKey_END,
};
constexpr int kNamedKeyCount = Key_NamedKey_END - Key_NamedKey_BEGIN;  // 155
static_assert(kNamedKeyCount == 155);

// The key of a window key event's virtual-key code (keys.h); Key_None for keys ImGui has no name for.
Key KeyFromVirtualKey(uint16_t virtual_key);

// Key events into the IO's context (from the platform side and the gamepad feeds).
void AddKeyEvent(ImGuiIO& io, Key key, bool down);
// A key with an analog value in [0, 1] (triggers, stick directions).
void AddKeyAnalogEvent(ImGuiIO& io, Key key, bool down, float value);

// Queries on the current context's key state, as of the current frame.
bool IsKeyDown(Key key);
// True in the frame the key went down; with `repeat`, also in the frames of its auto-repeat (io.KeyRepeatDelay
// and io.KeyRepeatRate).
bool IsKeyPressed(Key key, bool repeat = true);
bool IsKeyReleased(Key key);
// The analog value: 1 or 0 for keys fed without one.
float GetKeyAnalog(Key key);

// An image over a filled background rectangle (bg_col transparent draws no rectangle).
void ImageWithBg(ImTextureID texture, const ImVec2& size, const ImVec2& uv0 = ImVec2(0, 0),
                 const ImVec2& uv1 = ImVec2(1, 1), const ImVec4& bg_col = ImVec4(0, 0, 0, 0),
                 const ImVec4& tint_col = ImVec4(1, 1, 1, 1));

// Draws the current window's following text at `size` pixels (the current font scaled), until PopFontSize.
void PushFontSize(float size);
void PopFontSize();

// --- For the ImGui drawer ---------------------------------------------------------------------------------------

// Gives the IO's context a key state (kept in io.BackendPlatformUserData); DetachContext frees it.
void AttachContext(ImGuiIO& io);
void DetachContext(ImGuiIO& io);
// Applies the queued events, ages the held keys by io.DeltaTime and fills ImGui's own navigation inputs from the
// gamepad keys. Call right before ImGui::NewFrame.
void BeginFrame(ImGuiIO& io);

}  // namespace vela::ui::imgui_shim
