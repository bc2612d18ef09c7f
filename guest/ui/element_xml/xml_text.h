// The texts of the screen sets' XML tags as the element readers take them.
#pragma once

#include <cstdint>

#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::element_xml::xml_text {

// The XML node fields read here: the first child and the value text with its length.
inline constexpr uint32_t kNodeFirstChild = 0x18, kNodeValue = 0x20, kNodeValueLength = 0x24;
inline constexpr uint32_t kEmptyText = 0x8200354Bu;
// The longest number text read (the XML is the player's file).
inline constexpr uint32_t kNumberTextLimit = 64;

// A tag's text: the value of its first child, the empty text without one or with an empty value.
inline uint32_t TagText(const uint8_t* base, uint32_t tag) {
  const uint32_t child = vela::Load32(base, tag + kNodeFirstChild);
  if (child == 0 || vela::Load32(base, child + kNodeValueLength) == 0) return GA(kEmptyText);
  return vela::Load32(base, child + kNodeValue);
}
inline bool HasText(const uint8_t* base, uint32_t tag) { return vela::Load32(base, tag + kNodeFirstChild) != 0; }

// A tag's name: its own value text.
inline uint32_t TagName(const uint8_t* base, uint32_t tag) {
  return vela::Load32(base, tag + kNodeValueLength) == 0 ? GA(kEmptyText) : vela::Load32(base, tag + kNodeValue);
}

// A decimal number: leading blanks, an optional sign and digits; 0 without digits.
inline int32_t Number(const uint8_t* base, uint32_t text) {
  uint32_t at = text;
  const uint32_t end = text + kNumberTextLimit;
  auto c = [&] { return at < end ? char(vela::Load8(base, at)) : '\0'; };
  while (c() == ' ' || c() == '\t' || c() == '\n' || c() == '\r' || c() == '\v' || c() == '\f') ++at;
  bool negative = false;
  if (c() == '-' || c() == '+') {
    negative = c() == '-';
    ++at;
  }
  uint32_t value = 0;
  while (c() >= '0' && c() <= '9') {
    value = value * 10u + uint32_t(c() - '0');
    ++at;
  }
  return int32_t(negative ? 0u - value : value);
}

inline bool TextEquals(const uint8_t* base, uint32_t a, uint32_t b) {
  for (uint32_t i = 0;; ++i) {
    const uint8_t x = vela::Load8(base, a + i), y = vela::Load8(base, b + i);
    if (x != y) return false;
    if (x == 0) return true;
  }
}

}  // namespace guest::element_xml::xml_text
