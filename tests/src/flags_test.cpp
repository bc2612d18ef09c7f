// The port's flag definitions and the runtime's flags they rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "runtime/vela/cvar.h"
#include "runtime/vela/runtime_flags.h"
#include "src/port_flags.h"
#include "src/settings.h"

namespace {

using vela::cvar::GetFlagByName;
using vela::cvar::GetFlagInfo;

// The default is kept as text because the registry gives values back as text, whatever the flag's
// type.
struct FlagDefault {
  const char* name;
  int32_t type;
  const char* default_text;
};

// The application's flags and those defined beside the code that uses them.
const FlagDefault kPortFlags[] = {
    {"pugil_launcher", vela::cvar::kFlagBool, "true"},
    {"pugil_skip_launcher", vela::cvar::kFlagBool, "false"},
    {"pugil_skip_intro", vela::cvar::kFlagBool, "false"},
    {"pugil_show_fps", vela::cvar::kFlagBool, "true"},
    {"pugil_show_render_resolution", vela::cvar::kFlagBool, "false"},
    {"pugil_show_frame_counter", vela::cvar::kFlagBool, "false"},
    {"pugil_msaa_compatibility", vela::cvar::kFlagBool, "false"},
    {"pugil_aspect_ratio", vela::cvar::kFlagString, "16:9"},
    {"pugil_fight_area", vela::cvar::kFlagString, "original"},
    {"pugil_graphics_adapter", vela::cvar::kFlagString, "auto"},
    {"pugil_language", vela::cvar::kFlagString, "en-US"},
    {"pugil_player_1_name", vela::cvar::kFlagString, "Player 1"},
    {"pugil_player_2_name", vela::cvar::kFlagString, "Player 2"},
    {"pugil_launcher_x", vela::cvar::kFlagInt32, "0"},
    {"pugil_launcher_y", vela::cvar::kFlagInt32, "0"},
    {"pugil_launcher_width", vela::cvar::kFlagInt32, "0"},
    {"pugil_launcher_height", vela::cvar::kFlagInt32, "0"},
    {"pugil_launcher_maximized", vela::cvar::kFlagBool, "false"},
    {"pugil_launcher_fullscreen", vela::cvar::kFlagBool, "false"},
    {"pugil_infinite_time", vela::cvar::kFlagBool, "false"},
    {"pugil_enable_gorrath", vela::cvar::kFlagBool, "false"},
    {"pugil_gorrath_bug_fixes", vela::cvar::kFlagBool, "false"},
    {"pugil_enable_vezov_fighters", vela::cvar::kFlagBool, "false"},
    {"detailed_logging", vela::cvar::kFlagBool, "true"},
    {"pugil_netplay_determinism_test", vela::cvar::kFlagBool, "false"},
    {"pugil_netplay_role", vela::cvar::kFlagString, "off"},
    {"pugil_netplay_peer_address", vela::cvar::kFlagString, "127.0.0.1"},
    {"pugil_online_enabled", vela::cvar::kFlagBool, "false"},
    {"pugil_online_name", vela::cvar::kFlagString, "Player"},
    {"pugil_online_lobby_visible", vela::cvar::kFlagBool, "false"},
    {"pugil_online_ping_display", vela::cvar::kFlagBool, "false"},
    {"pugil_online_connection_test", vela::cvar::kFlagString, ""},
};

// Compares the table with the registry. default_value is what the flag was registered with, while
// GetFlagByName reads the current value, so the last check in the loop also catches a test that
// changed a flag without resetting it. A new default has to be entered in the table too.
TEST(PortFlagsTest, EveryFlagIsRegisteredInThePortCategoryWithItsDefault) {
  for (const FlagDefault& flag : kPortFlags) {
    SCOPED_TRACE(flag.name);
    auto info = GetFlagInfo(flag.name);
    // Stops the test here, because the following lines read through the optional and an empty one
    // must not be dereferenced.
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->value_type, flag.type);
    EXPECT_EQ(info->category, "PUGIL");
    EXPECT_EQ(info->default_value, flag.default_text);
    EXPECT_EQ(info->lifecycle, vela::cvar::Lifecycle::kLive);
    EXPECT_FALSE(info->description.empty());
    EXPECT_EQ(GetFlagByName(flag.name), flag.default_text) << "no other test may leave a changed value behind";
  }
  // The shell's GPU plugin flag is the one of another category.
  auto plugin = GetFlagInfo("gpu_plugin");
  ASSERT_TRUE(plugin.has_value());
  EXPECT_EQ(plugin->category, "GPU");
  EXPECT_EQ(GetFlagByName("gpu_plugin"), "");
}

// A flag with a fixed set of choices, such as pugil_fight_area, has no list in the registry
// either. Giving one of these flags allowed values makes this test fail until the exception below
// is extended.
TEST(PortFlagsTest, OnlyDetailedLoggingListsAllowedValues) {
  for (const FlagDefault& flag : kPortFlags) {
    auto info = GetFlagInfo(flag.name);
    ASSERT_TRUE(info.has_value());
    // Turned into a std::string so that the text is compared. Two char pointers would be compared
    // by address.
    if (std::string(flag.name) == "detailed_logging") {
      EXPECT_EQ(info->allowed_values, (std::vector<std::string>{"true", "false"}));
    } else {
      EXPECT_TRUE(info->allowed_values.empty()) << flag.name;
    }
  }
}

