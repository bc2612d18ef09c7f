// The C runtime's formatted scan (sscanf) on guest memory, as far as the game's formats use it: integer
// conversions (d, i, u, x, X, o, with a width and an hh, h or l size) and float conversions (f, e, g, E, G;
// l stores a double), white space, literal bytes and %%. Each conversion stores to the next of the given
// out addresses; the result is the count of fields stored, or -1 when the text ended before the first.
// A conversion of another kind ends the scan there.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace guest {

int32_t ScanFormat(uint8_t* base, uint32_t text, uint32_t format, std::initializer_list<uint32_t> outs);

}  // namespace guest
