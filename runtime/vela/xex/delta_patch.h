// The Title Update patch file (default.xexp): an XEX2 container whose optional header 0x000005FF, the delta patch
// descriptor, names the release it patches and the executable it makes, and whose data after the header holds the
// patch records that make the new image from the release's. docs/title-update-patch.md tells the layout and why
// it is read so.
//
// Descriptor (big-endian): +0x00 size, +0x04 target version, +0x08 source version, +0x0C source digest (20
// bytes), +0x20 source image key (16), +0x30 size of the target headers, +0x34/+0x38/+0x3C delta headers source
// offset, source size and target offset, +0x40/+0x44/+0x48 delta image source offset, source size and target
// offset; the records of the headers follow from +0x4C to the descriptor's end.
//
// The records of the image lie in one of three layouts. The base file format (optional header 0x000003FF, delta
// compression, type 3) decides between the list in the file and a chain of blocks: after the window (+0x08) it
// gives the first block's size (+0x0C) and digest (+0x10, 20 bytes). A size that is not 0 names a chain; a size
// of 0, or a base file format that ends after the window (or is absent), names the flat layout, the record list
// itself from the end of the header to the end of the file. A chain is laid out as that of an LZX-compressed
// image (lzx.h): each block led by the next one's size and digest, each block held to its digest; a chain whose
// blocks do not match is refused, never read another way. The last block's digest field (it names no next
// block) is passed over, and noted when it is not zeros; a chain of one block whose data reads as a flat list too
// is refused unless that field is zeros, as only then do both readings make the same image. Inside the blocks the records lie either straight
// after each block's 24-byte header, the block's list ended by an all-zero record (the direct layout), or in
// chunks (a 16-bit size, that many bytes) ended by a chunk size of 0, the chunks joined making the list (the
// chunked layout). A layout is taken only when it accounts for every byte of each block (zeros after the end of
// a block's list aside) and every record lies inside the images; where both fit, the direct layout is taken.
//
// Record: old address, new address (32 bits each: offsets into the release's and the new headers or image), the
// size it makes (16 bits), the size of its data (16 bits), then the data. A data size of 0 makes zeros, 1 copies
// the bytes at the old address; both are kinds, and no data follows them. A list where a byte follows each copy
// (the data size read as a count of bytes in every record) is read so when only that reading fits. Any other data
// size is that much LZX data that makes the record's bytes with the bytes at the old address (as many as it
// makes) lying just before them in the window as its reference: a plain LZX stream in the window the base file
// format gives, or, when its bytes are laid out so (each 32 KiB frame led by its chunk size), LZX DELTA data.
// A list ends at the end of its data (the file, or a block) or where only zero bytes are left.
//
// Applying: the new headers start as zeros with the release's headers' stretch copied in, the new image likewise
// with the release image's stretch; then each record writes its bytes. A record reads only the release's bytes,
// never what another record wrote; the release's headers and image are read as if grown with zeros to the new
// ones' size, so a reference in the part the patch grows is zeros.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/vela/xex/image_loader.h"
#include "runtime/vela/xex/xex.h"

namespace vela::xex {

inline constexpr uint32_t kDeltaDescriptorSize = 0x4C;
inline constexpr uint32_t kPatchBlockHeaderSize = 12;
inline constexpr uint16_t kCompressionDelta = 3;

struct PatchBlock {
  uint32_t old_address = 0;
  uint32_t new_address = 0;
  uint16_t size = 0;            // bytes of the target it makes
  uint16_t data_size = 0;       // its data size field: 0 zeros, 1 a copy, more LZX data
  uint16_t data_bytes = 0;      // bytes of data after its header as the list is read
  uint32_t data_offset = 0;     // where the data lies: in the patch file, or in DeltaPatch::records

  bool reads_source() const { return data_size != 0; }
};

// Where the image's record list lies.
enum class RecordLayout {
  kFlat,    // from the end of the header to the end of the file
  kDirect,  // in a chain of blocks, each holding its records after its header, ended by an all-zero record
  kChunks,  // in a chain of blocks whose chunks, joined, are the list
};

// How a record list reads its zero fills and copies.
enum class RecordReading {
  kKindsCarryNoData,    // a zero fill and a copy are followed by the next record
  kDataSizeIsAByteCount,  // every record is followed by as many bytes as its data size: one after a copy
};

struct DeltaPatch {
  uint32_t target_version = 0;
  uint32_t source_version = 0;
  uint32_t target_headers_size = 0;
  uint32_t headers_source_offset = 0;
  uint32_t headers_source_size = 0;
  uint32_t headers_target_offset = 0;
  uint32_t image_source_offset = 0;
  uint32_t image_source_size = 0;
  uint32_t image_target_offset = 0;
  uint32_t target_image_size = 0;  // the patch's own security info
  uint32_t window_size = 0;        // of its LZX data; 0 when its base file format gives none
  std::vector<PatchBlock> header_blocks;
  std::vector<PatchBlock> blocks;
  RecordReading header_reading = RecordReading::kKindsCarryNoData;
  RecordReading reading = RecordReading::kKindsCarryNoData;
  RecordLayout layout = RecordLayout::kFlat;
  // The list of a chain, joined in order: each block's bytes after its header (direct) or the chunks (chunks);
  // empty when the records lie in the file.
  std::vector<uint8_t> records;

  bool chained() const { return layout != RecordLayout::kFlat; }
};

struct PatchReadResult {
  std::optional<DeltaPatch> patch;
  ImageError error_kind = ImageError::kNone;  // kUnsupported: not a delta patch, or one for another release
  std::string error;  // "<name>: <what is wrong>"; empty on success
  std::vector<std::string> notes;  // "<name>: <what was passed over>", one line each, for the log
};

// Reads a patch file whose header is `patch_header` (its data after the header plain, as `file` holds it) for the
// release whose header is `base`: refused when it is a patch for another release, when it has no descriptor, when
// its chain of blocks does not match its digests, when its chain of one block reads as the flat list too and its
// last digest field is not zeros, when its records fit no layout and reading, or when a stretch or a record reads
// outside the release's headers or image (grown to the new ones' size), writes outside the new ones or runs past
// its data.
PatchReadResult ReadDeltaPatch(const XexHeader& patch_header, std::span<const uint8_t> file, const XexHeader& base,
                               std::string_view name);

struct PatchApplyResult {
  std::optional<XexHeader> header;  // the new executable's header, read from the patched headers
  std::vector<uint8_t> image;       // its image, header->image_size bytes
  ImageError error_kind = ImageError::kNone;
  std::string error;  // "<name>: <what is wrong>"; empty on success
  std::vector<std::string> notes;  // the reader's notes of a patch applied
};

// Applies the patch file `patch_file` (the whole file, its header `patch_header`; its data decrypted with
// `console_key` when it is encrypted) onto the release whose header is `base` and whose image is `base_image`.
// Nothing is returned but the error when any part of it fails.
PatchApplyResult ApplyDeltaPatch(const XexHeader& patch_header, std::span<const uint8_t> patch_file,
                                 const XexHeader& base, std::span<const uint8_t> base_image, std::string_view name,
                                 std::span<const uint8_t> console_key);

}  // namespace vela::xex
