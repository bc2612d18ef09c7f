/*
 * Edits XML and script text in place by finding byte ranges with literal searches, then cutting or
 * splicing them. FindNamedElement is the shared search: FindElement and RemoveElement use it for
 * whole elements, PatchUiScreen for the body of a screen. FindScript sets the bounds for
 * RemoveElseIfBranch. The editing functions that return bool finish their checks before the first
 * change, so false means the text is untouched. After a successful edit, offsets found earlier are
 * stale.
 */
#include "src/online_menu_hook/xml_text_patch.h"

namespace pugil::online_menu {
namespace {

constexpr size_t npos = std::string::npos;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool AllBlank(std::string_view text, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    if (!IsBlank(text[i])) return false;
  }
  return true;
}

// The last `needle` that starts at or before `at`.
size_t FindStartingAtOrBefore(std::string_view text, std::string_view needle, size_t at) {
  return text.rfind(needle, at);
}

// Locates the one element opened by `open` whose first child is `name_element`. The element search takes the
// closing tag into the range and refuses an element with a second opening tag inside (nested or broken); the
// screen cut stops before the closing tag and does not look inside.
enum class Cut { kWholeElement, kScreenBody };

// Each occurrence of the name element is a candidate. One that fails the first-child test is
// passed over, while a missing closing tag or a second match ends the whole search with found
// false.
ElementRange FindNamedElement(std::string_view text, std::string_view open, std::string_view close,
                              std::string_view name_element, Cut cut) {
  const bool whole = cut == Cut::kWholeElement;
  ElementRange result;
  for (size_t p = text.find(name_element); p != npos; p = text.find(name_element, p + 1)) {
    const size_t o = FindStartingAtOrBefore(text, open, p);
    // For a kind of "name" the opening tag is found at p itself and overlaps the name element, so
    // it cannot be the parent.
    if (o == npos || o + open.size() > p) continue;
    if (!AllBlank(text, o + open.size(), p)) continue;
    const size_t c = text.find(close, p);
    if (c == npos) return {};
    if (whole) {
      const size_t again = text.find(open, p);
      if (again != npos && again < c) return {};
    }
    if (result.found) return {};
    result = {o, whole ? c + close.size() : c, true};
  }
  return result;
}

}  // namespace

std::string MakeXmlNameElement(std::string_view name) {
  std::string element = "<name>";
  element += name;
  element += "</name>";
  return element;
}

// An opening tag with attributes does not match, and the name is compared as raw text without XML
// escaping.
ElementRange FindElement(const std::string& text, std::string_view kind, std::string_view name) {
  const std::string open = "<" + std::string(kind) + ">";
  const std::string close = "</" + std::string(kind) + ">";
  return FindNamedElement(text, open, close, MakeXmlNameElement(name), Cut::kWholeElement);
}

bool RemoveElement(std::string& text, std::string_view kind, std::string_view name) {
  const ElementRange range = FindElement(text, kind, name);
  if (!range.found) return false;
  EraseLineRange(text, range.start, range.end);
  return true;
}

// For a line of two spaces, the element, one more space, CR and LF, the range grows over all of it
// and the neighbouring lines close up. Only one LF is taken, so a blank line that follows stays;
// if other text follows on the same line, its LF stays too.
void EraseLineRange(std::string& text, size_t start, size_t end) {
  while (start > 0 && (text[start - 1] == ' ' || text[start - 1] == '\t')) --start;
  while (end < text.size() && (text[end] == ' ' || text[end] == '\t' || text[end] == '\r')) ++end;
  if (end < text.size() && text[end] == '\n') ++end;
  text.erase(start, end - start);
}

bool RemoveAnimEvent(std::string& text, std::string_view anim_name) {
  const std::string anim = "<anim>" + std::string(anim_name) + "</anim>";
  const size_t p = text.find(anim);
  if (p == npos || text.find(anim, p + 1) != npos) return false;
  static constexpr std::string_view kOpen = "<animEvent>";
  static constexpr std::string_view kClose = "</animEvent>";
  const size_t b = text.rfind(kOpen, p);
  const size_t c = text.find(kClose, p);
  if (b == npos || c == npos) return false;
  // A closing tag between b and p means that the event found by rfind ended before the reference,
  // which then lies outside it.
  if (text.find(kClose, b) < p) return false;
  EraseLineRange(text, b, c + kClose.size());
  return true;
}

