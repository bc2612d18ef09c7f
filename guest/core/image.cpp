#include "guest/core/image.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <vector>

#include "runtime/vela/logging.h"
#include "runtime/vela/memory.h"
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
std::mutex g_miss_observer_mutex;
ImageBCodeMissObserver g_miss_observer = nullptr;  // both under g_miss_observer_mutex
void* g_miss_observer_user = nullptr;

// The listed image B address of a routine given by its image A address, or 0 when the lists give none.
uint32_t PairedImageBAddress(uint32_t address) {
  const CodeAddressPair* first = kCodeAddressPairs;
  const CodeAddressPair* last = kCodeAddressPairs + kCodeAddressPairCount;
  const CodeAddressPair* it =
      std::lower_bound(first, last, address, [](const CodeAddressPair& p, uint32_t a) { return p.a < a; });
  return it != last && it->a == address ? it->b : 0;
}

// The resolved tables: image A's page table (all zeros, never written), image B's page table and code slots.
// They are reserved once and filled when image B is chosen, again after a rule set changes.
constexpr size_t kPages = size_t(1) << 20;

template <typename T>
T* Reserve(size_t count) {
  void* p = mmap(nullptr, count * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                 -1, 0);
  if (p == MAP_FAILED) std::abort();
  return static_cast<T*>(p);
}

struct ImageBTables {
  int32_t* pages = Reserve<int32_t>(kPages);  // the code slots are image_detail::g_code_slots
  std::vector<uint32_t> written_pages, written_slots;  // what the last fill set, to clear it again
  bool current = false;
};

// Image A's page table: zero-filled and never written, so it costs no memory; a static array, so GA() can
// read it before any initialiser has run.
alignas(4096) int32_t g_zero_pages[kPages];
const int32_t* ZeroPages() { return g_zero_pages; }

ImageBTables& TablesB() {
  static ImageBTables tables;
  return tables;
}

void SetPage(ImageBTables& t, uint32_t page, int32_t value) {
  if (t.pages[page] == 0) t.written_pages.push_back(page);
  t.pages[page] = value;
}

// Only code addresses of the lookup go into a slot (callers call a slot's address without checking it); any
// other place is left to the slow way.
void SetSlot(ImageBTables& t, uint32_t address, uint32_t b) {
  if (!vela::IsGuestCodeAddress(b)) return;
  const uint32_t index = (address - image_detail::kCodeFirst) >> 2;
  image_detail::CodeSlot& slot = image_detail::g_code_slots[index];
  if (slot.lookup == 0) t.written_slots.push_back(index);
  slot = {vela::LookupOffset(b), b - address};
}

// The routines kept in image_detail::g_code_routines, and the lock that every change of them takes. A call
// reads the lookup under the lock before it keeps a routine, and a change of a lookup drops every routine under
// the lock after the change is made, so no routine is kept that its lookup no longer holds.
std::mutex g_kept_mutex;
// Never destroyed: a guest memory unmapped at exit still tells the observer.
std::vector<uint32_t>& KeptSlots() {  // under g_kept_mutex
  static auto* slots = new std::vector<uint32_t>();
  return *slots;
}

void DropKeptRoutinesLocked() {
  for (uint32_t index : KeptSlots()) {
    std::atomic_ref<vela::PPCFunc*>(image_detail::g_code_routines[index]).store(nullptr, std::memory_order_relaxed);
  }
  KeptSlots().clear();
}

void DropKeptRoutines(uint8_t* /*base*/) {
  std::lock_guard lock(g_kept_mutex);
  DropKeptRoutinesLocked();
}

// Told of every change of a lookup from the start, before any routine can be kept.
[[maybe_unused]] const bool g_watching_lookups = [] {
  vela::SetLookupChangeObserver(&DropKeptRoutines);
  return true;
}();

// The lookup's routine at a code slot's entry (null when none stands there), kept for the next call.
vela::PPCFunc* KeepRoutine(uint8_t* base, uint32_t index, uint32_t lookup_offset) {
  std::lock_guard lock(g_kept_mutex);
  vela::PPCFunc* fn = vela::LoadSlot(base, vela::CodeAddressOfLookupOffset(lookup_offset));
  // The routines kept are those of one guest memory's lookup, the only one mapped (a call reads what was kept
  // without asking which memory it calls into).
  if (!fn || vela::memory::Memory::MappedCount() > 1) return fn;
  if (image_detail::g_code_routines_base.load(std::memory_order_relaxed) != base) {
    DropKeptRoutinesLocked();
    image_detail::g_code_routines_base.store(base, std::memory_order_relaxed);
  }
  std::atomic_ref<vela::PPCFunc*> kept(image_detail::g_code_routines[index]);
  if (!kept.load(std::memory_order_relaxed)) KeptSlots().push_back(index);
  kept.store(fn, std::memory_order_release);
  return fn;
}

// Resolves the pairs and the code and data rules in force into image B's tables.
void FillImageB(ImageBTables& t) {
  std::lock_guard lock(g_kept_mutex);
  DropKeptRoutinesLocked();
  for (uint32_t page : t.written_pages) t.pages[page] = 0;
  for (uint32_t index : t.written_slots) image_detail::g_code_slots[index] = {};
  t.written_pages.clear();
  t.written_slots.clear();
  const DataRelocationSet data = Active();
  for (uint32_t i = 0; i < data.count; ++i) {
    const DataRelocation& r = data.rules[i];
    for (uint64_t page = r.start >> 12; page <= uint64_t(r.end - 1) >> 12; ++page) {
      const bool whole = page << 12 >= r.start && (page + 1) << 12 <= r.end;
      SetPage(t, uint32_t(page), whole && t.pages[page] == 0 ? r.delta : image_detail::kPageSplit);
    }
  }
  for (uint32_t page = image_detail::kCodeFirst >> 12;
       page < (uint64_t(image_detail::kCodeFirst) + image_detail::kCodeSpan) >> 12; ++page) {
    SetPage(t, page, image_detail::kPageOfCode);
  }
  const DataRelocationSet code = ActiveCode();
  for (uint32_t i = 0; i < code.count; ++i) {
    const DataRelocation& r = code.rules[i];
    for (uint32_t a = r.start; a < r.end; a += 4) {
      if (vela::IsGuestCodeAddress(a)) SetSlot(t, a, Moved(r, a));
    }
  }
  for (uint32_t i = 0; i < kCodeAddressPairCount; ++i) {
    if (vela::IsGuestCodeAddress(kCodeAddressPairs[i].a)) SetSlot(t, kCodeAddressPairs[i].a, kCodeAddressPairs[i].b);
  }
  t.current = true;
}

