/*
 * Backs the guest tests with one process-wide guest memory, numbered recording stubs, and
 * page-by-page comparison of memory before and after a routine runs. Stub() ties a guest address
 * to a slot in g_slots and installs that slot's entry function there; a call to it goes through
 * RecordStubCall(), which logs the registers into the test named by g_current and then runs the
 * slot's action. SetUp() must run first, since it sets base_, empties the slots and makes the test
 * current. Snapshot() copies the pages resident at that moment, and Changes() later compares them
 * with live memory.
 */
#include "tests/support/guest_fixture.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include <fmt/format.h>

namespace pugil::testing {

namespace {

// A plain function pointer carries no data, so each slot needs an entry function of its own, and
// this count fixes how many are generated.
constexpr int kStubSlots = 256;

struct StubSlot {
  uint32_t address = 0;
  std::function<void(vela::PPCContext&, uint8_t*)> action;
  bool used = false;
};

// Shared by all tests of the process; SetUp() clears it, while TearDown() only ends the recording.
std::array<StubSlot, kStubSlots> g_slots;
GuestTest* g_current = nullptr;

size_t PageSize() {
  static const size_t size = size_t(sysconf(_SC_PAGESIZE));
  return size;
}

// Host pages of the reservation that hold data now.
std::vector<uint64_t> ResidentPages(uint8_t* base) {
  const size_t page = PageSize();
  // mincore fills one byte per page, and the extra one covers a last partial page.
  const size_t count = size_t(vela::kGuestReservationSize / page) + 1;
  std::vector<unsigned char> vec(count);
  std::vector<uint64_t> out;
  if (mincore(base, vela::kGuestReservationSize, vec.data()) != 0) return out;
  const uint64_t table_first = vela::kIndirectTableBase;
  const uint64_t table_end = vela::kIndirectTableBase + vela::kIndirectTableSize;
  for (size_t i = 0; i < count; ++i) {
    // Only the low bit tells whether the page is resident; the others are reserved.
    if (!(vec[i] & 1)) continue;
    const uint64_t offset = uint64_t(i) * page;
    // Skips a page that overlaps the indirect-call table even partly; one ending exactly at
    // table_first is kept.
    if (offset + page > table_first && offset < table_end) continue;
    out.push_back(offset);
  }
  return out;
}

// Host offset back to a guest address.
uint32_t GuestAddressOf(uint64_t offset) {
  // Guest addresses from kGuestHighRegion up lie kGuestHighRegionShift bytes further on in the
  // host mapping, so the shift is taken off again. The sum is done in 64 bits so it cannot wrap.
  if (offset >= uint64_t(vela::kGuestHighRegion) + vela::kGuestHighRegionShift) {
    return uint32_t(offset - vela::kGuestHighRegionShift);
  }
  return uint32_t(offset);
}

}  // namespace

void RecordStubCall(int slot, vela::PPCContext& ctx, uint8_t* base) {
  StubSlot& s = g_slots[size_t(slot)];
  if (g_current) {
    StubCall call;
    call.target = s.address;
    call.lr = ctx.lr;
    for (int i = 0; i < 8; ++i) call.r[i] = ctx.gpr(3 + i).u64;
    for (int i = 0; i < 4; ++i) call.f[i] = ctx.fpr(1 + i).f64;
    // Registers are copied before the action runs, so the log holds what the caller passed, not
    // the results.
    guest::Arc arc(base);
    for (int i = 0; i < 8; ++i) {
      call.d[i] = arc.DL(i);
      call.a[i] = arc.A(i);
    }
    g_current->calls_.push_back(call);
  }
  if (s.action) s.action(ctx, base);
}

namespace {

template <int N>
void StubEntry(vela::PPCContext& ctx, uint8_t* base) {
  RecordStubCall(N, ctx, base);
}

template <int... N>
constexpr std::array<vela::PPCFunc*, sizeof...(N)> MakeStubEntries(std::integer_sequence<int, N...>) {
  return {&StubEntry<N>...};
}

// Entry i calls RecordStubCall(i), so an index here and in g_slots means the same stub.
constexpr auto kStubEntries = MakeStubEntries(std::make_integer_sequence<int, kStubSlots>{});

}  // namespace

vela::memory::Memory& TestMemory() {
  // Made on first use and never deleted, so it outlives every test.
  static vela::memory::Memory* memory = [] {
    auto* m = new vela::memory::Memory();
    if (!m->Initialize()) {
      fprintf(stderr, "cannot reserve guest memory\n");
      abort();
    }
    return m;
  }();
  return *memory;
}

void GuestTest::SetUp() {
  auto& memory = TestMemory();
  memory.Reset();
  base_ = memory.virtual_membase();
  ctx_ = vela::PPCContext{};
  // Leaves 0x100 bytes above the first stack pointer: 0x6FF00000 - 0x100 = 0x6FEFFF00.
  ctx_.r1.u64 = kStackTop - 0x100;
  calls_.clear();
  for (auto& s : g_slots) s = StubSlot{};
  vela::ResetUnresolvedCallStats();
  vela::ClearLateFunctions();
  guest::SetActiveImage(guest::Image::Base013);
  guest::ResetDataRelocations();
  guest::ResetCodeRelocations();
  guest::ResetImageBCodeMisses();
  g_current = this;
}

void GuestTest::TearDown() {
  g_current = nullptr;
  guest::SetActiveImage(guest::Image::Base013);
  guest::ResetDataRelocations();
  guest::ResetCodeRelocations();
  guest::ResetImageBCodeMisses();
}

void GuestTest::PutBytes(uint32_t address, std::initializer_list<uint8_t> bytes) {
  PutBytes(address, std::vector<uint8_t>(bytes));
}

void GuestTest::PutBytes(uint32_t address, const std::vector<uint8_t>& bytes) {
  vela::GuestWrite(base_, address, bytes.data(), uint32_t(bytes.size()));
}

void GuestTest::PutString(uint32_t address, std::string_view text) {
  vela::GuestWrite(base_, address, text.data(), uint32_t(text.size()));
  PutU8(address + uint32_t(text.size()), 0);
}

void GuestTest::PutWideString(uint32_t address, std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) PutU16(address + uint32_t(2 * i), uint16_t(text[i]));
  PutU16(address + uint32_t(2 * text.size()), 0);
}

