/*
 * Turns the header of an XEX2 file into an XexHeader, or into an error kind with a text.
 * ReadHeaderFile loads only the header part of a file and ParseHeader takes a buffer; both hand
 * the bytes to a Parser, whose Run does the work in one pass. It bounds the directory first, then
 * the optional headers' data, then the security info and page table, and decodes the known headers
 * last, from its own copy of the bytes. Each step relies on the ranges checked before it, so their
 * order matters.
 */
#include "runtime/vela/xex/xex.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <system_error>

namespace vela::xex {

namespace {

// A failed read: `name` (the file) starts the error text.
ReadResult Failure(std::string_view name, ReadError kind, std::string_view what) {
  ReadResult result;
  result.error_kind = kind;
  result.error = fmt::format("{}: {}", name, what);
  return result;
}

// Serves a single parse: Run moves failure_ out when a check fails. Helpers that return bool store
// their error in failure_ before they return false, and Run passes it on.
class Parser {
 public:
  // `data` is the start of the file: all of it, or at least min(file size, header size) bytes of it.
  Parser(std::span<const uint8_t> data, uint64_t file_size, std::string_view name)
      : data_(data), file_size_(file_size), name_(name) {}

  ReadResult Run() {
    // The length test comes first, so an empty or 3-byte file is reported as kNotXex2 without its
    // magic being read.
    if (data_.size() < 4 || ReadBe32(data_.data()) != kXex2Magic) return Fail(ReadError::kNotXex2, "not an XEX2 file");
    if (file_size_ < kFixedHeaderSize || data_.size() < kFixedHeaderSize) {
      return Fail(ReadError::kMalformed,
                  fmt::format("the XEX2 header is cut short ({} bytes; its fixed part alone takes {})", file_size_,
                              kFixedHeaderSize));
    }
    XexHeader header;
    header.module_flags = ReadBe32(&data_[0x04]);
    header.header_size = ReadBe32(&data_[0x08]);
    header.security_offset = ReadBe32(&data_[0x10]);
    const uint32_t count = ReadBe32(&data_[0x14]);
    // CheckRange compares against this member, so it must be set before the first call; at its
    // initial 0, every non-empty range would be refused.
    header_size_ = header.header_size;

    // ReadHeaderFile caps its read at the same limit, so a larger claim has to stop here, before
    // anything relies on data_ holding the whole header.
    if (header_size_ > kMaxHeaderSize) {
      return Fail(ReadError::kMalformed, fmt::format("header size 0x{:X} is too large", header_size_));
    }
    if (header_size_ < kFixedHeaderSize) {
      return Fail(ReadError::kMalformed,
                  fmt::format("header size 0x{:X} is smaller than the fixed header", header_size_));
    }

    // 64-bit arithmetic throughout: a count or offset near 2^32 must not wrap into range.
    const uint64_t directory_size = uint64_t(count) * kDirectoryEntrySize;
    // With a count of 0x20000000 the directory takes 0x100000000 bytes, which would be 0 in 32
    // bits and pass. The check also bounds the count before reserve allocates for it.
    if (!CheckRange(kFixedHeaderSize, directory_size, fmt::format("optional header directory ({} entries)", count))) {
      return std::move(failure_);
    }
    const uint64_t directory_end = kFixedHeaderSize + directory_size;

    header.optional_headers.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
      // Cannot wrap in 32 bits, since the directory is now known to lie within the capped header.
      // Three entries sit at 0x18, 0x20 and 0x28, and directory_end is 0x30.
      const uint32_t entry = kFixedHeaderSize + i * kDirectoryEntrySize;
      OptionalHeader opt;
      opt.key = ReadBe32(&data_[entry]);
      opt.value = ReadBe32(&data_[entry + 4]);
      const std::string what = fmt::format("optional header 0x{:08X}", opt.key);
      if (IsInPlaceKey(opt.key)) {
        opt.data_offset = entry + 4;
        opt.data_size = 4;
      } else {
        opt.data_offset = opt.value;
        if (opt.data_offset < directory_end) {
          return Fail(ReadError::kMalformed, fmt::format("{} at 0x{:X} overlaps the header directory", what,
                                                         opt.data_offset));
        }
        // The size word needs a range check of its own before it is read; the full range is
        // checked below, once the size is known.
        if ((opt.key & 0xFFu) == 0xFFu) {
          // The first word of the data is its size, itself included.
          if (!CheckRange(opt.data_offset, 4, what)) return std::move(failure_);
          opt.data_size = ReadBe32(&data_[opt.data_offset]);
          // The original PE name is later taken with subspan(4), which needs at least these four
          // bytes.
          if (opt.data_size < 4) {
            return Fail(ReadError::kMalformed, fmt::format("{} gives its size as {} bytes", what, opt.data_size));
          }
        } else {
          // Key 0x00040006 gives 6 * 4 = 24 bytes. The low byte is 2 to 0xFE here, so the size
          // runs from 8 to 1016.
          opt.data_size = (opt.key & 0xFFu) * 4;
        }
        if (!CheckRange(opt.data_offset, opt.data_size, what)) return std::move(failure_);
      }
      header.optional_headers.push_back(opt);
    }

