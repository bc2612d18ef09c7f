// The image a guest routine runs in, and the one address chooser that gives image B's addresses.
//
// Routines are written once, in the terms of image A (release 0.0.1.3). Every guest address they use goes
// through GA(), which returns it unchanged in image A and moves it to its image B place in the Title Update.
#pragma once

#include <cstdint>

namespace guest {

enum class Image : uint8_t {
  Base013 = 0,         // release "0.0.1.3"
  TitleUpdate023 = 1,  // Title Update #1, "0.0.2.3"
};

// Set once by the application factory before any guest code runs (tests set it per case).
inline Image g_active_image = Image::Base013;
inline Image ActiveImage() { return g_active_image; }
inline void SetActiveImage(Image image) { g_active_image = image; }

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

// A routine's own code address in the running image, for return addresses: its image B address where the
// lists give one, otherwise its image A address (a return address is never called through the table).
uint32_t CodeAddressInImage(uint32_t address);

// Code addresses GA() found no image B routine for, since the start or the last reset.
uint64_t ImageBCodeMisses();
void ResetImageBCodeMisses();

inline uint32_t GA(uint32_t address) {
  return g_active_image == Image::Base013 ? address : RelocateForImageB(address);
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
