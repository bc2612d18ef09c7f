// The image a guest routine runs in, and the one address chooser that gives image B's addresses.
//
// Routines are written once, in the terms of image A (release 0.0.1.3). Every guest address they use goes
// through GA(), which returns it unchanged in image A and moves it to its image B place in the Title Update.
#pragma once

#include <atomic>
#include <climits>
#include <cstdint>

#include "runtime/vela/ppc/call.h"

namespace guest {

enum class Image : uint8_t {
  Base013 = 0,         // release "0.0.1.3"
  TitleUpdate023 = 1,  // Title Update #1, "0.0.2.3"
};

// Set once by the application factory before any guest code runs (tests set it per case). Choosing image B
// resolves its address rules once, into the tables GA() reads.
inline Image g_active_image = Image::Base013;
inline Image ActiveImage() { return g_active_image; }
void SetActiveImage(Image image);

namespace image_detail {
// Each 4 KiB page of the guest space has one word: the distance its addresses move in the running image, or
// one of these marks. Image A's table is all zeros.
inline constexpr int32_t kPageOfCode = INT32_MIN;  // a code page: each 4-byte slot has its own place
inline constexpr int32_t kPageSplit = INT32_MIN + 1;  // a rule begins or ends inside the page
extern const int32_t* g_page_delta;
// Image B's place of one code slot: where its routine's entry of the function lookup lies
// (vela::LookupOffset of the image B address; 0 when none is listed), and the distance from the image A
// address to the image B address (0 when none is listed). A call reads its routine from g_code_routines below
// and the calling routine's distance, then adds it for the return address.
struct CodeSlot {
  uint32_t lookup;
  uint32_t distance;
};
inline constexpr uint32_t kCodeFirst = vela::kGuestCodeBase;  // the lookup's code range
inline constexpr uint32_t kCodeSpan = vela::kGuestCodeLimit - kCodeFirst;
uint32_t Resolve(uint32_t address, int32_t page);
// The code slot of an address, or kNoCodeSlot when the address is outside the code or not on a 4-byte
// boundary: the slot past the last, which stays empty, so a slot can be read for any address.
inline constexpr uint32_t kNoCodeSlot = vela::kCodeSlotCount;
inline constexpr uint32_t CodeSlotIndex(uint32_t address) {
  const uint32_t index = vela::CodeSlotNumber(address);
  return index < kNoCodeSlot ? index : kNoCodeSlot;
}
// Image B's code slots. They lie at a fixed place, so a call reaches its target's slot from the address
// alone, without first reading where the slots are. Only image B's resolution (image.cpp) writes them.
extern CodeSlot g_code_slots[kNoCodeSlot + 1];
// Whether code addresses go by the code slots: in image B, once they are filled.
extern bool g_code_slots_in_use;
// All ones when they do, otherwise zero: a slot's distance masked with it is the distance of the running image.
extern uint32_t g_code_distance_mask;
// The routine a call by an image A code address reaches in the running image, kept per code slot for the
// lookup of the guest memory g_code_routines_base, or null: such a call then reads one word for its routine
// (in image B, too, where the routine's entry of the lookup lies elsewhere). The first call that finds its
// routine in the lookup keeps it; every routine kept is dropped whenever a lookup changes
// (vela::SetLookupChangeObserver), a guest memory is mapped or unmapped, the image is chosen or the slots are
// filled again. Nothing is kept while more than one guest memory is mapped (a test's beside a runtime's), so a
// call never reaches a routine of another memory's lookup. Null sends a call the slow way, which reads the
// lookup itself.
extern vela::PPCFunc* g_code_routines[kNoCodeSlot + 1];
extern std::atomic<uint8_t*> g_code_routines_base;
// The slow way of a call by an image A code address: the lookup's routine (kept for the next call), the
// resolver when the lookup has none, or in image B the logged miss when the slot has no entry.
void CallThroughLookup(vela::PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t return_address);
}  // namespace image_detail

// Image A and image B addresses of one routine (generated from the routine lists).
struct CodeAddressPair {
  uint32_t a;
  uint32_t b;
};
extern const CodeAddressPair kCodeAddressPairs[];
extern const uint32_t kCodeAddressPairCount;

// A range of image A addresses [start, end) that lies `delta` bytes away in image B.
struct DataRelocation {
  uint32_t start;
  uint32_t end;
  int32_t delta;
};
using CodeRelocation = DataRelocation;

// The code rules of the routine lists (sorted by start, not overlapping, ending with an end mark): image A
// code in a rule's range that the lists do not pair lies `delta` bytes away in image B.
extern const CodeRelocation kImageBCodeRules[];
extern const uint32_t kImageBCodeRuleCount;

// What GA() gives for a code address that has no image B routine: no routine stands there, so a call to it
// misses (and is logged) instead of reaching whatever image B keeps at the image A address.
inline constexpr uint32_t kNoImageBAddress = 0;

// Image B's address for an image A address. A code address gives its routine's listed image B address, or
// kNoImageBAddress (logged) when the lists give none; a data address gives the data rule whose range holds it,
// otherwise the address unchanged.
uint32_t RelocateForImageB(uint32_t address);

// The place of a code address (a call target) in the running image: its code slot in image B, where a miss
// (no routine listed) goes the logging way.
inline uint32_t GACode(uint32_t address) {
  if (!image_detail::g_code_slots_in_use) return address;
  const image_detail::CodeSlot slot = image_detail::g_code_slots[image_detail::CodeSlotIndex(address)];
  if (slot.lookup) [[likely]] return address + slot.distance;
  return RelocateForImageB(address);
}

// A routine's own code address in the running image, for return addresses: its image B address where the
// lists give one, otherwise its image A address (a return address is never called through the table).
inline uint32_t CodeAddressInImage(uint32_t address) {
  if (!image_detail::g_code_slots_in_use) return address;
  return address + image_detail::g_code_slots[image_detail::CodeSlotIndex(address)].distance;
}

// Code addresses GA() found no image B routine for, since the start or the last reset.
uint64_t ImageBCodeMisses();
void ResetImageBCodeMisses();
// A routine told of each such image A code address, on the thread that asked, before GA() gives
// kNoImageBAddress (and a call with it misses). One observer at a time; null removes it.
using ImageBCodeMissObserver = void (*)(void* user, uint32_t image_a_address);
void SetImageBCodeMissObserver(ImageBCodeMissObserver observer, void* user);


// The address chooser: one table word per page decides most addresses; code goes by its slot.
inline uint32_t GA(uint32_t address) {
  const int32_t d = image_detail::g_page_delta[address >> 12];
  if (d > image_detail::kPageSplit) [[likely]] return address + uint32_t(d);
  return image_detail::Resolve(address, d);
}

// The data rules in force, sorted by start, not overlapping. Tests may put their own in place.
struct DataRelocationSet {
  const DataRelocation* rules;
  uint32_t count;
};
DataRelocationSet GetDataRelocations();
void SetDataRelocations(DataRelocationSet set);
void ResetDataRelocations();

// The code rules in force, the lists' unless a test puts its own in place.
DataRelocationSet GetCodeRelocations();
void SetCodeRelocations(DataRelocationSet set);
void ResetCodeRelocations();

}  // namespace guest
