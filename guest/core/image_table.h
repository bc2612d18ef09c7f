// The routines both images hold, generated from the routine lists: each routine's image A and image B
// addresses, where the image B address comes from, and what stands in the routine's place in either image.
// The generator writes the same table as text to gen/guest/image_table.txt in the build folder.
#pragma once

#include <cstdint>

#include "runtime/vela/ppc/context.h"

namespace guest {

enum class ImageBSource : uint8_t {
  Line,         // the routine's line gives it
  Rule,         // a code rule's range holds the image A address (also for a line that gives none)
  ImportSlot,   // an import without a known thunk: its slot past the code, the same in both images
  TitleUpdate,  // the line's image B address, where the Title Update's own routine stands in its place
  None,         // image B has no routine for it: a call by its image A address misses
};

struct ImageTableRow {
  const char* name;         // an image B routine's is tu023::Name
  const char* where;        // its line: file:line
  uint32_t a;               // image A address; 0 for a routine of image B only
  uint32_t b;               // image B address; kNoImageBAddress when there is none
  ImageBSource source;
  const char* line_b;       // image B's address as the line writes it ("" where the line has no such field)
  vela::PPCFunc* routine;   // its body; null for a neighbour that no list builds
  vela::PPCFunc* at_a;      // a hook that stands at `a` in image A in its place, or null
  vela::PPCFunc* at_b;      // a hook, or the Title Update's own routine, that stands at `b` in its place, or null
  uint32_t release;         // of an image B routine: the image A address of the release routine it replaces
};

// Sorted by image A address, the routines of image B only last (by image B address); ends with a row whose
// name is null.
extern const ImageTableRow kImageTable[];
extern const uint32_t kImageTableCount;

}  // namespace guest
