/*
 * Loads a package's fixed header and turns its file table into a list of checked paths. Open has
 * to succeed first: it fills header_, and ReadFileTable takes the header size, volume descriptor
 * and table position from that copy. The table is decoded into raw slots before paths are
 * resolved, so an entry may name a parent that stands later in the table. All reads share stream_
 * with whoever uses stream(), so they clear its state and seek first.
 */
#include "src/install/package_reader.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace pugil {

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kEntrySize = 64;
constexpr uint32_t kEntriesPerBlock = kStfsBlockSize / kEntrySize;
constexpr uint32_t kMaxTableBlocks = 4096;
constexpr uint64_t kMaxDataStart = 0x100000;
constexpr uint32_t kMaxNameLength = 40;
// Counts the folders above an entry, so a path has at most 33 names. The limit also ends the
// parent walk when folders name each other in a circle.
constexpr uint32_t kMaxDepth = 32;
constexpr uint16_t kRootParent = 0xFFFF;
constexpr uint64_t kMaxBlockNumber = 0xFFFFFF;
constexpr uint64_t kDisplayNameOffset = 0x411;
constexpr uint64_t kDisplayNameBytes = 256;
// The name field ends at 0x411 + 256 = 0x511, so only a file larger than 0x510 bytes holds all of
// it.
constexpr uint64_t kDisplayNameMinFileSize = 0x510;

uint32_t ReadBE32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t ReadBE16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint16_t ReadLE16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t ReadLE24(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16; }

StfsResult Fail(StfsStatus status, std::string message) { return {status, std::move(message)}; }

// The name as a message shows it: every byte outside printable ASCII becomes "?".
std::string Shown(const std::string& name) {
  std::string shown = name;
  for (char& c : shown) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b > 0x7E) c = '?';
  }
  return shown;
}

bool IsDeviceName(const std::string& name) {
  // Only the part before the first dot counts, less its trailing spaces: "aux.txt" and "nul .log"
  // are device names. "COM10" is not, because the port forms need exactly four characters.
  std::string stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  if (stem.empty()) return false;
  for (char& c : stem) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" || stem == "CONOUT$") {
    return true;
  }
  return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) && stem[3] >= '1' &&
         stem[3] <= '9';
}

// One decoded table slot. Its index matters: parent is the slot number of the containing folder,
// so unused slots stay in the array with in_use false.
struct RawEntry {
  std::string name;
  uint8_t flags = 0;
  uint32_t first_block = 0;
  uint16_t parent = 0;
  uint32_t size = 0;
  bool in_use = false;

  bool folder() const { return (flags & 0x80) != 0; }
  bool consecutive() const { return (flags & 0x40) != 0; }
};

}  // namespace

// Each division counts the hash-table blocks of one level ahead of the block; the upper levels
// join in from blocks 170 and 28900. Block 169 gives 169 + 1 = 170, while block 170 gives 170 + 2
// + 1 = 173.
uint64_t BackingBlock(uint64_t block) {
  uint64_t backing = block + (block + 170) / 170;
  if (block >= 170) backing += (block + 28900) / 28900;
  if (block >= 28900) backing += (block + 4913000) / 4913000;
  return backing;
}

bool IsSafeStfsName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    // Where char is signed, bytes from 0x80 up are negative, so the range test needs the unsigned
    // value. It also rejects a zero byte before strchr, which would match its own terminator.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b > 0x7E) return false;
    if (std::strchr("\\/:*?\"<>|", c) != nullptr) return false;
  }
  if (name.back() == ' ' || name.back() == '.') return false;
  return !IsDeviceName(name);
}

void StfsPackage::Clear() {
  if (stream_.is_open()) stream_.close();
  stream_.clear();
  entries_.clear();
  total_file_bytes_ = 0;
  file_count_ = 0;
  display_name_.clear();
  title_id_ = 0;
  content_type_ = 0;
  content_id_.fill(0);
  header_.fill(0);
  file_size_ = 0;
  data_start_ = 0;
}

StfsResult StfsPackage::Open(const fs::path& path) {
  Clear();
  StfsResult result = OpenFile(path);
  // A failed open leaves no file behind it: later table reads and extractions fail.
  if (!result.ok()) Clear();
  return result;
}

