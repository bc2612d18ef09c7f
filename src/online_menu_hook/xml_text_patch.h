// Strict text operations on the game's XML screen sets and UI scripts. The online menu rewrites edit those files
// as plain text before the game's XML reader sees them; no document tree is built. Every operation acts only when
// the text has exactly the expected shape (the element, reference or branch occurs once, with its markers where
// they belong) and otherwise reports failure and leaves the text as it was. Searches are plain, case-sensitive
// substring searches; positions are byte offsets.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace pugil::online_menu {

// An element from its opening tag to just past its closing tag; meaningful only when found.
struct ElementRange {
  size_t start = 0;
  size_t end = 0;
  bool found = false;
};

// A script from its opening tag up to (not including) its "</script>".
struct ScriptRange {
  size_t start = 0;
  size_t end = 0;
  bool found = false;
};

// "<name>" + name + "</name>": elements are known by this child, which comes first inside them.
std::string MakeXmlNameElement(std::string_view name);

// The one element of `kind` whose first child names it `name`.
ElementRange FindElement(const std::string& text, std::string_view kind, std::string_view name);
// Removes that element with its line.
bool RemoveElement(std::string& text, std::string_view kind, std::string_view name);
// Removes the one animation event that plays `anim_name`, with its line; the animation stays defined.
bool RemoveAnimEvent(std::string& text, std::string_view anim_name);
// Replaces `find`, which must occur exactly once inside [start, end).
bool ReplaceUniqueInRange(std::string& text, size_t start, size_t end, std::string_view find,
                          std::string_view replacement);
// Erases [start, end) together with the indentation before it and the rest of its line after it.
void EraseLineRange(std::string& text, size_t start, size_t end);

// Edits a copy of the one UIScreen named `screen_name` (from its opening tag up to its closing tag) and puts the
// copy back only when `edit` succeeds.
using ScreenEdit = std::function<bool(std::string&)>;
bool PatchUiScreen(std::string& text, std::string_view screen_name, const ScreenEdit& edit);

// The one script named `script_name`.
ScriptRange FindScript(const std::string& text, std::string_view script_name);
// Removes the one "else if (condition)" branch of the script, with its block, when the block holds `required`.
bool RemoveElseIfBranch(std::string& text, std::string_view script_name, std::string_view condition,
                        std::string_view required);
// Inserts `insertion` before the first `anchor` inside the script that opens with `open_tag`.
bool InsertBeforeInScript(std::string& text, std::string_view open_tag, std::string_view anchor,
                          std::string_view insertion);

}  // namespace pugil::online_menu
