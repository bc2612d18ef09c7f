// The normal (windowed LZX) compression of an executable image, and the LZX data of a Title Update patch's records.
//
// The stored data is a chain of blocks. The base file format gives the window size and the first block's size and
// digest; each block starts with the next block's size (0 ends the chain) and digest, then holds chunks: a 16-bit
// big-endian size and that many bytes of LZX data, each chunk one 32 KiB frame of the image; a chunk size of 0
// ends the block. A block's digest is the SHA-1 of all its bytes, its own header included, so each block vouches
// for the next and the base file format for the first. The LZX data itself is decoded by libmspack.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vela::xex {

inline constexpr uint32_t kLzxFrameSize = 0x8000;
inline constexpr uint32_t kBlockDigestSize = 20;
inline constexpr uint32_t kChainBlockHeaderSize = 4 + kBlockDigestSize;

// The SHA-1 digest of `bytes`.
std::vector<uint8_t> Sha1(std::span<const uint8_t> bytes);

// Walks the block chain of `stored` from its first block (`first_block_size` bytes, whose digest is
// `first_digest`) and gives each block whole, its 24-byte header included, in order; the reason when it cannot: a
// block smaller than its header or past the end of `stored` ("the compressed data ends early"), or a block whose
// bytes do not match the digest given for it ("block N of the chain ... does not match its digest", N counting
// from 0). Each block's digest is checked before anything inside it is read.
std::string ReadChainBlocks(std::span<const uint8_t> stored, uint32_t first_block_size,
                            std::span<const uint8_t> first_digest, std::vector<std::span<const uint8_t>>& blocks);

// Walks the block chain of `stored` from its first block (`first_block_size` bytes, whose digest is
// `first_digest`) and gives its chunks in order; the reason when it cannot: a block or chunk that does not fit,
// or a block whose bytes do not match the digest given for it ("block N of the chain does not match its
// digest", N counting from 0). Each block's digest is checked before anything inside it is read.
std::string ReadBlockChain(std::span<const uint8_t> stored, uint32_t first_block_size,
                           std::span<const uint8_t> first_digest, std::vector<std::span<const uint8_t>>& chunks);

// Decodes `stored` into exactly `image_size` bytes of `image`.
// The reason when it cannot (a chain that does not fit or does not match its digests, data that ends early,
// decodes to more than the image, or is not valid LZX), empty on success.
std::string DecodeLzxImage(std::span<const uint8_t> stored, uint32_t window_size, uint32_t first_block_size,
                           std::span<const uint8_t> first_digest, uint32_t image_size, std::vector<uint8_t>& image);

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

// True when `data` is laid out as LZX DELTA data of a record that makes `size` bytes: chunks (a 16-bit size, then
// that many bytes) filling it exactly, one for each 32 KiB frame.
bool IsChunkedLzxDelta(std::span<const uint8_t> data, uint32_t size);

// A plain LZX stream (no chunk sizes) in a window of `window_size` (32 KiB to 2 MiB) whose matches may reach back
// into `reference`, lying just before its output; decodes into exactly `size` bytes of `out`. The reason when it
// cannot, empty on success.
std::string DecodeLzxWithReference(std::span<const uint8_t> data, std::span<const uint8_t> reference,
                                   uint32_t window_size, uint32_t size, std::vector<uint8_t>& out);

// The LZX data of a patch record: LZX DELTA data when it is laid out so and decodes, else a plain LZX stream;
// `out` holds the `size` bytes it makes. The reason when it cannot: that of LZX DELTA when it is laid out so,
// else that of the plain stream.
std::string DecodeLzxRecord(std::span<const uint8_t> data, std::span<const uint8_t> reference, uint32_t window_size,
                            uint32_t size, std::vector<uint8_t>& out);

}  // namespace vela::xex
