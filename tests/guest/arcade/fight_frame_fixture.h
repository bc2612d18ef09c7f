// The fight-frame routines on a synthetic work RAM: the area's routines installed over the arcade core, both
// players laid out with an animation frame each, and the callees of other areas stubbed with recording stubs
// (the random byte answers what the test asks).
#pragma once

#include <cstdint>
#include <vector>

#include "guest/arcade/fight_frame/routines.h"
#include "tests/guest/arcade/arcade_core_fixture.h"

namespace pugil::testing::fight_frame {

inline constexpr uint32_t kPlayer1 = kArcadeWorkRam + 0x700, kPlayer2 = kArcadeWorkRam + 0xB00;
inline constexpr uint32_t kFrame1 = 0x40100000u, kFrame2 = 0x40100100u;
inline constexpr uint32_t kRunOrder = 0x83C19C4Cu, kRunOrderSize = 16;

class FightFrameTest : public ArcadeCoreTest {
 protected:
  void SetUp() override {
    ArcadeCoreTest::SetUp();
    InstallTable(guest::routine_lists::arcade_fight_frame);
    Random(1);
    PutU32(kPlayer1 + 0x1C, kFrame1);
    PutU32(kPlayer2 + 0x1C, kFrame2);
  }

  // The next random bytes (the last one repeats).
  void Random(std::vector<uint8_t> bytes) {
    random_ = std::move(bytes);
    next_ = 0;
    Stub(guest::addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc(b).SetDB(0, random_[next_]);
      if (next_ + 1 < random_.size()) ++next_;
    });
  }
  void Random(uint8_t byte) { Random(std::vector<uint8_t>{byte}); }

  // A player's pixel position (the 16.16 longs' upper words).
  void Place(uint32_t player, int16_t x, int16_t y) {
    PutU32(player + 0x08, uint32_t(uint16_t(x)) << 16);
    PutU32(player + 0x0C, uint32_t(uint16_t(y)) << 16);
  }
  int16_t X(uint32_t player) const { return int16_t(U16(player + 0x08)); }

  // The A6 of every call to `target`, in call order.
  std::vector<uint32_t> A6Of(uint32_t target) const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(target)) out.push_back(c.a[6]);
    return out;
  }

 private:
  std::vector<uint8_t> random_;
  size_t next_ = 0;
};

}  // namespace pugil::testing::fight_frame
