// The menus' help text sets: the help-text file of the game's files read once into the table of 100 sets
// (a name, a title and up to 20 rows, each a text of the string tables), and the two natives that give the
// title and a row of the set named like the top screen.
#include <cstdint>
#include <string>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/text/routines.h"
#include "guest/game/text/text_common.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_help_text_detail {

constexpr uint32_t kHelpSets = 0x83C28140u, kSetBytes = 92, kSetCapacity = 100, kRowCapacity = 20;
constexpr uint32_t kTableBytes = kSetBytes * kSetCapacity;
constexpr uint32_t kNameHash = 0, kRowCount = 4, kTitle = 8, kRows = 12;
constexpr uint32_t kTitleFallback = 0x83C2A530u, kRowFallback = 0x83C2A5B0u;

constexpr uint32_t kPath = 0x8200B5B8u, kMode = 0x82000A9Cu, kSourceName = 0x8200B5A8u;
constexpr uint32_t kOpenLine = 108, kReadLine = 21;
constexpr uint32_t kNameDelimiters = 0x8200B5A0u, kKeyDelimiters = 0x82000A80u;
// Room on the stack for the disk file's record.
constexpr uint32_t kFileRecordBytes = 64;

constexpr uint8_t kCr = 0x0D, kLf = 0x0A;

bool IsBreak(uint8_t c) { return c == kCr || c == kLf; }

// The standard library's tokeniser over guest memory: the first call starts at a text, later calls go on
// from where the last one stopped. Each token found is cut off with a zero written after it.
class Tokens {
 public:
  Tokens(uint8_t* base) : base_(base) {}
  // The next token, 0 when none is left; `start` begins a new text when non-zero.
  uint32_t Next(uint32_t start, const std::string& delimiters) {
    uint32_t p = start != 0 ? start : next_;
    if (p == 0) return 0;
    while (vela::Load8(base_, p) != 0 && IsDelimiter(vela::Load8(base_, p), delimiters)) ++p;
    if (vela::Load8(base_, p) == 0) {
      next_ = p;
      return 0;
    }
    const uint32_t token = p;
    while (vela::Load8(base_, p) != 0 && !IsDelimiter(vela::Load8(base_, p), delimiters)) ++p;
    if (vela::Load8(base_, p) != 0) {
      vela::Store8(base_, p, 0);
      ++p;
    }
    next_ = p;
    return token;
  }

 private:
  static bool IsDelimiter(uint8_t c, const std::string& delimiters) {
    return delimiters.find(char(c)) != std::string::npos;
  }
  uint8_t* base_;
  uint32_t next_ = 0;
};

// Two slashes start a comment: every byte from them up to the next line feed becomes a space.
void BlankComments(uint8_t* base, uint32_t text, uint32_t size) {
  for (uint32_t t = 0; t < size; ++t) {
    if (vela::Load8(base, text + t) != '/' || vela::Load8(base, text + t + 1) != '/') continue;
    for (; t < size && vela::Load8(base, text + t) != 0 && vela::Load8(base, text + t) != kLf; ++t)
      vela::Store8(base, text + t, ' ');
  }
}

// Every line that ends at a line break (not followed by another) and has a name becomes the next set: its
// name's hash, its title and its rows. Keys the string tables lack leave their text 0; a row still counts.
void ParseSets(Caller& call, uint8_t* base, uint32_t text, uint32_t size) {
  const std::string names = game_text::GuestText(base, GA(kNameDelimiters));
  const std::string keys = game_text::GuestText(base, GA(kKeyDelimiters));
  Tokens tokens(base);
  const auto found = [&](uint32_t key) { return game_text::KeyId(call, key); };
  uint32_t next_start = text, count = 0;
  for (uint32_t p = text; p < text + size; ++p) {
    const uint32_t line = next_start;
    if (!IsBreak(vela::Load8(base, p)) || IsBreak(vela::Load8(base, p + 1))) continue;
    next_start = p + 1;
    vela::Store8(base, p, 0);
    const uint32_t name = tokens.Next(line, names);
    // Past the table's hundred sets the lines are not read.
    if (name == 0 || count >= kSetCapacity) continue;
    const uint32_t set = GA(kHelpSets) + kSetBytes * count;
    vela::Store32(base, set + kNameHash, call(addr::HashName, {name}));
    if (const uint32_t title = tokens.Next(0, keys); title != 0) {
      if (const uint32_t id = found(title); id != game_text::kNotFound)
        vela::Store32(base, set + kTitle, call(addr::StringTable_GetText, {id}));
      // Only twenty row keys fit a set; any further key on the line is not read.
      for (uint32_t rows = 0; rows < kRowCapacity;) {
        const uint32_t row = tokens.Next(0, keys);
        if (row == 0) break;
        if (const uint32_t id = found(row); id != game_text::kNotFound)
          vela::Store32(base, set + kRows + 4 * rows, call(addr::StringTable_GetText, {id}));
        vela::Store32(base, set + kRowCount, ++rows);
      }
    }
    ++count;
  }
}