bool ReplaceUniqueInRange(std::string& text, size_t start, size_t end, std::string_view find,
                          std::string_view replacement) {
  if (find.empty() || start > text.size()) return false;
  const size_t p = text.find(find, start);
  if (p == npos || p + find.size() > end) return false;
  // Searching from p + 1 also counts overlapping matches: "aa" occurs twice in "aaa" and is
  // refused.
  const size_t again = text.find(find, p + 1);
  if (again != npos && again + find.size() <= end) return false;
  text.replace(p, find.size(), replacement);
  return true;
}

bool PatchUiScreen(std::string& text, std::string_view screen_name, const ScreenEdit& edit) {
  const ElementRange screen =
      FindNamedElement(text, "<UIScreen>", "</UIScreen>", MakeXmlNameElement(screen_name), Cut::kScreenBody);
  if (!screen.found) return false;
  std::string copy = text.substr(screen.start, screen.end - screen.start);
  if (!edit(copy)) return false;
  // The length is that of the original range, since the edited copy may be longer or shorter.
  text.replace(screen.start, screen.end - screen.start, copy);
  return true;
}

ScriptRange FindScript(const std::string& text, std::string_view script_name) {
  const std::string open = "<script name=\"" + std::string(script_name) + "\">";
  const size_t s = text.find(open);
  if (s == npos || text.find(open, s + 1) != npos) return {};
  const size_t end = text.find("</script>", s);
  if (end == npos) return {};
  return {s, end, true};
}

bool RemoveElseIfBranch(std::string& text, std::string_view script_name, std::string_view condition,
                        std::string_view required) {
  const ScriptRange script = FindScript(text, script_name);
  if (!script.found) return false;
  const std::string head = "else if (" + std::string(condition) + ")";
  const size_t g = text.find(head, script.start);
  if (g == npos || g + head.size() > script.end) return false;
  const size_t again = text.find(head, g + 1);
  if (again != npos && again < script.end) return false;
  const size_t u = text.find('{', g);
  if (u == npos || u >= script.end) return false;
  if (!AllBlank(text, g + head.size(), u)) return false;

  int depth = 0;
  size_t close = npos;
  // Walks from the opening brace to its partner: for { a { b } } the depth goes 1, 2, 1 and the
  // next closing brace ends the walk. Block comments are stepped over, so a brace inside one does
  // not count.
  for (size_t i = u; i < script.end && close == npos; ++i) {
    if (text.compare(i, 2, "/*") == 0) {
      const size_t comment_end = text.find("*/", i + 2);
      if (comment_end == npos || comment_end >= script.end) return false;
      i = comment_end + 1;
    } else if (text[i] == '{') {
      ++depth;
    } else if (text[i] == '}') {
      if (depth == 1) {
        close = i;
      } else {
        --depth;
      }
    }
  }
  if (close == npos) return false;
  if (std::string_view(text).substr(u, close - u).find(required) == npos) return false;
  // An else that follows stays in the chain: "if (a) { } else if (b) { x } else { }" becomes "if
  // (a) { }else { }".
  EraseLineRange(text, g, close + 1);
  return true;
}

bool InsertBeforeInScript(std::string& text, std::string_view open_tag, std::string_view anchor,
                          std::string_view insertion) {
  const size_t open = text.find(open_tag);
  if (open == npos) return false;
  const size_t close = text.find("</script>", open + open_tag.size());
  const size_t at = text.find(anchor, open + open_tag.size());
  // An anchor that starts exactly at the closing tag is accepted, so text can be added at the very
  // end of a script.
  if (close == npos || at == npos || at > close) return false;
  text.insert(at, insertion);
  return true;
}

}  // namespace pugil::online_menu
