// Guest memory for the fuzz targets of guest routines, in the manner of the tests' fixture: one guest space
// per process with the function lookup, an area's routines installed from its list, stand-ins placed at
// their callees' addresses, calls made through the lookup as translated code makes them, and a heap.
//
// Unlike the fixture's memory, the space has no access anywhere but the lookup and the ranges a target opens,
// and each heap block ends against an inaccessible page: a routine that reads or writes outside the buffers
// it was given stops the run there.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <string>

#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/context.h"

namespace pugil::fuzz {

inline constexpr uint32_t kGuestPage = 0x1000;

// The guest base: the reservation, made once, with only the function lookup open.
uint8_t* GuestBase();

// The guest base, with `prepare` run on it before the first run (pages opened, routines and stand-ins placed).
inline uint8_t* PreparedGuest(void (*prepare)(uint8_t* base)) {
  static const bool prepared = (prepare(GuestBase()), true);
  (void)prepared;
  return GuestBase();
}

// Makes [start, start + size) readable and writable (whole pages) and zero; Close makes it inaccessible again.
void OpenGuest(uint32_t start, uint64_t size);
void CloseGuest(uint32_t start, uint64_t size);
// Zeroes an open range again.
void ZeroGuest(uint32_t start, uint64_t size);

// The routines of an area's list at their guest addresses, and one host routine at one address.
void InstallRoutines(const vela::FunctionTableEntry* table);
void Place(uint32_t address, vela::PPCFunc* routine);
struct StandIn {
  uint32_t address;
  vela::PPCFunc* routine;
};
void Place(std::initializer_list<StandIn> stand_ins);

// A stack of its own for the routine under test.
inline constexpr uint32_t kFuzzStackBase = 0x70000000u, kFuzzStackSize = 0x10000u;
inline constexpr uint32_t kFuzzStackPointer = kFuzzStackBase + kFuzzStackSize - 0x100u;
inline constexpr uint32_t kFuzzReturn = 0x82000100u;  // a return address no routine stands at
inline bool OnFuzzStack(uint32_t address, uint64_t size) {
  return address >= kFuzzStackBase && uint64_t(address) + size <= uint64_t(kFuzzStackBase) + kFuzzStackSize;
}

// Calls the routine at a guest address through the lookup with the registers set up, on the fuzz stack;
// checks that it leaves the stack pointer as it found it and that no call it made missed the lookup.
void CallGuest(vela::PPCContext& ctx, uint32_t address);

// A zero-terminated text inside [start, start + span): the text, or the check fails when no terminator lies
// inside.
std::string TextInside(uint8_t* base, uint32_t address, uint32_t start, uint64_t span);

// Blocks from the bottom of [base, base + span) upwards, each on pages of its own, ending where an
// inaccessible page begins; a freed block's pages go inaccessible again, and a later block may take them (with
// the page behind them as its own guard), so that a run that gives back what it takes never runs out.
class GuardedHeap {
 public:
  GuardedHeap(uint32_t base, uint32_t span) : base_(base), span_(span), next_(base) {}
  // A new block of `size` bytes (zero), or 0 when no free stretch of the span holds it.
  uint32_t Alloc(uint32_t size);
  // False when `block` is not a live block.
  bool Free(uint32_t block);
  // Whether [address, address + size) lies inside one live block; the block's start, or 0.
  uint32_t BlockHolding(uint32_t address, uint64_t size) const;
  size_t Live() const { return blocks_.size(); }
  const std::map<uint32_t, uint32_t>& Blocks() const { return blocks_; }
  // Whether every live block is one of `kept`: a run that holds only these has leaked nothing.
  bool LiveOnlyAmong(const std::set<uint32_t>& kept) const;
  // Every block gone and its pages inaccessible.
  void Reset();
  // The bytes of the span a block of `size` bytes takes, its guard page included.
  static uint64_t StretchBytes(uint32_t size);

 private:
  uint32_t base_, span_, next_;
  std::map<uint32_t, uint32_t> blocks_;  // start -> size
  std::map<uint32_t, uint64_t> free_;    // stretches below next_ given back, all inaccessible: start -> bytes
};

}  // namespace pugil::fuzz
