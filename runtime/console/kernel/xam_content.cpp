// Save content on the storage device: a content is a folder of the user's in the content folder, beside a
// header that keeps its display name and the bytes its files hold. Opening a content mounts its root name as a
// device of its own for the file calls. A content created (or opened to be written) is written into a staging
// folder and takes the place of the old one only when it is closed with the device still there and room on it,
// so a pulled device or a full one leaves the previous content as it was. A content whose header is missing or
// does not match its files is damaged.
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

#include "guest/console/kernel/routines.h"
#include "runtime/console/kernel/xam_content.h"
#include "runtime/console/kernel/xam_overlapped.h"

namespace guest::console {

namespace content_detail {

constexpr uint32_t kErrorInvalidName = 123;
constexpr uint32_t kErrorDiskFull = 112;
constexpr uint32_t kErrorFileCorrupt = 1392;
constexpr uint32_t kCreateNew = 1, kCreateAlways = 2, kOpenExisting = 3, kOpenAlways = 4;

struct Mount {
  std::filesystem::path staging;  // empty: the content itself is mounted
  std::filesystem::path target;
  std::u16string display_name;
};

struct Content {
  std::mutex mutex;
  std::filesystem::path folder;
  bool connected = true;
  uint64_t capacity = UINT64_MAX;
  std::map<std::string, Mount> mounts;  // by root name as given
};

Content& C() {
  static Content content;
  return content;
}

uint64_t FolderBytes(const std::filesystem::path& folder) {
  std::error_code ec;
  uint64_t total = 0;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec)) total += it->file_size(ec);
  }
  return total;
}

void WriteHeader(const std::filesystem::path& header, const std::u16string& display_name, uint64_t bytes) {
  std::ofstream out(header, std::ios::binary | std::ios::trunc);
  uint8_t size[8];
  for (int i = 0; i < 8; ++i) size[i] = uint8_t(bytes >> (8 * i));
  out.write(reinterpret_cast<const char*>(size), 8);
  for (char16_t c : display_name) {
    const char pair[2] = {char(c & 0xFF), char(c >> 8)};
    out.write(pair, 2);
  }
}

}  // namespace content_detail

std::filesystem::path ContentPath(uint32_t user, const std::string& name) {
  return ContentFolder() / std::to_string(user) / name;
}

std::filesystem::path ContentHeaderPath(uint32_t user, const std::string& name) {
  return ContentFolder() / std::to_string(user) / (name + ".header");
}

bool ReadContentHeader(uint32_t user, const std::string& name, std::u16string* display_name) {
  namespace d = content_detail;
  std::ifstream in(ContentHeaderPath(user, name), std::ios::binary);
  uint8_t size[8];
  if (!in.read(reinterpret_cast<char*>(size), 8)) return false;
  uint64_t bytes = 0;
  for (int i = 0; i < 8; ++i) bytes |= uint64_t(size[i]) << (8 * i);
  std::u16string text;
  char pair[2];
  while (text.size() < kContentDisplayNameChars && in.read(pair, 2)) {
    text.push_back(char16_t(uint8_t(pair[0]) | (uint8_t(pair[1]) << 8)));
  }
  if (display_name) *display_name = text;
  std::error_code ec;
  return std::filesystem::is_directory(ContentPath(user, name), ec) && d::FolderBytes(ContentPath(user, name)) == bytes;
}

bool ValidContentName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || c == ':' || uint8_t(c) < 0x20) return false;
  }
  return true;
}

std::string ContentName(const uint8_t* base, uint32_t content_data) {
  return vela::LoadCString(base, content_data + kContentFileNameOffset, kContentFileNameSize);
}

void SetContentFolder(const std::filesystem::path& folder) {
  std::lock_guard lock(content_detail::C().mutex);
  content_detail::C().folder = folder;
}

std::filesystem::path ContentFolder() {
  std::lock_guard lock(content_detail::C().mutex);
  return content_detail::C().folder;
}

void SetStorageDeviceConnected(bool connected) {
  std::lock_guard lock(content_detail::C().mutex);
  content_detail::C().connected = connected;
}

bool StorageDeviceAvailable() {
  std::lock_guard lock(content_detail::C().mutex);
  return content_detail::C().connected && !content_detail::C().folder.empty();
}

void SetStorageDeviceCapacity(uint64_t bytes) {
  std::lock_guard lock(content_detail::C().mutex);
  content_detail::C().capacity = bytes;
}

uint64_t StorageDeviceCapacity() {
  std::lock_guard lock(content_detail::C().mutex);
  return content_detail::C().capacity;
}

void ResetContent() {
  auto& c = content_detail::C();
  std::lock_guard lock(c.mutex);
  c.folder.clear();
  c.connected = true;
  c.capacity = UINT64_MAX;
  c.mounts.clear();
}

}  // namespace guest::console

