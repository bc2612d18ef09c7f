// The eighth group's units of several-frame records: the nine-frame sequence with two looping frames, and
// the two animation lists with a two-frame loop. A record's frame 0 keeps the duration and image word that
// the loaded image holds at its staging address; later frames have theirs written as constants.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group12/block_pools.h"
#include "guest/data_tables/group13/routines.h"
#include "guest/data_tables/group13/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::group13 {

namespace {

constexpr uint32_t kFrameSize = 24;

struct SequenceFrame {
  uint16_t duration, image;  // not written for frame 0
  uint16_t item;             // pointer-table entry of the frame's item
};

// The fields of a record of frames from byte +4, one byte at a time, with a continue address after the
// last frame where `next_table` names one.
std::vector<InitField> SequenceFields(const std::vector<SequenceFrame>& frames, uint8_t item_table, int next = -1,
                                      uint8_t next_table = 0) {
  std::vector<InitField> f;
  for (uint16_t j = 0; j < frames.size(); ++j) {
    const uint16_t at = uint16_t(kFrameSize * j);
    if (j != 0) {
      f.push_back(ByteField(at, uint8_t(frames[j].duration >> 8)));
      f.push_back(ByteField(uint16_t(at + 1), uint8_t(frames[j].duration)));
      f.push_back(ByteField(uint16_t(at + 2), uint8_t(frames[j].image >> 8)));
      f.push_back(ByteField(uint16_t(at + 3), uint8_t(frames[j].image)));
    }
    f.push_back(BytesField(uint16_t(at + 4), frames[j].item, item_table));
    for (uint16_t i = 8; i < kFrameSize; ++i) f.push_back(ByteField(uint16_t(at + i), 0));
  }
  if (next >= 0) f.push_back(BytesField(uint16_t(kFrameSize * frames.size()), uint16_t(next), next_table));
  return f;
}

}  // namespace

// ---- The nine-frame sequence and two looping frames ----

const PointerTable& SequenceFramePointers() {
  static const PointerTable t{0x83B552B4u, {0x84AE99E0u, 0x84AE9AB8u, 0x84AE9AD4u}};
  return t;
}

const PointerTable& SequenceNineItems() {
  static const PointerTable t{0x83B55084u, Packed(0x84AEBD48u, {234, 30, 80, 80, 72, 26, 26, 12, 50})};
  return t;
}

inline constexpr uint32_t kSequence131Items = 0x83B550A8u;

const StartupUnit& SequenceUnit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::DataInit_837C86C0;
    u.frame = 112;
    u.filler = addr::DataInit_837C7258;
    u.hook_calls = 2;
    u.nested = addr::DataInit_837C7298;
    u.children = {addr::DataInit_837C73F8};
    u.tables = {SequenceFramePointers().table, SequenceNineItems().table, kSequence131Items};
    u.guard_words = {0x84AEBFACu};
    std::vector<SequenceFrame> sequence = {{0, 0, 115}};
    for (uint16_t j = 1; j <= 8; ++j) sequence.push_back({4, 0, uint16_t(115 + j)});
    u.Staged(0x84AE99E0u, 0x83B552F8u, 216, 0, SequenceFields(sequence, 2));
    u.Staged(0x84AE9AB8u, 0x83B552DCu, 28, 1, SequenceFields({{0, 0, 7}}, 1, 1, 0));
    u.Staged(0x84AE9AD4u, 0x83B552C0u, 28, 2, SequenceFields({{0, 0, 8}}, 1, 2, 0));
    return u;
  }();
  return unit;
}

// ---- The two animation lists and the two-frame loop ----

const PointerTable& TwoListLoopRecords() {
  static const PointerTable table = [] {
    std::vector<uint32_t> at = {0x84AF8130u, 0x84AF8164u, 0x84AF816Au, 0x84AF81CEu, 0x84AF8232u, 0x84AF8296u};
    for (uint32_t k = 6; k <= 15; ++k) at.push_back(0x84AF82B6u + 28 * (k - 6));
    return PointerTable{0x83B56F7Cu, at};
  }();
  return table;
}

const PointerTable& TwoListLoopItems() {
  static const PointerTable table = [] {
    std::vector<uint32_t> at = Packed(0x84AF83D0u, {24, 40, 114, 114, 12, 12});
    for (uint32_t k = 6; k <= 15; ++k) at.push_back(0x84AF850Cu + 18 * (k - 6));
    return PointerTable{0x83B56F3Cu, at};
  }();
  return table;
}

