// The entry form's checks on any text a player can enter: the address check on a record's address field, the
// name filter and the cut to a byte length, each on bytes that end against an inaccessible page (the filter
// and the cut on a text placed at the very end of its page; the address field filled whole, with or without a
// terminator).
// Properties: nothing is read past the text's field or terminator; the check answers 0 or 1 and writes
// nothing but its stack; the filter changes only the text's first byte and the name buffer's 19 bytes, and a
// kept name is whole two-byte characters, at most 18 bytes once compacted; the cut stores at most one zero,
// on a character boundary, keeping no more bytes than the limit allows.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/presentation/entry_form/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace pugil::fuzz;
namespace addr = guest::addr;

constexpr uint32_t kText = 0x40000000u, kTextEnd = kText + kGuestPage;
constexpr uint32_t kRecordPages = 0x83C9F000u, kRecord0 = 0x83C9F130u, kRecordSize = 553;
constexpr uint32_t kClasses = 0x83A22948u, kListedWords = 0x83A28EB0u, kExcluded = 0x82003500u;
constexpr uint32_t kNameBuffer = 0x83BE9ADCu, kNameBufferSize = 19;
constexpr uint32_t kWords = 0x41000000u;
constexpr uint32_t kInputHeader = 3;  // routine, limit (signed byte), record index
constexpr uint8_t kMarker = 0xA5;

void Open(uint32_t address) { OpenGuest(address & ~(kGuestPage - 1), kGuestPage); }

bool IsLead(uint8_t c) { return (c >> 4) == 0x8 || (c >> 4) == 0x9 || (c >> 4) == 0xE; }

void Prepare(uint8_t* base) {
  OpenGuest(kText, kGuestPage);
  OpenGuest(kRecordPages, 2 * kGuestPage);
  for (const uint32_t page : {kClasses, kListedWords, kExcluded, kNameBuffer, kWords}) Open(page);
  for (uint32_t c = 32; c < 128; ++c) vela::Store8(base, kClasses + c - 32, (c == ' ' || c == '"') ? 0x80 : 0);
  vela::Store16(base, kExcluded, 0x8140);
  // Two listed words and the empty one that ends the list.
  vela::Store32(base, kListedWords, kWords);
  vela::Store32(base, kListedWords + 4, kWords + 0x10);
  vela::Store32(base, kListedWords + 8, kWords + 0x20);
  vela::Store32(base, kWords, 0x82A082A2u);
  vela::Store16(base, kWords + 0x10, 0x82A4);
  InstallRoutines(guest::routine_lists::presentation_entry_form);
}

std::vector<uint8_t> Copy(const uint8_t* base, uint32_t address, uint32_t size) {
  return std::vector<uint8_t>(base + address, base + address + size);
}

void CheckAddress(uint8_t* base, const uint8_t* text, size_t size, uint32_t record) {
  ZeroGuest(kRecordPages, 2 * kGuestPage);
  const uint32_t field = kRecord0 + kRecordSize * (record % 2) + 0x80;
  std::memset(base + field, kMarker, 128);
  std::memcpy(base + field, text, size < 128 ? size : 128);
  const auto before = Copy(base, kRecordPages, 2 * kGuestPage);
  vela::PPCContext ctx{};
  ctx.r3.u64 = record;
  CallGuest(ctx, addr::EntryForm_CheckAddress);
  FUZZ_CHECK(ctx.r3.u64 == 0 || ctx.r3.u64 == 1);
  if (record > 1) FUZZ_CHECK(ctx.r3.u64 == 1);
  FUZZ_CHECK(Copy(base, kRecordPages, 2 * kGuestPage) == before);
}

void FilterName(uint8_t* base, const uint8_t* text, size_t size) {
  // The name's field: 128 bytes ending with the page, the input at its start and zeros after it.
  constexpr uint32_t kField = 128;
  if (size > kField) size = kField;
  const uint32_t s = kTextEnd - kField;
  ZeroGuest(kText, kGuestPage);
  std::memcpy(base + s, text, size);
  std::memset(base + kNameBuffer, kMarker, kNameBufferSize + 1);
  const auto before = Copy(base, s, kField);
  vela::PPCContext ctx{};
  ctx.r3.u64 = s;
  CallGuest(ctx, addr::EntryForm_FilterName);
  const auto after = Copy(base, s, kField);
  FUZZ_CHECK(std::equal(after.begin() + 1, after.end(), before.begin() + 1));
  FUZZ_CHECK(vela::Load8(base, kNameBuffer + kNameBufferSize) == kMarker);
  if (after[0] == 0) return;
  // Kept: whole two-byte characters up to a terminator inside the field, and a terminated compacted name of
  // at most 18 bytes.
  size_t i = 0;
  for (; i < kField && after[i] != 0; i += 2) FUZZ_CHECK(IsLead(after[i]) && i + 1 < kField && after[i + 1] != 0);
  FUZZ_CHECK(i < kField);
  uint32_t n = 0;
  while (n < kNameBufferSize && vela::Load8(base, kNameBuffer + n) != 0) ++n;
  FUZZ_CHECK(n > 0 && n <= 18 && n % 2 == 0);
}

void Truncate(uint8_t* base, const uint8_t* text, size_t size, int8_t limit) {
  if (size > kGuestPage - 1) size = kGuestPage - 1;
  const uint32_t s = kTextEnd - uint32_t(size) - 1;
  ZeroGuest(kText, kGuestPage);
  std::memcpy(base + s, text, size);
  const auto before = Copy(base, s, uint32_t(size) + 1);
  vela::PPCContext ctx{};
  ctx.r3.u64 = s;
  ctx.r4.u64 = uint64_t(int64_t(limit));
  CallGuest(ctx, addr::Text_TruncateBytes);
  const auto after = Copy(base, s, uint32_t(size) + 1);
  size_t changed = 0, at = 0;
  for (size_t i = 0; i < after.size(); ++i) {
    if (after[i] != before[i]) ++changed, at = i;
  }
  FUZZ_CHECK(changed <= 1);
  if (changed == 0) return;
  FUZZ_CHECK(after[at] == 0 && int64_t(at) <= int64_t(limit < 0 ? 0 : limit));
  // The cut lies on a character boundary of the text before it.
  size_t i = 0;
  while (i < at) i += IsLead(before[i]) ? 2 : 1;
  FUZZ_CHECK(i == at);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&Prepare);
  if (size < kInputHeader) return 0;
  const uint8_t* text = data + kInputHeader;
  const size_t length = size - kInputHeader;
  switch (data[0] % 3) {
    case 0: CheckAddress(base, text, length, data[2] % 3); break;
    case 1: FilterName(base, text, length); break;
    default: Truncate(base, text, length, int8_t(data[1])); break;
  }
  return 0;
}
