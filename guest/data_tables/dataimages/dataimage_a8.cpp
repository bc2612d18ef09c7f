// Unit A8's record address table: the image address of every record its builder lays out, records back to
// back from the image's start.
#include <array>
#include <cstdint>

#include "guest/core/init_pair.h"
#include "guest/data_tables/dataimages/routines.h"

namespace guest {

namespace dataimage_a8_detail {

constexpr uint32_t kRecordAddressTable = 0x83A79C3Cu;  // 226 longs, after the blob table
constexpr uint32_t kImage = 0x84896E40u;               // record 0, the image header

// Record lengths in build order: the header, the directory, 43 offset lists, 180 frame sequences (24 bytes a
// frame, 4 more where a continue long follows) and the sequence code table.
constexpr uint16_t kRecordLengths[226] = {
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

constexpr std::array<uint32_t, 226> RecordAddresses() {
  std::array<uint32_t, 226> r{};
  uint32_t at = kImage;
  for (size_t k = 0; k < r.size(); ++k) {
    r[k] = at;
    at += kRecordLengths[k];
  }
  return r;
}

constexpr std::array<uint32_t, 226> kRecordAddresses = RecordAddresses();

}  // namespace dataimage_a8_detail

PPC_FUNC(DataImage_FillRecordTableA8) {
  (void)ctx;
  InitPair_FillTable(base, dataimage_a8_detail::kRecordAddressTable, dataimage_a8_detail::kRecordAddresses);
}

}  // namespace guest