const StartupUnit& TwoListLoopItemBuilder() {
  static const StartupUnit unit = [] {
    static constexpr uint32_t kSources[16] = {0x820D5410u, 0x820DF244u, 0x820DF1D0u, 0x820DF158u,
                                              0x820DF14Cu, 0x820DF140u, 0x820DF12Cu, 0x820DF118u,
                                              0x820DF104u, 0x820DF0F0u, 0x820DF0DCu, 0x820D53FCu,
                                              0x820D53E8u, 0x820D53D4u, 0x820D53C0u, 0x820DF0C8u};
    static constexpr uint32_t kSizes[6] = {24, 40, 114, 114, 12, 12};
    StartupUnit u;
    u.builder = addr::DataInit_837E34F0;
    u.frame = 160;
    u.filler = addr::DataInit_837E3270;
    for (uint32_t k = 0; k < 16; ++k) u.Fixed(TwoListLoopItems().entries[k], kSources[k], k < 6 ? kSizes[k] : 17);
    return u;
  }();
  return unit;
}

const StartupUnit& TwoListLoopUnit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::DataInit_837E3750;
    u.frame = 160;
    u.filler = addr::DataInit_837E33B0;
    u.hook_calls = 2;
    u.nested = addr::DataInit_837E34F0;
    u.tables = {TwoListLoopRecords().table, TwoListLoopItems().table};
    u.guard_words = {0x84AF85E8u};
    const auto& at = TwoListLoopRecords().entries;
    // Record 0: item 2, then 20 frames of item 3 with bit 15 of the image word; it continues at itself.
    u.Staged(at[0], 0x83B5720Cu, 52, 0, SequenceFields({{0, 0, 2}, {20, 0x8000, 3}}, 1, 0, 0));
    u.Staged(at[1], 0x84AF85E0u, 6, 1, OffsetTable({2, 3, 4}, 1));
    // Records 2 to 4: four frames over items 4 and 5; record 3 continues into record 4.
    const struct {
      uint16_t d1, d2, d3;
      uint32_t staging;
      int next;
    } fours[3] = {{3, 6, 3, 0x83B571A8u, 2}, {2, 4, 2, 0x83B57140u, 4}, {1, 2, 1, 0x83B570D8u, 4}};
    for (uint16_t r = 0; r < 3; ++r) {
      const auto& f = fours[r];
      u.Staged(at[2 + r], f.staging, 100, uint16_t(2 + r),
               SequenceFields({{0, 0, 4}, {f.d1, 0, 5}, {f.d2, 0, 4}, {f.d3, 0x8000, 5}}, 1, f.next, 0));
    }
    u.Staged(at[5], 0x84AF85C0u, 32, 5, OffsetTable({6, 6, 6, 6, 6, 6, 7, 8, 9, 10, 6, 6, 11, 6, 6, 12}, 5));
    for (uint16_t k = 6; k <= 15; ++k) {
      u.Staged(at[k], 0x83B570B8u - 28 * (k - 6), 28, k, SequenceFields({{0, 0, k}}, 1, k, 0));
    }
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::group13

namespace guest {

using namespace data_tables;
using namespace data_tables::group13;

// The 131-item table and its items: a member of the block pools' family.
constexpr seventh::BlockPoolMember kSequence131{addr::DataInit_837C73F8, addr::DataInit_837C6818, 0x84AE9AF0u,
                                                kSequence131Items};

PPC_FUNC(DataInit_837C6760) { FillPointers(base, SequenceNineItems()); }
PPC_FUNC(DataInit_837C6818) { (void)ctx; seventh::BlockPool_FillPointers(base, kSequence131); }
PPC_FUNC(DataInit_837C73F8) { seventh::BlockPool_Build(ctx, base, kSequence131); }
PPC_FUNC(DataInit_837C7258) { FillPointers(base, SequenceFramePointers()); }
PPC_FUNC(DataInit_837C86C0) { RunStartupUnit(ctx, base, SequenceUnit()); }
PPC_FUNC(DataInit_837E3270) { FillPointers(base, TwoListLoopItems()); }
PPC_FUNC(DataInit_837E33B0) { FillPointers(base, TwoListLoopRecords()); }
PPC_FUNC(DataInit_837E34F0) { RunStartupUnit(ctx, base, TwoListLoopItemBuilder()); }
PPC_FUNC(DataInit_837E3750) { RunStartupUnit(ctx, base, TwoListLoopUnit()); }

}  // namespace guest
