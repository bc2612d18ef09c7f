/*
 * Points a player's table fields at patched copies in guest memory and leaves the game's own
 * tables unwritten. Redirect does the common part: it reads the field, reuses a copy made from the
 * same source address, or has a callback build one. PatchMotionRecord supplies the callback for
 * the field at +0x30, and the two entry table functions supply theirs for +0x34. The copies live
 * in PlayerTableCache and are reused on later calls.
 */
#include "src/character/vezov_player_tables.h"

#include <array>
#include <functional>

#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/memory.h"
#include "src/character/vezov_asset_cache.h"

namespace pugil::character {

namespace player_tables_detail {

constexpr uint32_t kTableSize = 0x1200;
constexpr uint32_t kMovedSection = 0x1200;

// The unsigned sum wraps, so one comparison covers both ends: 0xFFFFFFFF becomes 0xFFFF and 0xFFFF
// becomes 0x1FFFF, both near zero, while 0x10000 becomes 0x20000 and passes.
bool NearZero(uint32_t pointer) { return pointer + 0x10000u < 0x20000u; }

uint32_t Alloc(uint32_t size) {
  vela::system::KernelState* kernel = vela::system::kernel_state();
  if (kernel == nullptr || kernel->memory() == nullptr) return 0;
  return kernel->memory()->SystemHeapAlloc(size, 32, 1);
}

// The common rule: reuse a copy of the same source, else build the next slot; `build` answers whether the copy
// stands in for the source.
void Redirect(uint8_t* base, uint32_t player, uint32_t field, TableCopyCache& cache, uint32_t buffer_size,
              const std::function<bool(uint32_t source, uint32_t copy)>& build) {
  const uint32_t pointer = vela::Load32(base, player + field);
  // A field that already points at one of our copies is done; going on would patch a patched
  // table.
  if (NearZero(pointer) || pointer == cache.copy[0] || pointer == cache.copy[1]) return;
  for (int slot = 0; slot < 2; ++slot) {
    // Sources are compared by address only, so a table whose contents change in place keeps its
    // earlier copy.
    if (cache.copy[slot] != 0 && cache.source[slot] == pointer) {
      vela::Store32(base, player + field, cache.copy[slot]);
      return;
    }
  }
  // Slots take turns: counters 0, 1 and 2 give slots 0, 1 and 0, so a third source overwrites the
  // first buffer.
  const int slot = int(cache.counter & 1);
  ++cache.counter;
  // Allocated once with this caller's size and then reused, so a cache must serve one table kind
  // only.
  if (cache.copy[slot] == 0) cache.copy[slot] = Alloc(buffer_size);
  if (cache.copy[slot] == 0) return;
  if (!build(pointer, cache.copy[slot])) return;
  cache.source[slot] = pointer;
  vela::Store32(base, player + field, cache.copy[slot]);
}

struct BytePatch {
  uint32_t entry;  // entry of the moved section; kSectionFour for the (+4) section
  uint32_t offset;
  std::array<uint8_t, 4> expected;
  std::array<uint8_t, 4> replacement;
  uint32_t length;
};
constexpr uint32_t kSectionFour = 0xFFFFFFFFu;
constexpr BytePatch kDarkTavorPatches[] = {
    {2, 0, {0xDD, 0x45, 0x19, 0x03}, {0xD9, 0x4B, 0x20, 0x09}, 4},
    {16, 0, {0xF0, 0x53, 0x21, 0x0E}, {0xF0, 0x54, 0x2E, 0x0F}, 4},
    {26, 0, {0xE2, 0x2D, 0x2A, 0x0E}, {0xDE, 0x38, 0x2E, 0x19}, 4},
    {29, 0, {0xE8, 0x3D, 0x31, 0x0C}, {0xE8, 0x37, 0x31, 0x12}, 4},
    {kSectionFour, 0x34, {0xE0, 0x0B, 0x2C, 0x0C}, {0xEA, 0x0B, 0x22, 0x0C}, 4},
};
struct ByteElevenPatch {
  uint32_t first;
  uint32_t last;
  uint8_t expected;
  uint8_t replacement;
};
// Both ends of a range are included. The first row changes byte 11 of entries 31 and 32, at copy +
// 0x13FB and copy + 0x140B.
constexpr ByteElevenPatch kByteElevenPatches[] = {
    {31, 32, 0x1C, 0x4C}, {37, 40, 0x1C, 0x4E}, {41, 44, 0x1C, 0x4C}, {48, 53, 0x1C, 0x3E}, {54, 55, 0x4A, 0x50},
};

bool Matches(const uint8_t* base, uint32_t address, const uint8_t* bytes, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i) {
    if (vela::Load8(base, address + i) != bytes[i]) return false;
  }
  return true;
}

}  // namespace player_tables_detail

TableCopyCache& PlayerTableCache(TableCache which) {
  static TableCopyCache caches[4];
  return caches[unsigned(which) & 3u];
}

void PatchMotionRecord(uint8_t* base, uint32_t player, TableCache cache, int16_t larger, int16_t smaller) {
  player_tables_detail::Redirect(base, player, 0x30, PlayerTableCache(cache), 16, [&](uint32_t source, uint32_t copy) {
    vela::GuestCopy(base, copy, source, 16);
    const int16_t a = int16_t(vela::Load16(base, copy));
    const int16_t b = int16_t(vela::Load16(base, copy + 4));
    // With a zero word there is no sign to carry over, and false keeps the player on the game's
    // record.
    if (a == 0 || b == 0) return false;
    const auto with_sign = [](int16_t value, int16_t sign) { return int16_t(sign < 0 ? -value : value); };
    // Equal magnitudes count the first word as larger. With 920 and 616, the words -300 and 200
    // become -920 and 616.
    const bool a_larger = (a < 0 ? -a : a) >= (b < 0 ? -b : b);
    vela::Store16(base, copy, uint16_t(with_sign(a_larger ? larger : smaller, a)));
    vela::Store16(base, copy + 4, uint16_t(with_sign(a_larger ? smaller : larger, b)));
    return true;
  });
}