// The help set named like the top screen, 0 when there is no top screen or no such set.
uint32_t TopScreenSet(Caller& call, const uint8_t* base) {
  const uint32_t screen = game_text::CurrentScreen(call);
  if (screen == 0) return 0;
  const uint32_t top = call(addr::UIObject_GetSlotValue, {screen});
  if (top == 0) return 0;
  const uint32_t id = call(addr::GetWord16, {top});
  for (uint32_t i = 0; i < kSetCapacity; ++i) {
    const uint32_t set = GA(kHelpSets) + kSetBytes * i;
    if (vela::Load32(base, set + kNameHash) == id) return set;
  }
  return 0;
}

}  // namespace game_help_text_detail

PPC_FUNC(HelpText_Load) {
  namespace d = game_help_text_detail;
  Caller call(ctx, base, addr::HelpText_Load);
  StackFrame<0x60> frame(ctx, base, d::kFileRecordBytes);
  vela::GuestFill(base, GA(d::kHelpSets), 0, d::kTableBytes);
  const uint32_t record = frame.Local(0);
  if (call(addr::DiskFile_Open, {record, GA(d::kPath), GA(d::kMode)}) == 0) {
    call(addr::HandleDiscReadError, {GA(d::kSourceName), d::kOpenLine});
    return;
  }
  const uint32_t size = call(addr::DiskFile_GetSize, {record});
  // A size with no room for the terminator, or a refused block, is read as a failed read.
  const uint32_t buffer = size == 0xFFFFFFFFu ? 0 : call(addr::Mem_Alloc, {size + 1});
  if (buffer == 0 || call(addr::DiskFile_Read, {record, buffer, size}) == 0) {
    call(addr::HandleDiscReadError, {GA(d::kSourceName), d::kReadLine});
    // Online the handler returns: the block and the file are given back rather than left behind.
    if (buffer != 0) call(addr::Mem_Free, {buffer});
    call(addr::DiskFile_Close, {record});
    return;
  }
  call(addr::DiskFile_Close, {record});
  vela::Store8(base, buffer + size, 0);
  d::BlankComments(base, buffer, size);
  d::ParseSets(call, base, buffer, size);
  call(addr::Mem_Free, {buffer});
}

PPC_FUNC(HelpNative_GetScreenTitle) {
  namespace d = game_help_text_detail;
  Caller call(ctx, base, addr::HelpNative_GetScreenTitle);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t set = d::TopScreenSet(call, base);
  ctx.r3.u64 = set != 0 ? vela::Load32(base, set + d::kTitle) : GA(d::kTitleFallback);
}

PPC_FUNC(HelpNative_GetScreenRow) {
  namespace d = game_help_text_detail;
  Caller call(ctx, base, addr::HelpNative_GetScreenRow);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t row = ctx.r3.u32;
  const uint32_t set = d::TopScreenSet(call, base);
  // A set has twenty rows; an index outside them answers the fallback as an empty row does.
  const uint32_t text = set != 0 && row < d::kRowCapacity ? vela::Load32(base, set + d::kRows + 4 * row) : 0;
  ctx.r3.u64 = text != 0 ? text : GA(d::kRowFallback);
}

}  // namespace guest
