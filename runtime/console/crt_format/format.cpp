// vsprintf and _vsnprintf of the console C runtime.
#include "runtime/console/crt_format/format.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>
#include <utility>

#include "guest/console/crt_format/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::console {

namespace {

// Expands a guest printf format and its list of 8-byte argument slots into a host string, which
// the entry points at the end then store in guest memory. FormatGuest walks the format once, takes
// slots in order through ArgumentList, rebuilds each conversion as a host spec and lets snprintf
// render it. The entry points differ in where the list lies and whether the buffer is bounded.
// Apart from this, a process-wide sink behind a mutex receives the text written to streams.
class ArgumentList {
 public:
  ArgumentList(const uint8_t* base, uint32_t address) : base_(base), next_(address) {}
  uint64_t Next64() {
    const uint64_t v = vela::Load64(base_, next_);
    next_ += 8;
    return v;
  }
  // Consumes the whole slot and keeps its low half, so the cursor stays on slot boundaries.
  uint32_t Next32() { return uint32_t(Next64()); }

 private:
  const uint8_t* base_;
  uint32_t next_;
};

std::string GuestText(const uint8_t* base, uint32_t address, int limit) {
  return vela::LoadCString(base, address, limit < 0 ? 0xFFFFFFFFu : uint32_t(limit));
}

// The limit counts 16-bit units and is tested before each load, so text cut by a precision needs
// no terminator. Units from 0x80 up become '?'.
std::string GuestWideText(const uint8_t* base, uint32_t address, int limit) {
  std::string s;
  for (uint32_t i = 0; limit < 0 || int(i) < limit; ++i) {
    const uint16_t c = vela::Load16(base, address + 2 * i);
    if (!c) break;
    s.push_back(c < 0x80 ? char(c) : '?');
  }
  return s;
}

// The value's type must match the conversion in the spec. snprintf returns the full length without
// the terminator: 127 characters still fit the small buffer, 128 take the second pass.
template <typename T>
std::string Printf(const std::string& spec, T value) {
  char small[128];
  const int n = std::snprintf(small, sizeof small, spec.c_str(), value);
  if (n < 0) return {};
  if (size_t(n) < sizeof small) return std::string(small, size_t(n));
  std::string big(size_t(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), spec.c_str(), value);
  big.resize(size_t(n));
  return big;
}

}  // namespace

std::string FormatGuest(const uint8_t* base, uint32_t format, uint32_t list) {
  ArgumentList args(base, list);
  std::string out;
  const std::string f = GuestText(base, format, -1);
  for (size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%') {
      out.push_back(f[i]);
      continue;
    }
    std::string flags;
    size_t j = i + 1;
    while (j < f.size() && std::string_view("-+ #0").find(f[j]) != std::string_view::npos) flags.push_back(f[j++]);
    // -1 stands for "not given", which differs from an explicit 0.
    int width = -1, precision = -1;
    if (j < f.size() && f[j] == '*') {
      width = int32_t(args.Next32());
      if (width < 0) {
        // A negative width from the list means left-justified: -8 becomes the flag '-' and width
        // 8.
        flags.push_back('-');
        width = -width;
      }
      ++j;
    } else {
      while (j < f.size() && f[j] >= '0' && f[j] <= '9') width = (width < 0 ? 0 : width * 10) + (f[j++] - '0');
    }
    if (j < f.size() && f[j] == '.') {
      ++j;
      precision = 0;
      if (j < f.size() && f[j] == '*') {
        // A negative value stays negative and so counts as no precision further down.
        precision = int32_t(args.Next32());
        ++j;
      } else {
        while (j < f.size() && f[j] >= '0' && f[j] <= '9') precision = precision * 10 + (f[j++] - '0');
      }
    }
    bool wide64 = false, wide_char = false, half = false, byte = false;
    for (bool more = true; more && j < f.size();) {
      switch (f[j]) {
        case 'l':
          if (j + 1 < f.size() && f[j + 1] == 'l') { wide64 = true; ++j; }
          // A single l leaves integers at 32 bits; it matters only to the string conversions.
          wide_char = true;
          ++j;
          break;
        case 'h':
          if (j + 1 < f.size() && f[j + 1] == 'h') { byte = true; ++j; } else { half = true; }
          ++j;
          break;
        case 'I':
          if (f.compare(j, 3, "I64") == 0) { wide64 = true; j += 3; }
          else if (f.compare(j, 3, "I32") == 0) { j += 3; }
          else { ++j; }
          break;
        case 'L': case 'z': case 'j': case 't': case 'w':
          if (f[j] == 'j') wide64 = true;
          if (f[j] == 'w') wide_char = true;
          ++j;
          break;
        default: more = false;
      }
    }
    // The format ended inside a conversion, and the unfinished part is dropped: "50%" gives "50".
    if (j >= f.size()) break;
    const char conv = f[j];
    // The size letters are left out of the rebuilt spec, since each case below adds the one that
    // fits the host type it passes.
    std::string spec = "%" + flags;
    if (width >= 0) spec += std::to_string(width);
    if (precision >= 0) spec += "." + std::to_string(precision);
    switch (conv) {
      case 'd': case 'i': {
        int64_t v = wide64 ? int64_t(args.Next64()) : int64_t(int32_t(args.Next32()));
        // Narrowing comes after the slot is read: %hd of 0x18000 prints -32768.
        if (half) v = int16_t(v);
        if (byte) v = int8_t(v);
        out += Printf(spec + "lld", (long long)v);
        break;
      }
      case 'u': case 'o': case 'x': case 'X': {
        uint64_t v = wide64 ? args.Next64() : uint64_t(args.Next32());
        if (half) v = uint16_t(v);
        if (byte) v = uint8_t(v);
        out += Printf(spec + "ll" + conv, (unsigned long long)v);
        break;
      }
      case 'p':
        // Flags, width and precision are ignored; the address is always eight uppercase digits.
        out += Printf("%08X", args.Next32());
        break;
      case 'c': case 'C':
        out += Printf(spec + "c", int(uint8_t(args.Next32())));
        break;
      case 's': case 'S': {
        const uint32_t address = args.Next32();
        // %S, %ls and %ws read 16-bit text, plain %s reads bytes.
        const bool wide = (conv == 'S') != wide_char;
        std::string text = address == 0 ? "(null)"
                           : wide       ? GuestWideText(base, address, precision)
                                        : GuestText(base, address, precision);
        // The precision has already limited the read, so only flags and width remain; "(null)" is
        // therefore never shortened.
        std::string s_spec = "%" + flags;
        if (width >= 0) s_spec += std::to_string(width);
        out += Printf(s_spec + "s", text.c_str());
        break;
      }
      case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A': {
        const uint64_t bits = args.Next64();
        double v;
        static_assert(sizeof v == sizeof bits);
        std::memcpy(&v, &bits, sizeof v);
        out += Printf(spec + conv, v);
        break;
      }
      case 'n':
        // The slot is still consumed, or later conversions would read the wrong arguments.
        args.Next32();  // the count is not written back
        break;
      case '%':
        out.push_back('%');
        break;
      default:
        // An unknown conversion is copied as written, from the percent sign through its letter.
        out.append(f, i, j - i + 1);
        break;
    }
    // Leaves i on the conversion letter; the loop's increment steps past it.
    i = j;
  }
  return out;
}

