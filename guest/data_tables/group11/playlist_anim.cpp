// Object-data unit 20, the playlist animation object's data: the playlist set (four playlists and four
// palettes behind their offsets), the offset table of 19 animations of 24-byte frames, each closed by an end
// frame that continues with itself; its sub-builder (the sixth start-up group's) lays down the 40 blocks.
#include <cstdint>
#include <span>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group11/object_data.h"
#include "guest/data_tables/group11/routines.h"
#include "guest/data_tables/group11/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::object_data {

namespace {

// Table indices for `Entry`, in the order in which `Unit20` lists its tables; the two must change
// together.
constexpr uint8_t kUnit20Main = 0;
constexpr uint8_t kUnit20Blocks = 1;
// Must equal the length of `Unit20AnimationList`: the pointer table loops by this count, the
// staging loop by the list itself.
constexpr uint32_t kUnit20Animations = 19;

// A frame after an animation's first: its duration, its block entry and whether its image word is 0x0080.
struct Unit20Frame {
  uint8_t duration;
  uint8_t block;
  bool flicker;
};

// One animation, staged in two pieces: frames 0 to N - 1 from `frame_template` and the 28-byte end
// frame from `end_template`. The end block is given apart because it may differ from the last
// frame's: the animation at index 16 ends on block 18 after a frame on 21.
struct Unit20Animation {
  uint32_t frame_template;
  uint32_t end_template;
  uint8_t first_block;            // frame 0's (its duration and image word are the executable's)
  std::vector<Unit20Frame> rest;  // frames 1 to N - 1
  uint8_t end_block;
};

std::vector<Unit20Frame> Plain(std::initializer_list<std::pair<uint8_t, uint8_t>> frames) {
  std::vector<Unit20Frame> f;
  for (const auto& [duration, block] : frames) f.push_back({duration, block, false});
  return f;
}

// Animations 17 and 18 alternate a flickering frame with a 10-tick frame on block 15.
std::vector<Unit20Frame> Alternating(std::initializer_list<uint8_t> blocks) {
  std::vector<Unit20Frame> f;
  const size_t n = blocks.size();
  size_t i = 0;
  for (const uint8_t block : blocks) {
    // The last flickering frame lasts 4 ticks, the others 5, and no block-15 frame follows it. Six
    // blocks thus give 11 frames, 12 with frame 0.
    f.push_back({uint8_t(i + 1 == n ? 4 : 5), block, true});
    if (i + 1 != n) f.push_back({10, 15, false});
    ++i;
  }
  return f;
}

// Animation k owns main-table entries 7 + 2k (frames) and 8 + 2k (end frame), so its place in this
// list fixes its slot in the animation offset table. Staging addresses fall while destinations
// rise.
const std::vector<Unit20Animation>& Unit20AnimationList() {
  static const std::vector<Unit20Animation> a = {
      {0x83B50DB0u, 0x83B50D90u, 15, Plain({{10, 16}, {10, 19}, {9, 22}}), 22},
      {0x83B50D30u, 0x83B50D10u, 22, Plain({{10, 19}, {10, 16}, {9, 15}}), 15},
      {0x83B50CB0u, 0x83B50C90u, 15, Plain({{10, 18}, {10, 20}, {9, 22}}), 22},
      {0x83B50C30u, 0x83B50C10u, 22, Plain({{5, 20}, {4, 18}, {4, 15}}), 15},
      {0x83B50B68u, 0x83B50B48u, 15, Plain({{6, 16}, {7, 17}, {8, 18}, {9, 21}, {10, 20}, {9, 22}}), 22},
      {0x83B50AA0u, 0x83B50A80u, 22, Plain({{10, 20}, {9, 21}, {8, 18}, {7, 17}, {6, 16}, {5, 15}}), 15},
      {0x83B509D8u, 0x83B509B8u, 15, Plain({{6, 18}, {7, 17}, {8, 16}, {9, 21}, {10, 19}, {10, 22}}), 22},
      {0x83B50910u, 0x83B508F0u, 22, Plain({{10, 19}, {9, 21}, {8, 16}, {7, 17}, {6, 18}, {5, 15}}), 15},
      {0x83B50860u, 0x83B50840u, 22, std::vector<Unit20Frame>(5, Unit20Frame{5, 22, true}), 22},
      {0x83B507F8u, 0x83B507D8u, 16, Plain({{5, 17}, {5, 18}}), 18},
      {0x83B50790u, 0x83B50770u, 18, Plain({{5, 17}, {5, 16}}), 16},
      {0x83B50728u, 0x83B50708u, 19, Plain({{5, 20}, {5, 21}}), 21},
      {0x83B506C0u, 0x83B506A0u, 20, Plain({{5, 19}, {5, 21}}), 21},
      {0x83B50580u, 0x83B50560u, 16,
       Plain({{9, 17}, {9, 18}, {8, 16}, {8, 17}, {8, 18}, {7, 16}, {7, 17}, {7, 18}, {6, 16}, {6, 17}, {6, 18}}), 18},
      {0x83B50440u, 0x83B50420u, 16,
       Plain({{6, 17}, {6, 18}, {7, 16}, {7, 17}, {7, 18}, {8, 16}, {8, 17}, {8, 18}, {9, 16}, {9, 17}, {9, 18}}), 18},
      {0x83B502E8u, 0x83B502C8u, 16,
       Plain({{9, 19}, {9, 20}, {9, 21}, {8, 19}, {8, 20}, {8, 21}, {7, 19}, {7, 20}, {7, 21}, {6, 19}, {6, 20},
              {6, 21}}),
       21},
      {0x83B50190u, 0x83B50170u, 18,
       Plain({{9, 20}, {9, 19}, {9, 21}, {8, 20}, {8, 19}, {8, 21}, {7, 20}, {7, 19}, {7, 21}, {6, 20}, {6, 19},
              {6, 21}}),
       18},
      {0x83B50050u, 0x83B50030u, 15, Alternating({18, 16, 17, 16, 17, 16}), 16},
      {0x83B4FF10u, 0x83B4FEF4u, 15, Alternating({19, 21, 20, 21, 19, 20}), 20},
  };
  return a;
}

// Fields for frames 0 to N - 1. None gets a continue long, because the end frame stands directly
// behind the last one and closes the animation. Frame 0's first four bytes get no field.
std::vector<InitField> Unit20FrameTemplate(const Unit20Animation& a) {
  std::vector<InitField> f;
  AddFrameFields(f, 0, {kUnit20Blocks, a.first_block}, kNoContinue);
  uint16_t at = uint16_t(kFrameSize);
  for (const Unit20Frame& frame : a.rest) {
    // Duration and image word, high bytes first: 5 ticks with flicker is 00 05 00 80. The duration
    // fits one byte, so its high byte is 0.
    const uint8_t head[4] = {0, frame.duration, 0, uint8_t(frame.flicker ? 0x80 : 0)};
    for (uint16_t i = 0; i < 4; ++i) f.push_back(ByteField(uint16_t(at + i), head[i]));
    AddFrameFields(f, at, {kUnit20Blocks, frame.block}, kNoContinue);
    at = uint16_t(at + kFrameSize);
  }
  return f;
}

}  // namespace