namespace vela::imports {

// XamContentGetDeviceState: r3 device id, r4 overlapped record or 0; 0 while the device is there, else 1167.
PPC_FUNC(__imp__XamContentGetDeviceState) {
  using namespace guest::console;
  const bool there = ctx.r3.u32 == kStorageDevice && StorageDeviceAvailable();
  ctx.r3.u64 = FinishXamCall(base, ctx.r4.u32, there ? 0 : kErrorDeviceNotConnected);
}

// The SDK's content-size calculation: r3 the bytes of the files, r4 the number of folders; r3 = the bytes the
// content takes on the device, whole 4 KiB blocks, one more per folder.
PPC_FUNC(__imp__XContentCalculateSize) {
  const uint64_t blocks = (uint64_t(ctx.r3.u32) + 4095) / 4096 + ctx.r4.u32;
  ctx.r3.u64 = blocks * 4096;
}

// The SDK's content create: r3 user, r4 root name, r5 content-data record (device id, type, display name, file
// name), r6 flags (1 create new, 2 create always, 3 open existing, 4 open always), r7 address for the disposition
// or 0, r8 address for the licence mask or 0, r9 overlapped record or 0. The root name becomes a device for the
// file calls until the content is closed.
PPC_FUNC(__imp__XamContentCreateEx) {
  using namespace guest::console;
  namespace d = content_detail;
  const uint32_t user = ctx.r3.u32, data = ctx.r5.u32, flags = ctx.r6.u32, overlapped = ctx.r9.u32;
  const std::string root = vela::LoadCString(base, ctx.r4.u32, 64);
  const std::string name = ContentName(base, data);
  auto finish = [&](uint32_t result, uint32_t disposition) {
    if (result == 0 && ctx.r7.u32) vela::Store32(base, ctx.r7.u32, disposition);
    if (result == 0 && ctx.r8.u32) vela::Store32(base, ctx.r8.u32, 0);
    ctx.r3.u64 = FinishXamCall(base, overlapped, result);
  };
  if (vela::Load32(base, data) != kStorageDevice || !StorageDeviceAvailable() || user > 3) {
    return finish(kErrorDeviceNotConnected, 0);
  }
  if (!ValidContentName(name) || root.empty() || flags < d::kCreateNew || flags > d::kOpenAlways) {
    return finish(kErrorInvalidParameter, 0);
  }
  std::error_code ec;
  const std::filesystem::path target = ContentPath(user, name);
  const bool exists = std::filesystem::exists(ContentHeaderPath(user, name), ec);
  if (exists && !ReadContentHeader(user, name, nullptr) && flags != d::kCreateAlways) {
    return finish(d::kErrorFileCorrupt, 0);
  }
  if (flags == d::kOpenExisting && !exists) return finish(kErrorFileNotFound, 0);
  if (flags == d::kCreateNew && exists) return finish(kErrorAlreadyExists, 0);

  d::Mount mount;
  mount.target = target;
  for (uint32_t i = 0; i < kContentDisplayNameChars; ++i) {
    const char16_t c = char16_t(vela::Load16(base, data + kContentDisplayNameOffset + 2 * i));
    if (c == 0) break;
    mount.display_name.push_back(c);
  }
  std::filesystem::path folder = target;
  if (flags != d::kOpenExisting) {
    mount.staging = ContentFolder() / ".staging" / std::to_string(user) / name;
    std::filesystem::remove_all(mount.staging, ec);
    std::filesystem::create_directories(mount.staging, ec);
    if (exists && flags == d::kOpenAlways) {
      std::filesystem::copy(target, mount.staging, std::filesystem::copy_options::recursive, ec);
    }
    folder = mount.staging;
  }
  auto& c = d::C();
  {
    std::lock_guard lock(c.mutex);
    if (c.mounts.count(root) != 0 || !MountDevice(root, folder)) {
      if (!mount.staging.empty()) std::filesystem::remove_all(mount.staging, ec);
      return finish(kErrorAlreadyExists, 0);
    }
    c.mounts[root] = mount;
  }
  finish(0, exists ? 2u : 1u);  // opened, created
}

// The SDK's content close: r3 root name, r4 overlapped record or 0. A content being written takes the place of
// the old one now: 1167 (and the old content kept) when the device has gone, 112 when the device has no room
// for it.
PPC_FUNC(__imp__XamContentClose) {
  using namespace guest::console;
  namespace d = content_detail;
  const std::string root = vela::LoadCString(base, ctx.r3.u32, 64);
  const uint32_t overlapped = ctx.r4.u32;
  d::Mount mount;
  auto& c = d::C();
  {
    std::lock_guard lock(c.mutex);
    const auto it = c.mounts.find(root);
    if (it == c.mounts.end()) {
      ctx.r3.u64 = FinishXamCall(base, overlapped, kErrorInvalidParameter);
      return;
    }
    mount = it->second;
    c.mounts.erase(it);
  }
  UnmountDevice(root);
  uint32_t result = 0;
  if (!mount.staging.empty()) {
    std::error_code ec;
    const uint64_t bytes = d::FolderBytes(mount.staging);
    const std::filesystem::path user_folder = mount.target.parent_path();
    const std::string name = mount.target.filename().string();
    const uint64_t others = d::FolderBytes(ContentFolder()) - d::FolderBytes(ContentFolder() / ".staging") -
                            d::FolderBytes(mount.target);
    if (!StorageDeviceAvailable()) {
      result = kErrorDeviceNotConnected;
    } else if (others + bytes > StorageDeviceCapacity()) {
      result = d::kErrorDiskFull;
    } else {
      std::filesystem::create_directories(user_folder, ec);
      std::filesystem::remove_all(mount.target, ec);
      std::filesystem::rename(mount.staging, mount.target, ec);
      if (ec) {
        result = kErrorAccessDenied;
      } else {
        d::WriteHeader(user_folder / (name + ".header"), mount.display_name, bytes);
      }
    }
    std::filesystem::remove_all(mount.staging, ec);
  }
  ctx.r3.u64 = FinishXamCall(base, overlapped, result);
}

}  // namespace vela::imports
