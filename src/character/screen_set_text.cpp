/*
 * Edits XML text by searching for tags and splicing the string in place. FindXmlElementByName
 * finds one element, whose start can serve as the `from` of the two setters, and these share
 * ReplaceSecondValue for the splice. Offsets behind a replacement can be stale afterwards, since
 * the new text may differ in length.
 */
#include "src/character/screen_set_text.h"

#include <cstdio>

#include "src/online_menu_hook/xml_text_patch.h"

namespace pugil::character {

namespace screen_set_text_detail {

// Rewrites the bytes between the blank at `first` and the next blank before `close`.
bool ReplaceSecondValue(std::string& text, size_t first, size_t close, float value) {
  if (first == kNoOffset || close == kNoOffset || first >= close) return false;
  const size_t second = text.find(' ', first + 1);
  // The second value needs a blank after it inside the element: in "10 20 0" the 20 is replaced,
  // while "10 20" is refused.
  if (second == kNoOffset || second >= close) return false;
  text.replace(first + 1, second - first - 1, FormatXmlValue(value));
  return true;
}

}  // namespace screen_set_text_detail

std::string FormatXmlValue(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%.2f", double(value));
  return buffer;
}

XmlElementRange FindXmlElementByName(const std::string& text, std::string_view name, std::string_view tag,
                                     size_t from, size_t limit) {
  const std::string name_element = online_menu::MakeXmlNameElement(name);
  if (text.size() < name_element.size()) return {};
  const size_t at = text.find(name_element, from);
  if (at == kNoOffset || at >= limit) return {};
  const std::string open = "<" + std::string(tag) + ">";
  const std::string close = "</" + std::string(tag) + ">";
  // Takes the nearest opening tag before the name and the first closing tag after it, which suits
  // elements that do not nest their own kind.
  const size_t start = text.rfind(open, at);
  const size_t end = text.find(close, at);
  if (start == kNoOffset || end == kNoOffset || end >= limit || start < from) return {};
  return {start, end + close.size()};
}

bool ReplaceAllText(std::string& text, std::string_view needle, std::string_view replacement) {
  if (needle.empty() || text.size() < needle.size()) return false;
  size_t at = text.find(needle);
  if (at == kNoOffset) return false;
  while (at != kNoOffset) {
    text.replace(at, needle.size(), replacement);
    // Stepping past the inserted text lets the loop end even when the replacement holds the
    // needle: "a" to "aa" turns "aba" into "aabaa".
    at += replacement.size();
    if (text.size() - at < needle.size()) break;
    at = text.find(needle, at);
  }
  return true;
}

bool SetXmlPosY(std::string& text, size_t from, float value) {
  // The size test comes first because the subtraction is unsigned and would wrap on a short text.
  if (text.size() <= 4 || from > text.size() - 5) return false;
  const size_t tag = text.find("<pos>", from);
  if (tag == kNoOffset) return false;
  const size_t content = tag + 5;
  return screen_set_text_detail::ReplaceSecondValue(text, text.find(' ', content), text.find("</pos>", content),
                                                    value);
}

bool SetXmlSizeY(std::string& text, size_t from, float value) {
  if (text.size() <= 5 || from > text.size() - 6) return false;
  const size_t tag = text.find("<size>", from);
  if (tag == kNoOffset) return false;
  return screen_set_text_detail::ReplaceSecondValue(text, text.find(' ', tag), text.find("</size>", tag), value);
}

}  // namespace pugil::character
