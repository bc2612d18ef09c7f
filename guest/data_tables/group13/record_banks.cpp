// The four record banks of the arcade program: a header of 16-bit offsets from the bank start, one for
// each record code, then the records back to back. The fillers store each bank's start and its records'
// places; the builders stage the header once and copy it and every record on each run. Which record each
// header entry names and every record's size are the bank's own; the records' sources are the executable's
// and come to a bank's unit from outside.
#include <cstdint>
#include <span>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group13/routines.h"
#include "guest/data_tables/group13/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::group13 {

namespace {

// A run of item numbers from `first` to `last`, counting down where `last` is below `first`.
void Run(std::vector<uint16_t>& out, uint16_t first, uint16_t last) {
  if (first <= last) {
    // Equal ends take this branch, so {103, 103} gives the single number 103.
    for (uint16_t k = first; k <= last; ++k) out.push_back(k);
  } else {
    // The counter is unsigned and has to drop below `last` to end the loop, so a falling run goes
    // no lower than 1. The closing runs of banks 1 to 3 stop exactly there.
    for (uint16_t k = first; k >= last; --k) out.push_back(k);
  }
}

// Joins the runs in the order given, so a number's position in the result is the header entry it
// belongs to. In bank 1, {123, 107} fills entries 0 to 16 and the {103, 103} after it becomes
// entry 17. Repeats are kept, because several entries may name one record.
std::vector<uint16_t> Runs(std::initializer_list<std::pair<uint16_t, uint16_t>> runs) {
  std::vector<uint16_t> out;
  for (const auto& [first, last] : runs) Run(out, first, last);
  return out;
}

// Element k is the size in bytes of record k + 1. The sizes also fix the addresses, as each record
// starts where the one before it ends, so changing one moves every later record. These 126 sizes
// add up to 9,260 bytes, which after the 256-byte header end at 0x84B14944, four bytes below the
// staging area.
const std::vector<uint32_t> kBank0Sizes = {
    40,  64,  600, 80, 64,  504, 180, 20,  136, 136, 128, 176, 292, 312, 172, 172, 92,  84,  28,  8,   8,
    8,   8,   48,  8,  8,   8,   8,   40,  24,  24,  24,  24,  24,  24,  192, 420, 24,  32,  32,  32,  32,
    256, 72,  36,  36, 324, 16,  32,  40,  28,  28,  28,  28,  196, 24,  24,  24,  24,  24,  192, 36,  36,
    216, 60,  20,  20, 20,  200, 24,  12,  12,  12,  96,  40,  240, 16,  16,  16,  16,  16,  16,  144, 84,
    28,  28,  28,  28, 308, 20,  20,  20,  160, 32,  4,   4,   44,  16,  32,  4,   4,   4,   68,  32,  16,
    16,  16,  16,  16, 144, 12,  12,  12,  12,  12,  12,  12,  108, 40,  200, 32,  32,  32,  192, 152, 140};
// 128 entries over 126 records: 57 and 62 are each named twice, the others once. The numbers count
// from 1, since 0 would mean the bank start itself.
const std::vector<uint16_t> kBank0Header = {
    76, 126, 125, 53, 59, 68, 108, 124, 32,  33,  87,  67,  46, 62, 121, 47,  34,  88, 92,  106, 81, 42,
    119, 60, 89,  69, 35, 115, 104, 93, 82,  109, 43,  22,  61, 98, 94,  58,  91,  66, 90,  97,  103, 96,
    102, 95, 54,  55, 84, 24,  29,  74, 28,  77,  122, 41,  75, 107, 71, 52,  123, 110, 40, 65,  31,  80,
    101, 57, 62,  86, 118, 83, 105, 27, 23,  56,  100, 57,  51, 99,  78, 36,  116, 73,  117, 50, 49,  48,
    44,  39, 63,  38, 85,  37, 30,  113, 26, 72,  25,  111, 114, 112, 70, 20,  19,  21, 64, 120, 45, 18,
    17,  16, 15,  14, 13,  79, 12,  11,  10,  9,   8,   7,   6,   5,   4,   3,   2,   1};

const std::vector<uint32_t> kBank1Sizes = {
    180, 100, 80,  140, 24,  20,  128, 96,  112, 140, 96,  140, 100, 100, 100, 140, 140, 140, 140, 196, 140,
    140, 140, 144, 60,  352, 64,  32,  24,  20,  192, 168, 288, 288, 80,  292, 240, 232, 232, 16,  180, 32,
    32,  4,   28,  24,  132, 24,  32,  32,  8,   24,  4,   28,  32,  8,   24,  8,   24,  32,  24,  24,  8,
    32,  64,  60,  4,   8,   56,  24,  40,  76,  20,  224, 184, 360, 180, 180, 180, 180, 180, 32,  8,   120,
    60,  16,  48,  64,  48,  32,  128, 56,  4,   4,   4,   40,  60,  184, 552, 8,   4,   4,   8,   4,   4,
    36,  44,  24,  60,  64,  64,  4,   4,   64,  48,  144, 160, 128, 44,  896, 16,  24,  32};
// 128 entries over 123 records. Records 103 and 104 are each named three times and 105 twice,
// which accounts for the five extra entries.
const std::vector<uint16_t> kBank1Header = Runs({{123, 107}, {103, 103}, {106, 106}, {99, 97}, {95, 95},
                                                 {92, 74},   {103, 103}, {102, 102}, {103, 103}, {104, 104},
                                                 {73, 72},   {105, 105}, {71, 69},   {105, 105}, {68, 68},
                                                 {104, 104}, {67, 65},   {63, 60},   {101, 101}, {58, 58},
                                                 {56, 56},   {104, 104}, {55, 55},   {53, 53},   {51, 46},
                                                 {52, 52},   {100, 100}, {44, 30},   {57, 57},   {29, 29},
                                                 {96, 96},   {28, 26},   {45, 45},   {93, 94},   {59, 59},
                                                 {64, 64},   {25, 25},   {54, 54},   {24, 1}});

const std::vector<uint32_t> kBank2Sizes = {
    68,  64,  88,  64,  52,  128, 32,  12,  120, 608, 608, 616, 628, 712, 704, 804, 844, 4,   4,   388, 344,
    384, 36,  64,  28,  16,  32,  136, 96,  112, 32,  48,  240, 56,  8,   320, 384, 112, 104, 400, 16,  16,
    16,  60,  264, 292, 280, 240, 16,  48,  32,  164, 152, 176, 164, 144, 136, 56,  40,  272, 12,  104, 80,
    16,  40,  224, 280, 32,  96,  64,  240, 220, 192, 264, 264, 248, 248, 248, 232, 240, 48,  48,  48,  48,
    648, 384, 196, 140, 624, 196, 192, 224, 280, 140, 196, 192, 196, 160, 132, 144, 192, 160, 168, 180, 168,
    168, 168, 144, 140, 168, 168, 168, 140, 120, 120, 168, 168, 140, 168, 168, 80,  44,  52,  24,  160, 108,
    132, 28};
// Entry e names record 128 - e, so entry 0 has the largest offset and entry 127 the smallest, 256,
// which is the header's own length.
const std::vector<uint16_t> kBank2Header = Runs({{128, 1}});

const std::vector<uint32_t> kBank3Sizes = {
    48,  104, 32,  80,  92,  92,  84,  84,  112, 112, 92,  92,  40,  72,  68,  64,  60,  44,  20,  56,  28,
    56,  400, 80,  160, 192, 448, 144, 8,   88,  504, 392, 360, 520, 320, 396, 720, 448, 72,  64,  400, 440,
    80,  640, 468, 728, 676, 256, 1280, 216, 260, 272, 216, 240, 96, 68,  104, 112, 72,  84,  44,  48,  64,
    52,  116, 108, 84,  320, 208, 20,  20,  20,  12,  12,  12,  16,  16,  28,  28,  28,  28,  52,  72,  128,
    68,  132, 72,  116, 108, 72,  48,  256, 96,  96,  96,  96,  80,  80,  72,  72,  88,  88,  68,  68,  124,
    128, 128, 84,  68,  136, 80,  48,  52,  40,  28,  40,  300, 360, 580};
// 119 entries, each record named once. The header is therefore 238 bytes long and record 1 starts
// at 0x84B04B16, which is even but not a multiple of four. Padding the header would shift every
// record.
const std::vector<uint16_t> kBank3Header = Runs({{108, 115}, {117, 118}, {116, 116}, {97, 97},   {119, 119},
                                                 {92, 91},   {98, 98},   {83, 90},   {82, 70},   {93, 94},
                                                 {69, 68},   {103, 104}, {67, 61},   {95, 96},   {99, 100},
                                                 {60, 60},   {101, 102}, {59, 59},   {105, 107}, {58, 49},
                                                 {47, 46},   {48, 48},   {45, 45},   {43, 44},   {42, 13},
                                                 {11, 12},   {10, 1}});

}  // namespace

