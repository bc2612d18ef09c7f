#include "guest/core/image.h"

#include <algorithm>
#include <iterator>

namespace guest {

namespace {

// Image B data that moves as a whole block. Each rule holds for every address in its range; routines whose
// data moves in its own way give their image B addresses themselves.
constexpr DataRelocation kImageBDataRules[] = {
#include "guest/core/image_b_data_rules.inc"
};

DataRelocationSet g_rules{kImageBDataRules, 0};
bool g_rules_set = false;

DataRelocationSet Active() {
  if (!g_rules_set) {
    g_rules = {kImageBDataRules, uint32_t(std::size(kImageBDataRules) - 1)};  // last entry is the end mark
    g_rules_set = true;
  }
  return g_rules;
}

}  // namespace

uint32_t RelocateForImageB(uint32_t address) {
  const CodeAddressPair* first = kCodeAddressPairs;
  const CodeAddressPair* last = kCodeAddressPairs + kCodeAddressPairCount;
  const CodeAddressPair* it =
      std::lower_bound(first, last, address, [](const CodeAddressPair& p, uint32_t a) { return p.a < a; });
  if (it != last && it->a == address) return it->b;

  const DataRelocationSet rules = Active();
  const DataRelocation* rfirst = rules.rules;
  const DataRelocation* rlast = rules.rules + rules.count;
  const DataRelocation* r =
      std::upper_bound(rfirst, rlast, address, [](uint32_t a, const DataRelocation& d) { return a < d.start; });
  if (r != rfirst) {
    --r;
    if (address >= r->start && address < r->end) return uint32_t(int64_t(address) + r->delta);
  }
  return address;
}

DataRelocationSet GetDataRelocations() { return Active(); }

void SetDataRelocations(DataRelocationSet set) {
  g_rules = set;
  g_rules_set = true;
}

void ResetDataRelocations() { g_rules_set = false; }

}  // namespace guest
