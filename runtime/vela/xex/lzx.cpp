#include "runtime/vela/xex/lzx.h"

#include "runtime/vela/xex/xex.h"

#include <fmt/format.h>
#include <mspack.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vela::xex {

namespace lzx_detail {

void PutLe16(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  out[at] = uint8_t(value);
  out[at + 1] = uint8_t(value >> 8);
}
void PutLe32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  PutLe16(out, at, value & 0xFFFFu);
  PutLe16(out, at + 2, value >> 16);
}

// libmspack reads a cabinet; the frames are handed to it as one LZX folder of a cabinet held in memory, one data
// block per frame, and the decoded file is written to memory.
std::vector<uint8_t> MakeCabinet(const std::vector<std::span<const uint8_t>>& frames, uint32_t window_bits,
                                 uint32_t image_size) {
  constexpr uint32_t kHeader = 36, kFolder = 8, kFile = 18, kData = 8;
  size_t total = kHeader + kFolder + kFile;
  for (const auto& frame : frames) total += kData + frame.size();
  std::vector<uint8_t> cab(total);
  std::memcpy(cab.data(), "MSCF", 4);
  PutLe32(cab, 8, uint32_t(total));
  PutLe32(cab, 16, kHeader + kFolder);  // first file entry
  cab[24] = 3;                          // version 1.3
  cab[25] = 1;
  PutLe16(cab, 26, 1);  // one folder
  PutLe16(cab, 28, 1);  // one file
  PutLe32(cab, kHeader, kHeader + kFolder + kFile);  // first data block
  PutLe16(cab, kHeader + 4, uint32_t(frames.size()));
  PutLe16(cab, kHeader + 6, 3u | (window_bits << 8));  // LZX and its window
  const size_t file = kHeader + kFolder;
  PutLe32(cab, file, image_size);
  PutLe16(cab, file + 10, 0x21);  // a valid date
  PutLe16(cab, file + 14, 0x20);
  cab[file + 16] = 'a';
  size_t at = kHeader + kFolder + kFile;
  uint64_t left = image_size;
  for (const auto& frame : frames) {
    const uint32_t out = uint32_t(std::min<uint64_t>(left, kLzxFrameSize));
    PutLe16(cab, at + 4, uint32_t(frame.size()));
    PutLe16(cab, at + 6, out);
    std::memcpy(cab.data() + at + kData, frame.data(), frame.size());
    at += kData + frame.size();
    left -= out;
  }
  return cab;
}

struct MemorySystem;

// The files libmspack opens by name: "in" (the container built here), "base" (the reference data of a delta
// block: `reference_pad` zero bytes, then `reference`) and "out" (the decoded bytes, capped at `limit`).
struct MemoryFile {
  MemorySystem* system = nullptr;
  char kind = 0;  // 'i', 'b' or 'o'
  size_t position = 0;
};

struct MemorySystem {
  mspack_system sys;  // first: libmspack hands back its address as the system
  std::span<const uint8_t> input;
  std::span<const uint8_t> reference;
  size_t reference_pad = 0;
  std::vector<uint8_t>* out = nullptr;
  size_t limit = 0;
  bool too_long = false;

  size_t SizeOf(char kind) const {
    if (kind == 'o') return out->size();
    return kind == 'i' ? input.size() : reference_pad + reference.size();
  }
};

MemoryFile* AsFile(mspack_file* file) { return reinterpret_cast<MemoryFile*>(file); }

