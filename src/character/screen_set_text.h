// Text helpers of the screen-set patches of the extra fighters: plain byte-exact substring work on the game's XML
// texts before the game parses them; no document is built. A helper that fails changes nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pugil::character {

inline constexpr size_t kNoOffset = std::string::npos;

// An element from its opening tag to the end of its closing tag; both kNoOffset when none was found.
struct XmlElementRange {
  size_t start = kNoOffset;
  size_t end = kNoOffset;
  bool found() const { return start != kNoOffset; }
};

// The element of type `tag` that holds "<name>name</name>", searched forward from `from`; its name element and
// closing tag must both begin before `limit`, and it must start at or after `from`.
XmlElementRange FindXmlElementByName(const std::string& text, std::string_view name, std::string_view tag,
                                     size_t from, size_t limit);
// Replaces every occurrence of `needle`, never matching inside an inserted replacement; true when any was replaced.
bool ReplaceAllText(std::string& text, std::string_view needle, std::string_view replacement);
// Rewrite the second value of the first "<pos>" / "<size>" at or after `from` with "%.2f".
bool SetXmlPosY(std::string& text, size_t from, float value);
bool SetXmlSizeY(std::string& text, size_t from, float value);
// A value as the patches write it: the float promoted to double, "%.2f".
std::string FormatXmlValue(float value);

}  // namespace pugil::character
