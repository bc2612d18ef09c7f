// The file layer's tests: a disk of files the test writes, behind stubs of the disk-file layer, and an
// allocator record whose hooks are recording stubs over a bump area that keeps the blocks handed out.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "guest/console/crt_alloc/routines.h"
#include "guest/ui_scripts/files/file_layer.h"
#include "guest/ui_scripts/files/routines.h"
#include "tests/support/guest_fixture.h"

namespace files_test {

namespace addr = guest::addr;
namespace fl = guest::file_layer;

// The allocator record is two words, the address of the allocation hook and that of the free hook.
// The file layer finds it through the pointer SetUp stores, so its blocks come from Take and go
// back to Release.
inline constexpr uint32_t kAllocator = 0x40000000u;
inline constexpr uint32_t kAllocHook = 0x82FF0000u, kFreeHook = 0x82FF0010u;
inline constexpr uint32_t kHeapStart = 0x40100000u, kHeapEnd = 0x48000000u;
inline constexpr uint32_t kRecord = 0x41000000u, kPath = 0x41000100u, kMode = 0x41000300u;
inline constexpr uint32_t kReadModeText = 0x82000A9Cu;

class FilesTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    ctx().r1.u64 = kStackTop;
    InstallTable(guest::routine_lists::ui_scripts_files);
    PutWords(kAllocator, {kAllocHook, kFreeHook});
    PutU32(fl::kFileAllocatorPtr, kAllocator);
    PutString(kMode, "rb");
    PutString(kReadModeText, "rb");
    Stub(kAllocHook, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = Take(c.r3.u32); });
    Stub(kFreeHook, [this](vela::PPCContext& c, uint8_t*) { Release(c.r3.u32); });
    Stub(addr::NormalizePath, [](vela::PPCContext& c, uint8_t* b) {
      std::string s = vela::LoadCString(b, c.r4.u32);
      for (char& ch : s) ch = ch == '/' ? '\\' : ch;
      for (size_t i = 0; i <= s.size(); ++i) vela::Store8(b, uint32_t(c.r3.u32 + i), i < s.size() ? uint8_t(s[i]) : 0);
    });
    // The path is noted under the disk-file object in r3, because the size and read calls pass
    // only that object. Failed opens count too, so disk_opens_ tells how often the disk was asked.
    Stub(addr::DiskFile_Open, [this](vela::PPCContext& c, uint8_t* b) {
      const auto it = disk_.find(vela::LoadCString(b, c.r4.u32));
      ++disk_opens_;
      if (it == disk_.end()) {
        c.r3.u64 = 0;
        return;
      }
      open_[c.r3.u32] = it->first;
      c.r3.u64 = 1;
    });
    Stub(addr::DiskFile_GetSize, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = sizes_.count(open_[c.r3.u32]) ? sizes_[open_[c.r3.u32]] : disk_[open_[c.r3.u32]].size();
    });
    Stub(addr::DiskFile_Read, [this](vela::PPCContext& c, uint8_t* b) {
      const std::vector<uint8_t>& data = disk_[open_[c.r3.u32]];
      uint32_t n = std::min<uint32_t>(c.r5.u32, uint32_t(data.size()));
      if (short_read_) n = n / 2;
      for (uint32_t i = 0; i < n; ++i) vela::Store8(b, c.r4.u32 + i, data[i]);
      // A sized file has no bytes to copy, so the stub claims the full count; otherwise the layer
      // would see a short read and fail the open.
      c.r3.u64 = sizes_.count(open_[c.r3.u32]) ? c.r5.u32 : n;
    });
    Stub(addr::DiskFile_Close);
    Stub(addr::FileAccessLog_WritePath);
  }

  // A file of the test's disk; `size` (when given) is the size the disk reports, its bytes not laid out.
  void PutFile(const std::string& path, const std::string& text) { disk_[path] = {text.begin(), text.end()}; }
  // The size stays in sizes_, so a later PutFile on the same path would still report it.
  void PutSizedFile(const std::string& path, uint32_t size) {
    disk_[path] = {};
    sizes_[path] = size;
  }
  void EnableCache(bool on = true) { PutU8(fl::kFileCacheEnabled, on ? 1 : 0); }

  // Each call overwrites the same path buffer, so the cache can keep a path only as its own copy.
  // The write also shows up in snapshots taken before the call.
  uint32_t Open(const std::string& path, uint32_t record = kRecord) {
    PutString(kPath, path);
    ctx().r3.u64 = record;
    ctx().r4.u64 = kPath;
    ctx().r5.u64 = kMode;
    CallGuest(addr::File_Open);
    return ctx().r3.u32;
  }
  void Close(uint32_t keep, uint32_t record = kRecord) {
    ctx().r3.u64 = record;
    ctx().r4.u64 = keep;
    CallGuest(addr::File_Close);
  }

  // The cache's entries from the head, by their path copies.
  std::vector<std::string> CachePaths() const {
    std::vector<std::string> out;
    // The walk follows the next links alone, from the most to the least recently used entry.
    for (uint32_t e = U32(fl::kFileCacheHead); e != 0; e = U32(e + fl::kEntryNext)) out.push_back(String(U32(e)));
    return out;
  }

  const std::set<uint32_t>& Live() const { return live_; }
  void FailNextAlloc() { fail_next_ = true; }

  std::map<std::string, std::vector<uint8_t>> disk_;
  std::map<std::string, uint32_t> sizes_;
  std::map<uint32_t, std::string> open_;
  int disk_opens_ = 0;
  bool short_read_ = false;

 private:
  uint32_t Take(uint32_t size) {
    if (fail_next_) {
      fail_next_ = false;
      return 0;
    }
    const uint32_t block = next_;
    // A 5-byte block moves next_ on by 32 and an empty one by 16, so blocks stay aligned to 16 and
    // no two share an address.
    next_ = (next_ + std::min<uint32_t>(size, 0x100000u) + 16 + 15) & ~15u;  // large sizes share room: never read
    if (next_ > kHeapEnd) return 0;
    live_.insert(block);
    return block;
  }
  // A freed address is not handed out again, so a second free of the same block finds nothing to
  // erase and fails the test.
  void Release(uint32_t block) {
    EXPECT_EQ(live_.erase(block), 1u) << "freed a block that is not live: " << block;
  }
  uint32_t next_ = kHeapStart;
  bool fail_next_ = false;
  std::set<uint32_t> live_;
};

}  // namespace files_test