    if (header.security_offset < directory_end) {
      return Fail(ReadError::kMalformed, fmt::format("security info at 0x{:X} overlaps the header directory",
                                                     header.security_offset));
    }
    // The minimum of 0x114 bytes ends just after the load address at 0x110, the furthest of the
    // three fields read below.
    if (!CheckRange(header.security_offset, kSecurityInfoMinSize, "security info")) return std::move(failure_);
    header.image_size = ReadBe32(&data_[header.security_offset + kSecurityImageSizeOffset]);
    header.load_address = ReadBe32(&data_[header.security_offset + kSecurityLoadAddressOffset]);
    header.image_flags = ReadBe32(&data_[header.security_offset + kSecurityImageFlagsOffset]);
    if (!ReadPageTable(header)) return std::move(failure_);

    // The range checks cover single pieces, so a header whose pieces all fit can still claim more
    // bytes than the file has. The copy below needs the full count.
    if (header_size_ > file_size_) {
      return Fail(ReadError::kMalformed, fmt::format("header size 0x{:X} lies past the end of the file ({} bytes)",
                                                     header_size_, file_size_));
    }

    // Must come before ReadKnownHeaders, which looks data up through header.bytes. The copy starts
    // at file offset 0, so file offsets serve as indexes into it.
    header.bytes.assign(data_.begin(), data_.begin() + header_size_);
    if (!ReadKnownHeaders(header)) return std::move(failure_);

    ReadResult result;
    result.header = std::move(header);
    return result;
  }

 private:
  ReadResult Fail(ReadError kind, std::string_view what) { return Failure(name_, kind, what); }

  // True when [offset, offset + size) lies inside the file and inside the header; otherwise records the failure.
  bool CheckRange(uint64_t offset, uint64_t size, std::string_view what) {
    // The sum cannot wrap: offsets come from 32-bit fields plus small constants, and the largest
    // size is a 32-bit count times 24.
    const uint64_t end = offset + size;
    if (end > file_size_) {
      failure_ = Fail(ReadError::kMalformed, fmt::format("{} lies past the end of the file", what));
      return false;
    }
    if (end > header_size_) {
      failure_ = Fail(ReadError::kMalformed,
                      fmt::format("{} lies outside the header (0x{:X} bytes)", what, header_size_));
      return false;
    }
    if (end > data_.size()) {  // cannot happen when the caller read the header part; kept as the last guard
      failure_ = Fail(ReadError::kMalformed, fmt::format("{} lies past the end of the data read", what));
      return false;
    }
    return true;
  }

  // The file key and the page table, when the security info reaches them within the header.
  bool ReadPageTable(XexHeader& header) {
    const uint64_t security = header.security_offset;
    // Success with no page table: file_key stays empty and has_page_table false. The key and the
    // page count both lie before offset 0x184, so this one test covers them too. Security info at
    // 0x100 needs a header of at least 0x284 bytes.
    if (security + kSecurityPagesOffset > std::min<uint64_t>(header_size_, data_.size())) return true;
    header.file_key.assign(data_.begin() + long(security + kSecurityFileKeyOffset),
                           data_.begin() + long(security + kSecurityFileKeyOffset + 16));
    const uint32_t count = ReadBe32(&data_[security + kSecurityPageCountOffset]);
    if (!CheckRange(security + kSecurityPagesOffset, uint64_t(count) * kPageDescriptorSize,
                    fmt::format("page table ({} entries)", count))) {
      return false;
    }
    header.has_page_table = true;
    header.pages.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
      // Steps by the full 24 bytes but reads only the leading word; the digest after it is not
      // kept.
      const uint32_t word = ReadBe32(&data_[security + kSecurityPagesOffset + uint64_t(i) * kPageDescriptorSize]);
      // A word of 0x00000123 gives a page count of 0x12 and info 3.
      header.pages.push_back(PageDescriptor{word >> 4, uint8_t(word & 0xFu)});
    }
    return true;
  }

