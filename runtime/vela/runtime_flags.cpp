#include "runtime/vela/runtime_flags.h"

#include <iterator>
#include <vector>

namespace vela {

// Display and presentation.
VELA_CVAR_DEFINE_INT32(window_width, 1280, "Width of the game window in pixels (applied at start)", "Display");
VELA_CVAR_DEFINE_INT32(window_height, 720, "Height of the game window in pixels (applied at start)", "Display");
VELA_CVAR_DEFINE_INT32(monitor, 0, "Display the game window opens on: 1 and above name a display, 0 the primary one",
                       "Display");
VELA_CVAR_DEFINE_BOOL(present_letterbox, true, "Keep the game's aspect ratio with black bars instead of stretching",
                      "Display");
VELA_CVAR_DEFINE_INT32(video_mode_width, 1280, "Width of the video mode the game is given", "Display");
VELA_CVAR_DEFINE_INT32(video_mode_height, 720, "Height of the video mode the game is given", "Display");

// GPU.
VELA_CVAR_DEFINE_BOOL(d3d12_allow_variable_refresh_rate_and_tearing, true,
                      "Present without waiting for the vertical blank (VSync off; applied at start)", "GPU");
VELA_CVAR_DEFINE_INT32(d3d12_adapter, -1,
                       "Graphics adapter: -1 automatic, -2 the software adapter, 0 and above an adapter index", "GPU");
VELA_CVAR_DEFINE_STRING(render_target_path_d3d12, "",
                        "Render-target path: empty lets the renderer choose, \"rtv\" uses host render targets", "GPU");
VELA_CVAR_DEFINE_INT32(resolution_scale, 1, "Render resolution as a multiple of the game's own", "GPU");
VELA_CVAR_DEFINE_INT32(pugil_internal_render_scale, 100,
                       "Internal render resolution in percent: 100, 75 or 50", "GPU");
VELA_CVAR_DEFINE_STRING(swap_post_effect, "none", "Post effect when presenting: none, fxaa or fxaa_extreme", "GPU");
VELA_CVAR_DEFINE_INT32(anisotropic_override, 3,
                       "Anisotropic filtering: -1 as the game asks, 0 off, 2 2x, 3 4x, 4 8x, 5 16x", "GPU");
VELA_CVAR_DEFINE_BOOL(native_2x_msaa, true, "Draw 2x MSAA render targets with native 2x MSAA (else 4x)", "GPU");

// Input.
VELA_CVAR_DEFINE_BOOL(mnk_mode, true, "Use the keyboard as a second controller", "Input");
VELA_CVAR_DEFINE_STRING(keybind_a, "Semicolon,Space", "Keys for the A button", "Input");
VELA_CVAR_DEFINE_STRING(keybind_b, "Quote,Backspace", "Keys for the B button", "Input");
VELA_CVAR_DEFINE_STRING(keybind_x, "L", "Keys for the X button", "Input");
VELA_CVAR_DEFINE_STRING(keybind_y, "P", "Keys for the Y button", "Input");
VELA_CVAR_DEFINE_STRING(keybind_left_shoulder, "1", "Keys for the left bumper", "Input");
VELA_CVAR_DEFINE_STRING(keybind_right_shoulder, "3", "Keys for the right bumper", "Input");
VELA_CVAR_DEFINE_STRING(keybind_left_trigger, "Q,I", "Keys for the left trigger", "Input");
VELA_CVAR_DEFINE_STRING(keybind_right_trigger, "E,O", "Keys for the right trigger", "Input");
VELA_CVAR_DEFINE_STRING(keybind_lstick_up, "W", "Keys for the left stick up", "Input");
VELA_CVAR_DEFINE_STRING(keybind_lstick_down, "S", "Keys for the left stick down", "Input");
VELA_CVAR_DEFINE_STRING(keybind_lstick_left, "A", "Keys for the left stick left", "Input");
VELA_CVAR_DEFINE_STRING(keybind_lstick_right, "D", "Keys for the left stick right", "Input");
VELA_CVAR_DEFINE_STRING(keybind_lstick_press, "F", "Keys for the left stick press", "Input");
VELA_CVAR_DEFINE_STRING(keybind_rstick_up, "Up", "Keys for the right stick up", "Input");
VELA_CVAR_DEFINE_STRING(keybind_rstick_down, "Down", "Keys for the right stick down", "Input");
VELA_CVAR_DEFINE_STRING(keybind_rstick_left, "Left", "Keys for the right stick left", "Input");
VELA_CVAR_DEFINE_STRING(keybind_rstick_right, "Right", "Keys for the right stick right", "Input");
VELA_CVAR_DEFINE_STRING(keybind_rstick_press, "K", "Keys for the right stick press", "Input");
VELA_CVAR_DEFINE_STRING(keybind_dpad_up, "Shift+Up", "Keys for the d-pad up", "Input");
VELA_CVAR_DEFINE_STRING(keybind_dpad_down, "Shift+Down", "Keys for the d-pad down", "Input");
VELA_CVAR_DEFINE_STRING(keybind_dpad_left, "Shift+Left", "Keys for the d-pad left", "Input");
VELA_CVAR_DEFINE_STRING(keybind_dpad_right, "Shift+Right", "Keys for the d-pad right", "Input");
VELA_CVAR_DEFINE_STRING(keybind_back, "Z,Tab", "Keys for the Back button", "Input");
VELA_CVAR_DEFINE_STRING(keybind_start, "X,Return", "Keys for the Start button", "Input");

// The console's system settings and the local players.
VELA_CVAR_DEFINE_INT32(user_language, 1,
                       "Console language number: 1 English, 3 German, 4 French, 5 Spanish, 6 Italian", "Content");
VELA_CVAR_DEFINE_STRING(local_player_1_name, "", "Gamer name of local player 1; empty: the console's default",
                        "Content");
VELA_CVAR_DEFINE_STRING(local_player_2_name, "", "Gamer name of local player 2; empty: the console's default",
                        "Content");

namespace {

constexpr std::string_view kKeyBindingNames[] = {
    "keybind_a",
    "keybind_b",
    "keybind_x",
    "keybind_y",
    "keybind_left_shoulder",
    "keybind_right_shoulder",
    "keybind_left_trigger",
    "keybind_right_trigger",
    "keybind_lstick_up",
    "keybind_lstick_down",
    "keybind_lstick_left",
    "keybind_lstick_right",
    "keybind_lstick_press",
    "keybind_rstick_up",
    "keybind_rstick_down",
    "keybind_rstick_left",
    "keybind_rstick_right",
    "keybind_rstick_press",
    "keybind_dpad_up",
    "keybind_dpad_down",
    "keybind_dpad_left",
    "keybind_dpad_right",
    "keybind_back",
    "keybind_start",
};

static_assert(std::size(kKeyBindingNames) == 24, "one binding flag per controller input");

// Every flag but the key bindings, which RuntimeFlagNames adds after mnk_mode.
constexpr std::string_view kOtherNames[] = {
    "window_width",
    "window_height",
    "monitor",
    "present_letterbox",
    "video_mode_width",
    "video_mode_height",
    "d3d12_allow_variable_refresh_rate_and_tearing",
    "d3d12_adapter",
    "render_target_path_d3d12",
    "resolution_scale",
    "pugil_internal_render_scale",
    "swap_post_effect",
    "anisotropic_override",
    "native_2x_msaa",
    "mnk_mode",
    "user_language",
    "local_player_1_name",
    "local_player_2_name",
};

}  // namespace

std::span<const std::string_view> KeyBindingFlagNames() { return kKeyBindingNames; }

std::span<const std::string_view> RuntimeFlagNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> all;
    for (std::string_view name : kOtherNames) {
      all.push_back(name);
      if (name == "mnk_mode") all.insert(all.end(), std::begin(kKeyBindingNames), std::end(kKeyBindingNames));
    }
    return all;
  }();
  return names;
}

}  // namespace vela