mspack_file* Open(mspack_system* self, const char* name, int mode) {
  auto* system = reinterpret_cast<MemorySystem*>(self);
  char kind = 0;
  if (std::strcmp(name, "in") == 0) kind = 'i';
  if (std::strcmp(name, "base") == 0) kind = 'b';
  if (std::strcmp(name, "out") == 0) kind = 'o';
  if (kind == 0 || (kind == 'o') != (mode == MSPACK_SYS_OPEN_WRITE)) return nullptr;
  if (kind != 'o' && mode != MSPACK_SYS_OPEN_READ) return nullptr;
  auto* file = new MemoryFile{system, kind, 0};
  return reinterpret_cast<mspack_file*>(file);
}
void Close(mspack_file* file) { delete AsFile(file); }
int Read(mspack_file* handle, void* buffer, int bytes) {
  MemoryFile* file = AsFile(handle);
  if (file->kind == 'o' || bytes < 0) return -1;
  const MemorySystem& system = *file->system;
  const size_t size = system.SizeOf(file->kind);
  const size_t n = std::min(size_t(bytes), size - std::min(file->position, size));
  auto* to = static_cast<uint8_t*>(buffer);
  if (file->kind == 'i') {
    std::memcpy(to, system.input.data() + file->position, n);
  } else {
    // The zero padding, then the reference bytes.
    const size_t zeros = std::min(n, system.reference_pad - std::min(file->position, system.reference_pad));
    std::memset(to, 0, zeros);
    if (n > zeros) std::memcpy(to + zeros, system.reference.data() + (file->position + zeros - system.reference_pad), n - zeros);
  }
  file->position += n;
  return int(n);
}
int Write(mspack_file* handle, void* buffer, int bytes) {
  MemoryFile* file = AsFile(handle);
  if (file->kind != 'o' || bytes < 0) return -1;
  MemorySystem* system = file->system;
  if (system->out->size() + size_t(bytes) > system->limit) {
    system->too_long = true;
    return -1;
  }
  const auto* p = static_cast<const uint8_t*>(buffer);
  system->out->insert(system->out->end(), p, p + bytes);
  return bytes;
}
int Seek(mspack_file* handle, off_t offset, int mode) {
  MemoryFile* file = AsFile(handle);
  const size_t size = file->system->SizeOf(file->kind);
  int64_t base = 0;
  if (mode == MSPACK_SYS_SEEK_CUR) base = int64_t(file->position);
  if (mode == MSPACK_SYS_SEEK_END) base = int64_t(size);
  const int64_t target = base + int64_t(offset);
  if (target < 0 || uint64_t(target) > size) return -1;
  file->position = size_t(target);
  return 0;
}
off_t Tell(mspack_file* handle) { return off_t(AsFile(handle)->position); }
void Message(mspack_file*, const char*, ...) {}
void* Alloc(mspack_system*, size_t bytes) { return std::malloc(bytes); }
void Free(void* p) { std::free(p); }
void Copy(void* src, void* dest, size_t bytes) { std::memmove(dest, src, bytes); }

struct DecompressorFree {
  void operator()(mscab_decompressor* d) const { mspack_destroy_cab_decompressor(d); }
  void operator()(msoab_decompressor* d) const { mspack_destroy_oab_decompressor(d); }
  void operator()(mschm_decompressor* d) const { mspack_destroy_chm_decompressor(d); }
};

// The system reads `input` as "in" and writes at most `limit` bytes of "out" into `out`, which it empties.
void InitSystem(MemorySystem& system, std::span<const uint8_t> input, std::vector<uint8_t>& out, size_t limit) {
  system.sys = mspack_system{&Open, &Close, &Read, &Write, &Seek, &Tell, &Message, &Alloc, &Free, &Copy, nullptr};
  system.input = input;
  system.out = &out;
  system.limit = limit;
  out.clear();
  out.reserve(limit);
}

}  // namespace lzx_detail

std::vector<uint8_t> Sha1(std::span<const uint8_t> bytes) {
  std::vector<uint8_t> digest(kBlockDigestSize);
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha1(), nullptr) != 1 ||
      size != kBlockDigestSize) {
    digest.clear();
  }
  return digest;
}

std::string ReadChainBlocks(std::span<const uint8_t> stored, uint32_t first_block_size,
                            std::span<const uint8_t> first_digest, std::vector<std::span<const uint8_t>>& blocks) {
  blocks.clear();
  std::span<const uint8_t> expected = first_digest;
  uint64_t position = 0;
  for (uint32_t size = first_block_size, n = 0; size != 0; ++n) {
    if (size < kChainBlockHeaderSize || position + size > stored.size()) {
      blocks.clear();
      return "the compressed data ends early";
    }
    const std::span<const uint8_t> block = stored.subspan(position, size);
    // The digest before anything inside the block is believed: a wrong key or a damaged byte stops here.
    const std::vector<uint8_t> digest = Sha1(block);
    if (expected.size() != kBlockDigestSize ||
        !std::equal(digest.begin(), digest.end(), expected.begin(), expected.end())) {
      blocks.clear();
      return fmt::format("block {} of the chain (0x{:X} bytes at 0x{:X} of the data) does not match its digest", n,
                         size, position);
    }
    blocks.push_back(block);
    expected = block.subspan(4, kBlockDigestSize);
    position += size;
    size = ReadBe32(block.data());
  }
  return {};
}

