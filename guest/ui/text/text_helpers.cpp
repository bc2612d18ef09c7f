// Markup tokens of the user interface's texts ('$' and a name that a registered provider answers for) with
// the length estimate the text objects size their buffers by, and the colour conversion between RGB and
// HSV that the highlight colours use.
#include <cctype>
#include <string>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/ui/text/routines.h"

namespace guest {

using namespace ::guest::guest_values;

namespace text_helpers_detail {

constexpr uint32_t kTokenTable = 0x8481A220u;
constexpr uint32_t kEntrySize = 20, kEntryName = 0, kEntrySlot = 12, kEntryLongest = 16;
// A token name is collected in a 1,024-byte buffer: longer names are cut there (and so match no entry
// longer than that).
constexpr size_t kTokenBuffer = 1023;

constexpr uint32_t kK0 = 0x82000AA0u, kK1 = 0x82000A30u, kS = 0x820084A4u, kH = 0x8200D73Cu;
constexpr uint32_t kG = 0x8200623Cu, kB = 0x82000ADCu, kW = 0x82004A44u;

bool TokenChar(uint8_t c) { return std::isalnum(c) != 0 || c == '_'; }

// The entry of a token name, compared without regard to the case of ASCII letters; 0 when none.
uint32_t Find(const uint8_t* base, const std::string& name) {
  const uint32_t table = Word(base, kTokenTable);
  if (table == 0) return 0;
  for (uint32_t entry = table;; entry += kEntrySize) {
    const uint32_t text = vela::Load32(base, entry + kEntryName);
    if (vela::Load8(base, text) == 0) return 0;
    bool same = true;
    size_t i = 0;
    for (;; ++i) {
      const uint8_t a = vela::Load8(base, text + uint32_t(i));
      const uint8_t b = i < name.size() ? uint8_t(name[i]) : 0;
      if (std::tolower(a) != std::tolower(b)) {
        same = false;
        break;
      }
      if (a == 0) break;
    }
    if (same) return entry;
  }
}

float F(const uint8_t* base, uint32_t address) { return vela::LoadFloat(base, GA(address)); }

}  // namespace text_helpers_detail

namespace thd = text_helpers_detail;

PPC_FUNC(MarkupToken_Register) {
  const uint32_t table = ctx.r3.u32;
  SetWord(base, thd::kTokenTable, table);
  for (uint32_t entry = table; vela::Load8(base, vela::Load32(base, entry + thd::kEntryName)) != 0;
       entry += thd::kEntrySize) {
    vela::Store32(base, entry + thd::kEntrySlot, UINT32_MAX);
  }
}

PPC_FUNC(MarkupToken_Find) {
  const uint32_t name = ctx.r3.u32;
  std::string s;
  for (uint32_t i = 0; i <= thd::kTokenBuffer; ++i) {
    const char c = char(vela::Load8(base, name + i));
    if (c == 0) break;
    s.push_back(c);
  }
  ctx.r3.u64 = thd::Find(base, s);
}

// Text_ExpandedLength(text, n): n (or the text's length) plus, for each known token, how much longer its
// provider's longest text may be than the token.
PPC_FUNC(Text_ExpandedLength) {
  const uint32_t text = ctx.r3.u32;
  int32_t n = int32_t(ctx.r4.u32);
  if (n < 1) {
    n = 0;
    while (vela::Load8(base, text + uint32_t(n)) != 0) ++n;
  }
  bool in_token = false;
  std::string token;
  for (uint32_t i = 0;; ++i) {
    const uint8_t c = vela::Load8(base, text + i);
    if (!in_token) {
      if (c == '$') {
        in_token = true;
        token.clear();
      }
    } else if (thd::TokenChar(c)) {
      if (token.size() < thd::kTokenBuffer) token.push_back(char(c));
    } else {
      if (const uint32_t entry = thd::Find(base, token)) {
        const int32_t g = WrapSub(int32_t(vela::Load32(base, entry + thd::kEntryLongest)), int32_t(token.size()) - 1);
        if (g > 0) n = WrapAdd(n, g);
      }
      in_token = false;
    }
    if (c == 0) break;
  }
  ctx.r3.u64 = uint32_t(n);
}

// Color_HsvToRgb(colour): hue, saturation and value rewritten as red, green and blue.
PPC_FUNC(Color_HsvToRgb) {
  const uint32_t c = ctx.r3.u32;
  const double h = vela::LoadFloat(base, c), s = vela::LoadFloat(base, c + 4), v = vela::LoadFloat(base, c + 8);
  if (s == double(thd::F(base, thd::kK0))) {
    vela::StoreFloat(base, c, float(v));
    vela::StoreFloat(base, c + 4, float(v));
    return;
  }
  const double one = thd::F(base, thd::kK1);
  const double x = MulS(h, thd::F(base, thd::kS));
  const int32_t k = TruncToS32(x);
  const int32_t i = WrapSub(k, WrapMul(6, WrapDiv(k, 6)));
  if (i < 0) return;
  const double f = SubS(x, double(float(i)));
  const double p = MulS(SubS(one, s), v);
  const double q = MulS(NegMsubS(s, f, one), v);
  const double t = MulS(NegMsubS(s, SubS(one, f), one), v);
  double rgb[3] = {v, v, v};
  switch (i) {
    case 0: rgb[0] = v; rgb[1] = t; rgb[2] = p; break;
    case 1: rgb[0] = q; rgb[1] = v; rgb[2] = p; break;
    case 2: rgb[0] = p; rgb[1] = v; rgb[2] = t; break;
    case 3: rgb[0] = p; rgb[1] = q; break;
    case 4: rgb[0] = t; rgb[1] = p; break;
    default: rgb[0] = v; rgb[1] = p; rgb[2] = q; break;
  }
  for (uint32_t n = 0; n < 3; ++n) {
    if (n == 2 && (i == 3 || i == 4)) continue;
    vela::StoreFloat(base, c + 4 * n, float(rgb[n]));
  }
}

// Color_RgbToHsv(colour): red, green and blue rewritten as hue, saturation and value.
PPC_FUNC(Color_RgbToHsv) {
  const uint32_t c = ctx.r3.u32;
  const double r = vela::LoadFloat(base, c), g = vela::LoadFloat(base, c + 4), b = vela::LoadFloat(base, c + 8);
  const double zero = thd::F(base, thd::kK0);
  double max = r > g ? r : g;
  max = max > b ? max : b;
  if (max == zero) return;
  double min = g > r ? r : g;
  if (!(b > min)) min = b;
  const double d = SubS(max, min);
  double hue = zero;
  if (d != zero) {
    const double scale = thd::F(base, thd::kH);
    if (max == r) {
      const double part = DivS(SubS(g, b), d);
      hue = g >= b ? MulS(part, scale) : MaddS(part, scale, thd::F(base, thd::kW));
    } else if (max == g) {
      hue = MaddS(DivS(SubS(b, r), d), scale, thd::F(base, thd::kG));
    } else {
      hue = MaddS(DivS(SubS(r, g), d), scale, thd::F(base, thd::kB));
    }
  }
  vela::StoreFloat(base, c, float(hue));
  vela::StoreFloat(base, c + 4, float(DivS(d, max)));
  vela::StoreFloat(base, c + 8, float(max));
}

}  // namespace guest
