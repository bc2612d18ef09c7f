// What the launcher's Controls page writes, the runtime's keyboard must understand.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher_kit/kit_keys.h"
#include "runtime/vela/cvar.h"
#include "runtime/vela/input/key_binding.h"
#include "runtime/vela/runtime_flags.h"
#include "runtime/vela/ui/keys.h"
#include "src/launcher/controls_page.h"

namespace {

using vela::input::KeyChord;
using vela::input::ParseKeyBinding;

// Takes the launcher's keyboard codes through both sides: KeyName gives the text, and
// VirtualKeyFromName and ParseKeyBinding must turn that text back into the same key. Codes without
// a name are skipped.
TEST(InputBindingNamesTest, EveryKeyNameTheLauncherWritesIsUnderstood) {
  int named = 0;
  for (int k = lumo::kFirstKeyboardKey; k <= lumo::kLastKeyboardKey; ++k) {
    const lumo::Key key = static_cast<lumo::Key>(k);
    const char* name = pugil::KeyName(key);
    if (!name) continue;
    ++named;
    SCOPED_TRACE(name);
    const std::optional<uint16_t> virtual_key = vela::ui::VirtualKeyFromName(name);
    // The value is dereferenced further down, so a name the runtime lacks has to end the test
    // here.
    ASSERT_TRUE(virtual_key.has_value()) << "the runtime has no key of this name";
    // The runtime means the key the launcher captured.
    if (const int launcher_code = lumo::ImGuiKeyToVirtualKey(key); launcher_code != 0) {
      EXPECT_EQ(*virtual_key, launcher_code);
    }
    // A reserved key still has a name and a virtual key, but it must be refused as a binding, so
    // the chord checks below do not apply to it.
    if (pugil::IsReservedKey(key)) {
      EXPECT_FALSE(ParseKeyBinding(name).has_value());
      continue;
    }
    // Alone, and in the chord the launcher makes with every modifier held.
    const std::optional<std::vector<KeyChord>> plain = ParseKeyBinding(name);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(*plain, (std::vector<KeyChord>{{*virtual_key, 0}}));
    const std::string chord = pugil::MakeKeyChord(key, true, true, true);
    const std::optional<std::vector<KeyChord>> held = ParseKeyBinding(chord);
    ASSERT_TRUE(held.has_value()) << chord;
    EXPECT_EQ(*held, (std::vector<KeyChord>{{*virtual_key, vela::input::kModifierShift | vela::input::kModifierCtrl |
                                                                vela::input::kModifierAlt}}));
  }
  // If KeyName returned null for the whole range, the loop would check nothing and still pass.
  EXPECT_GT(named, 0);
}

TEST(InputBindingNamesTest, TheLauncherDefaultsAreTheRuntimeDefaultsAndParse) {
  (void)vela::RuntimeFlagNames();
  for (const pugil::KeyBindingRow& row : pugil::KeyBindingTable) {
    SCOPED_TRACE(row.key);
    EXPECT_TRUE(ParseKeyBinding(row.binding).has_value());
    const std::optional<vela::cvar::FlagEntry> flag = vela::cvar::GetFlagInfo(row.key);
    ASSERT_TRUE(flag.has_value());
    // The texts themselves are compared, so two spellings of one chord would count as a
    // difference.
    EXPECT_EQ(flag->default_value, row.binding);
  }
}

// Only acceptance is compared, not the parsed chords. The list holds no expected verdicts: a text
// passes when both parsers take it or both refuse it, so a rule changed on one side alone shows up
// here.
TEST(InputBindingNamesTest, TheLauncherAndTheRuntimeAgreeOnWhatIsABinding) {
  const std::string_view texts[] = {
      "Semicolon,Space", " L , P ", "L,,P", "L,", ",L", "Ctrl+", "+A", "ctrl+A", "Control+A", "Shift+Ctrl+Up",
      "Alt+Shift+Plus", "Shift + Up", "Shift+ Up", "Super+A", "Escape", "Esc", "Shift+Escape", "F11", "F9", "F13",
      "F01", "F25", "Numpad10", "NumpadEnter", "Return", "Enter", "a", "", " ", "Shift", "Shift+Shift+Z",
  };
  for (std::string_view text : texts) {
    EXPECT_EQ(ParseKeyBinding(text).has_value(), pugil::IsValidKeyBinding(text)) << "\"" << text << "\"";
  }
}

}  // namespace
