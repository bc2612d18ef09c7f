#include "guest/core/image.h"

#include <algorithm>
#include <atomic>
#include <iterator>

#include "runtime/vela/logging.h"
#include "runtime/vela/ppc/call.h"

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

DataRelocationSet g_code_rules{nullptr, 0};
bool g_code_rules_set = false;

DataRelocationSet ActiveCode() {
  if (!g_code_rules_set) {
    g_code_rules = {kImageBCodeRules, kImageBCodeRuleCount};
    g_code_rules_set = true;
  }
  return g_code_rules;
}

// The rule whose range holds the address, or null.
const DataRelocation* FindRule(DataRelocationSet rules, uint32_t address) {
  const DataRelocation* first = rules.rules;
  const DataRelocation* last = rules.rules + rules.count;
  const DataRelocation* r =
      std::upper_bound(first, last, address, [](uint32_t a, const DataRelocation& d) { return a < d.start; });
  if (r == first) return nullptr;
  --r;
  return address >= r->start && address < r->end ? r : nullptr;
}

uint32_t Moved(const DataRelocation& r, uint32_t address) { return uint32_t(int64_t(address) + r.delta); }

std::atomic<uint64_t> g_code_misses{0};

// The listed image B address of a routine given by its image A address, or 0 when the lists give none.
uint32_t PairedImageBAddress(uint32_t address) {
  const CodeAddressPair* first = kCodeAddressPairs;
  const CodeAddressPair* last = kCodeAddressPairs + kCodeAddressPairCount;
  const CodeAddressPair* it =
      std::lower_bound(first, last, address, [](const CodeAddressPair& p, uint32_t a) { return p.a < a; });
  return it != last && it->a == address ? it->b : 0;
}

}  // namespace

uint32_t RelocateForImageB(uint32_t address) {
  if (vela::IsGuestCodeAddress(address)) {
    if (const uint32_t b = PairedImageBAddress(address)) return b;
    if (const DataRelocation* r = FindRule(ActiveCode(), address)) return Moved(*r, address);
    // Image B's table holds other routines at image A addresses; falling through would call one of them.
    const uint64_t n = g_code_misses.fetch_add(1, std::memory_order_relaxed) + 1;
    if (n <= 32) {
      vela::LogError("cpu", "Image B has no routine for image A code address 0x{:08X}", address);
    }
    return kNoImageBAddress;
  }

  const DataRelocation* r = FindRule(Active(), address);
  return r ? Moved(*r, address) : address;
}

uint32_t CodeAddressInImage(uint32_t address) {
  if (g_active_image == Image::Base013) return address;
  if (const uint32_t b = PairedImageBAddress(address)) return b;
  const DataRelocation* r = FindRule(ActiveCode(), address);
  return r ? Moved(*r, address) : address;
}

uint64_t ImageBCodeMisses() { return g_code_misses.load(std::memory_order_relaxed); }
void ResetImageBCodeMisses() { g_code_misses.store(0, std::memory_order_relaxed); }

DataRelocationSet GetDataRelocations() { return Active(); }

void SetDataRelocations(DataRelocationSet set) {
  g_rules = set;
  g_rules_set = true;
}

void ResetDataRelocations() { g_rules_set = false; }

DataRelocationSet GetCodeRelocations() { return ActiveCode(); }

void SetCodeRelocations(DataRelocationSet set) {
  g_code_rules = set;
  g_code_rules_set = true;
}

void ResetCodeRelocations() { g_code_rules_set = false; }

}  // namespace guest
