// The arcade program's first 16-bit text table: 153 text records after an offset table of 153 entries, text
// number k naming record k + 1.
#include <array>
#include <cstdint>
#include <vector>

#include "guest/data_tables/group3/routines.h"
#include "guest/data_tables/group3/text_tables.h"

namespace guest {

namespace arcade_text_table16_detail {

inline constexpr std::array<uint16_t, 153> kLengths = {
    44,  40,  36,  36,  52,  58,  42,  38,  44,  44,  26,  22,  22,  52,  40,  38,  62,  38,  78,  56,   // 1-20
    50,  38,  24,  38,  42,  36,  44,  44,  54,  44,  44,  58,  58,  66,  42,  48,  48,  54,  74,  32,   // 21-40
    38,  62,  44,  52,  48,  68,  28,  36,  40,  54,  38,  60,  32,  46,  54,  54,  70,  96,  66,  84,   // 41-60
    78,  90,  78,  46,  30,  50,  50,  32,  56,  34,  70,  80,  66,  34,  50,  118, 60,  32,  70,  46,   // 61-80
    72,  46,  36,  72,  42,  22,  58,  30,  110, 38,  70,  46,  30,  46,  38,  46,  80,  84,  60,  96,   // 81-100
    44,  30,  74,  58,  72,  30,  68,  76,  92,  58,  70,  30,  74,  88,  72,  46,  28,  54,  62,  64,   // 101-120
    44,  44,  72,  108, 34,  78,  108, 116, 172, 118, 162, 132, 168, 90,  56,  162, 94,  234, 30,  24,  // 121-140
    38,  84,  46,  46,  66,  100, 54,  44,  44,  34,  96,  100, 84,                                     // 141-153
};

// The sources fall from record 1 on, each on a 4-byte boundary: record k lies below record k - 1 by its own
// length rounded up to 4 bytes, and 4 bytes lower still for the records listed. Record 144 is copied from
// record 143's bytes, and record 145 follows on from there.
inline constexpr uint32_t kFirstSource = 0x820AFCE4u;
inline constexpr uint16_t kLowerStill[] = {40,  47,  59,  60,  62,  64,  73,  77,  82,  98,  99,  104,
                                           106, 108, 109, 110, 112, 116, 124, 125, 127, 128, 129, 131,
                                           132, 134, 135, 138, 139, 143, 146, 147, 152, 153};
inline constexpr uint32_t kSharedRecord = 144;

constexpr text_tables::TextTableMember kMember{
    addr::ArcadeTextTable16_Build, 0x83B3E374u, 0x84A4B470u, 0x84A4B5A2u, kLengths, 0x84A4D9C0u, 0x84A4DAF4u, 3};

std::vector<uint16_t> Targets() {
  std::vector<uint16_t> targets;
  for (uint16_t k = 1; k <= kLengths.size(); ++k) targets.push_back(k);
  return targets;
}

std::vector<uint32_t> Sources() {
  std::vector<uint32_t> sources(kLengths.size());
  uint32_t source = kFirstSource;
  sources[0] = source;
  for (uint32_t k = 2; k <= kLengths.size(); ++k) {
    if (k == kSharedRecord) {
      sources[k - 1] = source;
      continue;
    }
    source -= (kLengths[k - 1] + 3u) & ~3u;
    for (const uint16_t lower : kLowerStill) source -= k == lower ? 4 : 0;
    sources[k - 1] = source;
  }
  return sources;
}

}  // namespace arcade_text_table16_detail

PPC_FUNC(MessageTable153_InitPointers) {
  (void)ctx;
  text_tables::FillLabels(base, arcade_text_table16_detail::kMember);
}

PPC_FUNC(ArcadeTextTable16_Build) {
  using namespace arcade_text_table16_detail;
  static const data_tables::ItemList items = text_tables::Items(kMember, Targets(), Sources());
  text_tables::Build(ctx, base, kMember, addr::MessageTable153_InitPointers, items);
}

}  // namespace guest
