// The Title Update patch on any file, read and applied onto a release of version 0.0.1.3: a refusal names the
// file and gives no patch, header or image; every block of an accepted patch reads inside the release grown to
// the new image's size, writes inside the new headers or image and has its data inside the file or the chain's
// records, as many bytes as its reading says; its base file format ends inside no field of its compression info;
// the image's records lie in a chain exactly when the base file format gives a first block's size that is not 0,
// the first block then matching the digest given for it; the last block's digest field (it names no next block)
// is noted, naming the block, exactly when it is not zeros, and then a chain of one block does not read as the
// flat list as well (under the same header with a base file format that names no chain); the layout taken
// accounts for every byte: the records follow one another from the start of their list (in the direct layout, of
// each block's bytes after its header), and only zeros come after the last (and, in chunks, after each block's
// chunk size 0); an applied patch gives an image of exactly the size its
// headers give, of the version the patch makes.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/xex_release.h"
#include "runtime/vela/xex/delta_patch.h"
#include "runtime/vela/xex/lzx.h"
#include "runtime/vela/xex/xex.h"

namespace {

bool AllZero(std::span<const uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

// The records of `blocks`, from `*next` on, that lie in `data` from `from` to `to`: they follow one another from
// `from`, and only zeros come after the last of them. `*next` moves past them.
bool TilesSegment(const std::vector<vela::xex::PatchBlock>& blocks, size_t* next, std::span<const uint8_t> data,
                  uint64_t from, uint64_t to) {
  uint64_t at = from;
  for (; *next < blocks.size(); ++*next) {
    const vela::xex::PatchBlock& block = blocks[*next];
    if (block.data_offset < vela::xex::kPatchBlockHeaderSize) return false;
    const uint64_t start = block.data_offset - vela::xex::kPatchBlockHeaderSize;
    if (start >= to) break;
    if (start != at || uint64_t(block.data_offset) + block.data_bytes > to) return false;
    at = uint64_t(block.data_offset) + block.data_bytes;
  }
  return at <= to && to <= data.size() && AllZero(data.subspan(at, to - at));
}

// The chain's blocks from the stored data, the reader having checked their sizes and digests.
std::vector<std::span<const uint8_t>> ChainBlocks(std::span<const uint8_t> stored, uint32_t first) {
  std::vector<std::span<const uint8_t>> blocks;
  uint64_t at = 0;
  for (uint32_t size = first; size != 0; size = vela::xex::ReadBe32(blocks.back().data())) {
    FUZZ_CHECK(size >= vela::xex::kChainBlockHeaderSize && at + size <= stored.size());
    blocks.push_back(stored.subspan(at, size));
    at += size;
  }
  return blocks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint8_t> kReleaseFile = pugil::fuzz::ReleaseBuilder().Build();
  static const vela::xex::XexHeader kRelease = *vela::xex::ParseHeader(kReleaseFile, "default.xex").header;
  static const std::vector<uint8_t> kReleaseImage = pugil::fuzz::ReleaseImage();
  static const std::vector<uint8_t> kKey = {0x0F, 0x1E, 0x2D, 0x3C, 0x4B, 0x5A, 0x69, 0x78,
                                            0x87, 0x96, 0xA5, 0xB4, 0xC3, 0xD2, 0xE1, 0xF0};

  const std::span<const uint8_t> file(data, size);
  const vela::xex::ReadResult read = vela::xex::ParseHeader(file, "default.xexp");
  if (!read.header) return 0;
  const vela::xex::PatchReadResult result = vela::xex::ReadDeltaPatch(*read.header, file, kRelease, "default.xexp");
  if (!result.patch) {
    FUZZ_CHECK(result.notes.empty());
    FUZZ_CHECK(result.error_kind != vela::xex::ImageError::kNone);
    FUZZ_CHECK(result.error.rfind("default.xexp: ", 0) == 0);
  } else {
    FUZZ_CHECK(result.error.empty());
    const vela::xex::DeltaPatch& patch = *result.patch;
    FUZZ_CHECK(patch.source_version == 0x00000103u);
    auto carried = [](const vela::xex::PatchBlock& block, vela::xex::RecordReading reading) {
      const bool kind = block.data_size <= 1 && reading == vela::xex::RecordReading::kKindsCarryNoData;
      return block.data_bytes == (kind ? 0u : block.data_size);
    };
    const uint64_t records = patch.chained() ? patch.records.size() : size;
    FUZZ_CHECK(!patch.chained() || patch.records.size() <= size - read.header->header_size);
    for (const auto& block : patch.blocks) {
      FUZZ_CHECK(!block.reads_source() || uint64_t(block.old_address) + block.size <=
                                              std::max(kRelease.image_size, patch.target_image_size));
      FUZZ_CHECK(uint64_t(block.new_address) + block.size <= patch.target_image_size);
      FUZZ_CHECK(uint64_t(block.data_offset) + block.data_bytes <= records);
      FUZZ_CHECK(carried(block, patch.reading));
    }
    for (const auto& block : patch.header_blocks) {
      FUZZ_CHECK(!block.reads_source() || uint64_t(block.old_address) + block.size <=
                                              std::max<uint64_t>(kRelease.bytes.size(), patch.target_headers_size));
      FUZZ_CHECK(uint64_t(block.new_address) + block.size <= patch.target_headers_size);
      FUZZ_CHECK(uint64_t(block.data_offset) + block.data_bytes <= size);
      FUZZ_CHECK(carried(block, patch.header_reading));
    }
    const std::vector<uint8_t> no_info;
    const std::vector<uint8_t>& info =
        read.header->base_file_format ? read.header->base_file_format->compression_info : no_info;
    // No field of the compression info is cut short: none, the window alone, or the window and a first size.
    FUZZ_CHECK(info.size() == 0 || info.size() == 4 || info.size() >= 8);
    const uint32_t first = info.size() >= 8 ? vela::xex::ReadBe32(&info[4]) : 0;
    FUZZ_CHECK(patch.chained() == (first != 0));
    size_t next = 0;
    if (!patch.chained()) {
      FUZZ_CHECK(TilesSegment(patch.blocks, &next, file, read.header->header_size, size));
    } else {
      FUZZ_CHECK(info.size() >= 8 + vela::xex::kBlockDigestSize);
      FUZZ_CHECK(read.header->header_size + uint64_t(first) <= size);
      FUZZ_CHECK(vela::xex::Sha1(file.subspan(read.header->header_size, first)) ==
                 std::vector<uint8_t>(info.begin() + 8, info.begin() + 8 + vela::xex::kBlockDigestSize));
      const auto chain = ChainBlocks(file.subspan(read.header->header_size), first);
      FUZZ_CHECK(!chain.empty());
      // The last block names no next block: its digest field is passed over, and noted when it is not zeros.
      const bool zeros = AllZero(chain.back().subspan(4, vela::xex::kBlockDigestSize));
      FUZZ_CHECK(result.notes.size() == (zeros ? 0u : 1u));
      if (!zeros) {
        const std::string block = "block " + std::to_string(chain.size() - 1) + " of the chain";
        FUZZ_CHECK(result.notes[0].rfind("default.xexp: ", 0) == 0);
        FUZZ_CHECK(result.notes[0].find(block) != std::string::npos);
        if (chain.size() == 1) {
          // Such a field tells a chain of one block from a flat list: bytes that read as both are refused.
          vela::xex::XexHeader flat = *read.header;
          flat.base_file_format->compression_info.resize(4);
          FUZZ_CHECK(!vela::xex::ReadDeltaPatch(flat, file, kRelease, "default.xexp").patch);
        }
      }
      std::vector<uint8_t> list;
      if (patch.layout == vela::xex::RecordLayout::kDirect) {
        // Each block's bytes after its header, joined; each block's records tile its own part of them.
        for (const auto& block : chain) {
          const uint64_t from = list.size();
          list.insert(list.end(), block.begin() + vela::xex::kChainBlockHeaderSize, block.end());
          FUZZ_CHECK(list.size() <= patch.records.size() &&
                     std::equal(list.begin() + long(from), list.end(), patch.records.begin() + long(from)));
          FUZZ_CHECK(TilesSegment(patch.blocks, &next, patch.records, from, list.size()));
        }
      } else {
        FUZZ_CHECK(patch.layout == vela::xex::RecordLayout::kChunks);
        for (const auto& block : chain) {
          size_t at = vela::xex::kChainBlockHeaderSize;
          for (uint32_t chunk = 1; chunk != 0; at += chunk) {
            FUZZ_CHECK(at + 2 <= block.size());
            chunk = vela::xex::ReadBe16(&block[at]);
            at += 2;
            FUZZ_CHECK(at + chunk <= block.size());
            list.insert(list.end(), block.begin() + long(at), block.begin() + long(at + chunk));
          }
          FUZZ_CHECK(AllZero(block.subspan(at)));
        }
        FUZZ_CHECK(TilesSegment(patch.blocks, &next, patch.records, 0, patch.records.size()));
      }
      FUZZ_CHECK(list == patch.records);
    }
    FUZZ_CHECK(next == patch.blocks.size());
    // Each block of a large window reads the whole window's worth of reference: valid, but too slow to fuzz; as
    // are images of many megabytes.
    if (patch.window_size > 2 * vela::xex::kLzxDeltaMinWindow || patch.target_image_size > (16u << 20)) return 0;
  }

  const bool with_key = size > 0 && (data[size - 1] & 1);
  const vela::xex::PatchApplyResult applied =
      vela::xex::ApplyDeltaPatch(*read.header, file, kRelease, kReleaseImage, "default.xexp",
                                 with_key ? std::span<const uint8_t>(kKey) : std::span<const uint8_t>());
  if (!applied.header) {
    FUZZ_CHECK(applied.error_kind != vela::xex::ImageError::kNone);
    FUZZ_CHECK(applied.error.rfind("default.xexp: ", 0) == 0);
    FUZZ_CHECK(applied.image.empty());
    return 0;
  }
  FUZZ_CHECK(applied.error.empty());
  FUZZ_CHECK(applied.image.size() == applied.header->image_size);
  FUZZ_CHECK(applied.header->execution_info.has_value());
  return 0;
}