namespace {
std::mutex file_sink_mutex;
FileSink file_sink;
}  // namespace

void SetFileSink(FileSink sink) {
  std::lock_guard lock(file_sink_mutex);
  file_sink = std::move(sink);
}

void WriteToFile(uint32_t file, std::string_view bytes) {
  // The sink runs with the lock held, so it must not call WriteToFile or SetFileSink itself: the
  // mutex is not recursive.
  std::lock_guard lock(file_sink_mutex);
  if (file_sink) file_sink(file, bytes);
}

}  // namespace guest::console

namespace guest {

// vsprintf: r3 buffer, r4 format, r5 argument list; r3 = the length written (the buffer is not bounded).
PPC_FUNC(Console_vsprintf) {
  const std::string text = console::FormatGuest(base, ctx.r4.u32, ctx.r5.u32);
  vela::GuestWrite(base, ctx.r3.u32, text.data(), uint32_t(text.size()));
  vela::Store8(base, ctx.r3.u32 + uint32_t(text.size()), 0);
  ctx.r3.u64 = uint32_t(text.size());
}

namespace {

// The bounded print of both entries: r3 buffer, r4 its size, r5 format. At most r4 characters are written; the
// terminator only when there is room for it. r3 = the length, or -1 when the text did not fit.
void PrintBounded(vela::PPCContext& ctx, uint8_t* base, uint32_t list) {
  const uint32_t buffer = ctx.r3.u32;
  const uint32_t size = ctx.r4.u32;
  const std::string text = console::FormatGuest(base, ctx.r5.u32, list);
  // With a size of 8, 7 characters are stored with a terminator and return 7, 8 are stored without
  // one and return 8, and 9 store the first 8 and return -1.
  const uint32_t n = text.size() < size ? uint32_t(text.size()) : size;
  vela::GuestWrite(base, buffer, text.data(), n);
  if (text.size() < size) vela::Store8(base, buffer + n, 0);
  ctx.r3.s64 = text.size() <= size ? int64_t(text.size()) : -1;
}

}  // namespace

// _snprintf: r3 buffer, r4 its size, r5 format, the arguments from r6 on. The register arguments r6..r10 go to
// their 8-byte slots of the caller's argument area (r1 + 0x10 + 8 x argument number), where the stack
// arguments already follow them; the list starts at the first of them.
PPC_FUNC(Console_snprintf) {
  const uint32_t sp = ctx.r1.u32;
  // r6 is argument 3, so it goes to sp + 0x28, and r10 to sp + 0x48. All five are stored because
  // the format has not been read yet.
  for (int r = 6; r <= 10; ++r) vela::Store64(base, sp + 0x10 + 8u * uint32_t(r - 3), ctx.gpr(r).u64);
  PrintBounded(ctx, base, sp + 0x10 + 8u * 3u);
}

// _vsnprintf: r3 buffer, r4 its size, r5 format, r6 argument list.
PPC_FUNC(Console_vsnprintf) { PrintBounded(ctx, base, ctx.r6.u32); }

}  // namespace guest
