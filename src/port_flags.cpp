// The port's flag definitions and the key lists of the player settings store. Everything here runs among the
// program's static initialisers, in the order written: the application's flags, then the key lists.
#include "src/port_flags.h"

#include <string>
#include <vector>

#include "runtime/vela/runtime_flags.h"
#include "src/aspect_ratio.h"
#include "src/settings.h"

namespace pugil {

// The application's flags.
VELA_CVAR_DEFINE_BOOL(pugil_launcher, true,
                      "Show the launcher before the game starts (hold Shift at start to force it)", "PUGIL");
// Absent from PlayerSettingKeys, so a skip meant for one restart is not tracked as a player
// setting.
VELA_CVAR_DEFINE_BOOL(pugil_skip_launcher, false,
                      "Skip the launcher once (set when the launcher restarts the game)", "PUGIL");
VELA_CVAR_DEFINE_BOOL(pugil_skip_intro, false, "Start directly at the title screen", "PUGIL");
VELA_CVAR_DEFINE_BOOL(pugil_show_fps, true, "Show the frame rate in the window title", "PUGIL");
VELA_CVAR_DEFINE_BOOL(pugil_show_render_resolution, false, "Show the render resolution in the window title", "PUGIL");
VELA_CVAR_DEFINE_BOOL(pugil_show_frame_counter, false, "Show the frame counter in the corner (F2 toggles it)",
                      "PUGIL");
VELA_CVAR_DEFINE_BOOL(pugil_msaa_compatibility, false,
                      "Draw the game's 2x MSAA render targets with 4x MSAA, for GPUs or drivers whose native 2x MSAA "
                      "misrenders (sets native_2x_msaa)",
                      "PUGIL");
// The value rule below accepts the keys of AspectRatioTable, so a ratio added to the table should
// be added to this text too.
VELA_CVAR_DEFINE_STRING(pugil_aspect_ratio, "16:9",
                        "Aspect ratio chosen in the launcher: 16:9, 16:10, 21:9, 32:9, 4:3 or 5:4", "PUGIL");
// The two names are repeated in the value rule below; a new choice must be added there as well or
// it is refused.
VELA_CVAR_DEFINE_STRING(pugil_fight_area, "original",
                        "Fight area chosen in the launcher: original or fill_16_9 (removes the side bars of fights, "
                        "Character Select and VS)",
                        "PUGIL");
// Kept as text because it holds either the word auto or a number; GraphicsAdapterProblem checks
// which.
VELA_CVAR_DEFINE_STRING(pugil_graphics_adapter, "auto",
                        "Graphics card: auto, or the index d3d12_adapter (Windows) or vulkan_device (Linux) takes "
                        "(applied at start)",
                        "PUGIL");
// Checked against the codes in LanguageTable, which this text repeats by hand.
VELA_CVAR_DEFINE_STRING(pugil_language, "en-US",
                        "Game language: en-US, fr-FR, de-DE, it-IT, es-ES or pt-BR (sets user_language at start)",
                        "PUGIL");
// Neither player name has a value rule in this file, so no length or character limit is set here.
VELA_CVAR_DEFINE_STRING(pugil_player_1_name, "Player 1", "Name shown in-game for local player 1", "PUGIL");
VELA_CVAR_DEFINE_STRING(pugil_player_2_name, "Player 2", "Name shown in-game for local player 2", "PUGIL");
// The launcher's position, size, maximized and fullscreen flags are not in PlayerSettingKeys and
// get no range below. They are separate from window_width and window_height, which are listed and
// limited.
VELA_CVAR_DEFINE_INT32(pugil_launcher_x, 0, "Launcher window left edge, written by the launcher", "PUGIL");
VELA_CVAR_DEFINE_INT32(pugil_launcher_y, 0, "Launcher window top edge, written by the launcher", "PUGIL");
VELA_CVAR_DEFINE_INT32(pugil_launcher_width, 0, "Launcher window restored width, written by the launcher", "PUGIL");
VELA_CVAR_DEFINE_INT32(pugil_launcher_height, 0, "Launcher window restored height, written by the launcher",
                       "PUGIL");
VELA_CVAR_DEFINE_BOOL(pugil_launcher_maximized, false, "Launcher window was maximized when closed", "PUGIL");
// Distinct from the key fullscreen, which is the one the settings store tracks.
VELA_CVAR_DEFINE_BOOL(pugil_launcher_fullscreen, false,
                      "Launcher was left in its own F11 fullscreen, written by the launcher", "PUGIL");
// Listed in PlayerSettingKeys, so the store tracks it like the choices made in the launcher.
VELA_CVAR_DEFINE_BOOL(pugil_infinite_time, false, "Prevents the fight timer from decreasing (F10 toggles it)",
                      "PUGIL");

// The keys the player settings store tracks, in the order it handles and writes them.
std::vector<std::string> PlayerSettingKeys = {
    "pugil_launcher",
    "fullscreen",
    "window_width",
    "window_height",
    "monitor",
    "d3d12_allow_variable_refresh_rate_and_tearing",
    "pugil_graphics_adapter",
    "pugil_aspect_ratio",
    "present_letterbox",
    "pugil_fight_area",
    "pugil_infinite_time",
    "pugil_enable_gorrath",
    "pugil_gorrath_bug_fixes",
    "pugil_enable_vezov_fighters",
    "pugil_netplay_determinism_test",
    "pugil_netplay_role",
    "pugil_netplay_peer_address",
    "pugil_online_enabled",
    "pugil_online_name",
    "pugil_online_lobby_visible",
    "pugil_online_ping_display",
    "pugil_online_connection_test",
    "resolution_scale",
    "pugil_internal_render_scale",
    "swap_post_effect",
    "pugil_msaa_compatibility",
    "anisotropic_override",
    "pugil_language",
    "pugil_skip_intro",
    "pugil_player_1_name",
    "pugil_player_2_name",
    "pugil_show_fps",
    "pugil_show_render_resolution",
    "pugil_show_frame_counter",
    "detailed_logging",
    "mnk_mode",
};

namespace {

// The key bindings follow the other keys.
struct KeyBindingKeys {
  // Does its work as a side effect of constructing the object below. That object must stay after
  // PlayerSettingKeys: statics of one source file are initialised in the order they are defined,
  // so the list exists before the bindings are registered.
  KeyBindingKeys() {
    for (const char* name :
         {"keybind_a", "keybind_b", "keybind_x", "keybind_y", "keybind_left_shoulder", "keybind_right_shoulder",
          "keybind_left_trigger", "keybind_right_trigger", "keybind_lstick_up", "keybind_lstick_down",
          "keybind_lstick_left", "keybind_lstick_right", "keybind_lstick_press", "keybind_rstick_up",
          "keybind_rstick_down", "keybind_rstick_left", "keybind_rstick_right", "keybind_rstick_press",
          "keybind_dpad_up", "keybind_dpad_down", "keybind_dpad_left", "keybind_dpad_right", "keybind_back",
          "keybind_start"}) {
      // Registration follows the order of the names above, so moving a name there moves its place
      // among the bindings.
      RegisterPlayerSettingKey(name);
    }
  }
} key_binding_keys;

// The values a player setting may take when it comes from settings.toml, the shipped configuration, the command
// line or the environment; anything else is refused with a log line and the setting keeps the value it had. The
// kinds (true/false, whole numbers) are checked for every flag; these rules add the ranges and the choices the
// launcher offers.
std::vector<std::string> AspectRatioKeys() {
  // Copies the keys in table order into strings of their own, so the result does not depend on the
  // table's storage.
  std::vector<std::string> keys;
  for (const AspectRatioRow& row : AspectRatioTable) keys.emplace_back(row.key);
  return keys;
}

// Taking the array by reference lets the compiler deduce its length, so a choice added to a table
// is accepted without a change here.
template <size_t N>
std::vector<std::string> ChoiceValues(const SettingChoice (&choices)[N]) {
  std::vector<std::string> values;
  for (const SettingChoice& choice : choices) values.emplace_back(choice.value);
  return values;
}

std::vector<std::string> LanguageCodes() {
  std::vector<std::string> codes;
  for (const LanguageRow& row : LanguageTable) codes.emplace_back(row.code);
  return codes;
}

// Follows the convention of the value rules: an empty result accepts the value, any other text is
// the reason for refusing it. So auto and 3 give an empty string, while 1024 and gpu give the
// message.
std::string GraphicsAdapterProblem(std::string_view value) {
  if (value == "auto") return {};
  const std::string index = vela::cvar::IntegerRange(0, 1023)(value);
  // The range check's own message is replaced because it covers numbers only and auto is also
  // allowed here.
  return index.empty() ? index : "not auto or an adapter number";
}

// Exists only for its constructor, which attaches the rules during static initialisation. Rules
// are attached by flag name, so flags defined in other source files, such as window_width, can be
// limited here too.
const struct SettingValueRules {
  SettingValueRules() {
    using vela::cvar::IntegerRange;
    using vela::cvar::OneOf;
    using vela::cvar::SetValueRule;
    SetValueRule("window_width", IntegerRange(160, 16384));
    SetValueRule("window_height", IntegerRange(120, 16384));
    SetValueRule("monitor", IntegerRange(0, 64));
    SetValueRule("resolution_scale", IntegerRange(1, 4));
    // This list and the next two are built right here, during static initialisation, so the choice
    // arrays must already be initialised at this point.
    SetValueRule("pugil_internal_render_scale", OneOf(ChoiceValues(InternalRenderScaleChoices)));
    SetValueRule("swap_post_effect", OneOf(ChoiceValues(PostEffectChoices)));
    SetValueRule("anisotropic_override", OneOf(ChoiceValues(TextureFilteringChoices)));
    // The list is built inside the lambda, at each check. The table is therefore not read while
    // static initialisers run, when one defined in another source file might not be constructed
    // yet.
    SetValueRule("pugil_aspect_ratio", [](std::string_view value) { return OneOf(AspectRatioKeys())(value); });
    // Reads LanguageTable at each check, for the same reason as the aspect ratios.
    SetValueRule("pugil_language", [](std::string_view value) { return OneOf(LanguageCodes())(value); });
    SetValueRule("pugil_fight_area", OneOf({"original", "fill_16_9"}));
    SetValueRule("pugil_graphics_adapter", GraphicsAdapterProblem);
    // This flag is defined further down and is initialised after this object, so the rule is
    // attached by name before the flag's own definition has run.
    SetValueRule("pugil_netplay_role", OneOf({"off", "host", "join"}));
  }
} setting_value_rules;

// Most of the runtime's flags that the store tracks are only ever named; naming their list links them in.
[[maybe_unused]] const auto runtime_flag_names = vela::RuntimeFlagNames();

}  // namespace

// Keys that take effect only when the program starts.
std::vector<std::string> StartupOnlySettingKeys = {
    "window_width", "window_height", "monitor", "d3d12_allow_variable_refresh_rate_and_tearing",
    "pugil_graphics_adapter",
};

// Flags of the fighter extensions, of netplay and of online play.
VELA_CVAR_DEFINE_BOOL(pugil_enable_gorrath, false,
                      "Enable the original Pugilon Gorrath without the secret input sequence", "PUGIL");
// Separate from pugil_enable_gorrath: each has its own key in PlayerSettingKeys, and nothing here
// makes one depend on the other.
VELA_CVAR_DEFINE_BOOL(pugil_gorrath_bug_fixes, false,
                      "Fix the unintended behaviours of Pugilon's Gorrath that the game's designer documented",
                      "PUGIL");
VELA_CVAR_DEFINE_BOOL(pugil_enable_vezov_fighters, false, "Enable Dark Tavor and Savage Dask as selectable fighters",
                      "PUGIL");
VELA_CVAR_DEFINE_BOOL(pugil_netplay_determinism_test, false,
                      "Developer: replays offline fight frames and logs determinism checks", "PUGIL");
// The three words must match the value rule above, which refuses anything else.
VELA_CVAR_DEFINE_STRING(pugil_netplay_role, "off",
                        "Developer: off, host or join. Plays one Local Versus fight against another instance of the "
                        "game over UDP (see Peer Address)",
                        "PUGIL");
// The default is the loopback address, which reaches a second instance on the same machine. No
// value rule here checks the form of the address.
VELA_CVAR_DEFINE_STRING(pugil_netplay_peer_address, "127.0.0.1",
                        "Developer: IPv4 address of the Host instance, used when Netplay Test is Join", "PUGIL");
VELA_CVAR_DEFINE_BOOL(pugil_online_enabled, false,
                      "Online play: friends, and Online Match fights against them over the internet", "PUGIL");
// Independent of pugil_player_1_name, which is the name for local play; the store tracks both.
VELA_CVAR_DEFINE_STRING(pugil_online_name, "Player", "Name other players see during online play", "PUGIL");
// Off by default, so a player is listed only after choosing it.
VELA_CVAR_DEFINE_BOOL(pugil_online_lobby_visible, false,
                      "Lists this player in the public Lobby so other players can send a friend request", "PUGIL");
VELA_CVAR_DEFINE_BOOL(pugil_online_ping_display, false,
                      "Shows the round trip to the other player during an online fight", "PUGIL");
// Written by the launcher rather than chosen by the player, yet listed in PlayerSettingKeys, so
// the store tracks the result along with the settings.
VELA_CVAR_DEFINE_STRING(pugil_online_connection_test, "",
                        "UDP configuration of the last Connection test finished with Online play on, written by the "
                        "launcher; empty: none since Online play was turned on",
                        "PUGIL");

}  // namespace pugil
