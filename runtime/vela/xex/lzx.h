// The normal (windowed LZX) compression of an executable image, and the LZX DELTA blocks of a Title Update patch.
//
// The stored data is a chain of blocks. The base file format gives the window size and the first block's size;
// each block starts with the next block's size (0 ends the chain) and a 20-byte digest, then holds chunks: a
// 16-bit big-endian size and that many bytes of LZX data, each chunk one 32 KiB frame of the image; a chunk size
// of 0 ends the block. The LZX data itself is decoded by libmspack.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vela::xex {

inline constexpr uint32_t kLzxFrameSize = 0x8000;

// Decodes `stored` into exactly `image_size` bytes of `image`; the reason when it cannot (the data ends early,
// decodes to more than the image, or is not valid LZX), empty on success.
std::string DecodeLzxImage(std::span<const uint8_t> stored, uint32_t window_size, uint32_t first_block_size,
                           uint32_t image_size, std::vector<uint8_t>& image);

// LZX DELTA: a block is decoded with reference data lying just before its output in the window, so that its
// matches can copy from the reference. The data is as the patch holds it: each 32 KiB frame led by its chunk
// size. Windows of 128 KiB to 32 MiB; a block and its reference each at most 64 KiB.
inline constexpr uint32_t kLzxDeltaMinWindow = 0x20000;
inline constexpr uint32_t kLzxDeltaMaxWindow = 0x2000000;
inline constexpr uint32_t kLzxDeltaMaxBlock = 0x10000;

// Decodes `data` against `reference` into exactly `size` bytes of `out`; the reason when it cannot (a window the
// decoder does not take, data that is not valid, ends early or decodes too long), empty on success.
std::string DecodeLzxDelta(std::span<const uint8_t> data, std::span<const uint8_t> reference, uint32_t window_size,
                           uint32_t size, std::vector<uint8_t>& out);

}  // namespace vela::xex
