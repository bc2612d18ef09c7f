// The font tests' fixture: the font routines installed, a formatted print that fills in %s and %d, a bump
// allocator, and a file layer over synthetic file bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "guest/ui_scripts/fonts/routines.h"
#include "tests/support/guest_fixture.h"

namespace fonts_test {

// Gives the font tests a guest machine with the font routines installed and their outside calls
// replaced by stubs: formatted print, allocation, and file open and read. The stubs record names
// and texts in the fixture's members and take their answers from them. A test changes those
// members, or calls OpenFilesAs, before the guest call that depends on them.
inline constexpr uint32_t kHeap = 0x41000000u;
inline constexpr uint32_t kFileData = 0x42000000u;

class FontTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_fonts);
    PutFloat(0x82000A30u, 1.0f);
    // The destination is in r3, the format in r4, and the values start at r5. A letter other than
    // s prints its value as a signed decimal, and a lone % at the end is copied.
    Stub(guest::addr::FormatString, [this](vela::PPCContext& c, uint8_t*) {
      const std::string format = String(c.r4.u32);
      std::string out;
      int next = 5;
      for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
          const uint32_t value = c.gpr(next++).u32;
          out += format[i + 1] == 's' ? String(value) : std::to_string(int32_t(value));
          ++i;
        } else {
          out += format[i];
        }
      }
      PutString(c.r3.u32, out);
      formatted_.push_back(out);
    });
    // The three allocators share one heap position and one failure flag, so a test can make
    // allocation fail without knowing which one is used.
    for (const uint32_t a : {guest::addr::EngineAlloc_Thunk, guest::addr::Mem_Alloc, guest::addr::Mem_AllocTagged}) {
      Stub(a, [this](vela::PPCContext& c, uint8_t*) {
        if (fail_allocs_) {
          c.r3.u64 = 0;
          return;
        }
        c.r3.u64 = heap_;
        heap_ += (c.r3.u32 + 0xFFF) & ~0xFFFu;
        if (c.r3.u32 == 0) heap_ += 0x1000;
      });
    }
    // The file layer's stream read over a record {+4 data, +8 size, +12 position}.
    Stub(guest::addr::MemStream_Read, [](vela::PPCContext& c, uint8_t* m) {
      const uint32_t file = c.r3.u32, size = vela::Load32(m, file + 8), position = vela::Load32(m, file + 12);
      // A position past the end counts as nothing left; the unsigned subtraction would otherwise
      // wrap.
      const uint32_t left = position < size ? size - position : 0;
      // The read hands out whole elements: with 5 bytes left and elements of 4 it copies one and
      // moves the position by 4.
      const uint32_t elements = std::min(c.r5.u32, left / c.r6.u32);
      vela::GuestCopy(m, c.r4.u32, vela::Load32(m, file + 4) + position, elements * c.r6.u32);
      vela::Store32(m, file + 12, position + elements * c.r6.u32);
      c.r3.u64 = elements;
    });
  }

  // Opens every file as the given bytes.
  void OpenFilesAs(const std::vector<uint8_t>& bytes) {
    PutBytes(kFileData, bytes);
    // The stub runs after this method has returned, so it uses the member and not the reference
    // parameter.
    file_size_ = uint32_t(bytes.size());
    Stub(guest::addr::File_Open, [this](vela::PPCContext& c, uint8_t*) {
      opened_.push_back(String(c.r4.u32));
      PutU32(c.r3.u32 + 4, kFileData);
      PutU32(c.r3.u32 + 8, file_size_);
      // Each open starts again at the first byte, so one test can load the file several times.
      PutU32(c.r3.u32 + 12, 0);
      c.r3.u64 = 1;
    });
  }

  // Appends the low byte first, the opposite of guest memory order: 0x0300 becomes 00 03 00 00.
  static void PutLE32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  }
  static void PutLEFloat(std::vector<uint8_t>& out, float v) {
    uint32_t bits;
    // Copies the bit pattern without converting the number: 1.0f is 0x3F800000 and is appended as
    // 00 00 80 3F.
    __builtin_memcpy(&bits, &v, 4);
    PutLE32(out, bits);
  }

  std::vector<std::string> formatted_;
  std::vector<std::string> opened_;
  uint32_t heap_ = kHeap;
  uint32_t file_size_ = 0;
  bool fail_allocs_ = false;
};

}  // namespace fonts_test
