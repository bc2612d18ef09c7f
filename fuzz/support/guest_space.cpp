#include "fuzz/support/guest_space.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>

#include "fuzz/support/fuzz_check.h"
#include "runtime/vela/ppc/memory.h"

namespace pugil::fuzz {

namespace {

uint64_t PageUp(uint64_t a) { return (a + kGuestPage - 1) & ~uint64_t(kGuestPage - 1); }
uint32_t PageDown(uint32_t a) { return a & ~(kGuestPage - 1); }

}  // namespace

uint8_t* GuestBase() {
  static uint8_t* base = [] {
    void* p = mmap(nullptr, vela::kGuestReservationSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                   -1, 0);
    FUZZ_CHECK(p != MAP_FAILED);
    auto* b = static_cast<uint8_t*>(p);
    FUZZ_CHECK(mprotect(b + vela::kIndirectTableBase, PageUp(vela::kIndirectTableSize), PROT_READ | PROT_WRITE) == 0);
    FUZZ_CHECK(mprotect(b + kFuzzStackBase, kFuzzStackSize, PROT_READ | PROT_WRITE) == 0);
    return b;
  }();
  return base;
}

// Works on whole pages and zeroes them, so opening a range again also clears whatever else lies on
// its first and last page.
void OpenGuest(uint32_t start, uint64_t size) {
  const uint32_t first = PageDown(start);
  const uint64_t bytes = PageUp(uint64_t(start) + size) - first;
  FUZZ_CHECK(uint64_t(first) + bytes <= vela::kGuestHighRegion);  // below the region whose host place moves
  FUZZ_CHECK(mprotect(GuestBase() + first, bytes, PROT_READ | PROT_WRITE) == 0);
  std::memset(GuestBase() + first, 0, bytes);
}

void CloseGuest(uint32_t start, uint64_t size) {
  const uint32_t first = PageDown(start);
  const uint64_t bytes = PageUp(uint64_t(start) + size) - first;
  // Dropping the private anonymous pages returns their memory and makes them read as zero when
  // next opened.
  FUZZ_CHECK(madvise(GuestBase() + first, bytes, MADV_DONTNEED) == 0);
  FUZZ_CHECK(mprotect(GuestBase() + first, bytes, PROT_NONE) == 0);
}

void ZeroGuest(uint32_t start, uint64_t size) { std::memset(GuestBase() + start, 0, size); }

void InstallRoutines(const vela::FunctionTableEntry* table) {
  const vela::InstallResult r = vela::InstallFunctionTable(GuestBase(), table);
  FUZZ_CHECK(r.skipped == 0);
}

void Place(uint32_t address, vela::PPCFunc* routine) {
  FUZZ_CHECK(vela::IsGuestCodeAddress(address));
  vela::StoreSlot(GuestBase(), address, routine);
}

void Place(std::initializer_list<StandIn> stand_ins) {
  for (const StandIn& s : stand_ins) Place(s.address, s.routine);
}

void CallGuest(vela::PPCContext& ctx, uint32_t address) {
  std::memset(GuestBase() + kFuzzStackBase, 0, kFuzzStackSize);
  vela::ResetUnresolvedCallStats();
  ctx.r1.u64 = kFuzzStackPointer;
  vela::Call(ctx, GuestBase(), address, kFuzzReturn);
  // The routine must hand back the stack pointer it was given, as a balanced frame does.
  FUZZ_CHECK(ctx.r1.u64 == kFuzzStackPointer);
  FUZZ_CHECK(vela::GetUnresolvedCallStats().count == 0);
}

std::string TextInside(uint8_t* base, uint32_t address, uint32_t start, uint64_t span) {
  std::string s;
  for (uint64_t a = address;; ++a) {
    // Checked before each load, so a text with no zero byte inside the span fails here and not by
    // a read past it. The 64-bit counter cannot wrap at the top of the guest range.
    FUZZ_CHECK(a >= start && a < uint64_t(start) + span);
    const char c = char(vela::Load8(base, uint32_t(a)));
    if (c == 0) return s;
    s.push_back(c);
  }
}

// Whole pages for the data plus one closed page: 0 or 1 byte takes two pages, one page plus a byte
// takes three. Free recomputes this from the recorded size, so the result must depend on the size
// alone.
uint64_t GuardedHeap::StretchBytes(uint32_t size) {
  return (std::max<uint64_t>(1, PageUp(size) / kGuestPage) + 1) * kGuestPage;
}

uint32_t GuardedHeap::Alloc(uint32_t size) {
  const uint64_t stretch = StretchBytes(size);
  uint32_t start = 0;
  // First fit, from the lowest address; what is left of the stretch stays free.
  auto fit = std::find_if(free_.begin(), free_.end(), [&](const auto& f) { return f.second >= stretch; });
  if (fit != free_.end()) {
    start = fit->first;
    const uint64_t left = fit->second - stretch;
    free_.erase(fit);
    if (left != 0) free_[uint32_t(start + stretch)] = left;
  } else {
    if (uint64_t(next_) + stretch > uint64_t(base_) + span_) return 0;
    start = next_;
    next_ = uint32_t(start + stretch);
  }
  const uint64_t data = stretch - kGuestPage;  // the last page stays inaccessible
  OpenGuest(start, data);
  // Pushed against the closed page: a 10-byte block starts 10 bytes below it, so reading an
  // eleventh byte faults. Block addresses are therefore not aligned.
  const uint32_t block = uint32_t(start + data - size);
  blocks_[block] = size;
  return block;
}

bool GuardedHeap::Free(uint32_t block) {
  auto it = blocks_.find(block);
  if (it == blocks_.end()) return false;
  const uint64_t stretch = StretchBytes(it->second);
  // The block's end is where the closed page begins; one page further is the stretch's end, and
  // taking off its length gives its start.
  uint32_t start = uint32_t(uint64_t(block) + it->second + kGuestPage - stretch);
  // Inaccessible again, but the pages are kept: a later block zeroes what it takes, and Reset gives them back.
  FUZZ_CHECK(mprotect(GuestBase() + start, stretch - kGuestPage, PROT_NONE) == 0);
  blocks_.erase(it);
  // The stretch joins the free ones beside it; one that reaches the top gives its space back there.
  uint64_t bytes = stretch;
  auto after = free_.find(uint32_t(start + bytes));
  if (after != free_.end()) {
    bytes += after->second;
    free_.erase(after);
  }
  auto before = free_.lower_bound(start);
  if (before != free_.begin()) {
    --before;
    if (uint64_t(before->first) + before->second == start) {
      start = before->first;
      bytes += before->second;
      free_.erase(before);
    }
  }
  // Together with the joins above, this keeps free stretches from touching each other or next_.
  if (uint64_t(start) + bytes == next_) {
    next_ = start;
  } else {
    free_[start] = bytes;
  }
  return true;
}

uint32_t GuardedHeap::BlockHolding(uint32_t address, uint64_t size) const {
  // The last block starting at or below the address is the one candidate, as blocks do not
  // overlap.
  auto it = blocks_.upper_bound(address);
  if (it == blocks_.begin()) return 0;
  --it;
  const bool inside = address >= it->first && uint64_t(address) + size <= uint64_t(it->first) + it->second;
  return inside ? it->first : 0;
}

void GuardedHeap::Reset() {
  if (next_ > base_) CloseGuest(base_, next_ - base_);
  blocks_.clear();
  free_.clear();
  next_ = base_;
}

// Kept blocks need not be live: an empty heap passes with any set.
bool GuardedHeap::LiveOnlyAmong(const std::set<uint32_t>& kept) const {
  for (const auto& [block, bytes] : blocks_) {
    (void)bytes;
    if (kept.count(block) == 0) return false;
  }
  return true;
}

}  // namespace pugil::fuzz