const std::vector<uint32_t>& Unit20BlockSizes() {
  static const std::vector<uint32_t> sizes = [] {
    std::vector<uint32_t> s = {40, 40, 40, 40, 40, 62, 62, 2, 14, 18, 24, 18, 24, 24, 24,
                               2,  14, 18, 24, 18, 24, 24, 24, 20};
    s.insert(s.end(), 16, 12);
    return s;
  }();
  return sizes;
}

// Counts frame 0 but not the end frame: animation 0 has 1 + 3 = 4. k must be below 19.
uint32_t Unit20AnimationFrames(uint32_t k) { return 1 + uint32_t(Unit20AnimationList()[k].rest.size()); }

const PointerTable& ObjData20_MainTable() {
  static const PointerTable table = [] {
    // Entries 0 to 6: the playlist offsets, four playlists, the palettes and the animation
    // offsets. The spacing follows the lengths given in `Unit20`, for instance 0x84AC7178 + 19 =
    // 0x84AC718B.
    PointerTable t{0x83B4FE40u, {0x84AC7170u, 0x84AC7178u, 0x84AC718Bu, 0x84AC71A1u, 0x84AC71B4u, 0x84AC71C4u,
                                 0x84AC7244u}};
    uint32_t at = 0x84AC726Cu;
    for (uint32_t k = 0; k < kUnit20Animations; ++k) {
      // Animation 0 has 4 frames, so its end frame is 96 bytes on, at 0x84AC72CC, and animation 1
      // starts 28 bytes later, at 0x84AC72E8.
      const uint32_t end = at + kFrameSize * Unit20AnimationFrames(k);
      t.entries.push_back(at);
      t.entries.push_back(end);
      at = end + kLastFrameSize;
    }
    return t;
  }();
  return table;
}

