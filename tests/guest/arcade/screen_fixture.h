// The screen machinery on a synthetic palette: the colour RAM, the colour source and the two level banks laid
// out in guest memory with their pointers in the arcade memory map, the work RAM in A5, and the area's routines
// installed.
#pragma once

#include <cstdint>

#include "guest/arcade/screen/palette.h"
#include "guest/arcade/screen/sprites.h"
#include "guest/arcade/screen/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace pugil::testing {

class ScreenTest : public ArcadeFlowTest {
 public:
  static constexpr uint32_t kColourRam = 0x40100000u;
  static constexpr uint32_t kSecondPage = 0x40101000u;
  static constexpr uint32_t kWorkArea = 0x40110000u;  // 12 KB: bank 0, colour source, bank 1
  static constexpr uint32_t kBank0 = kWorkArea, kSource = kWorkArea + 0x1000, kBank1 = kWorkArea + 0x2000;

 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_screen);
    namespace s = guest::arcade::screen;
    PutU32(s::kColourRamWord, kColourRam | 0x5A);  // the low 8 bits carry nothing
    PutU32(s::kSecondPageWord, kSecondPage | 0x21);
    PutU32(s::kColourSourceWord, kSource);
    for (uint32_t b = 0; b < 4; ++b) {
      PutU32(s::kLevelBank0Blocks + 4 * b, kBank0 + 0x400 * b);
      PutU32(s::kLevelBank1Blocks + 4 * b, kBank1 + 0x400 * b);
    }
  }
  // The level word of colour n in a bank.
  uint16_t Level(uint32_t bank, uint32_t colour) const { return U16(bank + 2 * colour); }
  std::pair<uint32_t, uint32_t> Banks() const { return {kWorkArea, 0x3000}; }
};

// The same with a synthetic sprite table and its window mirror placed in the arcade memory map.
class SpriteWindowTest : public ScreenTest {
 public:
  static constexpr uint32_t kTable = 0x40160000u, kMirror = 0x40170000u, kWindow = kTable + 0xFB0;

 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    PutU32(guest::arcade::screen::kSpriteTableWord, kTable);
    PutU32(guest::arcade::screen::kSpriteMirrorWord, kMirror);
  }
};

}  // namespace pugil::testing
