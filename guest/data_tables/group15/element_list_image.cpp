// `ElementListImage`: 155 twelve-byte `ElementListRecord`s (element count, two signed values, the address of
// the record's element block) and behind them the 155 element blocks of 20-byte elements, copied from the
// executable's read-only data. The game reaches record 0 through `ElementListBase` (0x83E09E44), which the
// master initialiser and the static constructor `ElementListBase_Init` copy from entry 0 of the table.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group15/routines.h"
#include "guest/data_tables/group15/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::element_list_image {

namespace {

constexpr uint32_t kTable = 0x83B65084u;
constexpr uint32_t kRecords = 0x84BB6F18u;
constexpr uint32_t kBlocks = 0x84BB765Cu;
constexpr uint32_t kScratchRecord0 = 0x83B65C94u;  // scratch record i at this - 12 i
constexpr uint32_t kGuardWords[5] = {0x84BB9430u, 0x84BB942Cu, 0x84BB9428u, 0x84BB9424u, 0x84BB9420u};

// A run of blocks copied from read-only data: each further block's source ends where the previous one's begins.
struct BlockRun {
  uint32_t source;  // of the run's first block
  std::vector<uint16_t> sizes;
};

std::vector<uint16_t> Times(uint16_t size, uint32_t count) { return std::vector<uint16_t>(count, size); }

std::vector<uint16_t> Cat(std::initializer_list<std::vector<uint16_t>> parts) {
  std::vector<uint16_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

const std::vector<BlockRun>& Runs() {
  static const std::vector<BlockRun> runs = {
      {0x82143460u, Times(20, 13)},
      {0x821433D4u, {20}},
      {0x8214335Cu, {20}},
      {0x8214335Cu, Cat({Times(20, 5), Times(40, 4)})},
      {0x82142C2Cu, {20}},
      {0x82143258u, {20, 200, 20, 20}},
      {0x82143258u, {20}},
      {0x82143028u, Cat({{320, 400, 20, 20, 160, 20, 100}, Times(20, 6), {120, 40}, Times(20, 3), {340}})},
      {0x82141970u, {20}},
      {0x821429C0u, {240, 20, 20}},
      {0x821419C0u, {20}},
      {0x82142984u, {20}},
      {0x82143258u, {20}},
      {0x82142970u, {20, 20, 220}},
      {0x82142728u, Cat({{340, 320}, Times(20, 22)})},
      {0x82142C2Cu, {20}},
      {0x8214241Cu, {20, 20, 20, 40, 60, 80}},
      {0x82142328u, Cat({{20, 80, 20, 20, 80, 120}, Times(20, 4), {160, 120, 20, 20, 40, 20, 60, 120}})},
      {0x82141F50u, Cat({{20, 40, 20, 20, 80}, Times(20, 4), {40, 40, 20}, Times(40, 3),
                         {20, 60, 40, 40}, Times(20, 3), {80, 40, 240, 320}})},
      {0x821419E8u, Cat({Times(20, 16), {140}})},
      {0x821417A0u, {140}},
      {0x82141788u, {20, 20, 60}},
  };
  return runs;
}

// Record i's block b(i): runs of consecutive records on runs of consecutive blocks.
struct MapRun {
  uint16_t first_record, count, first_block;
};
constexpr MapRun kMap[] = {{0, 78, 0},    {78, 5, 83},   {83, 22, 91},  {105, 4, 117}, {109, 3, 127},
                           {112, 1, 121}, {113, 5, 78},  {118, 2, 122}, {120, 1, 131}, {121, 3, 124},
                           {124, 2, 115}, {126, 1, 130}, {127, 23, 132}, {150, 2, 113}, {152, 3, 88}};

}  // namespace

const std::vector<ElementBlock>& Blocks() {
  static const std::vector<ElementBlock> blocks = [] {
    std::vector<ElementBlock> out;
    uint32_t at = kBlocks;
    for (const BlockRun& run : Runs()) {
      uint32_t source = run.source;
      for (size_t k = 0; k < run.sizes.size(); ++k) {
        if (k != 0) source -= run.sizes[k];
        out.push_back({at, source, run.sizes[k]});
        at += run.sizes[k];
      }
    }
    return out;
  }();
  return blocks;
}

uint32_t BlockOfRecord(uint32_t record) {
  for (const MapRun& m : kMap) {
    if (record >= m.first_record && record < uint32_t(m.first_record + m.count)) {
      return m.first_block + (record - m.first_record);
    }
  }
  return 0;
}

const PointerTable& Pointers() {
  static const PointerTable table = [] {
    PointerTable t{kTable, {}};
    for (uint32_t i = 0; i < kElementListRecords; ++i) t.entries.push_back(kRecords + 12 * i);
    for (const ElementBlock& b : Blocks()) t.entries.push_back(b.address);
    return t;
  }();
  return table;
}

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::ElementListImage_Build;
    u.filler = addr::ElementListImage_FillTable;
    u.tables = {kTable};
    u.guard_words.assign(std::begin(kGuardWords), std::end(kGuardWords));
    // Only the pointer field of a record is written; its count and two values come with the executable.
    for (uint16_t i = 0; i < kElementListRecords; ++i) {
      u.Staged(kRecords + 12u * i, kScratchRecord0 - 12u * i, 12, i,
               {BytesField(8, uint16_t(kElementListRecords + BlockOfRecord(i)))});
    }
    for (const ElementBlock& b : Blocks()) u.Fixed(b.address, b.source, b.size);
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::element_list_image

namespace guest {

PPC_FUNC(ElementListImage_FillTable) {
  (void)ctx;
  data_tables::FillPointers(base, data_tables::element_list_image::Pointers());
}

PPC_FUNC(ElementListImage_Build) { data_tables::RunStartupUnit(ctx, base, data_tables::element_list_image::Unit()); }

}  // namespace guest