void GuestTest::PutWords(uint32_t address, std::initializer_list<uint32_t> words) {
  PutWords(address, std::vector<uint32_t>(words));
}

void GuestTest::PutWords(uint32_t address, const std::vector<uint32_t>& words) {
  for (size_t i = 0; i < words.size(); ++i) PutU32(address + uint32_t(4 * i), words[i]);
}

std::string GuestTest::String(uint32_t address, size_t limit) const {
  std::string out;
  // The limit ends the read when no zero byte turns up.
  for (size_t i = 0; i < limit; ++i) {
    const char c = char(U8(address + uint32_t(i)));
    if (!c) break;
    out.push_back(c);
  }
  return out;
}

std::vector<uint8_t> GuestTest::Bytes(uint32_t address, uint32_t size) const {
  std::vector<uint8_t> out(size);
  vela::GuestRead(base_, address, out.data(), size);
  return out;
}

void GuestTest::Stub(uint32_t address, std::function<void(vela::PPCContext&, uint8_t*)> action) {
  for (int i = 0; i < kStubSlots; ++i) {
    // Stubbing an address again reuses its slot, so it takes no second one and calls already
    // logged stay.
    if (g_slots[size_t(i)].used && g_slots[size_t(i)].address == address) {
      g_slots[size_t(i)].action = std::move(action);
      // A table installed since may have put another routine there.
      Install(address, kStubEntries[size_t(i)]);
      return;
    }
  }
  for (int i = 0; i < kStubSlots; ++i) {
    if (!g_slots[size_t(i)].used) {
      g_slots[size_t(i)] = StubSlot{address, std::move(action), true};
      Install(address, kStubEntries[size_t(i)]);
      return;
    }
  }
  ADD_FAILURE() << "more than " << kStubSlots << " stubs in one test";
}

CallList GuestTest::CallsTo(uint32_t address) const {
  CallList out;
  for (const auto& c : calls_) {
    if (c.target == address) out.push_back(c);
  }
  return out;
}

MemorySnapshot GuestTest::Snapshot() const {
  MemorySnapshot snap;
  snap.base_ = base_;
  const size_t page = PageSize();
  for (uint64_t offset : ResidentPages(base_)) {
    // Offsets are stored in ascending order, which Changes() relies on.
    snap.pages_.emplace_back(offset, std::vector<uint8_t>(base_ + offset, base_ + offset + page));
  }
  return snap;
}

std::vector<ByteChange> MemorySnapshot::Changes() const {
  std::vector<ByteChange> out;
  if (!base_) return out;
  const size_t page = PageSize();
  static const std::vector<uint8_t> zero(page, 0);
  // Both page lists ascend, so one index moving forward pairs them; a page missing from the
  // snapshot is taken to have held zeros.
  size_t next = 0;
  for (uint64_t offset : ResidentPages(base_)) {
    while (next < pages_.size() && pages_[next].first < offset) ++next;
    const std::vector<uint8_t>& before =
        (next < pages_.size() && pages_[next].first == offset) ? pages_[next].second : zero;
    const uint8_t* now = base_ + offset;
    if (std::memcmp(before.data(), now, page) == 0) continue;
    for (size_t i = 0; i < page; ++i) {
      // One entry per differing byte: a big-endian word going from 1 to 2 gives a single change,
      // at its address + 3.
      if (before[i] != now[i]) out.push_back({GuestAddressOf(offset + i), before[i], now[i]});
    }
  }
  return out;
}

std::vector<ByteChange> MemorySnapshot::ChangesOutside(
    std::initializer_list<std::pair<uint32_t, uint32_t>> allowed) const {
  std::vector<ByteChange> out;
  for (const auto& c : Changes()) {
    bool inside = false;
    for (const auto& [start, size] : allowed) {
      // Summed in 64 bits: start 0xFFFFFF00 with size 0x100 would wrap to 0 in 32 and match
      // nothing.
      if (c.address >= start && uint64_t(c.address) < uint64_t(start) + size) inside = true;
    }
    if (!inside) out.push_back(c);
  }
  return out;
}

std::string DescribeChanges(const std::vector<ByteChange>& changes, size_t limit) {
  std::string out;
  for (size_t i = 0; i < changes.size() && i < limit; ++i) {
    out += fmt::format("0x{:08X}: {:02X} -> {:02X}\n", changes[i].address, changes[i].before, changes[i].after);
  }
  // With 20 changes and a limit of 16, the last line reads "... and 4 more".
  if (changes.size() > limit) out += fmt::format("... and {} more\n", changes.size() - limit);
  return out;
}

}  // namespace pugil::testing