std::string ReadBlockChain(std::span<const uint8_t> stored, uint32_t first_block_size,
                           std::span<const uint8_t> first_digest, std::vector<std::span<const uint8_t>>& chunks) {
  chunks.clear();
  std::vector<std::span<const uint8_t>> blocks;
  if (std::string error = ReadChainBlocks(stored, first_block_size, first_digest, blocks); !error.empty()) {
    return error;
  }
  for (const std::span<const uint8_t> block : blocks) {
    size_t at = kChainBlockHeaderSize;
    while (true) {
      if (at + 2 > block.size()) return "a block of the compressed data ends inside a chunk";
      const uint32_t chunk = ReadBe16(&block[at]);
      at += 2;
      if (chunk == 0) break;
      if (at + chunk > block.size()) return "a chunk of the compressed data runs past its block";
      chunks.push_back(block.subspan(at, chunk));
      at += chunk;
    }
  }
  return {};
}

std::string DecodeLzxImage(std::span<const uint8_t> stored, uint32_t window_size, uint32_t first_block_size,
                           std::span<const uint8_t> first_digest, uint32_t image_size, std::vector<uint8_t>& image) {
  uint32_t window_bits = 15;
  while (window_bits <= 21 && (1u << window_bits) != window_size) ++window_bits;
  if (window_bits > 21) return fmt::format("the LZX window size 0x{:X} is not one of 32 KiB to 2 MiB", window_size);

  // The chunks of the block chain.
  std::vector<std::span<const uint8_t>> frames;
  if (std::string error = ReadBlockChain(stored, first_block_size, first_digest, frames); !error.empty()) {
    return error;
  }
  const uint64_t needed = (uint64_t(image_size) + kLzxFrameSize - 1) / kLzxFrameSize;
  if (frames.size() < needed) return "the compressed data ends early";
  if (frames.size() > needed) return "the compressed data decodes to more than the image size";

  const std::vector<uint8_t> cabinet = lzx_detail::MakeCabinet(frames, window_bits, image_size);
  lzx_detail::MemorySystem system{};
  lzx_detail::InitSystem(system, cabinet, image, image_size);
  std::unique_ptr<mscab_decompressor, lzx_detail::DecompressorFree> decompressor(mspack_create_cab_decompressor(&system.sys));
  if (!decompressor) return "the LZX decoder could not be made";
  mscabd_cabinet* cab = decompressor->open(decompressor.get(), "in");
  if (!cab || !cab->files) {
    if (cab) decompressor->close(decompressor.get(), cab);
    return fmt::format("the compressed data could not be read (error {})",
                       decompressor->last_error(decompressor.get()));
  }
  const int error = decompressor->extract(decompressor.get(), cab->files, "out");
  decompressor->close(decompressor.get(), cab);
  if (system.too_long) return "the compressed data decodes to more than the image size";
  if (error != MSPACK_ERR_OK) return fmt::format("the compressed data is not valid LZX (error {})", error);
  if (image.size() != image_size) return "the compressed data ends early";
  return {};
}

}  // namespace vela::xex

