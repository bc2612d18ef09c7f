// The text files of the fighter art (the art lists and the pose list): read whole into a heap block with a
// 0 after the last byte, their comments blanked, their tokens compared as exact strings.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::presentation_art {

// The file `name` read into a new heap block one byte longer than the file, with a 0 after its last byte;
// `record` is the caller's disk-file record (32 bytes of its frame). Returns the block, or 0 when the file
// cannot be opened or read, after reporting it with the line given for each (online the report returns).
// `size` receives the file's size.
uint32_t ReadArtText(Caller& call, uint8_t* base, uint32_t record, uint32_t name, uint32_t open_line,
                     uint32_t read_line, uint32_t& size);

// Wherever two slashes stand together, the characters from the first up to the next newline (or the end of
// the text) become `fill`.
void BlankComments(uint8_t* base, uint32_t text, uint32_t size, uint8_t fill);

// Whether the zero-terminated guest texts at `a` and `b` are the same string.
bool SameText(const uint8_t* base, uint32_t a, uint32_t b);

}  // namespace guest::presentation_art
