// The fourteenth initialiser: a list of eight block pointers, two tables of ten sequence entries, eighteen
// looping one-frame `AnimFrame` sequences and twenty-four blocks of read-only data, in one pool.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/data_tables/group12/routines.h"
#include "guest/data_tables/group12/seventh_group.h"

namespace guest::data_tables::seventh::init14 {

inline constexpr uint32_t kTable = 0x83B54350u;
inline constexpr uint32_t kPool = 0x84ADDED8u;
inline constexpr uint32_t kGuard = 0x84ADE718u;
inline constexpr uint32_t kItemCount = 45;
// The blocks that the frames of items 3 and 4 show, which lie in data of the arcade program outside the pool.
inline constexpr uint32_t kFrameBlock3 = 0x83C98258u;
inline constexpr uint32_t kFrameBlock4 = 0x83C98158u;

// Items 21 to 44: the blocks' lengths and sources.
inline constexpr Block kBlocks[24] = {
    {46, 0x820DD300u}, {56, 0x820DD2C8u}, {58, 0x820DD28Cu}, {68, 0x820DD248u}, {46, 0x820DD218u}, {56, 0x820DD1E0u},
    {58, 0x820DD1A4u}, {68, 0x820DD160u}, {44, 0x820DD134u}, {50, 0x820DD100u}, {36, 0x820DD0DCu}, {50, 0x820DD0A8u},
    {50, 0x820DD074u}, {50, 0x820DD040u}, {52, 0x820DD00Cu}, {52, 0x820DCFD8u}, {44, 0x820DCFACu}, {50, 0x820DCF78u},
    {36, 0x820DCF54u}, {50, 0x820DCF20u}, {50, 0x820DCEECu}, {50, 0x820DCEB8u}, {52, 0x820DCE84u}, {52, 0x820DCE50u}};

uint32_t ItemLength(uint32_t k) { return k == 0 ? 32 : k < 3 ? 80 : k < 21 ? 28 : kBlocks[k - 21].length; }

std::vector<uint32_t> Items() {
  std::vector<uint32_t> items;
  uint32_t at = kPool;
  for (uint32_t k = 0; k < kItemCount; ++k) {
    items.push_back(at);
    at += ItemLength(k);
  }
  return items;
}

// A 32-bit constant of a word record, as the two halves of the aligned word.
void ConstantWord(std::vector<InitField>& fields, uint16_t at, uint32_t value) {
  fields.push_back({InitField::kConstant16, 0, at, uint16_t(value >> 16), 0});
  fields.push_back({InitField::kConstant16, 0, uint16_t(at + 2), uint16_t(value), 0});
}

// The unit of the running image: the constant frame blocks of items 3 and 4 are data addresses of that image.
StartupUnit Make() {
  StartupUnit u;
  u.builder = addr::DataTables7_Init14;
  u.frame = 272;
  u.filler = addr::DataTables7_Init14_Fill1;
  u.hook_calls = 2;
  u.tables = {kTable};
  u.guard_words = {kGuard};
  const std::vector<uint32_t> items = Items();
  std::vector<InitField> list;
  const uint16_t blocks[8] = {21, 25, 23, 27, 22, 26, 24, 28};
  for (uint16_t i = 0; i < 8; ++i) list.push_back(WordField(uint16_t(4 * i), blocks[i]));
  u.Staged(items[0], 0x84ADE6F8u, 32, 0, list);
  const uint32_t values[10] = {0, 0x3000, 0x1000, 0x1000, 0x10000, 0, 0, 0, 0, 0};
  const uint16_t sequences[10] = {3, 5, 7, 9, 11, 3, 13, 15, 17, 19};
  const uint32_t records[2] = {0x84ADE6A8u, 0x84ADE658u};
  for (uint16_t t = 0; t < 2; ++t) {
    std::vector<InitField> table;
    for (uint16_t e = 0; e < 10; ++e) {
      table.push_back(WordField(uint16_t(8 * e), uint16_t(sequences[e] + t)));
      ConstantWord(table, uint16_t(8 * e + 4), values[e]);
    }
    u.Staged(items[1 + t], records[t], 80, uint16_t(1 + t), table);
  }
  for (uint16_t k = 3; k <= 20; ++k) {
    Record record(28);
    if (k == 3 || k == 4) {
      record.Word(4, GA(k == 3 ? kFrameBlock3 : kFrameBlock4));
    } else {
      record.Pointer(4, 0, uint16_t(k + 24));
    }
    record.Byte(15, 0xC8);
    record.Pointer(24, 0, k);
    u.Staged(items[k], 0x83B545E0u - 28 * (k - 3), 28, k, record.Fields());
  }
  for (uint32_t k = 21; k < kItemCount; ++k) u.Fixed(items[k], kBlocks[k - 21].source, kBlocks[k - 21].length);
  return u;
}

const StartupUnit& Unit() {
  if (ActiveImage() == Image::Base013) {
    static const StartupUnit a = Make();
    return a;
  }
  static const StartupUnit b = Make();
  return b;
}

}  // namespace guest::data_tables::seventh::init14

namespace guest {

namespace i14 = data_tables::seventh::init14;

PPC_FUNC(DataTables7_Init14_Fill1) { InitPair_FillTable(base, i14::kTable, i14::Items()); }
PPC_FUNC(DataTables7_Init14) { data_tables::RunStartupUnit(ctx, base, i14::Unit()); }

}  // namespace guest