namespace vela::xex {

namespace lzx_detail {

void AppendLe32(std::vector<uint8_t>& out, uint32_t value) {
  out.resize(out.size() + 4);
  PutLe32(out, out.size() - 4, value);
}

}  // namespace lzx_detail

std::string DecodeLzxDelta(std::span<const uint8_t> data, std::span<const uint8_t> reference, uint32_t window_size,
                           uint32_t size, std::vector<uint8_t>& out) {
  if (window_size < kLzxDeltaMinWindow || window_size > kLzxDeltaMaxWindow || (window_size & (window_size - 1))) {
    return fmt::format("the LZX window size 0x{:X} is not one of 128 KiB to 32 MiB", window_size);
  }
  if (size > kLzxDeltaMaxBlock || reference.size() > kLzxDeltaMaxBlock) {
    return "an LZX delta block is larger than 64 KiB";
  }
  out.clear();
  if (size == 0) return {};

  // libmspack decodes LZX DELTA data in its Offline Address Book patch container: a header (version 3.2, the
  // largest block, the source and target sizes and their CRCs) and one block (its data size, target size,
  // source size and CRC, then the data), with the source read from a second file. The library sizes the window
  // from the block: the source rounded up to 32 KiB plus the target, at least 128 KiB. A larger window is had by
  // leading the reference with zeros, which lie before it in the window and which no match of the data reaches.
  const uint32_t source = window_size == kLzxDeltaMinWindow ? uint32_t(reference.size()) : window_size - 0x10000u;
  std::vector<uint8_t> patch;
  patch.reserve(44 + data.size());
  for (uint32_t word : {3u, 2u, std::max(source, size), source, size, 0u, 0u}) lzx_detail::AppendLe32(patch, word);
  for (uint32_t word : {uint32_t(data.size()), size, source, 0u}) lzx_detail::AppendLe32(patch, word);
  patch.insert(patch.end(), data.begin(), data.end());

  lzx_detail::MemorySystem system{};
  lzx_detail::InitSystem(system, patch, out, size);
  system.reference = reference;
  system.reference_pad = source - reference.size();
  std::unique_ptr<msoab_decompressor, lzx_detail::DecompressorFree> decompressor(
      mspack_create_oab_decompressor(&system.sys));
  if (!decompressor) return "the LZX decoder could not be made";
  const int error = decompressor->decompress_incremental(decompressor.get(), "in", "base", "out");
  if (system.too_long) return "the LZX delta data decodes to more than its block";
  // The patch gives no CRC of a block, so the container's is left 0: the library writes the whole block before
  // it compares, and a block of the full size whose only fault is that CRC is the decoded block.
  if (error != MSPACK_ERR_OK && !(error == MSPACK_ERR_CHECKSUM && out.size() == size)) {
    out.clear();
    return fmt::format("the LZX delta data is not valid (error {})", error);
  }
  if (out.size() != size) {
    out.clear();
    return "the LZX delta data ends early";
  }
  return {};
}

bool IsChunkedLzxDelta(std::span<const uint8_t> data, uint32_t size) {
  const uint64_t frames = std::max<uint64_t>(1, (uint64_t(size) + kLzxFrameSize - 1) / kLzxFrameSize);
  // The chunk size is written high byte first or, as the LZX bit stream holds its 16-bit words, low byte first.
  for (bool high_first : {true, false}) {
    uint64_t at = 0;
    uint64_t count = 0;
    while (at + 2 <= data.size() && count < frames) {
      const uint32_t chunk = high_first ? ReadBe16(&data[at]) : uint32_t(data[at] | (data[at + 1] << 8));
      at += 2 + uint64_t(chunk);
      ++count;
    }
    if (at == data.size() && count == frames) return true;
  }
  return false;
}

namespace lzx_detail {

void PutLe64(std::vector<uint8_t>& out, size_t at, uint64_t value) {
  PutLe32(out, at, uint32_t(value));
  PutLe32(out, at + 4, uint32_t(value >> 32));
}

// A number of a help-file directory entry: 7 bits to a byte, high groups first, the high bit set on all but the
// last byte.
void AppendEncodedInteger(std::vector<uint8_t>& out, uint64_t value) {
  uint8_t groups[10];
  int count = 0;
  do {
    groups[count++] = uint8_t(value & 0x7Fu);
    value >>= 7;
  } while (value != 0);
  while (count-- > 0) out.push_back(uint8_t(groups[count] | (count > 0 ? 0x80u : 0u)));
}

// The plain LZX stream of a record, made decodable with its reference: libmspack takes a preset window only for
// LZX DELTA, but it restarts a plain LZX stream at each reset interval of a compiled help file (the help-file
// container, ITSF) without clearing the window, and the matches after a restart may reach back before it. So the
// record becomes the second reset interval of a help file's LZX stream whose first interval, two 32 KiB frames of
// one uncompressed block, makes zeros and then the reference; the record's stream follows as it stands (it
// starts on a 16-bit boundary, as a stream does). The help file holds the four system files libmspack reads
// (control data, span info, a reset table it passes over, the content) and the one file of the record's bytes.
inline constexpr uint32_t kPrefixSize = 2 * kLzxFrameSize;

std::vector<uint8_t> MakeHelpFile(std::span<const uint8_t> data, std::span<const uint8_t> reference,
                                  uint32_t window_size, uint32_t size) {
  // The content: the first interval's uncompressed block, then the record's stream. The block's header in 16-bit
  // little-endian words, high bit first: no call translation (1 bit), block type 3 (3 bits), its size 0x10000
  // (24 bits), 4 bits to the next word; then the three repeat offsets, 1 each.
  static constexpr uint8_t kPrefixHeader[] = {0x10, 0x30, 0x00, 0x00, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  static_assert(kPrefixSize == 0x10000);
  std::vector<uint8_t> content(std::begin(kPrefixHeader), std::end(kPrefixHeader));
  content.resize(content.size() + (kPrefixSize - reference.size()), 0);
  content.insert(content.end(), reference.begin(), reference.end());
  content.insert(content.end(), data.begin(), data.end());

  constexpr uint32_t kHeader = 0x60, kSection0 = 0x18, kDirectoryHeader = 0x54, kChunk = 0x1000;
  constexpr uint32_t kControl = 0x1C, kSpan = 8, kResetTable = 0x28;
  const uint32_t directory = kHeader + kSection0;
  const uint32_t content_start = directory + kDirectoryHeader + kChunk;  // of section 0's files
  const uint64_t total = uint64_t(content_start) + kControl + kSpan + kResetTable + content.size();
  std::vector<uint8_t> file(size_t(total), 0);

  std::memcpy(file.data(), "ITSF", 4);
  PutLe32(file, 0x04, 3);
  PutLe32(file, 0x08, kHeader);
  PutLe32(file, 0x0C, 1);
  static constexpr uint8_t kGuids[32] = {0x10, 0xFD, 0x01, 0x7C, 0xAA, 0x7B, 0xD0, 0x11, 0x9E, 0x0C, 0x00,
                                         0xA0, 0xC9, 0x22, 0xE6, 0xEC, 0x11, 0xFD, 0x01, 0x7C, 0xAA, 0x7B,
                                         0xD0, 0x11, 0x9E, 0x0C, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC};
  std::memcpy(file.data() + 0x18, kGuids, sizeof(kGuids));
  PutLe64(file, 0x38, kHeader);
  PutLe64(file, 0x40, kSection0);
  PutLe64(file, 0x48, directory);
  PutLe64(file, 0x50, kDirectoryHeader + kChunk);
  PutLe64(file, 0x58, content_start);
  // Header section 0: the file's length.
  PutLe32(file, kHeader, 0x1FE);
  PutLe64(file, kHeader + 0x08, total);
  // The directory header: one listing chunk and no index.
  std::memcpy(file.data() + directory, "ITSP", 4);
  PutLe32(file, directory + 0x04, 1);
  PutLe32(file, directory + 0x08, kDirectoryHeader);
  PutLe32(file, directory + 0x0C, 0x0A);
  PutLe32(file, directory + 0x10, kChunk);
  PutLe32(file, directory + 0x14, 2);
  PutLe32(file, directory + 0x18, 1);
  PutLe32(file, directory + 0x1C, 0xFFFFFFFFu);  // no index chunk
  PutLe32(file, directory + 0x20, 0);            // the first listing chunk
  PutLe32(file, directory + 0x24, 0);            // the last
  PutLe32(file, directory + 0x28, 0xFFFFFFFFu);
  PutLe32(file, directory + 0x2C, 1);            // chunks
  // The listing chunk: its header, the entries (name, section, offset, length), their count at its end.
  const uint32_t chunk = directory + kDirectoryHeader;
  std::memcpy(file.data() + chunk, "PMGL", 4);
  PutLe32(file, chunk + 0x04, 2);
  PutLe32(file, chunk + 0x0C, 0xFFFFFFFFu);
  PutLe32(file, chunk + 0x10, 0xFFFFFFFFu);
  struct Entry {
    const char* name;
    uint64_t section;
    uint64_t offset;
    uint64_t length;
  };
  const uint32_t content_offset = kControl + kSpan + kResetTable;
  const Entry entries[] = {
      {"::DataSpace/Storage/MSCompressed/ControlData", 0, 0, kControl},
      {"::DataSpace/Storage/MSCompressed/SpanInfo", 0, kControl, kSpan},
      {"::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/"
       "ResetTable",
       0, kControl + kSpan, kResetTable},
      {"::DataSpace/Storage/MSCompressed/Content", 0, content_offset, content.size()},
      {"/record", 1, kPrefixSize, size},
  };
  std::vector<uint8_t> listing;
  for (const Entry& entry : entries) {
    const size_t length = std::strlen(entry.name);
    AppendEncodedInteger(listing, length);
    listing.insert(listing.end(), entry.name, entry.name + length);
    AppendEncodedInteger(listing, entry.section);
    AppendEncodedInteger(listing, entry.offset);
    AppendEncodedInteger(listing, entry.length);
  }
  std::memcpy(file.data() + chunk + 0x14, listing.data(), listing.size());
  PutLe16(file, chunk + kChunk - 2, uint32_t(std::size(entries)));
  // Section 0's files. The control data (version 1: sizes in bytes): a reset every two frames, the window.
  const uint32_t control = content_start;
  PutLe32(file, control, 6);
  std::memcpy(file.data() + control + 4, "LZXC", 4);
  PutLe32(file, control + 0x08, 1);
  PutLe32(file, control + 0x0C, kPrefixSize);
  PutLe32(file, control + 0x10, window_size);
  PutLe32(file, control + 0x14, window_size);
  // The span info: the stream's whole length.
  PutLe64(file, control + kControl, uint64_t(kPrefixSize) + size);
  // The reset table is left with no frame length, so that libmspack passes over it and decodes from the start.
  std::memcpy(file.data() + control + content_offset, content.data(), content.size());
  return file;
}

}  // namespace lzx_detail

std::string DecodeLzxWithReference(std::span<const uint8_t> data, std::span<const uint8_t> reference,
                                   uint32_t window_size, uint32_t size, std::vector<uint8_t>& out) {
  out.clear();
  if (window_size < 0x8000 || window_size > 0x200000 || (window_size & (window_size - 1))) {
    return fmt::format("the LZX window size 0x{:X} is not one of 32 KiB to 2 MiB", window_size);
  }
  if (size > kLzxDeltaMaxBlock || reference.size() > lzx_detail::kPrefixSize) {
    return "an LZX record is larger than 64 KiB";
  }
  if (size == 0) return {};
  // The stream's first bit asks for the call translation of x86 code, counted from the start of the output; the
  // record's stream is decoded behind the reference, so its offsets would be wrong, and console code never asks.
  if (data.size() >= 2 && (data[1] & 0x80u)) return "the LZX data asks for call translation";
  const std::vector<uint8_t> help = lzx_detail::MakeHelpFile(data, reference, window_size, size);
  lzx_detail::MemorySystem system{};
  lzx_detail::InitSystem(system, help, out, size);
  std::unique_ptr<mschm_decompressor, lzx_detail::DecompressorFree> decompressor(
      mspack_create_chm_decompressor(&system.sys));
  if (!decompressor) return "the LZX decoder could not be made";
  mschmd_header* chm = decompressor->open(decompressor.get(), "in");
  if (!chm || !chm->files) {
    if (chm) decompressor->close(decompressor.get(), chm);
    out.clear();
    return fmt::format("the LZX data could not be read (error {})", decompressor->last_error(decompressor.get()));
  }
  const int error = decompressor->extract(decompressor.get(), chm->files, "out");
  decompressor->close(decompressor.get(), chm);
  if (system.too_long) {
    out.clear();
    return "the LZX data decodes to more than its record";
  }
  if (error != MSPACK_ERR_OK || out.size() != size) {
    out.clear();
    return fmt::format("the LZX data is not valid (error {})", error);
  }
  return {};
}

std::string DecodeLzxRecord(std::span<const uint8_t> data, std::span<const uint8_t> reference, uint32_t window_size,
                            uint32_t size, std::vector<uint8_t>& out) {
  const bool chunked = IsChunkedLzxDelta(data, size);
  std::string delta_error;
  if (chunked) {
    delta_error = DecodeLzxDelta(data, reference, window_size, size, out);
    if (delta_error.empty()) return {};
  }
  std::string plain_error = DecodeLzxWithReference(data, reference, window_size, size, out);
  if (plain_error.empty()) return {};
  out.clear();
  return chunked ? delta_error : plain_error;
}

}  // namespace vela::xex
