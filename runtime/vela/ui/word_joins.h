// Where a line of the program's text may not break between two words.
#pragma once

#include <string_view>

namespace vela {

// Whether the blank between `word` and the `next` word must never become a line break: a figure and the unit
// written after it ("28.7 kB", "40 %", "12 ms", with any punctuation behind the unit), a multiplier and what it
// multiplies ("2× MSAA", "4x"), and the two sides of a size ("1280 × 720"). A figure is digits with "." or ","
// between them ("0.0.2.3", "1,024"), after an opening bracket, quote or sign when there is one.
bool KeepsTogether(std::string_view word, std::string_view next);

}  // namespace vela
