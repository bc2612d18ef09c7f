// Listing the user's contents on the storage device: the content enumerator, whose records the enumerate
// call (enumerate.cpp) hands out a batch at a time.
#include <algorithm>
#include <string>
#include <vector>

#include "guest/console/kernel/routines.h"
#include "runtime/console/kernel/enumerator.h"
#include "runtime/console/kernel/xam_content.h"
#include "runtime/console/kernel/xam_overlapped.h"
#include "runtime/vela/kernel/xobject.h"

namespace guest::console {

namespace content_enum_detail {

constexpr uint32_t kErrorNoMoreFiles = 18;

struct Listed {
  std::string name;
  std::u16string display_name;
};

// The contents listed when the enumerator was made, and how many have been handed out. A batch holds at most
// the enumerator's items per call, and what the buffer holds; 18 when none is left.
class ContentEnumerator final : public Enumerator {
 public:
  ContentEnumerator(uint32_t items_per_call, std::vector<Listed> listed)
      : items_per_call(items_per_call), listed(std::move(listed)) {}

  Batch Next(uint8_t* base, uint32_t buffer, uint32_t size) override {
    const size_t room = std::min<size_t>(items_per_call, size / kContentDataSize);
    const size_t n = std::min(room, listed.size() - next);
    if (n == 0) return {kErrorNoMoreFiles, kErrorNoMoreFiles, 0};
    for (size_t i = 0; i < n; ++i) {
      const Listed& entry = listed[next + i];
      const uint32_t record = buffer + uint32_t(i) * kContentDataSize;
      vela::GuestFill(base, record, 0, kContentDataSize);
      vela::Store32(base, record, kStorageDevice);
      vela::Store32(base, record + kContentTypeOffset, 1);
      for (size_t k = 0; k < entry.display_name.size() && k + 1 < kContentDisplayNameChars; ++k) {
        vela::Store16(base, record + kContentDisplayNameOffset + 2 * uint32_t(k), entry.display_name[k]);
      }
      for (size_t k = 0; k < entry.name.size(); ++k) {
        vela::Store8(base, record + kContentFileNameOffset + uint32_t(k), uint8_t(entry.name[k]));
      }
    }
    next += n;
    return {0, 0, uint32_t(n)};
  }

  const uint32_t items_per_call;
  const std::vector<Listed> listed;
  size_t next = 0;

 private:
  ~ContentEnumerator() override = default;
};

}  // namespace content_enum_detail

}  // namespace guest::console

namespace vela::imports {

// XamContentCreateEnumerator: r3 user, r4 device id, r5 content type, r6 flags, r7 items per call, r8 address
// for the buffer size one call needs or 0, r9 address for the handle. r3 = 0, 1167 without the device, 87 for
// a bad argument.
PPC_FUNC(__imp__XamContentCreateEnumerator) {
  using namespace guest::console;
  namespace d = content_enum_detail;
  const uint32_t user = ctx.r3.u32, items = ctx.r7.u32;
  if (ctx.r4.u32 != kStorageDevice || !StorageDeviceAvailable()) {
    ctx.r3.u64 = kErrorDeviceNotConnected;
    return;
  }
  if (user > 3 || items == 0 || ctx.r9.u32 == 0) {
    ctx.r3.u64 = kErrorInvalidParameter;
    return;
  }
  std::vector<d::Listed> listed;
  std::error_code ec;
  const std::filesystem::path folder = ContentFolder() / std::to_string(user);
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    const std::string file = it->path().filename().string();
    const std::string suffix = ".header";
    if (file.size() <= suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    d::Listed entry;
    entry.name = file.substr(0, file.size() - suffix.size());
    if (!ValidContentName(entry.name) || entry.name.size() >= kContentFileNameSize) continue;
    ReadContentHeader(user, entry.name, &entry.display_name);  // a damaged content is listed all the same
    listed.push_back(std::move(entry));
  }
  std::sort(listed.begin(), listed.end(), [](const d::Listed& a, const d::Listed& b) { return a.name < b.name; });
  const uint32_t handle = AddNewObject<d::ContentEnumerator>(items, std::move(listed));
  if (handle == 0) {
    ctx.r3.u64 = kErrorNotEnoughMemory;
    return;
  }
  if (ctx.r8.u32) vela::Store32(base, ctx.r8.u32, items * kContentDataSize);
  vela::Store32(base, ctx.r9.u32, handle);
  ctx.r3.u64 = 0;
}

}  // namespace vela::imports
