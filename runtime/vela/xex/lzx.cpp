#include "runtime/vela/xex/lzx.h"

#include "runtime/vela/xex/xex.h"

#include <fmt/format.h>
#include <mspack.h>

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

struct MemoryFile {
  MemorySystem* system = nullptr;
  bool writing = false;
  size_t position = 0;
};

struct MemorySystem {
  mspack_system sys;  // first: libmspack hands back its address as the system
  const std::vector<uint8_t>* cabinet = nullptr;
  std::vector<uint8_t>* out = nullptr;
  size_t limit = 0;
  bool too_long = false;
};

MemoryFile* AsFile(mspack_file* file) { return reinterpret_cast<MemoryFile*>(file); }

mspack_file* Open(mspack_system* self, const char* name, int mode) {
  auto* system = reinterpret_cast<MemorySystem*>(self);
  const bool writing = std::strcmp(name, "out") == 0;
  if (!writing && std::strcmp(name, "in") != 0) return nullptr;
  if (writing != (mode == MSPACK_SYS_OPEN_WRITE)) return nullptr;
  auto* file = new MemoryFile{system, writing, 0};
  return reinterpret_cast<mspack_file*>(file);
}
void Close(mspack_file* file) { delete AsFile(file); }
int Read(mspack_file* handle, void* buffer, int bytes) {
  MemoryFile* file = AsFile(handle);
  if (file->writing || bytes < 0) return -1;
  const std::vector<uint8_t>& data = *file->system->cabinet;
  const size_t n = std::min(size_t(bytes), data.size() - std::min(file->position, data.size()));
  std::memcpy(buffer, data.data() + file->position, n);
  file->position += n;
  return int(n);
}
int Write(mspack_file* handle, void* buffer, int bytes) {
  MemoryFile* file = AsFile(handle);
  if (!file->writing || bytes < 0) return -1;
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
  const size_t size = file->writing ? file->system->out->size() : file->system->cabinet->size();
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
};

}  // namespace lzx_detail

std::string DecodeLzxImage(std::span<const uint8_t> stored, uint32_t window_size, uint32_t first_block_size,
                           uint32_t image_size, std::vector<uint8_t>& image) {
  uint32_t window_bits = 15;
  while (window_bits <= 21 && (1u << window_bits) != window_size) ++window_bits;
  if (window_bits > 21) return fmt::format("the LZX window size 0x{:X} is not one of 32 KiB to 2 MiB", window_size);

  // The chunks of the block chain.
  std::vector<std::span<const uint8_t>> frames;
  uint64_t position = 0;
  for (uint32_t size = first_block_size; size != 0;) {
    if (size < 24 || position + size > stored.size()) return "the compressed data ends early";
    const uint8_t* block = stored.data() + position;
    const uint32_t next = ReadBe32(block);
    size_t at = 24;
    while (true) {
      if (at + 2 > size) return "a block of the compressed data ends inside a chunk";
      const uint32_t chunk = ReadBe16(block + at);
      at += 2;
      if (chunk == 0) break;
      if (at + chunk > size) return "a chunk of the compressed data runs past its block";
      frames.emplace_back(block + at, chunk);
      at += chunk;
    }
    position += size;
    size = next;
  }
  const uint64_t needed = (uint64_t(image_size) + kLzxFrameSize - 1) / kLzxFrameSize;
  if (frames.size() < needed) return "the compressed data ends early";
  if (frames.size() > needed) return "the compressed data decodes to more than the image size";

  const std::vector<uint8_t> cabinet = lzx_detail::MakeCabinet(frames, window_bits, image_size);
  image.clear();
  image.reserve(image_size);
  lzx_detail::MemorySystem system{};
  system.sys = mspack_system{&lzx_detail::Open, &lzx_detail::Close, &lzx_detail::Read, &lzx_detail::Write, &lzx_detail::Seek,
                             &lzx_detail::Tell, &lzx_detail::Message, &lzx_detail::Alloc, &lzx_detail::Free,
                             &lzx_detail::Copy, nullptr};
  system.cabinet = &cabinet;
  system.out = &image;
  system.limit = image_size;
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
