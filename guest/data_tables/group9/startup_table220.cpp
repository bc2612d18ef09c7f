// Start-up table 220: an animation list of eight animations, each a sequence of three to five frames and a
// frame record that continues with itself, over items 252 to 286 of fighter table 6, which the tree's fighter
// table builder fills first.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group9/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::startup_table220 {

constexpr uint32_t kEntries[] = {0x84A992D8u, 0x84A992ECu, 0x84A9934Cu, 0x84A99368u, 0x84A993C8u, 0x84A993E4u,
                                 0x84A99444u, 0x84A99460u, 0x84A994D8u, 0x84A994F4u, 0x84A99554u, 0x84A99570u,
                                 0x84A995B8u, 0x84A995D4u, 0x84A99634u, 0x84A99650u, 0x84A996B0u};

struct Animation {
  uint32_t sequence_slot;
  uint32_t record_slot;
  std::vector<uint16_t> items;    // of the sequence's frames
  std::vector<uint32_t> words;    // duration and image word of frames 2 onward
  uint16_t record_item;
};

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    const std::vector<uint32_t> blink = {0x00040001u, 0x00020000u, 0x00040001u};
    const Animation animations[8] = {
        {0x83B49E58u, 0x83B49E38u, {252, 253, 254, 255}, blink, 255},
        {0x83B49DD8u, 0x83B49DB8u, {256, 257, 258, 259}, blink, 259},
        {0x83B49D58u, 0x83B49D38u, {260, 261, 262, 263}, blink, 263},
        {0x83B49CC0u, 0x83B49CA0u, {264, 265, 266, 267, 268}, std::vector<uint32_t>(4, 0x00060000u), 268},
        {0x83B49C40u, 0x83B49C20u, {269, 270, 271, 272}, std::vector<uint32_t>(3, 0x00050000u), 273},
        {0x83B49BD8u, 0x83B49BB8u, {274, 275, 276}, std::vector<uint32_t>(2, 0x00050000u), 277},
        {0x83B49B58u, 0x83B49B38u, {278, 279, 280, 281}, std::vector<uint32_t>(3, 0x00040000u), 282},
        {0x83B49AD8u, 0x83B49AB8u, {283, 283, 284, 285}, std::vector<uint32_t>(3, 0x00050000u), 286}};
    StartupUnit u;
    u.builder = addr::StartupTable220;
    u.filler = addr::StartupTable220_Fill1;
    u.hook_calls = 2;
    u.children = {addr::FighterTableBuilder6};
    u.tables = {0x83B49A74u, 0x83B4928Cu};
    u.guard_words = {0x84A9D31Cu};
    // Animations 6 and 7 both start sequence 7.
    std::vector<InitField> header = OffsetTable({1, 3, 5, 7, 9, 11, 13, 13, 15}, 0);
    header.push_back(HalfField(18, 0));
    u.Staged(kEntries[0], 0x84A9D308u, 20, 0, std::move(header));
    for (uint16_t k = 1; k <= 8; ++k) {
      const Animation& a = animations[k - 1];
      std::vector<SequenceFrame> frames;
      for (size_t i = 0; i < a.items.size(); ++i) frames.push_back({a.items[i], 1, i == 0 ? 0u : a.words[i - 1]});
      u.Staged(kEntries[2 * k - 1], a.sequence_slot, FrameSequenceSize(uint32_t(frames.size()), false),
               uint16_t(2 * k - 1), FrameSequence(frames));
      const SequenceFrame record[] = {{a.record_item, 1}};
      u.Staged(kEntries[2 * k], a.record_slot, FrameSequenceSize(1, true), uint16_t(2 * k),
               FrameSequence(record, uint16_t(2 * k)));
    }
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::startup_table220

namespace guest {

PPC_FUNC(StartupTable220) { data_tables::RunStartupUnit(ctx, base, data_tables::startup_table220::Unit()); }

}  // namespace guest
