// The formatted scan of guest texts.
#include "guest/core/scan_format.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace {

// Matches a guest text against a guest format with one index into each, `t` and `f`. Each pass of
// the main loop consumes a run of white space, one literal byte or one conversion. A conversion
// reads its flags, skips white space in the text, gathers its characters up to the width, and
// stores through the next out address.
bool IsSpace(uint8_t c) { return c == ' ' || (c >= 9 && c <= 13); }

// The 99 is above every radix, so a byte that is no digit, the closing zero included, ends the
// digit loop.
int Digit(uint8_t b) {
  if (b >= '0' && b <= '9') return b - '0';
  if (b >= 'a' && b <= 'f') return b - 'a' + 10;
  if (b >= 'A' && b <= 'F') return b - 'A' + 10;
  return 99;
}

// Limits on a field's own bytes (as the runtime's buffers do): a float field longer than this is cut.
constexpr uint32_t kMaxFloatField = 512;

}  // namespace

int32_t ScanFormat(uint8_t* base, uint32_t text, uint32_t format, std::initializer_list<uint32_t> outs) {
  const auto in = [&](uint32_t i) { return vela::Load8(base, text + i); };
  const auto fmt = [&](uint32_t i) { return vela::Load8(base, format + i); };
  const uint32_t* out = outs.begin();
  uint32_t t = 0, f = 0;
  int32_t converted = 0;
  const auto ended = [&] { return converted == 0 ? -1 : converted; };
  for (;;) {
    const uint8_t c = fmt(f);
    if (c == 0) return converted;
    if (IsSpace(c)) {
      while (IsSpace(fmt(f))) ++f;
      while (IsSpace(in(t))) ++t;
      continue;
    }
    // For %% the index moves to the second percent sign, and `c` still holds the byte that the
    // text must match.
    if (c != '%' || fmt(f + 1) == '%') {
      if (c == '%') ++f;
      if (in(t) == 0) return ended();
      if (in(t) != c) return converted;
      ++t, ++f;
      continue;
    }
    ++f;
    uint32_t width = 0;
    while (fmt(f) >= '0' && fmt(f) <= '9' && width < 1000) width = width * 10 + uint32_t(fmt(f++) - '0');
    // A missing or zero width becomes the largest value, so `more` puts no practical limit on the
    // field.
    if (width == 0) width = 0xFFFFFFFFu;
    uint32_t size = 4;
    bool wide = false;
    if (fmt(f) == 'h') {
      size = 2, ++f;
      if (fmt(f) == 'h') size = 1, ++f;
    } else if (fmt(f) == 'l') {
      // For integers the size stays 4; only the float branch reads `wide`.
      wide = true, ++f;
    }
    const uint8_t conversion = fmt(f++);
    const bool is_float = conversion == 'f' || conversion == 'e' || conversion == 'g' || conversion == 'E' ||
                          conversion == 'G';
    uint32_t radix = 0;
    switch (conversion) {
      case 'd': case 'u': radix = 10; break;
      case 'x': case 'X': radix = 16; break;
      case 'o': radix = 8; break;
      case 'i': radix = 0; break;
      default:
        if (!is_float) return converted;
    }
    // This comes before the end-of-text test, so running out of addresses gives the count, even 0,
    // and not -1.
    if (out == outs.end()) return converted;  // no address for another field
    while (IsSpace(in(t))) ++t;
    if (in(t) == 0) return ended();
    uint32_t used = 0;
    const auto more = [&] { return used < width; };
    if (is_float) {
      std::string field;
      const auto take = [&] { field.push_back(char(in(t))), ++t, ++used; };
      const auto digits = [&] {
        bool any = false;
        while (more() && field.size() < kMaxFloatField && in(t) >= '0' && in(t) <= '9') take(), any = true;
        return any;
      };
      if (more() && (in(t) == '-' || in(t) == '+')) take();
      bool any = digits();
      // `digits` is called first so that it runs even when `any` is already true: "5." and ".5"
      // both pass, a lone "." does not.
      if (more() && in(t) == '.') take(), any = digits() || any;
      if (!any) return converted;
      if (more() && (in(t) == 'e' || in(t) == 'E')) {
        const uint32_t save_t = t, save_used = used;
        const size_t save_size = field.size();
        take();
        if (more() && (in(t) == '-' || in(t) == '+')) take();
        // An exponent without digits is handed back: "12e+x" yields 12 and the scan goes on at the
        // "e".
        if (!digits()) t = save_t, used = save_used, field.resize(save_size);
      }
      const double value = std::strtod(field.c_str(), nullptr);
      if (wide) {
        vela::StoreDouble(base, *out++, value);
      } else {
        vela::StoreFloat(base, *out++, float(value));
      }
      ++converted;
      continue;
    }
    bool negative = false;
    if (more() && (in(t) == '-' || in(t) == '+')) negative = in(t) == '-', ++t, ++used;
    bool any = false;
    // A leading zero counts as a digit by itself. With `i`, "017" is read as octal and gives 15,
    // and "0x1F" gives 31; in "0xg" the "x" is left in the text.
    if (more() && in(t) == '0' && (radix == 0 || radix == 16)) {
      ++t, ++used, any = true;
      if (more() && (in(t) == 'x' || in(t) == 'X') && Digit(in(t + 1)) < 16) ++t, ++used, radix = 16;
      else if (radix == 0) radix = 8;
    }
    if (radix == 0) radix = 10;
    uint32_t value = 0;  // the value wraps at 32 bits, as the console's runtime keeps it
    while (more() && Digit(in(t)) < int(radix)) {
      value = value * radix + uint32_t(Digit(in(t)));
      ++t, ++used, any = true;
    }
    if (!any) return converted;
    // Negation wraps for unsigned conversions too: "-1" becomes 0xFFFFFFFF, or 0xFF once cut to
    // one byte.
    if (negative) value = 0u - value;
    if (size == 4) vela::Store32(base, *out, value);
    if (size == 2) vela::Store16(base, *out, uint16_t(value));
    if (size == 1) vela::Store8(base, *out, uint8_t(value));
    ++out;
    ++converted;
  }
}

}  // namespace guest
