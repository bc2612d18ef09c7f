// The held-frame table: 252 one-frame animations, record n showing item n of the first fighter table copy
// and continuing at itself, so that an object given the record keeps showing that image. The builder runs
// the fighter table's builder first, because the records take that table's labels.
#include <cstdint>
#include <vector>

#include "guest/data_tables/group4/label_fillers.h"
#include "guest/data_tables/group4/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace held_frame_table_detail {

inline constexpr uint32_t kLabels = 0x83B3F738u;
inline constexpr uint32_t kFighterTableLabels = 0x83B3EF50u;
inline constexpr uint32_t kImage = 0x84A5CD08u;
inline constexpr uint32_t kFirstRecord = 0x84A5CF02u;
inline constexpr uint32_t kRecords = 252;
inline constexpr uint32_t kRecordSize = 28;
inline constexpr uint32_t kOffsetStaging = 0x84A626F0u;
inline constexpr uint32_t kRecordStaging = 0x83B416A0u;  // record n's scratch at this - 28 n
inline constexpr uint32_t kGuardWords[8] = {0x84A628ECu, 0x84A626E8u, 0x84A626E4u, 0x84A626E0u,
                                            0x84A626DCu, 0x84A626D8u, 0x84A626D4u, 0x84A626D0u};
inline constexpr uint8_t kOwnLabels = 0;
inline constexpr uint8_t kFighterTable = 1;

std::vector<uint32_t> Labels() {
  std::vector<uint32_t> labels = {kImage};
  for (uint32_t n = 0; n < kRecords; ++n) labels.push_back(kFirstRecord + kRecordSize * n);
  return labels;
}

data_tables::ItemList Items() {
  data_tables::ItemList items;
  // The offset table: entry n names record n, entry 252 is zero.
  std::vector<InitField> offsets;
  for (uint16_t n = 0; n < kRecords; ++n) offsets.push_back({InitField::kOffset, kOwnLabels, uint16_t(2 * n), uint16_t(n + 1), 0});
  offsets.push_back({InitField::kConstant16, kOwnLabels, uint16_t(2 * kRecords), 0, 0});
  items.Staged(kImage, kOffsetStaging, 2 * (kRecords + 1), 0, std::move(offsets));
  // Record n: its duration and image word come with the executable; the image address, 16 zero bytes and
  // the continue address are stored a byte at a time.
  for (uint16_t n = 0; n < kRecords; ++n) {
    std::vector<InitField> fields = {{InitField::kAddressBytes, kFighterTable, 4, n, 0}};
    for (uint16_t i = 8; i < 24; ++i) fields.push_back({InitField::kConstant8, kOwnLabels, i, 0, 0});
    fields.push_back({InitField::kAddressBytes, kOwnLabels, 24, uint16_t(n + 1), 0});
    items.Staged(kFirstRecord + kRecordSize * n, kRecordStaging - kRecordSize * n, kRecordSize, uint16_t(1 + n),
                 std::move(fields));
  }
  return items;
}

}  // namespace held_frame_table_detail

void HeldFrameTable_FillLabels(uint8_t* base) {
  InitPair_FillTable(base, held_frame_table_detail::kLabels, held_frame_table_detail::Labels());
}

PPC_FUNC(HeldFrameTable_Build) {
  using namespace held_frame_table_detail;
  static const data_tables::ItemList items = Items();
  static constexpr uint32_t kNested[1] = {addr::FrameDataSet_Build};
  const uint32_t tables[2] = {kLabels, kFighterTableLabels};
  data_tables::RunBuilder(ctx, base,
                          {.builder = addr::HeldFrameTable_Build,
                           .link = data_tables::LinkSave::kCallerFrame,
                           .host_filler = &HeldFrameTable_FillLabels,
                           .hook_calls = 1,
                           .nested = kNested,
                           .tables = tables,
                           .guard_words = kGuardWords,
                           .items = items.items()});
}

}  // namespace guest
