// The label fillers of this group whose own addresses are not known. Each stores its table's labels (the image
// address of every item, big-endian, in ascending label order) and nothing else.
#pragma once

#include <cstdint>

namespace guest {

// The labels of the first fighter table copy, run first by its builder (which the held-frame table's builder
// runs).
void FighterTable1_FillLabels(uint8_t* base);
// The labels of the held-frame table, run first by its builder.
void HeldFrameTable_FillLabels(uint8_t* base);

}  // namespace guest
