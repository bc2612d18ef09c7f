// The text layer's tests: a text allocator whose hooks are recording stubs over a bump area, the name hash
// as zlib's CRC-32 of the upper-cased name, and table files the test writes, served by stubs of the two
// whole-file loaders.
#pragma once

#include <zlib.h>

#include <cctype>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "guest/console/crt_string/routines.h"
#include "guest/ui_scripts/files/routines.h"
#include "guest/ui_scripts/text/routines.h"
#include "guest/ui_scripts/text/text_layer.h"
#include "tests/support/guest_fixture.h"

namespace text_test {

namespace addr = guest::addr;
namespace tl = guest::text_layer;

// This fixture gives the text tests a guest heap, a name hash and a file system that can be
// inspected. Allocation hooks and file loaders take blocks from Take, which records them in live_,
// and the free hook removes them again, so a test can check what is still held. Tests fill files_
// before they call a loading routine.
inline constexpr uint32_t kAllocator = 0x40000000u;
inline constexpr uint32_t kTaggedHook = 0x82FF0000u, kPlainHook = 0x82FF0010u, kFreeHook = 0x82FF0020u;
inline constexpr uint32_t kHeapStart = 0x40100000u, kHeapEnd = 0x4F000000u;

inline uint32_t Crc(std::string s) {
  // The cast matters because std::toupper is undefined for negative values other than EOF, and
  // char may be signed.
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(s.data()), uInt(s.size())));
}

class TextTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    ctx().r1.u64 = kStackTop;
    InstallTable(guest::routine_lists::ui_scripts_text);
    InstallTable(guest::routine_lists::console_crt_string);
    // The allocator is a table of hooks: tagged allocation at offset 0, plain allocation at 8 and
    // free at 16.
    PutWords(kAllocator, {kTaggedHook, 0, kPlainHook, 0, kFreeHook});
    PutU32(tl::kTextAllocatorPtr, kAllocator);
    PutString(tl::kEmptyString, "");
    Stub(kTaggedHook, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = Take(c.r3.u32); });
    Stub(kPlainHook, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = Take(c.r3.u32); });
    Stub(kFreeHook, [this](vela::PPCContext& c, uint8_t*) {
      // Freeing a block twice, or one that Take never gave out, erases nothing and fails the test.
      EXPECT_EQ(live_.erase(c.r3.u32), 1u) << "freed a block that is not live";
    });
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t* b) {
      c.r3.u64 = c.r3.u32 == 0 ? 0 : Crc(vela::LoadCString(b, c.r3.u32));
    });
    // The file names: each format's %s filled in turn with the name parts.
    Stub(addr::FormatString, [](vela::PPCContext& c, uint8_t* b) {
      // r3 is the output buffer, r4 the format, and the strings follow from r5. Only %s is
      // replaced; other characters are copied as they are.
      const std::string format = vela::LoadCString(b, c.r4.u32);
      std::string out;
      int arg = 5;
      for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
          out += vela::LoadCString(b, c.gpr(arg++).u32);
          ++i;
        } else {
          out += format[i];
        }
      }
      for (size_t i = 0; i <= out.size(); ++i) vela::Store8(b, uint32_t(c.r3.u32 + i), i < out.size() ? uint8_t(out[i]) : 0);
    });
    const auto loader = [this](bool tagged) {
      return [this, tagged](vela::PPCContext& c, uint8_t* b) {
        const auto it = files_.find(vela::LoadCString(b, c.r3.u32));
        if (it == files_.end() || it->second.empty()) {
          // An empty file writes a size of 0, whereas a missing one leaves the size word alone.
          // Both return a null block.
          if (it != files_.end()) vela::Store32(b, c.r4.u32, 0);
          c.r3.u64 = 0;
          return;
        }
        // The block has one more byte for a closing zero, which the reported size does not count.
        const uint32_t block = Take(uint32_t(it->second.size() + 1));
        for (size_t i = 0; i <= it->second.size(); ++i) {
          vela::Store8(b, uint32_t(block + i), i < it->second.size() ? uint8_t(it->second[i]) : 0);
        }
        vela::Store32(b, c.r4.u32, uint32_t(it->second.size()));
        tagged_loads_ += tagged ? 1 : 0;
        c.r3.u64 = block;
      };
    };
    Stub(addr::File_LoadText, loader(true));
    Stub(addr::File_LoadTextUntagged, loader(false));
  }

  uint32_t Text(const std::string& s) {
    const uint32_t at = next_text_;
    PutString(at, s);
    // The step is a multiple of 8 and at least 9 more than the length, so the closing zero fits: 2
    // characters advance by 16, 8 by 24.
    next_text_ += uint32_t(s.size() + 16) & ~7u;
    return at;
  }
  const std::set<uint32_t>& Live() const { return live_; }
  // After n more successful allocations one fails, and then they succeed again. With 0 the very
  // next one fails.
  void FailAfter(int n) { fail_after_ = n; }

  std::map<std::string, std::string> files_;
  int tagged_loads_ = 0;

 private:
  uint32_t Take(uint32_t size) {
    if (fail_after_ == 0) {
      fail_after_ = -1;
      return 0;
    }
    if (fail_after_ > 0) --fail_after_;
    const uint32_t block = next_;
    // Blocks start at multiples of 16 with at least 16 unused bytes between them: 3 bytes at
    // 0x40100000 put the next block at 0x40100020.
    next_ = (next_ + size + 16 + 15) & ~15u;
    if (next_ > kHeapEnd) return 0;
    live_.insert(block);
    return block;
  }
  uint32_t next_ = kHeapStart;
  // Strings start above kHeapEnd, so they do not meet heap blocks.
  uint32_t next_text_ = 0x50000000u;
  int fail_after_ = -1;
  std::set<uint32_t> live_;
};

}  // namespace text_test
