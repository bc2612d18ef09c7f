// `ArcadeQuoteTable` (the builder the localisation hook `InitArcadeQuotes` runs, "arcade quote table init"):
// a header of 32 slots, slots 0 to 12 naming text 0 and slots 13 to 31 texts 1 to 19, then the 20 win-quote
// texts back to back, copied byte for byte from read-only data.
#include <cstdint>
#include <iterator>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group2/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::arcade_quote_table {

// Describes one table image as data: Pointers() lays the header and the texts end to end from one
// start address, and Unit() turns those addresses into one staged header and twenty fixed copies.
// The two PPC_FUNC entry points hand these descriptions to FillPointers and RunStartupUnit. Index
// 0 of the pointer list is the header, so text k sits at index k + 1 throughout.
constexpr uint32_t ArcadeQuotePointers = 0x83B3E320u;
constexpr uint32_t ArcadeQuoteTable = 0x84A4AF60u;
constexpr uint32_t kSlots = 32;
constexpr uint32_t kHeaderSize = 2 * kSlots;
constexpr uint32_t kTexts = 20;
// The 64 header bytes staged here end at 0x84A4B468, which is the guard word, so the header cannot
// grow without moving one of them.
constexpr uint32_t kTemporary = 0x84A4B428u;
constexpr uint32_t kGuardWord = 0x84A4B468u;
constexpr uint32_t kTextSizes[kTexts] = {84, 56, 81, 55, 58, 38, 45, 50, 54, 50,
                                         53, 50, 56, 54, 47, 50, 62, 74, 84, 57};
// The sizes alone do not give these addresses: text 1 has 56 bytes and starts 60 below text 0,
// while text 12, also 56 bytes, starts 56 below text 11.
constexpr uint32_t kTextSources[kTexts] = {0x820AD7A0u, 0x820AD764u, 0x820AD710u, 0x820AD6D8u, 0x820AD69Cu,
                                           0x820AD674u, 0x820AD644u, 0x820AD610u, 0x820AD5D8u, 0x820AD5A4u,
                                           0x820AD56Cu, 0x820AD538u, 0x820AD500u, 0x820AD4C8u, 0x820AD498u,
                                           0x820AD464u, 0x820AD424u, 0x820AD3D8u, 0x820AD380u, 0x820AD344u};

const PointerTable& Pointers() {
  static const PointerTable table = [] {
    std::vector<uint32_t> sizes = {kHeaderSize};
    sizes.insert(sizes.end(), std::begin(kTextSizes), std::end(kTextSizes));
    return PointerTable{ArcadeQuotePointers, Packed(ArcadeQuoteTable, sizes)};
  }();
  return table;
}

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::ArcadeQuoteTable_Init;
    u.frame = 0xB0;
    u.filler = addr::ArcadeQuoteTable_InitPointers;
    u.hook_calls = 1;
    u.tables = {ArcadeQuotePointers};
    u.guard_words = {kGuardWord};
    const std::vector<uint32_t>& at = Pointers().entries;
    std::vector<uint16_t> targets;
    // Targets are pointer indexes, hence the 1 added: slot 12 gives 1 (text 0, offset 64), slot 13
    // gives 2 (text 1, offset 64 + 84 = 148) and slot 31 gives 20.
    for (uint32_t s = 0; s < kSlots; ++s) targets.push_back(uint16_t(1 + (s > 12 ? s - 12 : 0)));
    u.Staged(at[0], kTemporary, kHeaderSize, 0, OffsetTable(targets, 0));
    for (uint32_t k = 0; k < kTexts; ++k) u.Fixed(at[k + 1], kTextSources[k], kTextSizes[k]);
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::arcade_quote_table

namespace guest {

PPC_FUNC(ArcadeQuoteTable_InitPointers) {
  (void)ctx;
  data_tables::FillPointers(base, data_tables::arcade_quote_table::Pointers());
}

PPC_FUNC(ArcadeQuoteTable_Init) {
  data_tables::RunStartupUnit(ctx, base, data_tables::arcade_quote_table::Unit());
}

}  // namespace guest
