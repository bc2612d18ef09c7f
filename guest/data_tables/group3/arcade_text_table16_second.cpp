// The arcade program's second 16-bit text table: 136 text records after an offset table of 146 entries; text
// numbers 62 to 72 all name record 63.
#include <array>
#include <cstdint>
#include <vector>

#include "guest/data_tables/group3/routines.h"
#include "guest/data_tables/group3/text_tables.h"

namespace guest {

namespace arcade_text_table16_second_detail {

inline constexpr std::array<uint16_t, 136> kLengths = {
    76, 68, 84, 76, 52, 42, 52, 54, 66, 76, 50, 42, 92, 46, 66, 62, 68, 78, 80, 56,   // 1-20
    84, 50, 36, 44, 30, 38, 24, 28, 56, 56, 58, 56, 44, 42, 66, 62, 62, 68, 56, 32,   // 21-40
    82, 84, 76, 80, 84, 90, 86, 80, 98, 92, 80, 74, 56, 50, 76, 34, 74, 84, 84, 68,   // 41-60
    74, 70, 74, 72, 68, 50, 84, 88, 78, 52, 70, 48, 66, 34, 44, 84, 36, 32, 64, 74,   // 61-80
    70, 50, 56, 76, 64, 84, 100, 52, 54, 48, 76, 52, 76, 58, 70, 64, 70, 66, 72, 78,  // 81-100
    58, 46, 80, 92, 86, 84, 192, 76, 64, 64, 48, 44, 62, 62, 56, 74, 78, 48, 84, 74,  // 101-120
    70, 88, 70, 74, 78, 82, 70, 72, 76, 70, 42, 24, 26, 32, 48, 28,                   // 121-136
};

inline constexpr uint32_t kTextNumbers = 146;
inline constexpr uint16_t kSharedFirst = 62;   // numbers 62 to 72 name record 63
inline constexpr uint16_t kSharedLast = 72;
inline constexpr uint16_t kSharedRecord = 63;

// The sources fall from record 1 to record 136, each on a boundary of its own: going up from record 136,
// record k starts where record k + 1 ends, rounded up to 8 bytes for a record of 64 bytes or more and to 4
// bytes otherwise.
inline constexpr uint32_t kLastSource = 0x820AFD10u;

constexpr text_tables::TextTableMember kMember{addr::ArcadeTextTable16Second_Build,
                                               0x83B3E5DCu,
                                               0x84A4DAF8u,
                                               0x84A4DC1Cu,
                                               kLengths,
                                               0x84A4FEA0u,
                                               0x84A4FFC4u,
                                               3};

std::vector<uint16_t> Targets() {
  std::vector<uint16_t> targets;
  for (uint16_t j = 0; j < kTextNumbers; ++j) {
    targets.push_back(j < kSharedFirst ? uint16_t(j + 1) : j <= kSharedLast ? kSharedRecord : uint16_t(j - 9));
  }
  return targets;
}

std::vector<uint32_t> Sources() {
  std::vector<uint32_t> sources(kLengths.size());
  uint32_t source = kLastSource;
  sources.back() = source;
  for (size_t k = kLengths.size() - 1; k >= 1; --k) {
    const uint32_t end = source + kLengths[k];  // the end of record k + 1's source
    const uint32_t align = kLengths[k - 1] >= 64 ? 8 : 4;
    source = (end + align - 1) & ~(align - 1);
    sources[k - 1] = source;
  }
  return sources;
}

}  // namespace arcade_text_table16_second_detail

PPC_FUNC(MessageTable146_InitPointers) {
  (void)ctx;
  text_tables::FillLabels(base, arcade_text_table16_second_detail::kMember);
}

PPC_FUNC(ArcadeTextTable16Second_Build) {
  using namespace arcade_text_table16_second_detail;
  static const data_tables::ItemList items = text_tables::Items(kMember, Targets(), Sources());
  text_tables::Build(ctx, base, kMember, addr::MessageTable146_InitPointers, items);
}

}  // namespace guest
