// Start-up table 210: 42 one-frame records (three without a continue address) and three animation lists of 33
// offsets over items 311 to 351 of fighter table 4, which the tree's fighter table builder fills first, and
// one block of the root's own that its last frame shows. The arcade program's handlers take a list's index
// from a fighter byte of a player, a byte of `ArcadeWorkRam` or a byte of the current object.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group9/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::startup_table210 {

enum : uint8_t { kRoot, kFighter };

// A list of 33 offsets from its own item: indices 0 to 15 pick frames first + P, 16 to 31 frame 44, then 0.
std::vector<InitField> AnimationList(uint16_t self, uint16_t first) {
  constexpr uint16_t kPick[16] = {0, 0, 1, 2, 2, 3, 4, 5, 7, 7, 2, 6, 8, 10, 11, 9};
  std::vector<uint16_t> targets;
  for (const uint16_t p : kPick) targets.push_back(uint16_t(first + p));
  targets.insert(targets.end(), 16, uint16_t(44));
  std::vector<InitField> f = OffsetTable(targets, self);
  f.push_back(HalfField(64, 0));
  return f;
}

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::StartupTable210;
    u.filler = addr::StartupTable210_Fill1;
    u.hook_calls = 2;
    u.children = {addr::FighterTableBuilder4};
    u.tables = {0x83B471E0u, 0x83B469F8u};
    u.guard_words = {0x84A8A84Cu, 0x84A8A770u};
    // Items 0 to 44 lie back to back from the image start; each is built under the guard bit of its number.
    uint32_t at = 0x84A865D8u;
    const auto frame = [&u, &at](uint16_t item, uint32_t slot, SequenceFrame shown, bool continues) {
      const SequenceFrame frames[] = {shown};
      const uint32_t size = FrameSequenceSize(1, continues);
      u.Staged(at, slot, size, item, FrameSequence(frames, continues ? item : kNoContinue));
      at += size;
    };
    const auto list = [&u, &at](uint16_t item, uint32_t slot, uint16_t first) {
      u.Staged(at, slot, 66, item, AnimationList(item, first));
      at += 66;
    };
    const uint32_t first_slots[3] = {0x83B4770Cu, 0x83B476F4u, 0x83B476DCu};
    for (uint16_t i = 0; i < 3; ++i) frame(i, first_slots[i], {uint16_t(337 + i), kFighter}, false);
    frame(3, 0x83B476C0u, {311, kFighter}, true);
    frame(4, 0x83B476A4u, {312, kFighter}, true);
    list(5, 0x84A8A808u, 19);
    list(6, 0x84A8A7C0u, 7);
    for (uint16_t i = 7; i <= 30; ++i) frame(i, 0x83B47688u - 28u * (i - 7u), {uint16_t(i + 306), kFighter}, true);
    list(31, 0x84A8A778u, 32);
    for (uint16_t i = 32; i <= 43; ++i) frame(i, 0x83B473E8u - 28u * (i - 32u), {uint16_t(i + 308), kFighter}, true);
    frame(44, 0x83B47298u, {45, kRoot}, true);
    u.Fixed(at, 0x820D04FCu, 10);
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::startup_table210

namespace guest {

PPC_FUNC(StartupTable210) { data_tables::RunStartupUnit(ctx, base, data_tables::startup_table210::Unit()); }

}  // namespace guest