// The banks take copies of the size and header vectors on the first call, so that call has to come
// after this file's globals are constructed. The returned reference stays valid from then on.
const std::vector<RecordBank>& RecordBanks() {
  // The order is by falling address and gives the banks their numbers, which the fillers below
  // pass to `BankPointers`. Each staging area lies just past the bank's last record, and the guard
  // word follows it: 0x84B14948 + 256 = 0x84B14A48 in bank 0. Bank 3's 238 bytes are rounded up to
  // 240.
  static const std::vector<RecordBank> banks = {
      {addr::DataInit_837FE578, addr::DataInit_837FDB88, 0x83B58558u, 0x84B12418u, 0x84B14948u, 0x84B14A48u, 640,
       kBank0Sizes, kBank0Header},
      {addr::DataInit_837FB4D8, addr::DataInit_837FAB28, 0x83B58368u, 0x84B0F4A8u, 0x84B12310u, 0x84B12410u, 688,
       kBank1Sizes, kBank1Header},
      {addr::DataInit_837F8648, addr::DataInit_837F7C30, 0x83B58164u, 0x84B096E8u, 0x84B0F3A0u, 0x84B0F4A0u, 624,
       kBank2Sizes, kBank2Header},
      {addr::DataInit_837F5A58, addr::DataInit_837F50F8, 0x83B57F84u, 0x84B04A28u, 0x84B095F0u, 0x84B096E0u, 576,
       kBank3Sizes, kBank3Header},
  };
  return banks;
}

