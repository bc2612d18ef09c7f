// Start-up table 237: a motion table of eighteen 10-byte blocks and an animation list of three animations
// over eleven frame records, beside fighter table 11, whose items 352 to 358 the frames show.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group10/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::startup_table237 {

// The unit mixes 10-byte blocks copied unchanged from read-only data with lists and records put
// together field by field. `Entries()` gives the item addresses to both the filler and `Unit()`,
// and item numbers throughout are positions in that vector: 0 is the motion table, 1 to 18 its
// blocks, 19 the animation list and 20 to 30 the frame records.
constexpr uint32_t kTable = 0x83B4E594u;
constexpr uint32_t kFighterTable = 0x83B4DDACu;

// Built on the first call and kept for the program's life, so the returned reference stays valid.
const std::vector<uint32_t>& Entries() {
  static const std::vector<uint32_t> entries = [] {
    std::vector<uint32_t> e = {0x84ABB490u};
    for (uint32_t k = 0; k < 18; ++k) e.push_back(0x84ABB4B4u + 10u * k);
    e.insert(e.end(), {0x84ABB568u, 0x84ABB570u, 0x84ABB588u, 0x84ABB5A4u, 0x84ABB5BCu, 0x84ABB5D4u, 0x84ABB5ECu,
                       0x84ABB604u, 0x84ABB61Cu, 0x84ABB638u, 0x84ABB650u, 0x84ABB668u});
    return e;
  }();
  return entries;
}

// Items 3 and 7 copy the same source, as do items 10 and 11, yet each has its own 10 bytes at its
// own address.
constexpr uint32_t kMotionSources[18] = {0x820D5974u, 0x820D5968u, 0x820D595Cu, 0x820D5950u, 0x820D5944u, 0x820D5938u,
                                         0x820D595Cu, 0x820D592Cu, 0x820D5920u, 0x820D5914u, 0x820D5914u, 0x820D5908u,
                                         0x820D58FCu, 0x820D58F0u, 0x820D58E4u, 0x820D58D8u, 0x820D58CCu, 0x820D58C0u};

// The eleven frame records: slot, fighter item shown, and whether the record continues with itself.
struct Record {
  uint32_t slot;
  uint16_t item;
  // When false, the 4-byte continue address is left out and the record takes 24 bytes instead of
  // 28, so the next record follows directly as the animation's next frame.
  bool continues;
};
constexpr Record kRecords[11] = {{0x83B4E70Cu, 352, false}, {0x83B4E6F0u, 353, true},  {0x83B4E6D8u, 352, false},
                                 {0x83B4E6C0u, 353, false}, {0x83B4E6A8u, 354, false}, {0x83B4E690u, 355, false},
                                 {0x83B4E678u, 356, false}, {0x83B4E65Cu, 356, true},  {0x83B4E644u, 357, false},
                                 {0x83B4E62Cu, 358, false}, {0x83B4E610u, 358, true}};

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    const std::vector<uint32_t>& e = Entries();
    StartupUnit u;
    u.builder = addr::StartupTable237;
    u.filler = addr::StartupTable237_Fill1;
    u.hook_calls = 2;
    u.children = {addr::FighterTableBuilder11};
    u.tables = {kTable, kFighterTable};
    u.guard_words = {0x84ABF2ECu};
    std::vector<uint16_t> motion;
    for (uint16_t k = 0; k < 18; ++k) motion.push_back(uint16_t(1 + k));
    u.Staged(e[0], 0x84ABF2C8u, 36, 0, OffsetTable(motion, 0));
    for (uint32_t k = 0; k < 18; ++k) u.Fixed(e[1 + k], kMotionSources[k], 10);
    // The animations start at records 20, 22 and 28, with offsets measured from the list, item 19.
    // The second therefore covers items 22 to 27, and item 27 repeats itself.
    std::vector<InitField> list = OffsetTable({20, 22, 28}, 19);
    list.push_back(HalfField(6, 0));
    u.Staged(e[19], 0x84ABF2C0u, 8, 1, std::move(list));
    for (uint16_t j = 0; j < 11; ++j) {
      const Record& r = kRecords[j];
      const SequenceFrame frame[] = {{r.item, 1}};
      const uint16_t self = uint16_t(20 + j);
      // The fourth argument numbers the staged pieces alone, so it differs from the item number:
      // the fixed blocks take none, and item 20 is staged piece 2.
      u.Staged(e[self], r.slot, FrameSequenceSize(1, r.continues), uint16_t(2 + j),
               FrameSequence(frame, r.continues ? self : kNoContinue));
    }
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::startup_table237

namespace guest {

PPC_FUNC(StartupTable237_Fill1) {
  (void)ctx;
  InitPair_FillTable(base, data_tables::startup_table237::kTable, data_tables::startup_table237::Entries());
}

PPC_FUNC(StartupTable237) { data_tables::RunStartupUnit(ctx, base, data_tables::startup_table237::Unit()); }

}  // namespace guest
