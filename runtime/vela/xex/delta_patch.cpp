#include "runtime/vela/xex/delta_patch.h"

#include <fmt/format.h>

#include <algorithm>

#include "runtime/vela/xex/lzx.h"

namespace vela::xex {

namespace delta_patch_detail {

// A version word as the four numbers of its fields: 4 bits, 4 bits, 16 bits, 8 bits ("0.0.1.3").
std::string VersionText(uint32_t word) {
  return fmt::format("{}.{}.{}.{}", word >> 28, (word >> 24) & 0xFu, (word >> 8) & 0xFFFFu, word & 0xFFu);
}

// The records of one list, as far as they fit, and why the list does not fit (empty when it does).
struct RecordList {
  std::vector<PatchBlock> blocks;
  std::string error;
  uint64_t failed_at = 0;  // where the record that does not fit starts

  // True when this reading got further than `other` before it failed: it read more records, or as many and
  // failed further on.
  bool FurtherThan(const RecordList& other) const {
    return blocks.size() != other.blocks.size() ? blocks.size() > other.blocks.size() : failed_at > other.failed_at;
  }
};

// A stretch of the data holding records: the whole list, or in the direct layout one block's.
struct Segment {
  uint64_t from = 0;
  uint64_t to = 0;
};

// How a list lies in its data.
struct ListForm {
  bool zero_record_ends = false;  // the direct layout: an all-zero record ends each segment's list
  std::string_view end;           // what a record's data may not run past: "the file", ...
};

// Reads the records of `data` in each of `segments`, in order, in the reading given. A record fits when it and
// its data lie inside its segment, it writes inside the `what` ("headers" or "image") of `target_size` bytes and,
// when it reads the source, reads inside it grown to `target_size`. A segment's list ends where only zero bytes
// are left in it; in the direct layout that is also the only place an all-zero record may stand.
RecordList ReadRecords(std::span<const uint8_t> data, const std::vector<Segment>& segments, RecordReading reading,
                       const ListForm& form, uint64_t source_size, uint64_t target_size, std::string_view what) {
  RecordList list;
  const uint64_t readable = std::max(source_size, target_size);
  for (size_t n = 0; n < segments.size(); ++n) {
    const Segment segment = segments[n];
    // Zero bytes from here to the segment's end are its padding.
    uint64_t zeros_from = segment.to;
    while (zeros_from > segment.from && data[zeros_from - 1] == 0) --zeros_from;
    for (uint64_t at = segment.from; at < zeros_from;) {
      list.failed_at = at;
      if (at + kPatchBlockHeaderSize > segment.to) {
        list.error = "a patch block is cut short";
        return list;
      }
      if (form.zero_record_ends &&
          std::all_of(&data[at], &data[at] + kPatchBlockHeaderSize, [](uint8_t b) { return b == 0; })) {
        list.error = fmt::format("block {} of the chain holds bytes after the all-zero record that ends its list", n);
        return list;
      }
      PatchBlock block;
      block.old_address = ReadBe32(&data[at]);
      block.new_address = ReadBe32(&data[at + 4]);
      block.size = ReadBe16(&data[at + 8]);
      block.data_size = ReadBe16(&data[at + 10]);
      block.data_bytes =
          reading == RecordReading::kKindsCarryNoData && block.data_size <= 1 ? uint16_t(0) : block.data_size;
      block.data_offset = uint32_t(at + kPatchBlockHeaderSize);
      if (uint64_t(block.new_address) + block.size > target_size) {
        list.error = fmt::format("a patch block writes outside the {} (0x{:X} + 0x{:X})", what, block.new_address,
                                 block.size);
        return list;
      }
      if (block.reads_source() && uint64_t(block.old_address) + block.size > readable) {
        list.error = fmt::format("a patch block reads outside the executable's {} (0x{:X} + 0x{:X})", what,
                                 block.old_address, block.size);
        return list;
      }
      if (uint64_t(block.data_offset) + block.data_bytes > segment.to) {
        list.error = fmt::format("a patch block runs past {}", form.end);
        return list;
      }
      list.blocks.push_back(block);
      at = block.data_offset + uint64_t(block.data_bytes);
    }
  }
  return list;
}

// Reads a record list in the reading that fits: the one where zero fills and copies carry no data when it does
// (when both fit they read alike but for a stray byte), else the one where a byte follows each copy. When neither
// fits and both fail alike (no copy comes before the record that is wrong) that one error is told; else both,
// the reading that got further (more records, or as many and further into the data) first. A list read the wrong
// way turns to nonsense after its first copy, and in a small image that nonsense may fit for a record or two, so
// neither reading's error can be passed over.
RecordList ReadEitherWay(std::span<const uint8_t> data, const std::vector<Segment>& segments, const ListForm& form,
                         uint64_t source_size, uint64_t target_size, std::string_view what, RecordReading& reading) {
  RecordList kinds =
      ReadRecords(data, segments, RecordReading::kKindsCarryNoData, form, source_size, target_size, what);
  reading = RecordReading::kKindsCarryNoData;
  if (kinds.error.empty()) return kinds;
  RecordList counted =
      ReadRecords(data, segments, RecordReading::kDataSizeIsAByteCount, form, source_size, target_size, what);
  if (counted.error.empty()) {
    reading = RecordReading::kDataSizeIsAByteCount;
    return counted;
  }
  if (counted.error == kinds.error && counted.failed_at == kinds.failed_at) return kinds;
  static constexpr std::string_view kKinds = "read with no data after zero fills and copies";
  static constexpr std::string_view kCounted = "read with a byte after each copy";
  const bool counted_further = counted.FurtherThan(kinds);
  RecordList& first = counted_further ? counted : kinds;
  const RecordList& second = counted_further ? kinds : counted;
  first.error = fmt::format("{}: {}; {}: {}", counted_further ? kCounted : kKinds, first.error,
                            counted_further ? kKinds : kCounted, second.error);
  return std::move(first);
}

// The list of `data` from `from` to `to`, as the headers' records and the flat layout hold it; the reason when it
// fits neither reading.
std::string ReadRecordList(std::span<const uint8_t> data, uint64_t from, uint64_t to, uint64_t source_size,
                           uint64_t target_size, std::string_view what, std::vector<PatchBlock>& blocks,
                           RecordReading& reading) {
  RecordList list = ReadEitherWay(data, {{from, to}}, {false, "the file"}, source_size, target_size, what, reading);
  if (!list.error.empty()) return list.error;
  blocks = std::move(list.blocks);
  return {};
}

// The chunks of each block of a chain joined into `records`: after the block's header, chunks of a 16-bit size
// and that many bytes, ended by a chunk size of 0, then only zeros to the block's end. The reason when the blocks
// are not laid out so.
std::string JoinChunks(const std::vector<std::span<const uint8_t>>& chain, std::vector<uint8_t>& records) {
  records.clear();
  for (size_t n = 0; n < chain.size(); ++n) {
    const std::span<const uint8_t> block = chain[n];
    size_t at = kChainBlockHeaderSize;
    while (true) {
      if (at + 2 > block.size()) return fmt::format("block {} of the chain ends inside a chunk", n);
      const uint32_t chunk = ReadBe16(&block[at]);
      at += 2;
      if (chunk == 0) break;
      if (at + chunk > block.size()) return fmt::format("a chunk runs past block {} of the chain", n);
      records.insert(records.end(), block.begin() + long(at), block.begin() + long(at + chunk));
      at += chunk;
    }
    if (!std::all_of(block.begin() + long(at), block.end(), [](uint8_t b) { return b == 0; })) {
      return fmt::format("block {} of the chain holds bytes after its last chunk", n);
    }
  }
  return {};
}

// The image's records of a chain of blocks whose digests matched: in the direct layout when it fits, else in
// chunks when they fit. Where both fit, the direct layout is taken: it is the layout the format is known by,
// and the chunks a direct block holds can fit by chance (its first record's old address, high half first, read
// as a chunk size), while the records a chunked block holds would have to begin with a chunk size that is the
// high half of an address and end exactly where the chunks end. When neither fits, both reasons are told.
std::string ReadChainRecords(const std::vector<std::span<const uint8_t>>& chain, uint64_t source_size,
                             uint64_t target_size, DeltaPatch& patch) {
  std::vector<uint8_t> direct_records;
  std::vector<Segment> segments;
  for (const std::span<const uint8_t> block : chain) {
    segments.push_back({direct_records.size(), direct_records.size() + block.size() - kChainBlockHeaderSize});
    direct_records.insert(direct_records.end(), block.begin() + kChainBlockHeaderSize, block.end());
  }
  RecordReading direct_reading = RecordReading::kKindsCarryNoData;
  RecordList direct = ReadEitherWay(direct_records, segments, {true, "its block of the chain"}, source_size,
                                    target_size, "image", direct_reading);
  if (direct.error.empty()) {
    patch.layout = RecordLayout::kDirect;
    patch.records = std::move(direct_records);
    patch.blocks = std::move(direct.blocks);
    patch.reading = direct_reading;
    return {};
  }
  std::vector<uint8_t> chunk_records;
  RecordList chunks;
  RecordReading chunk_reading = RecordReading::kKindsCarryNoData;
  chunks.error = JoinChunks(chain, chunk_records);
  if (chunks.error.empty()) {
    chunks = ReadEitherWay(chunk_records, {{0, chunk_records.size()}}, {false, "the chain's records"}, source_size,
                           target_size, "image", chunk_reading);
    if (chunks.error.empty()) {
      patch.layout = RecordLayout::kChunks;
      patch.records = std::move(chunk_records);
      patch.blocks = std::move(chunks.blocks);
      patch.reading = chunk_reading;
      return {};
    }
  }
  return fmt::format("the records fit neither layout of the chain (after each block's header, {}; in chunks, {})",
                     direct.error, chunks.error);
}

// Writes each block into `target`: zeros, a copy of the source bytes, or LZX data decoded with them as its
// reference. The source reads as zeros past its end, up to the target's size.
std::string ApplyBlocks(const std::vector<PatchBlock>& blocks, std::span<const uint8_t> data,
                        std::span<const uint8_t> source, uint32_t window_size, std::vector<uint8_t>& target) {
  std::vector<uint8_t> decoded;
  std::vector<uint8_t> grown;
  for (const PatchBlock& block : blocks) {
    // The reader checked every range; these guards keep a hand-made patch from reaching outside too.
    if (uint64_t(block.new_address) + block.size > target.size() ||
        uint64_t(block.data_offset) + block.data_bytes > data.size() ||
        (block.reads_source() &&
         uint64_t(block.old_address) + block.size > std::max<uint64_t>(source.size(), target.size()))) {
      return "a patch block does not fit";
    }
    const auto to = target.begin() + long(block.new_address);
    if (block.data_size == 0) {
      std::fill_n(to, block.size, 0);
      continue;
    }
    std::span<const uint8_t> reference;
    if (uint64_t(block.old_address) + block.size <= source.size()) {
      reference = source.subspan(block.old_address, block.size);
    } else {
      // In the part the patch grows: the source's bytes up to its end, then zeros.
      grown.assign(block.size, 0);
      if (block.old_address < source.size()) {
        std::copy(source.begin() + block.old_address, source.end(), grown.begin());
      }
      reference = grown;
    }
    if (block.data_size == 1) {
      std::copy(reference.begin(), reference.end(), to);
      continue;
    }
    if (window_size == 0) return "the patch holds LZX data and its base file format gives no LZX window";
    const std::string error =
        DecodeLzxRecord(data.subspan(block.data_offset, block.data_bytes), reference, window_size, block.size,
                        decoded);
    if (!error.empty()) {
      return fmt::format("the patch block making 0x{:X} + 0x{:X}: {}", block.new_address, block.size, error);
    }
    std::copy(decoded.begin(), decoded.end(), to);
  }
  return {};
}

// Starts a target of `size` zero bytes with `count` bytes of `source` from `from` copied to `to`.
std::vector<uint8_t> StartTarget(uint32_t size, std::span<const uint8_t> source, uint32_t from, uint32_t count,
                                 uint32_t to) {
  std::vector<uint8_t> target(size, 0);
  std::copy_n(source.begin() + from, count, target.begin() + to);
  return target;
}

}  // namespace delta_patch_detail

PatchReadResult ReadDeltaPatch(const XexHeader& patch_header, std::span<const uint8_t> file, const XexHeader& base,
                               std::string_view name) {
  using delta_patch_detail::ReadRecordList;
  auto fail = [&](std::string_view what, ImageError kind = ImageError::kMalformed) {
    PatchReadResult result;
    result.error_kind = kind;
    result.error = fmt::format("{}: {}", name, what);
    return result;
  };
  const OptionalHeader* entry = patch_header.FindOptionalHeader(kKeyDeltaPatchDescriptor);
  const auto data = patch_header.GetOptionalHeaderData(kKeyDeltaPatchDescriptor);
  if (!entry || !data) return fail("not a patch (it has no delta patch descriptor)", ImageError::kUnsupported);
  if (data->size() < kDeltaDescriptorSize) return fail("the delta patch descriptor is cut short");
  const uint8_t* d = data->data();
  DeltaPatch patch;
  patch.target_version = ReadBe32(d + 0x04);
  patch.source_version = ReadBe32(d + 0x08);
  patch.target_headers_size = ReadBe32(d + 0x30);
  patch.headers_source_offset = ReadBe32(d + 0x34);
  patch.headers_source_size = ReadBe32(d + 0x38);
  patch.headers_target_offset = ReadBe32(d + 0x3C);
  patch.image_source_offset = ReadBe32(d + 0x40);
  patch.image_source_size = ReadBe32(d + 0x44);
  patch.image_target_offset = ReadBe32(d + 0x48);
  patch.target_image_size = patch_header.image_size;
  std::span<const uint8_t> info;
  if (const auto& format = patch_header.base_file_format) {
    if (format->compression_type != kCompressionDelta) {
      return fail(fmt::format("not a delta patch (compression type {})", format->compression_type),
                  ImageError::kUnsupported);
    }
    info = format->compression_info;
    // The window and the first block's size are whole words: a format that ends inside one says neither whether
    // the data is a chain nor how large a window is.
    if ((info.size() > 0 && info.size() < 4) || (info.size() > 4 && info.size() < 8)) {
      return fail(fmt::format("the base file format ends inside a field (its compression info is {} bytes)",
                              info.size()));
    }
    if (info.size() >= 4) patch.window_size = ReadBe32(info.data());
  }

  const uint32_t base_version = base.execution_info ? base.execution_info->version : 0;
  if (patch.source_version != base_version) {
    return fail(fmt::format("a patch for another release (it patches {}, version word {:08X}; the executable is {})",
                            delta_patch_detail::VersionText(patch.source_version), patch.source_version,
                            delta_patch_detail::VersionText(base_version)),
                ImageError::kUnsupported);
  }
  if (patch_header.execution_info && patch_header.execution_info->version != patch.target_version) {
    return fail("the descriptor's target version is not the patch's own");
  }

  // The headers: their stretch, then the records that follow the descriptor's fixed part.
  if (patch.target_headers_size < kFixedHeaderSize || patch.target_headers_size > kMaxHeaderSize) {
    return fail(fmt::format("the patched headers' size 0x{:X} does not fit", patch.target_headers_size));
  }
  if (uint64_t(patch.headers_source_offset) + patch.headers_source_size > base.bytes.size() ||
      uint64_t(patch.headers_target_offset) + patch.headers_source_size > patch.target_headers_size) {
    return fail("the patch copies headers that do not fit");
  }
  const uint64_t descriptor_end = uint64_t(entry->data_offset) + data->size();
  if (descriptor_end > file.size()) return fail("the delta patch descriptor lies past the end of the file");
  if (std::string why = ReadRecordList(file, entry->data_offset + kDeltaDescriptorSize, descriptor_end,
                                       base.bytes.size(), patch.target_headers_size, "headers", patch.header_blocks,
                                       patch.header_reading);
      !why.empty()) {
    return fail(why);
  }

  // The image: its stretch, then the records of the data after the header.
  if (uint64_t(patch.image_source_offset) + patch.image_source_size > base.image_size) {
    return fail("the patch reads past the end of the executable's image");
  }
  if (patch.target_image_size == 0 ||
      uint64_t(patch.image_target_offset) + patch.image_source_size > patch.target_image_size) {
    return fail("the patch's image does not fit");
  }
  if (patch_header.header_size > file.size()) return fail("the header runs past the end of the file");
  const std::span<const uint8_t> stored = file.subspan(patch_header.header_size);
  std::vector<std::string> notes;
  // The base file format decides the layout: a first block's size that is not 0 names a chain, which is then read
  // as a chain or refused; no size (the compression info ends after the window) or the size 0 names the flat list.
  const uint32_t first_size = info.size() >= 8 ? ReadBe32(&info[4]) : 0;
  if (first_size == 0) {
    if (std::string why = ReadRecordList(file, patch_header.header_size, file.size(), base.image_size,
                                         patch.target_image_size, "image", patch.blocks, patch.reading);
        !why.empty()) {
      return fail(why);
    }
  } else {
    if (info.size() < 8 + kBlockDigestSize) {
      return fail("the base file format names the first block of the patch data without its digest");
    }
    std::vector<std::span<const uint8_t>> chain;
    if (std::string why = ReadChainBlocks(stored, first_size, info.subspan(8, kBlockDigestSize), chain);
        !why.empty()) {
      return fail(fmt::format("the patch data: {}", why));
    }
    // The last block names no next block, so its digest field vouches for nothing and changes no reading of a
    // chain; a builder may leave anything there. It tells readings apart only in a chain of one block: a flat list
    // whose first record's old address is 0, under a header naming the whole list as that block with its right
    // digest, reads as a chain too, its first two records taken for the block's header and dropped. Such bytes
    // are refused unless the field is zeros (then both readings make the same image: two zero fills of nothing).
    // A longer chain cannot be a list read amiss, as its first block holds the digest of the second.
    const std::span<const uint8_t> last_digest = chain.back().subspan(4, kBlockDigestSize);
    if (!std::all_of(last_digest.begin(), last_digest.end(), [](uint8_t b) { return b == 0; })) {
      const std::string what = fmt::format("block {} of the chain names no next block, yet its next block's "
                                           "digest is not zeros",
                                           chain.size() - 1);
      std::vector<PatchBlock> flat;
      RecordReading flat_reading = RecordReading::kKindsCarryNoData;
      if (chain.size() == 1 && ReadRecordList(file, patch_header.header_size, file.size(), base.image_size,
                                              patch.target_image_size, "image", flat, flat_reading)
                                   .empty()) {
        return fail(fmt::format("the patch data: {}, and the data reads as a record list without a chain as well",
                                what));
      }
      notes.push_back(fmt::format("{}: the patch data: {}; that digest is ignored", name, what));
    }
    if (std::string why = delta_patch_detail::ReadChainRecords(chain, base.image_size, patch.target_image_size,
                                                               patch);
        !why.empty()) {
      return fail(fmt::format("the patch data: {}", why));
    }
  }

  PatchReadResult result;
  result.patch = std::move(patch);
  result.notes = std::move(notes);
  return result;
}

PatchApplyResult ApplyDeltaPatch(const XexHeader& patch_header, std::span<const uint8_t> patch_file,
                                 const XexHeader& base, std::span<const uint8_t> base_image, std::string_view name,
                                 std::span<const uint8_t> console_key) {
  using delta_patch_detail::ApplyBlocks;
  using delta_patch_detail::StartTarget;
  auto fail = [&](ImageError kind, std::string_view what) {
    PatchApplyResult result;
    result.error_kind = kind;
    result.error = fmt::format("{}: {}", name, what);
    return result;
  };
  if (base_image.size() != base.image_size) return fail(ImageError::kMalformed, "the executable's image is not whole");

  // The patch with its data after the header plain.
  std::vector<uint8_t> decrypted;
  std::span<const uint8_t> stored;
  std::string why;
  if (const ImageError kind = ReadStoredData(patch_header, patch_file, console_key, decrypted, stored, why);
      kind != ImageError::kNone) {
    return fail(kind, why);
  }
  std::vector<uint8_t> plain_file;
  std::span<const uint8_t> file = patch_file;
  if (!decrypted.empty()) {
    plain_file.assign(patch_file.begin(), patch_file.begin() + patch_header.header_size);
    plain_file.insert(plain_file.end(), decrypted.begin(), decrypted.end());
    file = plain_file;
  }
  PatchReadResult read = ReadDeltaPatch(patch_header, file, base, name);
  if (!read.patch) {
    PatchApplyResult result;
    result.error_kind = read.error_kind;
    result.error = std::move(read.error);
    return result;
  }
  const DeltaPatch& patch = *read.patch;

  std::vector<uint8_t> headers = StartTarget(patch.target_headers_size, base.bytes, patch.headers_source_offset,
                                             patch.headers_source_size, patch.headers_target_offset);
  if (std::string error = ApplyBlocks(patch.header_blocks, file, base.bytes, patch.window_size, headers);
      !error.empty()) {
    return fail(ImageError::kMalformed, fmt::format("the headers: {}", error));
  }
  ReadResult patched = ParseHeader(headers, name);
  if (!patched.header) {
    return fail(ImageError::kMalformed, fmt::format("the patched headers cannot be read ({})", patched.error));
  }
  const XexHeader& header = *patched.header;
  if (!header.execution_info || header.execution_info->version != patch.target_version) {
    return fail(ImageError::kMalformed, "the patched headers are not of the version the patch makes");
  }
  if (uint64_t(header.load_address) + header.image_size > (uint64_t(1) << 32)) {
    return fail(ImageError::kMalformed, fmt::format("the patched image (0x{:08X} + 0x{:X}) runs past the guest "
                                                    "address space",
                                                    header.load_address, header.image_size));
  }
  if (header.image_size != patch.target_image_size) {
    return fail(ImageError::kMalformed, fmt::format("the patched headers give an image of 0x{:X} bytes, the patch "
                                                    "makes 0x{:X}",
                                                    header.image_size, patch.target_image_size));
  }

  std::vector<uint8_t> image = StartTarget(patch.target_image_size, base_image, patch.image_source_offset,
                                           patch.image_source_size, patch.image_target_offset);
  const std::span<const uint8_t> records = patch.chained() ? std::span<const uint8_t>(patch.records) : file;
  if (std::string error = ApplyBlocks(patch.blocks, records, base_image, patch.window_size, image);
      !error.empty()) {
    return fail(ImageError::kMalformed, error);
  }

  PatchApplyResult result;
  result.header = std::move(patched.header);
  result.image = std::move(image);
  result.notes = std::move(read.notes);
  return result;
}

}  // namespace vela::xex