// Puts the bank start at entry 0 and record k at entry k, so the header's record numbers serve
// directly as indices into this table.
PointerTable RecordBankPointers(const RecordBank& bank) {
  std::vector<uint32_t> at = {bank.start};
  // Each header entry takes two bytes and the records follow at once. In bank 0, 0x84B12418 + 2 *
  // 128 puts record 1 at 0x84B12518, and its 40 bytes put record 2 at 0x84B12540.
  const std::vector<uint32_t> items = Packed(bank.start + 2 * uint32_t(bank.header.size()), bank.sizes);
  at.insert(at.end(), items.begin(), items.end());
  return {bank.table, at};
}

StartupUnit RecordBankUnit(const RecordBank& bank, std::span<const uint32_t> sources) {
  const PointerTable table = RecordBankPointers(bank);
  StartupUnit u;
  u.builder = bank.entry;
  u.frame = bank.frame;
  u.filler = bank.filler;
  u.tables = {bank.table};
  u.guard_words = {bank.guard};
  // The 0 passed to `OffsetTable` picks pointer entry 0, the bank start, as the point the offsets
  // are measured from. They must fit 16 bits: bank 3's largest, for record 119, is 238 + 18,580 =
  // 18,818.
  u.Staged(bank.start, bank.staging, 2 * uint32_t(bank.header.size()), 0, OffsetTable(bank.header, 0));
  // `sources[k]` belongs to record k + 1, hence the shifted index into the table. The loop ends
  // with the shorter list, so an empty `sources` gives a unit that stages the header and copies no
  // record.
  for (size_t k = 0; k < bank.sizes.size() && k < sources.size(); ++k) {
    u.Fixed(table.entries[k + 1], sources[k], bank.sizes[k]);
  }
  return u;
}

namespace {
// `n` is a position in `RecordBanks()` and is not range-checked, so it has to be 0 to 3. The
// tables of all the banks are built together on the first call and kept, so a filler that runs
// again does no new layout work.
const PointerTable& BankPointers(size_t n) {
  static const std::vector<PointerTable> tables = [] {
    std::vector<PointerTable> out;
    for (const RecordBank& bank : RecordBanks()) out.push_back(RecordBankPointers(bank));
    return out;
  }();
  return tables[n];
}
}  // namespace

}  // namespace guest::data_tables::group13

namespace guest {

// The routines are listed by rising address, which is why the bank numbers fall from 3 to 0. Each
// pairing has to match the `filler` that the bank names in `RecordBanks()`.
PPC_FUNC(DataInit_837F50F8) { data_tables::FillPointers(base, data_tables::group13::BankPointers(3)); }
PPC_FUNC(DataInit_837F7C30) { data_tables::FillPointers(base, data_tables::group13::BankPointers(2)); }
PPC_FUNC(DataInit_837FAB28) { data_tables::FillPointers(base, data_tables::group13::BankPointers(1)); }
PPC_FUNC(DataInit_837FDB88) { data_tables::FillPointers(base, data_tables::group13::BankPointers(0)); }

}  // namespace guest
