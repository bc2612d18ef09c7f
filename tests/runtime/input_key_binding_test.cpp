/*
 * Checks how ParseKeyBinding turns a comma-separated text into key chords or refuses the text as a
 * whole. One table pairs accepted texts with the chords they give, in the order of the text, and
 * the other lists texts that must give no value. Each table is walked by a loop that names the
 * text in a failure, so a new rule usually needs just a new row.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include "runtime/vela/input/key_binding.h"
#include "runtime/vela/ui/keys.h"

namespace {

using vela::input::KeyChord;
using vela::input::kModifierAlt;
using vela::input::kModifierCtrl;
using vela::input::kModifierShift;
using vela::input::ParseKeyBinding;
namespace vk = vela::ui::vk;

// A chord is written as the key code followed by its modifier bits, with 0 for a key that needs no
// modifier.
struct ValidCase {
  std::string_view text;
  std::vector<KeyChord> chords;
};

TEST(InputKeyBindingTest, ValidTextsGiveTheirChordsInOrder) {
  // Letters and function keys are offsets from the first of their run: 'L' is kA + 11 and F24 is
  // kF1 + 23. Two names of one key stay two chords, while a repeated modifier sets the same bit
  // again.
  const ValidCase cases[] = {
      {"Semicolon,Space", {{vk::kSemicolon, 0}, {vk::kSpace, 0}}},
      {"Shift+Up", {{vk::kUp, kModifierShift}}},
      {" L , P ", {{vk::kA + ('L' - 'A'), 0}, {vk::kA + ('P' - 'A'), 0}}},
      {"Shift+Ctrl+Alt+Numpad7", {{vk::kNumpad0 + 7, kModifierShift | kModifierCtrl | kModifierAlt}}},
      {"Control+Q", {{vk::kA + ('Q' - 'A'), kModifierCtrl}}},
      {"Alt+Shift+Plus", {{vk::kEquals, kModifierShift | kModifierAlt}}},
      {"F1,F5,F6,F8,F13,F24", {{vk::kF1, 0}, {vk::kF1 + 4, 0}, {vk::kF1 + 5, 0}, {vk::kF1 + 7, 0},
                               {vk::kF1 + 12, 0}, {vk::kF1 + 23, 0}}},
      {"NumpadEnter,Return", {{vk::kReturn, 0}, {vk::kReturn, 0}}},
      {"Shift+Shift+Z", {{vk::kA + ('Z' - 'A'), kModifierShift}}},
  };
  for (const ValidCase& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<std::vector<KeyChord>> parsed = ParseKeyBinding(c.text);
    // This must stop the test, because reading an empty optional below would be undefined.
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, c.chords);
  }
}

TEST(InputKeyBindingTest, InvalidTextsAreRefused) {
  const std::string_view cases[] = {
      "",
      " ",
      "L,,P",          // doubled comma
      "L,",            // trailing comma
      ",L",
      "Ctrl+",         // ends with +
      "+A",
      "ctrl+A",        // modifier words are case-sensitive
      "shift+Up",
      "Shift + Up",    // spaces inside a chord
      "Shift+ Up",
      "Super+A",
      "a",             // key names are case-sensitive
      "up",
      "Enter",
      "F25",
      "F01",
      "Numpad10",
      "Esc",           // only "Escape" names Escape, and it is reserved
      "Escape",
      "Shift+Escape",
      "F2", "F3", "F4", "F7", "F9", "F10", "F11", "F12",
      "A,F11",         // one reserved chord spoils the text
      "Shift",         // a modifier on its own is no key
  };
  for (std::string_view text : cases) {
    // The quotes keep the empty text and the single space apart in a failure message.
    EXPECT_FALSE(ParseKeyBinding(text).has_value()) << "\"" << text << "\"";
  }
}

}  // namespace