void UseTables() {
  DropKeptRoutines(nullptr);  // kept for the other image's places, or for slots about to be filled again
  if (g_active_image == Image::Base013) {
    image_detail::g_page_delta = ZeroPages();
    image_detail::g_code_slots_in_use = false;
    image_detail::g_code_distance_mask = 0;
    return;
  }
  ImageBTables& t = TablesB();
  if (!t.current) FillImageB(t);
  image_detail::g_page_delta = t.pages;
  image_detail::g_code_slots_in_use = true;
  image_detail::g_code_distance_mask = ~0u;
}

// A rule set changed: image B's tables are filled again before they are used next.
void RulesChanged() {
  TablesB().current = false;
  if (g_active_image != Image::Base013) UseTables();
}

}  // namespace

namespace image_detail {

const int32_t* g_page_delta = g_zero_pages;
// Zero-filled until image B is chosen (a static array, so untouched pages cost no memory), past the last slot
// too: that one is never written.
alignas(4096) CodeSlot g_code_slots[kNoCodeSlot + 1];
bool g_code_slots_in_use = false;
uint32_t g_code_distance_mask = 0;
// Zero-filled too, and written only where a call kept a routine.
alignas(4096) vela::PPCFunc* g_code_routines[kNoCodeSlot + 1];
std::atomic<uint8_t*> g_code_routines_base{nullptr};

void CallThroughLookup(vela::PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t return_address) {
  const uint32_t index = CodeSlotIndex(target);
  if (!g_code_slots_in_use) {
    // Image A: the target's own entry of the lookup; an address outside the code reaches the resolver.
    vela::PPCFunc* fn = index < kNoCodeSlot ? KeepRoutine(base, index, vela::LookupOffset(target)) : nullptr;
    if (!fn) {
      vela::Call(ctx, base, target, return_address);
      return;
    }
    ctx.lr = return_address;
    fn(ctx, base);
    return;
  }
  const uint32_t entry = g_code_slots[index].lookup;
  if (!entry) {
    vela::Call(ctx, base, RelocateForImageB(target), return_address);  // a miss, logged
    return;
  }
  if (vela::PPCFunc* fn = KeepRoutine(base, index, entry)) {
    ctx.lr = return_address;
    fn(ctx, base);
    return;
  }
  vela::CallCode(ctx, base, entry, return_address);  // the resolver's way; a code slot holds only entries of the lookup
}

uint32_t Resolve(uint32_t address, int32_t page) {
  if (page == kPageOfCode && (address & 3u) == 0) {
    const CodeSlot slot = g_code_slots[(address - kCodeFirst) >> 2];
    if (slot.lookup) return address + slot.distance;
  }
  return RelocateForImageB(address);  // a miss (logged), or an address where a rule begins or ends
}

}  // namespace image_detail

void SetActiveImage(Image image) {
  g_active_image = image;
  UseTables();
}

uint32_t RelocateForImageB(uint32_t address) {
  if (vela::IsGuestCodeAddress(address)) {
    if (const uint32_t b = PairedImageBAddress(address)) return b;
    if (const DataRelocation* r = FindRule(ActiveCode(), address)) return Moved(*r, address);
    // Image B's table holds other routines at image A addresses; falling through would call one of them.
    const uint64_t n = g_code_misses.fetch_add(1, std::memory_order_relaxed) + 1;
    if (n <= 32) {
      vela::LogError("cpu", "Image B has no routine for image A code address 0x{:08X}", address);
    }
    ImageBCodeMissObserver observer;
    void* user;
    {
      std::lock_guard lock(g_miss_observer_mutex);
      observer = g_miss_observer;
      user = g_miss_observer_user;
    }
    if (observer) observer(user, address);
    return kNoImageBAddress;
  }

  const DataRelocation* r = FindRule(Active(), address);
  return r ? Moved(*r, address) : address;
}


uint64_t ImageBCodeMisses() { return g_code_misses.load(std::memory_order_relaxed); }
void ResetImageBCodeMisses() { g_code_misses.store(0, std::memory_order_relaxed); }

void SetImageBCodeMissObserver(ImageBCodeMissObserver observer, void* user) {
  std::lock_guard lock(g_miss_observer_mutex);
  g_miss_observer = observer;
  g_miss_observer_user = user;
}

DataRelocationSet GetDataRelocations() { return Active(); }

void SetDataRelocations(DataRelocationSet set) {
  g_rules = set;
  g_rules_set = true;
  RulesChanged();
}

void ResetDataRelocations() {
  g_rules_set = false;
  RulesChanged();
}

DataRelocationSet GetCodeRelocations() { return ActiveCode(); }

void SetCodeRelocations(DataRelocationSet set) {
  g_code_rules = set;
  g_code_rules_set = true;
  RulesChanged();
}

void ResetCodeRelocations() {
  g_code_rules_set = false;
  RulesChanged();
}

}  // namespace guest
