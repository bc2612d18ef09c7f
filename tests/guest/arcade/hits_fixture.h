// The hit steps on a synthetic work RAM: the hits area's routines installed, player 1 attacking player 2
// with an attack record in A3 and player 2's animation frame in A1 and at its +0x1C; and, for the tests that
// run the real box lookups, objects given an animation frame and a box table with one box per list.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "guest/arcade/hits/hit_scratch.h"
#include "guest/arcade/hits/routines.h"
#include "tests/guest/arcade/arcade_core_fixture.h"

namespace pugil::testing::hit_steps {

inline constexpr uint32_t kAttacker = kArcadeWorkRam + 0x700, kDefender = kArcadeWorkRam + 0xB00;
inline constexpr uint32_t kRecord = 0x40100000u, kFrame = 0x40100100u;

class HitStepTest : public ArcadeCoreTest {
 protected:
  void SetUp() override {
    ArcadeCoreTest::SetUp();
    InstallTable(guest::routine_lists::arcade_hits);
    arc().SetA(6, kAttacker);
    arc().SetA(2, kDefender);
    arc().SetA(3, kRecord);
    arc().SetA(1, kFrame);
    PutU32(kDefender + guest::arcade::hits::kObjFrame, kFrame);
  }
};

// A box record: centre offset from the owner's position, half width and half height.
struct Box {
  int8_t x, y, half_width, half_height;
};

// An object's boxes in its current frame; a list without a box has index 0 in the frame.
struct Boxes {
  std::optional<Box> hurt0, hurt1, hurt2, body;
  std::optional<Box> attack;
  uint8_t attack_bytes[12] = {};  // attack record bytes +4..+0x0F
};

// The places of one object's frame and box table inside a 0x100-byte block of its own.
struct BoxLayout {
  static constexpr uint32_t kFrameAt = 0x00, kTableAt = 0x20;
  static constexpr uint32_t kHurtList[3] = {0x10, 0x20, 0x30};
  static constexpr uint32_t kAttackList = 0x40, kBodyList = 0x70;
  // Every box has index 1: its record follows the list's start by one record.
  static constexpr uint32_t Hurt(int list) { return kTableAt + kHurtList[list] + 4; }
  static constexpr uint32_t kAttack = kTableAt + kAttackList + 16, kBody = kTableAt + kBodyList + 4;
};

// `HitScratch` and the words the hit routines keep beside it.
inline constexpr uint32_t kHitScratch = 0x83C13280u, kHitScratchSize = 0x48;

class HitGeometryTest : public ArcadeCoreTest {
 protected:
  void SetUp() override {
    ArcadeCoreTest::SetUp();
    InstallTable(guest::routine_lists::arcade_hits);
    // The struck-part chooser table of the game data (entry n serves mask n), and the empty answer.
    namespace addr = guest::addr;
    const uint32_t entries[8] = {0, addr::StruckPart_ChooseA, addr::StruckPart_ChooseB, addr::StruckPart_ChooseAB,
                                 addr::StruckPart_ChooseC, addr::StruckPart_ChooseAC, addr::StruckPart_ChooseBC,
                                 addr::StruckPart_ChooseABC};
    for (uint32_t i = 0; i < 8; ++i) PutU32(guest::arcade::hits::kChooserTable + 4 * i, entries[i]);
    Stub(addr::Arcade_ClearD0, [](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      a.SetDL(0, 0);
      a.SetFR(0);
    });
  }
  void PutBox(uint32_t at, Box b) {
    PutBytes(at, {uint8_t(b.x), uint8_t(b.y), uint8_t(b.half_width), uint8_t(b.half_height)});
  }
  // Gives `object` the frame and box table laid out at `block` (0x100 bytes).
  void PutBoxes(uint32_t object, uint32_t block, const Boxes& b) {
    namespace hits = guest::arcade::hits;
    const uint32_t frame = block + BoxLayout::kFrameAt, table = block + BoxLayout::kTableAt;
    PutU32(object + hits::kObjFrame, frame);
    PutU32(object + hits::kObjBoxTable, table);
    PutU16(table + hits::kListHurt0, uint16_t(BoxLayout::kHurtList[0]));
    PutU16(table + hits::kListHurt1, uint16_t(BoxLayout::kHurtList[1]));
    PutU16(table + hits::kListHurt2, uint16_t(BoxLayout::kHurtList[2]));
    PutU16(table + hits::kListAttack, uint16_t(BoxLayout::kAttackList));
    PutU16(table + hits::kListBody, uint16_t(BoxLayout::kBodyList));
    const std::optional<Box>* hurt[3] = {&b.hurt0, &b.hurt1, &b.hurt2};
    const uint32_t hurt_bytes[3] = {hits::kFrameHurt0, hits::kFrameHurt1, hits::kFrameHurt2};
    for (int list = 0; list < 3; ++list) {
      PutU8(frame + hurt_bytes[list], hurt[list]->has_value() ? 1 : 0);
      if (hurt[list]->has_value()) PutBox(block + BoxLayout::Hurt(list), **hurt[list]);
    }
    PutU8(frame + hits::kFrameBody, b.body.has_value() ? 1 : 0);
    if (b.body) PutBox(block + BoxLayout::kBody, *b.body);
    PutU8(frame + hits::kFrameAttack, b.attack.has_value() ? 1 : 0);
    if (b.attack) {
      PutBox(block + BoxLayout::kAttack, *b.attack);
      for (uint32_t i = 0; i < 12; ++i) PutU8(block + BoxLayout::kAttack + 4 + i, b.attack_bytes[i]);
    }
  }
  // The bytes changed since `before` outside `owned` and outside what every hit routine may change: the
  // arcade registers, the hit scratch and the stack.
  std::string ChangedBeyond(const MemorySnapshot& before,
                            std::initializer_list<std::pair<uint32_t, uint32_t>> owned) const {
    const auto within = [](uint32_t at, uint32_t start, uint32_t size) { return at - start < size; };
    std::vector<ByteChange> beyond;
    for (const ByteChange& c : before.ChangesOutside(owned)) {
      if (within(c.address, guest::kArcRegisterBlock, guest::kArcRegisterBlockSize) ||
          within(c.address, kHitScratch, kHitScratchSize) || within(c.address, kStackTop - kStackSize, kStackSize))
        continue;
      beyond.push_back(c);
    }
    return DescribeChanges(beyond);
  }
  void Place(uint32_t object, int16_t x, int16_t y, bool facing = false) {
    namespace hits = guest::arcade::hits;
    PutU16(object + hits::kObjX, uint16_t(x));
    PutU16(object + hits::kObjY, uint16_t(y));
    PutU8(object + hits::kObjFacing, facing ? 1 : 0);
  }
};

}  // namespace pugil::testing::hit_steps
