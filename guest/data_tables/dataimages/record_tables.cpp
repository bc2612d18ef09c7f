// The record address tables of the fighter data images: the image address of every record a unit's builder
// lays out, records back to back from the image's start. One filler per unit, told by its member: where its
// table and image lie and the lengths of its records in build order.
#include <array>
#include <cstdint>
#include <span>

#include "guest/core/init_pair.h"
#include "guest/data_tables/dataimages/routines.h"

namespace guest {

namespace record_tables_detail {

// Unit A8 (and C8, its series-C twin): the header, the directory, 43 offset lists, 180 frame sequences
// (24 bytes a frame, 4 more where a continue long follows) and the sequence code table.
constexpr uint16_t kLengthsA8[226] = {
    16, 86, 8, 2, 6, 6, 8, 2, 10, 10, 6, 4, 4, 4, 4, 6,
    6, 6, 6, 6, 4, 12, 2, 2, 14, 2, 8, 16, 8, 8, 2, 2,
    2, 52, 4, 16, 6, 6, 6, 12, 12, 4, 6, 8, 4, 72, 28, 72,
    28, 72, 28, 120, 28, 72, 28, 120, 28, 168, 28, 168, 28, 168, 28, 96,
    28, 96, 28, 72, 28, 72, 28, 120, 28, 120, 28, 48, 28, 120, 28, 120,
    28, 120, 28, 120, 28, 120, 28, 72, 28, 72, 28, 120, 28, 120, 28, 120,
    28, 120, 28, 144, 28, 144, 28, 144, 28, 96, 28, 216, 216, 28, 24, 24,
    24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    24, 24, 24, 24, 24, 24, 24, 120, 28, 124, 148, 24, 24, 24, 24, 28,
    120, 28, 120, 28, 24, 24, 28, 24, 24, 28, 24, 24, 24, 24, 28, 24,
    28, 24, 24, 28, 24, 28, 24, 24, 28, 48, 28, 48, 28, 216, 28, 216,
    28, 264, 28, 28, 24, 28, 48, 28, 28, 24, 28, 48, 28, 48, 28, 24,
    28, 24, 28, 384, 148, 384, 148, 192, 148, 292, 292, 292, 100, 52, 24, 28,
    28, 28, 28, 28, 28, 48, 28, 52, 28, 96, 28, 120, 28, 28, 52, 100,
    28, 322,};

// Unit B8: the header, the directory, 42 offset lists, 177 frame sequences and the sequence code table.
constexpr uint16_t kLengthsB8[222] = {
    16, 84, 8, 2, 6, 6, 8, 2, 10, 10, 6, 4, 4, 4, 4, 6,
    6, 6, 6, 6, 4, 12, 2, 2, 14, 2, 8, 16, 8, 8, 2, 2,
    2, 52, 4, 16, 6, 6, 6, 12, 12, 4, 6, 8, 72, 28, 72, 28,
    72, 28, 120, 28, 72, 28, 120, 28, 168, 28, 168, 28, 168, 28, 96, 28,
    96, 28, 72, 28, 72, 28, 120, 28, 120, 28, 48, 28, 120, 28, 120, 28,
    120, 28, 120, 28, 120, 28, 72, 28, 72, 28, 120, 28, 120, 28, 120, 28,
    120, 28, 144, 28, 144, 28, 144, 28, 96, 28, 24, 24, 24, 24, 24, 24,
    24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    24, 24, 24, 120, 28, 124, 148, 24, 24, 24, 24, 28, 120, 28, 120, 28,
    24, 24, 28, 24, 24, 28, 24, 24, 24, 24, 28, 24, 28, 24, 24, 28,
    24, 28, 24, 24, 28, 48, 28, 48, 28, 216, 28, 216, 28, 216, 28, 28,
    24, 28, 48, 28, 28, 24, 28, 48, 28, 48, 28, 24, 28, 24, 28, 384,
    148, 384, 148, 192, 148, 292, 292, 292, 100, 52, 24, 28, 28, 28, 28, 28,
    28, 48, 28, 52, 28, 96, 28, 120, 28, 28, 52, 100, 28, 314,};

struct RecordTableMember {
  uint32_t table;  // the unit's `RecordAddressTable`
  uint32_t image;  // record 0, the image header
  std::span<const uint16_t> lengths;
};

constexpr RecordTableMember kA8{0x83A79C3Cu, 0x84896E40u, kLengthsA8};
constexpr RecordTableMember kB8{0x83AC1594u, 0x8491B6C8u, kLengthsB8};
constexpr RecordTableMember kC8{0x83B0ED8Cu, 0x849A7138u, kLengthsA8};

void Fill(uint8_t* base, const RecordTableMember& member) {
  std::array<uint32_t, 256> records{};
  uint32_t at = member.image;
  for (size_t k = 0; k < member.lengths.size(); ++k) {
    records[k] = at;
    at += member.lengths[k];
  }
  InitPair_FillTable(base, member.table, std::span(records).first(member.lengths.size()));
}

}  // namespace record_tables_detail

PPC_FUNC(DataImage_FillRecordTableA8) {
  (void)ctx;
  record_tables_detail::Fill(base, record_tables_detail::kA8);
}

PPC_FUNC(DataImage_FillRecordTableB8) {
  (void)ctx;
  record_tables_detail::Fill(base, record_tables_detail::kB8);
}

PPC_FUNC(DataImage_FillRecordTableC8) {
  (void)ctx;
  record_tables_detail::Fill(base, record_tables_detail::kC8);
}

}  // namespace guest