void BuildDarkTavorEntryTable(uint8_t* base, uint32_t source, uint32_t copy) {
  namespace d = player_tables_detail;
  vela::GuestCopy(base, copy, source, d::kTableSize);
  const uint16_t four = vela::Load16(base, copy + 4);
  const uint16_t six = vela::Load16(base, copy + 6);
  // Offsets outside the table end the patching here; the caller still uses the plain copy.
  if (four < 1 || four > 0x11FF || six < 1 || six > 0x11FF) return;
  // The section moves behind the table to gain room for entries 74 and 75. It then ends at 0x1200
  // + 76 * 16 = 0x16C0, inside the 0x1800 byte buffer.
  vela::GuestCopy(base, copy + d::kMovedSection, source + six, 74 * 16);
  // Offsets count from the table's start, so this makes the header lead to the moved section.
  vela::Store16(base, copy + 6, uint16_t(d::kMovedSection));
  const auto entry = [copy](uint32_t n) { return copy + d::kMovedSection + 16 * n; };
  for (const d::BytePatch& patch : d::kDarkTavorPatches) {
    const uint32_t at = patch.entry == d::kSectionFour ? copy + four + patch.offset : entry(patch.entry) + patch.offset;
    // A patch goes in only where the expected bytes stand, so a table with other data keeps its
    // own values there.
    if (d::Matches(base, at, patch.expected.data(), patch.length)) {
      vela::GuestWrite(base, at, patch.replacement.data(), patch.length);
    }
  }
  for (const d::ByteElevenPatch& patch : d::kByteElevenPatches) {
    for (uint32_t n = patch.first; n <= patch.last; ++n) {
      if (vela::Load8(base, entry(n) + 11) == patch.expected) vela::Store8(base, entry(n) + 11, patch.replacement);
    }
  }
  // New entry 74 is entry 16 with bytes 0 to 3, 4 and 11 replaced; the remaining bytes carry over.
  vela::GuestCopy(base, entry(74), entry(16), 16);
  const uint8_t head74[4] = {0xE4, 0x2D, 0x22, 0x0E};
  vela::GuestWrite(base, entry(74), head74, 4);
  vela::Store8(base, entry(74) + 4, 0x07);
  vela::Store8(base, entry(74) + 11, 0x0C);
  vela::GuestCopy(base, entry(75), entry(37), 16);
  const uint8_t head75[4] = {0xEE, 0x34, 0x15, 0x0F};
  vela::GuestWrite(base, entry(75), head75, 4);
  vela::Store8(base, entry(75) + 4, 0x80);
  vela::Store8(base, entry(75) + 11, 0x3E);
  vela::Store8(base, entry(75) + 13, 0x00);
}

void CopyDarkTavorEntryTable(uint8_t* base, uint32_t player) {
  player_tables_detail::Redirect(base, player, 0x34, PlayerTableCache(kDarkTavorEntryCache), 0x1800,
                                 [base](uint32_t source, uint32_t copy) {
                                   BuildDarkTavorEntryTable(base, source, copy);
                                   return true;
                                 });
}

void CopySavageDaskEntryTable(uint8_t* base, uint32_t player) {
  namespace d = player_tables_detail;
  const GameplayData* gameplay = SavageDaskGameplay();
  if (gameplay == nullptr) return;
  d::Redirect(base, player, 0x34, PlayerTableCache(kSavageDaskEntryCache), 0x2000,
              [base, gameplay](uint32_t source, uint32_t copy) {
                vela::GuestCopy(base, copy, source, d::kTableSize);
                const uint16_t w6 = vela::Load16(base, copy + 6);
                const uint16_t w8 = vela::Load16(base, copy + 8);
                if (w6 == 0 || w8 > d::kTableSize || w6 >= w8) return true;
                // The section is taken to end where the one at +8 starts: 0x200 and 0x6A0 give
                // 0x4A0 / 16 = 74 entries.
                uint32_t n = (uint32_t(w8) - w6) / 16;
                if (n > 74) n = 74;
                // Clears room for 128 entries, so an override past the copied ones lands on zeros.
                vela::GuestFill(base, copy + d::kMovedSection, 0, 0x800);
                vela::GuestCopy(base, copy + d::kMovedSection, source + w6, 16 * n);
                vela::Store16(base, copy + 6, uint16_t(d::kMovedSection));
                for (const auto& record : gameplay->overrides) {
                  const int8_t index = int8_t(record[0]);
                  // The index is a signed byte: 0xFF reads as -1 and is skipped, and the highest,
                  // 127, ends at 0x1A00, inside the 0x2000 byte buffer.
                  if (index < 0) continue;
                  // Bytes 2 to 17 of the record replace a whole entry; of two records with the
                  // same index, the later one wins.
                  vela::GuestWrite(base, copy + d::kMovedSection + 16 * uint32_t(index), record.data() + 2, 16);
                }
                return true;
              });
}

}  // namespace pugil::character