StfsResult StfsPackage::OpenFile(const fs::path& path) {
  // Only a regular file, given as such or through a link to one: a folder is refused, and so is a device or a
  // pipe, which could block the reader or never end, and a link to any of them or to nothing.
  std::error_code ec;
  const auto st = fs::status(path, ec);
  if (ec || st.type() != fs::file_type::regular) return Fail(StfsStatus::OpenFailed, "not a file");

  stream_.open(path, std::ios::binary | std::ios::in);
  if (!stream_.is_open()) return Fail(StfsStatus::OpenFailed, "cannot open the file");

  stream_.seekg(0, std::ios::end);
  const std::streamoff end = stream_.tellg();
  if (end < 0) return Fail(StfsStatus::OpenFailed, "cannot read the file size");
  file_size_ = uint64_t(end);

  if (file_size_ < kStfsHeaderBytes) return Fail(StfsStatus::NotPackage, "missing STFS header");
  stream_.clear();
  stream_.seekg(0);
  stream_.read(reinterpret_cast<char*>(header_.data()), kStfsHeaderBytes);
  if (stream_.gcount() != std::streamsize(kStfsHeaderBytes)) return Fail(StfsStatus::NotPackage, "missing STFS header");
  const std::string magic(reinterpret_cast<const char*>(header_.data()), 4);
  if (magic != "CON " && magic != "LIVE" && magic != "PIRS") {
    return Fail(StfsStatus::NotPackage, "missing STFS header");
  }

  title_id_ = ReadBE32(header_.data() + 0x360);
  content_type_ = ReadBE32(header_.data() + 0x344);
  std::copy_n(header_.data() + 0x32C, content_id_.size(), content_id_.begin());
  ReadDisplayName();
  return {};
}

void StfsPackage::ReadDisplayName() {
  // A missing or short name is no error: display_name_ stays empty and the open still succeeds.
  // The field starts past the 1024 bytes held in header_, so it needs its own read.
  if (file_size_ <= kDisplayNameMinFileSize) return;
  uint8_t raw[kDisplayNameBytes];
  stream_.clear();
  stream_.seekg(std::streamoff(kDisplayNameOffset));
  stream_.read(reinterpret_cast<char*>(raw), sizeof(raw));
  if (stream_.gcount() != std::streamsize(sizeof(raw))) {
    stream_.clear();
    return;
  }
  for (size_t i = 0; i + 1 < sizeof(raw); i += 2) {
    const char16_t unit = char16_t(ReadBE16(raw + i));
    if (unit == 0) break;
    display_name_.push_back(unit);
  }
}

