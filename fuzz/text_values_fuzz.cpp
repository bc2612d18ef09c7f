// The attribute-text parsers of the variable-block helpers and the screen sets' value texts on any text a
// screen set can hold: the boolean, the boolean that sets or clears flag bits, the three-float and four-float
// vectors, the integer and the float, each on a text placed at the very end of its page (an inaccessible page
// follows).
// Properties: nothing is read past the text's terminator; the boolean answers 0 or 1 and writes nothing but
// its stack; the flag word changes only in the mask's bits, all set or all cleared as the boolean says; the
// vector parses write only the 16 bytes of their aligned destination, the three-float one with the fourth
// lane 0; the integer and float parses write nothing but their stack, and the float is a single float.
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/ui_scripts/values/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace pugil::fuzz;
namespace addr = guest::addr;

constexpr uint32_t kText = 0x40000000u, kTextEnd = kText + kGuestPage;
constexpr uint32_t kOut = 0x41000000u;
constexpr uint32_t kFormat = 0x82025D80u;
// The value texts' formats: decimal and hexadecimal integers, one float, four floats; and the engine's 0.0.
constexpr uint32_t kDecimalFormat = 0x82003504u, kHexFormat = 0x820232C8u, kFloatFormat = 0x8201F1E0u,
                   kVector4Format = 0x82024774u, kZero = 0x82000AA0u;
constexpr uint32_t kInputHeader = 5;  // routine, mask (4 bytes)

void Prepare(uint8_t* base) {
  OpenGuest(kText, kGuestPage);
  OpenGuest(kOut, kGuestPage);
  OpenGuest(kFormat & ~(kGuestPage - 1), kGuestPage);
  const char format[] = "%f %f %f";
  std::memcpy(base + kFormat, format, sizeof format);
  for (const uint32_t page : {kDecimalFormat, kHexFormat, kFloatFormat, kVector4Format, kZero}) {
    OpenGuest(page & ~(kGuestPage - 1), kGuestPage);
  }
  for (const auto& [at, text] : {std::pair{kDecimalFormat, "%d"}, std::pair{kHexFormat, "%x"},
                                 std::pair{kFloatFormat, "%f"}, std::pair{kVector4Format, "%f %f %f %f"}}) {
    std::memcpy(base + at, text, std::strlen(text) + 1);
  }
  vela::Store32(base, kZero, 0);
  InstallRoutines(guest::routine_lists::ui_scripts_values);
}

std::vector<uint8_t> Copy(const uint8_t* base, uint32_t address, uint32_t size) {
  return std::vector<uint8_t>(base + address, base + address + size);
}

// The text ends with the page: its bytes up to the first zero, then a terminator.
uint32_t PlaceText(uint8_t* base, const uint8_t* text, size_t size) {
  if (size > kGuestPage - 1) size = kGuestPage - 1;
  const uint32_t s = kTextEnd - uint32_t(size) - 1;
  ZeroGuest(kText, kGuestPage);
  std::memcpy(base + s, text, size);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&Prepare);
  if (size < kInputHeader) return 0;
  const uint32_t text = PlaceText(base, data + kInputHeader, size - kInputHeader);
  const uint32_t mask = uint32_t(data[1]) << 24 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 8 | data[4];
  const auto text_before = Copy(base, kText, kGuestPage);
  ZeroGuest(kOut, kGuestPage);
  const auto out_before = Copy(base, kOut, kGuestPage);
  vela::PPCContext ctx{};
  ctx.r3.u64 = text;
  switch (data[0] % 6) {
    case 0: {
      CallGuest(ctx, addr::Text_ParseBool);
      FUZZ_CHECK(ctx.r3.u64 == 0 || ctx.r3.u64 == 1);
      FUZZ_CHECK(Copy(base, kOut, kGuestPage) == out_before);
      break;
    }
    case 1: {
      const uint32_t flags = 0x5A5A5A5Au;
      vela::Store32(base, kOut, flags);
      vela::PPCContext parse{};
      parse.r3.u64 = text;
      CallGuest(parse, addr::Text_ParseBool);
      ctx.r4.u64 = kOut;
      ctx.r5.u64 = mask;
      CallGuest(ctx, addr::Text_ApplyBoolFlag);
      const uint32_t after = vela::Load32(base, kOut);
      FUZZ_CHECK((after & ~mask) == (flags & ~mask));
      FUZZ_CHECK((after & mask) == (parse.r3.u64 == 1 ? mask : 0));
      break;
    }
    case 3:
      CallGuest(ctx, addr::Text_ParseInt);
      FUZZ_CHECK(Copy(base, kOut, kGuestPage) == out_before);
      break;
    case 4: {
      CallGuest(ctx, addr::Text_ParseFloat);
      const double f = ctx.f1.f64;
      FUZZ_CHECK(f != f || double(float(f)) == f);
      FUZZ_CHECK(Copy(base, kOut, kGuestPage) == out_before);
      break;
    }
    case 5: {
      ctx.r4.u64 = kOut + 0x100 + (mask & 15);
      CallGuest(ctx, addr::Text_ParseVector4);
      const auto after = Copy(base, kOut, kGuestPage);
      for (uint32_t i = 0; i < kGuestPage; ++i) {
        if (i >= 0x100 && i < 0x110) continue;
        FUZZ_CHECK(after[i] == out_before[i]);
      }
      break;
    }
    default: {
      const uint32_t destination = kOut + 0x100 + (mask & 15);
      ctx.r4.u64 = destination;
      CallGuest(ctx, addr::Text_ParseVector3);
      const auto after = Copy(base, kOut, kGuestPage);
      for (uint32_t i = 0; i < kGuestPage; ++i) {
        if (i >= 0x100 && i < 0x110) continue;
        FUZZ_CHECK(after[i] == out_before[i]);
      }
      FUZZ_CHECK(vela::Load32(base, kOut + 0x10C) == 0);
      break;
    }
  }
  FUZZ_CHECK(Copy(base, kText, kGuestPage) == text_before);
  return 0;
}