const PointerTable& ObjData20_BlockTable() {
  static const PointerTable table{0x83B4FDA0u, Packed(0x84AC8140u, Unit20BlockSizes())};
  return table;
}

// A host function, which `Unit20` assigns to `host_filler` rather than giving a guest address in
// `filler`. It covers the main table only.
void ObjData20_FillPointers(uint8_t* base) { FillPointers(base, ObjData20_MainTable()); }

namespace {

const StartupUnit& Unit20() {
  static const StartupUnit& unit = *[] {
    static StartupUnit u;
    u.builder = addr::ObjData20_Build;
    u.frame = 0x110;
    u.host_filler = &ObjData20_FillPointers;
    u.hook_calls = 2;
    u.nested = addr::ObjData20_BuildBlocks;
    u.tables = {ObjData20_MainTable().table, ObjData20_BlockTable().table};
    // The staged items are numbered 0 to 39, two offset tables and 19 pairs. That is more than one
    // 32-bit word has bits, and two words are named.
    u.guard_words = {0x84AC84B4u, 0x84AC8480u};
    const std::vector<uint32_t>& at = ObjData20_MainTable().entries;
    // ObjData20_PlaylistSet: its offsets, the four playlists and the palettes; then ObjData20_AnimOffsets.
    u.Staged(at[0], 0x84AC84ACu, 8, 0, OffsetTable({1, 2, 3, 4}, 0, kUnit20Main));
    u.Fixed(at[1], 0x820D7DDCu, 19);
    u.Fixed(at[2], 0x820D7DC4u, 22);
    u.Fixed(at[3], 0x820D7DB0u, 19);
    u.Fixed(at[4], 0x820D7DA0u, 16);
    u.Fixed(at[5], 0x820D7D20u, 128);
    std::vector<uint16_t> animations;
    // Only the frame entries 7, 9 and so on up to 43 are listed; an end frame is reached by
    // running on from the frame before it.
    for (uint16_t k = 0; k < kUnit20Animations; ++k) animations.push_back(uint16_t(7 + 2 * k));
    u.Staged(at[6], 0x84AC8484u, 40, 1, ClosedOffsetTable(animations, 6, kUnit20Main));
    uint16_t guard = 2;
    uint16_t k = 0;
    for (const Unit20Animation& a : Unit20AnimationList()) {
      const uint16_t first = uint16_t(7 + 2 * k), end = uint16_t(8 + 2 * k);
      u.Staged(at[first], a.frame_template, kFrameSize * Unit20AnimationFrames(k), guard++, Unit20FrameTemplate(a));
      // The end frame continues at its own entry, not at the animation's start, so the animation
      // plays through once and then holds its end block.
      u.Staged(at[end], a.end_template, kLastFrameSize, guard++,
               FrameFields({kUnit20Blocks, a.end_block}, Entry{kUnit20Main, end}));
      ++k;
    }
    return &u;
  }();
  return unit;
}

}  // namespace

}  // namespace guest::data_tables::object_data

namespace guest {

PPC_FUNC(ObjData20_Build) { data_tables::RunStartupUnit(ctx, base, data_tables::object_data::Unit20()); }

}  // namespace guest
