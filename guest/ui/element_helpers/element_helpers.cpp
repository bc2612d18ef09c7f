// File-name rebasing and element gathering for the screens and elements.
#include "guest/ui/element_helpers/element_helpers.h"

#include <string>

#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/element_helpers/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::element_helpers {
namespace {

constexpr uint32_t kSuffix = 0x82024FBCu, kFormatAfterSeparator = 0x82025900u, kFormatOtherFolder = 0x8200DFF8u;
constexpr uint32_t kNameBuffer = 1024;

bool IsSeparator(uint8_t c) { return c == '/' || c == '\\'; }

// Copies up to the terminating zero, so the address must hold a terminated string.
std::string Text(const uint8_t* base, uint32_t at) {
  std::string out;
  for (uint8_t c; (c = vela::Load8(base, at)) != 0; ++at) out.push_back(char(c));
  return out;
}

void PutText(uint8_t* base, uint32_t at, const std::string& text) {
  vela::GuestWrite(base, at, text.data(), uint32_t(text.size()));
  vela::Store8(base, at + uint32_t(text.size()), 0);
}

}  // namespace

void Path_RebaseFileName(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t path, uint32_t folder) {
  // The path is copied before anything is written, because the same buffer receives the result.
  const std::string whole = Text(base, path);
  const size_t separator = whole.find_last_of("/\\");
  // The separator stays at the front of the name, and the cut is made at the name's first dot:
  // "ui/menu.en.tga" becomes "/menu".
  std::string name = separator == std::string::npos ? whole : whole.substr(separator);
  const size_t dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  // The game keeps the name in a 1,024-byte local; a longer name is cut to fit it.
  if (name.size() >= kNameBuffer) name.resize(kNameBuffer - 1);
  if (folder != 0) {
    const StackFrame<0x50> frame(ctx, base, kNameBuffer);
    PutText(base, frame.Local(0), name);
    const std::string f = Text(base, folder);
    // The format depends on whether the folder already ends in a separator; an empty folder counts
    // as one that does not.
    const uint32_t format = !f.empty() && IsSeparator(uint8_t(f.back())) ? kFormatAfterSeparator : kFormatOtherFolder;
    call(addr::FormatString, {path, GA(format), folder, frame.Local(0)});
  } else {
    PutText(base, path, name);
  }
  // The formed text is read back to find its end. No buffer size is passed, so the caller must
  // leave room for folder, name, suffix and final zero.
  const std::string formed = Text(base, path);
  PutText(base, path + uint32_t(formed.size()), Text(base, GA(kSuffix)));
}

int32_t ElementArray_AppendCallback(uint8_t* base, uint32_t element, uint32_t cursor) {
  // The cursor word holds the next free slot. Nothing checks the end of the array, so it must have
  // room for every element gathered.
  const uint32_t at = vela::Load32(base, cursor);
  vela::Store32(base, at, element);
  vela::Store32(base, cursor, at + 4);
  return 0;
}

int32_t ElementPtr_CompareByWord16(const uint8_t* base, uint32_t a, uint32_t b) {
  // The arguments are addresses of array slots, hence the double load. Larger words sort first: 9
  // against 4 gives -1. Comparing, not subtracting, keeps the order right for unsigned values far
  // apart.
  const uint32_t x = vela::Load32(base, vela::Load32(base, a) + 16), y = vela::Load32(base, vela::Load32(base, b) + 16);
  return x > y ? -1 : (x < y ? 1 : 0);
}

}  // namespace guest::element_helpers
