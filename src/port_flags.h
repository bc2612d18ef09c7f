// The port's flags: the application's own (launcher, display and gameplay choices, launcher placement) and those
// of the fighter extensions, netplay and online play; detailed_logging is the log policy's. All are in the
// category "PUGIL".
#pragma once

#include <cstdint>
#include <string>

#include "runtime/vela/cvar.h"

namespace pugil {

VELA_CVAR_DECLARE_BOOL(pugil_launcher)
VELA_CVAR_DECLARE_BOOL(pugil_skip_launcher)
VELA_CVAR_DECLARE_BOOL(pugil_skip_intro)
VELA_CVAR_DECLARE_BOOL(pugil_show_fps)
VELA_CVAR_DECLARE_BOOL(pugil_show_render_resolution)
VELA_CVAR_DECLARE_BOOL(pugil_show_frame_counter)
VELA_CVAR_DECLARE_BOOL(pugil_msaa_compatibility)
VELA_CVAR_DECLARE_STRING(pugil_aspect_ratio)
VELA_CVAR_DECLARE_STRING(pugil_fight_area)
VELA_CVAR_DECLARE_STRING(pugil_graphics_adapter)
VELA_CVAR_DECLARE_STRING(pugil_language)
VELA_CVAR_DECLARE_STRING(pugil_player_1_name)
VELA_CVAR_DECLARE_STRING(pugil_player_2_name)
VELA_CVAR_DECLARE_INT32(pugil_launcher_x)
VELA_CVAR_DECLARE_INT32(pugil_launcher_y)
VELA_CVAR_DECLARE_INT32(pugil_launcher_width)
VELA_CVAR_DECLARE_INT32(pugil_launcher_height)
VELA_CVAR_DECLARE_BOOL(pugil_launcher_maximized)
VELA_CVAR_DECLARE_BOOL(pugil_launcher_fullscreen)
VELA_CVAR_DECLARE_BOOL(pugil_infinite_time)

VELA_CVAR_DECLARE_BOOL(pugil_enable_gorrath)
VELA_CVAR_DECLARE_BOOL(pugil_gorrath_bug_fixes)
VELA_CVAR_DECLARE_BOOL(pugil_enable_vezov_fighters)
VELA_CVAR_DECLARE_BOOL(pugil_netplay_determinism_test)
VELA_CVAR_DECLARE_STRING(pugil_netplay_role)
VELA_CVAR_DECLARE_STRING(pugil_netplay_peer_address)
VELA_CVAR_DECLARE_BOOL(pugil_online_enabled)
VELA_CVAR_DECLARE_STRING(pugil_online_name)
VELA_CVAR_DECLARE_BOOL(pugil_online_lobby_visible)
VELA_CVAR_DECLARE_BOOL(pugil_online_ping_display)
VELA_CVAR_DECLARE_STRING(pugil_online_connection_test)

}  // namespace pugil