// Sets flags by name and reads the C++ variables, which shows that the registry writes through to
// the storage the port reads directly. One flag of each type is used: "yes" is accepted as true
// for a boolean, and an integer may be negative.
TEST(PortFlagsTest, ValueVariablesFollowTheRegistry) {
  ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_infinite_time", "yes"));
  EXPECT_TRUE(pugil::cvars::pugil_infinite_time);
  ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_fight_area", "fill_16_9"));
  EXPECT_EQ(pugil::cvars::pugil_fight_area, "fill_16_9");
  // The refusal is reported by the return value. The valid text that follows is then accepted as
  // usual.
  EXPECT_FALSE(vela::cvar::SetFlagByName("pugil_launcher_x", "left")) << "an integer flag refuses text";
  ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_launcher_x", "-40"));
  EXPECT_EQ(pugil::cvars::pugil_launcher_x, -40);
  // Puts the defaults back, since the flags are shared by the tests in this process and the first
  // test checks their current values. The two checks after the loop show that a reset reaches the
  // variables as well.
  for (const char* name : {"pugil_infinite_time", "pugil_fight_area", "pugil_launcher_x"}) {
    EXPECT_TRUE(vela::cvar::ResetToDefault(name));
  }
  EXPECT_FALSE(pugil::cvars::pugil_infinite_time);
  EXPECT_EQ(pugil::cvars::pugil_launcher_x, 0);
}

// Pins the length and a few positions, so an inserted, removed or moved key shows up here. The key
// bindings run from index 36 to 59, which makes 24 entries at the end of the list. A new setting
// placed before them shifts these indexes, and the numbers have to move with it.
TEST(PortFlagsTest, KeyListsHoldTheStoredKeysInOrder) {
  const auto& keys = pugil::PlayerSettingKeys;
  // Has to come first and end the test on failure, because the lines below index up to 59.
  ASSERT_EQ(keys.size(), 60u);
  EXPECT_EQ(keys.front(), "pugil_launcher");
  EXPECT_EQ(keys[35], "mnk_mode");
  EXPECT_EQ(keys[36], "keybind_a");
  EXPECT_EQ(keys[58], "keybind_back");
  EXPECT_EQ(keys[59], "keybind_start");
  // A set drops repeats, so its size equals the list's size when no key occurs twice.
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size()) << "no key twice";
  // Window placement and the launcher skip must stay out of the list, as they are stored by
  // another route.
  for (const char* placement : {"pugil_launcher_x", "pugil_launcher_fullscreen", "pugil_skip_launcher"}) {
    EXPECT_EQ(std::count(keys.begin(), keys.end(), placement), 0) << placement << " is written with SaveNow";
  }
  // The vectors are compared element by element, so the order counts here too.
  EXPECT_EQ(pugil::StartupOnlySettingKeys,
            (std::vector<std::string>{"window_width", "window_height", "monitor",
                                      "d3d12_allow_variable_refresh_rate_and_tearing", "pugil_graphics_adapter"}));
}

// Looks up names from three sources: the stored keys, the runtime's own list of names, and a few
// written out by hand. Flags are found by their text at run time, so the compiler cannot notice a
// misspelt or renamed one, and this test does.
TEST(PortFlagsTest, EveryStoredKeyAndEveryRuntimeFlagTheProgramNamesIsRegistered) {
  for (const std::string& key : pugil::PlayerSettingKeys) EXPECT_TRUE(GetFlagInfo(key).has_value()) << key;
  for (std::string_view name : vela::RuntimeFlagNames()) EXPECT_TRUE(GetFlagInfo(name).has_value()) << name;
  for (const char* name : {"video_mode_width", "video_mode_height", "native_2x_msaa", "user_language",
                           "d3d12_adapter", "render_target_path_d3d12", "local_player_1_name", "local_player_2_name"}) {
    EXPECT_TRUE(GetFlagInfo(name).has_value()) << name;
  }
}

// These flags belong largely to the runtime, yet other code counts on their starting values, so a
// changed default should fail here first. The test reads current values, which means it also
// depends on the other tests resetting what they set. Key bindings are compared as whole text,
// including the order of the keys.
TEST(RuntimeFlagsTest, DefaultsTheDiagnosticsAndTheLauncherAssume) {
  struct Case {
    const char* name;
    const char* value;
  };
  for (const Case& c : {Case{"d3d12_allow_variable_refresh_rate_and_tearing", "true"},
                        Case{"present_letterbox", "true"}, Case{"d3d12_adapter", "-1"},
                        Case{"render_target_path_d3d12", ""}, Case{"resolution_scale", "1"},
                        Case{"pugil_internal_render_scale", "100"}, Case{"swap_post_effect", "none"},
                        Case{"anisotropic_override", "3"}, Case{"native_2x_msaa", "true"}, Case{"mnk_mode", "true"},
                        Case{"user_language", "1"}, Case{"video_mode_width", "1280"},
                        Case{"video_mode_height", "720"}, Case{"keybind_a", "Semicolon,Space"},
                        Case{"keybind_dpad_up", "Shift+Up"}, Case{"keybind_start", "X,Return"}}) {
    EXPECT_EQ(GetFlagByName(c.name), c.value) << c.name;
  }
}

}  // namespace