  // Optional header 0x000103FF: a size word, the name table's size, the library count, the name table (names
  // ending in a zero byte), then each library: its size word, a 20-byte digest, id, version, minimum version,
  // name index (16 bits), record count (16 bits) and the record addresses.
  bool ReadImportLibraries(XexHeader& header, std::span<const uint8_t> data) {
    const std::string what = fmt::format("optional header 0x{:08X}", kKeyImportLibraries);
    auto fail = [&](std::string_view why) {
      failure_ = Fail(ReadError::kMalformed, fmt::format("{} {}", what, why));
      return false;
    };
    if (data.size() < 12) return fail("is too short");
    // Held in 64 bits so that 12 + names_size cannot wrap in the test below.
    const uint64_t names_size = ReadBe32(&data[4]);
    const uint32_t count = ReadBe32(&data[8]);
    if (12 + names_size > data.size()) return fail("has a name table past its end");
    std::vector<std::string> names;
    // Empty strings are skipped and take no index: the bytes 'a', 0, 0, 'b', 0 give "a" as name 0
    // and "b" as name 1. A last name without a zero byte ends at the table's end.
    for (uint64_t at = 12; at < 12 + names_size;) {
      const auto begin = data.begin() + long(at);
      const auto limit = data.begin() + long(12 + names_size);
      const auto end = std::find(begin, limit, uint8_t(0));
      if (end != begin) names.emplace_back(begin, end);
      at = uint64_t(end - data.begin()) + 1;
    }
    // Libraries start where the declared table size says, wherever the last name ended.
    uint64_t at = 12 + names_size;
    for (uint32_t i = 0; i < count; ++i) {
      if (at + 0x28 > data.size()) return fail(fmt::format("cuts library {} short", i));
      const uint32_t size = ReadBe32(&data[at]);
      const uint32_t records = ReadBe16(&data[at + 0x26]);
      // The lower bound keeps the records inside their own entry and makes `at` advance on every
      // pass. Three records need at least 0x28 + 12 = 0x34 bytes.
      if (size < 0x28 + uint64_t(records) * 4 || at + size > data.size()) {
        return fail(fmt::format("gives library {} a size that does not fit", i));
      }
      const uint32_t name_index = ReadBe16(&data[at + 0x24]);
      if (name_index >= names.size()) return fail(fmt::format("names library {} by a missing name", i));
      ImportLibrary library;
      library.name = names[name_index];
      library.id = ReadBe32(&data[at + 0x18]);
      library.version = ReadBe32(&data[at + 0x1C]);
      library.min_version = ReadBe32(&data[at + 0x20]);
      for (uint32_t r = 0; r < records; ++r) library.records.push_back(ReadBe32(&data[at + 0x28 + uint64_t(r) * 4]));
      header.import_libraries.push_back(std::move(library));
      // Advances by the stated size, so extra bytes after the records are skipped.
      at += size;
    }
    return true;
  }

  // An absent header leaves its field unset and is no error. Only the import libraries and the
  // file format can fail here.
  bool ReadKnownHeaders(XexHeader& header) {
    if (auto data = header.GetOptionalHeaderData(kKeyImportLibraries)) {
      if (!ReadImportLibraries(header, *data)) return false;
    }
    // The key's low byte of 6 fixed the data at 24 bytes during the directory pass, so the reads
    // up to offset 0x17 need no length test.
    if (auto data = header.GetOptionalHeaderData(kKeyExecutionInfo)) {
      const uint8_t* p = data->data();
      ExecutionInfo info;
      info.media_id = ReadBe32(p + 0x00);
      info.version = ReadBe32(p + 0x04);
      info.base_version = ReadBe32(p + 0x08);
      info.title_id = ReadBe32(p + 0x0C);
      info.platform = p[0x10];
      info.executable_type = p[0x11];
      info.disc_number = p[0x12];
      info.disc_count = p[0x13];
      info.savegame_id = ReadBe32(p + 0x14);
      header.execution_info = info;
    }
    if (auto data = header.GetOptionalHeaderData(kKeyEntryPoint)) header.entry_point = ReadBe32(data->data());
    if (auto data = header.GetOptionalHeaderData(kKeyImageBaseAddress)) {
      header.image_base_address = ReadBe32(data->data());
    }
    if (auto data = header.GetOptionalHeaderData(kKeyOriginalPeName)) {
      auto text = data->subspan(4);
      // Without a zero byte the name runs to the end of the data.
      auto end = std::find(text.begin(), text.end(), uint8_t(0));
      header.original_pe_name = std::string(text.begin(), end);
    }
    if (auto data = header.GetOptionalHeaderData(kKeyBaseFileFormat)) {
      // Eight bytes hold the size word and the two 16-bit types; at exactly 8, compression_info
      // comes out empty.
      if (data->size() < 8) {
        failure_ = Fail(ReadError::kMalformed, fmt::format("optional header 0x{:08X} is too short ({} bytes)",
                                                           kKeyBaseFileFormat, data->size()));
        return false;
      }
      BaseFileFormat format;
      format.encryption_type = ReadBe16(data->data() + 4);
      format.compression_type = ReadBe16(data->data() + 6);
      format.compression_info.assign(data->begin() + 8, data->end());
      header.base_file_format = std::move(format);
    }
    return true;
  }

