// The runtime's display, presentation, GPU, input and local-player flags. The program sets most of them by name
// (from the player's settings and the launcher); the value variables are here for the runtime's own readers.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "runtime/vela/cvar.h"

namespace vela {

VELA_CVAR_DECLARE_INT32(window_width)
VELA_CVAR_DECLARE_INT32(window_height)
VELA_CVAR_DECLARE_INT32(monitor)
VELA_CVAR_DECLARE_BOOL(present_letterbox)
VELA_CVAR_DECLARE_INT32(video_mode_width)
VELA_CVAR_DECLARE_INT32(video_mode_height)
VELA_CVAR_DECLARE_BOOL(d3d12_allow_variable_refresh_rate_and_tearing)
VELA_CVAR_DECLARE_INT32(d3d12_adapter)
VELA_CVAR_DECLARE_STRING(render_target_path_d3d12)
VELA_CVAR_DECLARE_INT32(resolution_scale)
VELA_CVAR_DECLARE_INT32(pugil_internal_render_scale)
VELA_CVAR_DECLARE_STRING(swap_post_effect)
VELA_CVAR_DECLARE_INT32(anisotropic_override)
VELA_CVAR_DECLARE_BOOL(native_2x_msaa)
VELA_CVAR_DECLARE_BOOL(mnk_mode)
VELA_CVAR_DECLARE_INT32(user_language)
VELA_CVAR_DECLARE_STRING(local_player_1_name)
VELA_CVAR_DECLARE_STRING(local_player_2_name)

// The 24 keybind_ flags (the keys bound to each controller input), in definition order: keybind_a to
// keybind_start.
std::span<const std::string_view> KeyBindingFlagNames();

// The names of the flags defined with these, in definition order. Programs that set these flags only by name
// call it once so that the definitions are linked in.
std::span<const std::string_view> RuntimeFlagNames();

}  // namespace vela
