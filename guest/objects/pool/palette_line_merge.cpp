// One 16-colour palette line loaded from A0 into the line at A1, keeping the flag bit (bit 15) of every colour
// word already there; both pointers end 32 bytes on, so calls in a row load consecutive lines.
#include "guest/objects/core/palette_merge.h"
#include "guest/objects/pool/routines.h"

namespace guest {

PPC_FUNC(Palette_MergeIntoA1KeepBit15) { objects::MergePaletteKeepBit15(base, 1, 0); }

}  // namespace guest