StfsResult StfsPackage::ReadFileTable() {
  entries_.clear();
  total_file_bytes_ = 0;
  file_count_ = 0;

  // A reader without a package has a cleared header, whose header size of 0 fails the first check.
  const uint32_t header_size = ReadBE32(header_.data() + 0x340);
  // Rounds up to whole blocks: 44302 gives (44302 + 4095) / 4096 = 11, so data starts at 45056.
  // The 64-bit cast keeps a size near the 32-bit limit from wrapping to a small value that would
  // pass the check.
  data_start_ = (uint64_t(header_size) + kStfsBlockSize - 1) / kStfsBlockSize * kStfsBlockSize;
  if (header_size == 0 || data_start_ > kMaxDataStart) return Fail(StfsStatus::Corrupt, "invalid header size");

  if (header_[0x379] != 0x24) return Fail(StfsStatus::Unsupported, "unknown volume descriptor");
  // BackingBlock holds only for the read-only layout; with another one the offsets below would
  // point at the wrong blocks.
  if ((header_[0x37B] & 1) == 0) return Fail(StfsStatus::Unsupported, "read/write package layout");

  const uint32_t table_blocks = ReadLE16(header_.data() + 0x37C);
  const uint32_t table_first = ReadLE24(header_.data() + 0x37E);
  if (table_blocks == 0 || table_blocks > kMaxTableBlocks) {
    return Fail(StfsStatus::Corrupt, "invalid file table size");
  }

  std::vector<uint8_t> table(size_t(table_blocks) * kStfsBlockSize, 0);
  for (uint32_t i = 0; i < table_blocks; ++i) {
    // Table blocks are taken as consecutive data blocks, but hash blocks can lie between them, so
    // each one is located and read by itself.
    const uint64_t offset = data_start_ + uint64_t(kStfsBlockSize) * BackingBlock(uint64_t(table_first) + i);
    bool read_ok = offset + kStfsBlockSize <= file_size_;
    if (read_ok) {
      stream_.clear();
      stream_.seekg(std::streamoff(offset));
      stream_.read(reinterpret_cast<char*>(table.data()) + size_t(i) * kStfsBlockSize, kStfsBlockSize);
      read_ok = stream_.gcount() == std::streamsize(kStfsBlockSize);
    }
    if (!read_ok) return Fail(StfsStatus::Corrupt, "file table is outside the package");
  }

  const uint32_t count = table_blocks * kEntriesPerBlock;
  std::vector<RawEntry> raw(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = table.data() + size_t(i) * kEntrySize;
    const uint8_t flags = e[0x28];
    // The low six bits hold the name length and the top two are flags. Six bits reach 63, but the
    // name field has 40 bytes, so longer values are refused before they take in the fields behind
    // it. Length 0 marks an unused slot.
    const uint32_t length = flags & 0x3F;
    if (length == 0) continue;
    if (length > kMaxNameLength) return Fail(StfsStatus::Corrupt, "invalid entry name length");
    RawEntry& r = raw[i];
    r.name.assign(reinterpret_cast<const char*>(e), length);
    r.flags = flags;
    r.first_block = ReadLE24(e + 0x2F);
    r.parent = ReadBE16(e + 0x32);
    r.size = ReadBE32(e + 0x34);
    r.in_use = true;
  }

  std::vector<const std::string*> names;
  for (uint32_t i = 0; i < count; ++i) {
    const RawEntry& entry = raw[i];
    if (!entry.in_use) continue;

    names.clear();
    uint32_t depth = 0;
    uint32_t current = i;
    // Climbs from the entry to the root and checks each name on the way, so a bad folder name also
    // fails the entries below it. names fills from the innermost out and is joined in reverse.
    for (;;) {
      if (depth > kMaxDepth) return Fail(StfsStatus::Corrupt, "directories are nested too deeply");
      const RawEntry& node = raw[current];
      if (!IsSafeStfsName(node.name)) return Fail(StfsStatus::Unsafe, "unsafe entry name: " + Shown(node.name));
      names.push_back(&node.name);
      if (node.parent == kRootParent) break;
      if (node.parent >= count || !raw[node.parent].in_use || !raw[node.parent].folder()) {
        return Fail(StfsStatus::Corrupt, "entry has no parent directory: " + Shown(node.name));
      }
      ++depth;
      current = node.parent;
    }
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
      if (!path.empty()) path += '/';
      path += **it;
    }

    StfsEntry out;
    out.path = std::move(path);
    if (!entry.folder()) {
      // A file of up to 4096 bytes fits in one block and cannot be fragmented. Larger ones must be
      // consecutive, because StfsEntry keeps just the first block and the size.
      if (entry.size >= kStfsBlockSize + 1 && !entry.consecutive()) {
        return Fail(StfsStatus::Unsupported, "fragmented file: " + out.path);
      }
      if (entry.size != 0) {
        // Checking the last block is enough, because BackingBlock grows with the block number. For
        // 5000 bytes from block 10, end_block is 12 and block 11 has backing block 12, so
        // data_start_ + 12 * 4096 + 904 must not exceed the file size.
        const uint64_t blocks = (uint64_t(entry.size) + kStfsBlockSize - 1) / kStfsBlockSize;
        const uint64_t end_block = uint64_t(entry.first_block) + blocks;
        if (end_block > kMaxBlockNumber || data_start_ + uint64_t(kStfsBlockSize) * BackingBlock(end_block - 1) +
                                                   (entry.size - uint64_t(kStfsBlockSize) * (blocks - 1)) >
                                               file_size_) {
          return Fail(StfsStatus::Corrupt, "package is truncated: " + out.path);
        }
      }
      total_file_bytes_ += entry.size;
      ++file_count_;
      out.first_block = entry.first_block;
      out.size = entry.size;
    } else {
      out.folder = true;
    }
    entries_.push_back(std::move(out));
  }
  return {};
}

}  // namespace pugil