  // A view, like name_: the caller's buffer and string must outlive the parser. The result holds
  // copies and does not depend on them.
  std::span<const uint8_t> data_;
  // The real size on disk, which can exceed data_.size() because ReadHeaderFile loads only the
  // header.
  uint64_t file_size_;
  std::string_view name_;
  uint32_t header_size_ = 0;
  ReadResult failure_;
};

}  // namespace

const OptionalHeader* XexHeader::FindOptionalHeader(uint32_t key) const {
  for (const auto& opt : optional_headers) {
    if (opt.key == key) return &opt;
  }
  return nullptr;
}

// The span points into `bytes`, so it is valid only while that vector is neither changed nor
// destroyed.
std::optional<std::span<const uint8_t>> XexHeader::GetOptionalHeaderData(uint32_t key) const {
  const OptionalHeader* opt = FindOptionalHeader(key);
  // The parser placed every entry's data inside the header; the check keeps a hand-edited header safe too.
  if (!opt || uint64_t(opt->data_offset) + opt->data_size > bytes.size()) return std::nullopt;
  return std::span<const uint8_t>(bytes.data() + opt->data_offset, opt->data_size);
}

ReadResult ParseHeader(std::span<const uint8_t> file, std::string_view name) {
  return Parser(file, file.size(), name).Run();
}

ReadResult ReadHeaderFile(const std::filesystem::path& path) {
  const std::string name = path.string();
  auto fail = [&](ReadError kind, std::string_view what) { return Failure(name, kind, what); };

  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // Tested before ec, which may also be set for a missing file; the other order could report
  // kReadFailed instead of kNotFound.
  if (status.type() == std::filesystem::file_type::not_found) return fail(ReadError::kNotFound, "file not found");
  if (ec) return fail(ReadError::kReadFailed, fmt::format("cannot be read ({})", ec.message()));
  if (status.type() == std::filesystem::file_type::directory) {
    return fail(ReadError::kNotFound, "is a folder, not a file");
  }
  if (status.type() != std::filesystem::file_type::regular) return fail(ReadError::kReadFailed, "is not a file");
  const uint64_t file_size = std::filesystem::file_size(path, ec);
  if (ec) return fail(ReadError::kReadFailed, fmt::format("cannot be read ({})", ec.message()));

  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(ReadError::kReadFailed, "cannot be opened");

  // The fixed part first, to learn how much of the file is header; then the rest of the header.
  std::vector<uint8_t> data(size_t(std::min<uint64_t>(file_size, kFixedHeaderSize)));
  in.read(reinterpret_cast<char*>(data.data()), std::streamsize(data.size()));
  if (size_t(in.gcount()) != data.size()) return fail(ReadError::kReadFailed, "could not be read");
  // Any other file is read no further; these first bytes are enough for the parser to refuse it.
  if (data.size() == kFixedHeaderSize && ReadBe32(data.data()) == kXex2Magic) {
    // The cap keeps a field of 0xFFFFFFFF from asking for 4 GiB. The parser reads the uncapped
    // field again and reports it.
    const uint32_t header_size = std::min(ReadBe32(&data[0x08]), kMaxHeaderSize);
    // The lower bound stops resize from dropping bytes already read. A header size of 0x3000 in a
    // 1 MiB file gives 12288 bytes, 12264 of them from the second read.
    const uint64_t want = std::min<uint64_t>(file_size, std::max(header_size, kFixedHeaderSize));
    const size_t have = data.size();
    data.resize(size_t(want));
    in.read(reinterpret_cast<char*>(data.data() + have), std::streamsize(data.size() - have));
    if (size_t(in.gcount()) != data.size() - have) return fail(ReadError::kReadFailed, "could not be read");
  }
  return Parser(data, file_size, name).Run();
}

}  // namespace vela::xex
