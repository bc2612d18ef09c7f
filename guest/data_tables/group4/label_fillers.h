// The label filler of the held-frame table, whose own address is not known: its builder runs it first. It
// stores the table's labels (the offset table, then records 0 to 251), big-endian, in ascending label order,
// and nothing else.
#pragma once

#include <cstdint>

namespace guest {

void HeldFrameTable_FillLabels(uint8_t* base);

}  // namespace guest
