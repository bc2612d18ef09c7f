// Object-data unit 20 (the playlist animation object) on synthetic memory: the playlist set, the animation
// offsets and the 19 animations with their end frames, on the 40 blocks' table
// (their builder stood in for by its filler); with both guard words.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "guest/data_tables/group10/routines.h"
#include "guest/data_tables/group11/routines.h"
#include "guest/data_tables/group11/units.h"
#include "tests/guest/data_tables/group11/object_data_test_support.h"

namespace group11_playlist_anim_test {

using data_tables_test::Longs;
using data_tables_test::Piece;
using data_tables_test::UnitCase;
using data_tables_test::Words;
using data_tables_test::kDataInitHookPoint;
using object_data_test::AddCopies;
using object_data_test::Step;
namespace addr = guest::addr;
namespace od = guest::data_tables::object_data;

constexpr uint32_t kBlockBuilder = 0x8376E220u;

// The blocks' builder copies sources only the executable gives; the fixture's stand-in stores its table, as
// that builder does first.
void BlockTableOnly(vela::PPCContext& ctx, uint8_t* base) { guest::StartupTable244_Copy2_Fill(ctx, base); }

// The animations as the unit lists them: duration/block per frame, ? for the executable's, * for image word
// 0x0080; then the end frame's block, its address and the two templates.
struct Row {
  // Frames are separated by commas, and the number after the slash is an index into BlockTable.
  const char* frames;
  // The end frame follows its animation directly: row 0 has four frames, so 0x84AC726C + 4 * 24 =
  // 0x84AC72CC.
  uint32_t end_block, end, frame_template, end_template;
};
// The end block can't be derived from the frames: it usually repeats the last frame's block, but
// row 16 finishes on block 21 and ends with 18.
const Row kRows[19] = {
    {"?/15, 10/16, 10/19, 9/22", 22, 0x84AC72CCu, 0x83B50DB0u, 0x83B50D90u},
    {"?/22, 10/19, 10/16, 9/15", 15, 0x84AC7348u, 0x83B50D30u, 0x83B50D10u},
    {"?/15, 10/18, 10/20, 9/22", 22, 0x84AC73C4u, 0x83B50CB0u, 0x83B50C90u},
    {"?/22, 5/20, 4/18, 4/15", 15, 0x84AC7440u, 0x83B50C30u, 0x83B50C10u},
    {"?/15, 6/16, 7/17, 8/18, 9/21, 10/20, 9/22", 22, 0x84AC7504u, 0x83B50B68u, 0x83B50B48u},
    {"?/22, 10/20, 9/21, 8/18, 7/17, 6/16, 5/15", 15, 0x84AC75C8u, 0x83B50AA0u, 0x83B50A80u},
    {"?/15, 6/18, 7/17, 8/16, 9/21, 10/19, 10/22", 22, 0x84AC768Cu, 0x83B509D8u, 0x83B509B8u},
    {"?/22, 10/19, 9/21, 8/16, 7/17, 6/18, 5/15", 15, 0x84AC7750u, 0x83B50910u, 0x83B508F0u},
    {"?/22, 5*/22, 5*/22, 5*/22, 5*/22, 5*/22", 22, 0x84AC77FCu, 0x83B50860u, 0x83B50840u},
    {"?/16, 5/17, 5/18", 18, 0x84AC7860u, 0x83B507F8u, 0x83B507D8u},
    {"?/18, 5/17, 5/16", 16, 0x84AC78C4u, 0x83B50790u, 0x83B50770u},
    {"?/19, 5/20, 5/21", 21, 0x84AC7928u, 0x83B50728u, 0x83B50708u},
    {"?/20, 5/19, 5/21", 21, 0x84AC798Cu, 0x83B506C0u, 0x83B506A0u},
    {"?/16, 9/17, 9/18, 8/16, 8/17, 8/18, 7/16, 7/17, 7/18, 6/16, 6/17, 6/18", 18, 0x84AC7AC8u, 0x83B50580u,
     0x83B50560u},
    {"?/16, 6/17, 6/18, 7/16, 7/17, 7/18, 8/16, 8/17, 8/18, 9/16, 9/17, 9/18", 18, 0x84AC7C04u, 0x83B50440u,
     0x83B50420u},
    {"?/16, 9/19, 9/20, 9/21, 8/19, 8/20, 8/21, 7/19, 7/20, 7/21, 6/19, 6/20, 6/21", 21, 0x84AC7D58u, 0x83B502E8u,
     0x83B502C8u},
    {"?/18, 9/20, 9/19, 9/21, 8/20, 8/19, 8/21, 7/20, 7/19, 7/21, 6/20, 6/19, 6/21", 18, 0x84AC7EACu, 0x83B50190u,
     0x83B50170u},
    {"?/15, 5*/18, 10/15, 5*/16, 10/15, 5*/17, 10/15, 5*/16, 10/15, 5*/17, 10/15, 4*/16", 16, 0x84AC7FE8u,
     0x83B50050u, 0x83B50030u},
    {"?/15, 5*/19, 10/15, 5*/21, 10/15, 5*/20, 10/15, 5*/21, 10/15, 5*/19, 10/15, 4*/20", 20, 0x84AC8124u,
     0x83B4FF10u, 0x83B4FEF4u},
};
// With a 28-byte end frame after each animation, the next start is kRows[k].end + 28: 0x84AC72CC +
// 28 = 0x84AC72E8.
const uint32_t kAnimations[19] = {0x84AC726Cu, 0x84AC72E8u, 0x84AC7364u, 0x84AC73E0u, 0x84AC745Cu,
                                  0x84AC7520u, 0x84AC75E4u, 0x84AC76A8u, 0x84AC776Cu, 0x84AC7818u,
                                  0x84AC787Cu, 0x84AC78E0u, 0x84AC7944u, 0x84AC79A8u, 0x84AC7AE4u,
                                  0x84AC7C20u, 0x84AC7D74u, 0x84AC7EC8u, 0x84AC8004u};

// Byte 1 is the animation number counted from one, the same for both of its pieces; 0x80 in byte 2
// tells the end frame's head apart.
std::vector<uint8_t> Head(uint32_t k, bool end) { return {0x00, uint8_t(k + 1), uint8_t(end ? 0x80 : 0), 0x01}; }

// Forty blocks packed from 0x84AC8140. Their 832 bytes end at 0x84AC8480, the address of the
// second guard word.
std::vector<uint32_t> BlockTable() {
  return data_tables_test::Packed(0x84AC8140u, {40, 40, 40, 40, 40, 62, 62, 2, 14, 18, 24, 18, 24, 24, 24, 2, 14,
                                               18, 24, 18, 24, 24, 24, 20, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,
                                               12, 12, 12, 12, 12, 12});
}

struct Built {
  UnitCase c;
  std::vector<Step> steps;
};

Built Unit20() {
  Built u;
  UnitCase& c = u.c;
  c.name = "unit 20";
  c.builder = {addr::ObjData20_Build, 0, &guest::ObjData20_Build};
  const std::vector<uint32_t> blocks = BlockTable();
  // Seven fixed addresses come first, then an animation and its end frame in turn, which makes 7 +
  // 2 * 19 = 45 longs.
  std::vector<uint32_t> main = {0x84AC7170u, 0x84AC7178u, 0x84AC718Bu, 0x84AC71A1u, 0x84AC71B4u, 0x84AC71C4u,
                                0x84AC7244u};
  for (uint32_t k = 0; k < 19; ++k) main.insert(main.end(), {kAnimations[k], kRows[k].end});
  c.tables = {{0x83B4FE40u, main}, {0x83B4FDA0u, blocks}};
  u.steps = object_data_test::CallsTo({kDataInitHookPoint, kDataInitHookPoint});
  // Each word is the distance from 0x84AC7170 to one of the next four pieces: 0x1B leads to
  // 0x84AC718B. Those pieces are packed without alignment, so odd addresses are expected.
  c.pieces.push_back({0x84AC7170u, 8, 0, Words({0x08, 0x1B, 0x31, 0x44}), 0x84AC84ACu});
  c.pieces.push_back({0x84AC7178u, 19, 0x820D7DDCu});
  c.pieces.push_back({0x84AC718Bu, 22, 0x820D7DC4u});
  c.pieces.push_back({0x84AC71A1u, 19, 0x820D7DB0u});
  c.pieces.push_back({0x84AC71B4u, 16, 0x820D7DA0u});
  c.pieces.push_back({0x84AC71C4u, 128, 0x820D7D20u});
  // One offset for each animation and a closing 0. The end frames have no entry here: 0x28 and
  // 0xA4 lead from 0x84AC7244 to the first two animations and step over the end frame between
  // them.
  c.pieces.push_back({0x84AC7244u, 40, 0,
                      Words({0x28, 0xA4, 0x120, 0x19C, 0x218, 0x2DC, 0x3A0, 0x464, 0x528, 0x5D4, 0x638, 0x69C, 0x700,
                             0x764, 0x8A0, 0x9DC, 0xB30, 0xC84, 0xDC0, 0}),
                      0x84AC8484u});
  for (uint32_t k = 0; k < 19; ++k) {
    const Row& r = kRows[k];
    std::vector<uint8_t> b = Head(k, false);
    std::vector<uint32_t> words;
    std::stringstream in(r.frames);
    std::string token;
    bool first = true;
    while (std::getline(in, token, ',')) {
      const size_t slash = token.find('/');
      const std::string duration = token.substr(0, slash);
      const uint32_t block = uint32_t(std::stoul(token.substr(slash + 1)));
      // The "?" of frame 0 never reaches std::stoul, which would throw on it. That frame's
      // duration and image bytes come from the head.
      if (!first) {
        const bool star = duration.find('*') != std::string::npos;
        // std::stoul skips the leading space and stops at the star, so " 5*" gives 5 and the bytes
        // 00 05 00 80. The duration gets one byte here, so a listed value must stay below 256.
        b.insert(b.end(), {0x00, uint8_t(std::stoul(duration)), 0x00, uint8_t(star ? 0x80 : 0)});
      }
      first = false;
      // For a four-frame row this collects 4, 28, 52 and 76, the offsets of the longs that hold
      // block addresses.
      words.push_back(uint32_t(b.size()));
      const std::vector<uint8_t> tail = Longs({blocks[block], 0, 0, 0, 0});
      b.insert(b.end(), tail.begin(), tail.end());
    }
    c.pieces.push_back({kAnimations[k], uint32_t(b.size()), 0, b, r.frame_template, words});
    // Checks the listing against itself: a missing or extra frame moves the computed end away from
    // the row's end address.
    EXPECT_EQ(kAnimations[k] + b.size(), r.end) << k;
    std::vector<uint8_t> e = Head(k, true);
    // The last long is the end frame's own address, so playback that follows it stays on this
    // frame. The animation piece has no such long.
    const std::vector<uint8_t> tail = Longs({blocks[r.end_block], 0, 0, 0, 0, r.end});
    e.insert(e.end(), tail.begin(), tail.end());
    c.pieces.push_back({r.end, 28, 0, e, r.end_template, {4, 24}});
    // The build starts from templates that already hold their four head bytes.
    c.preset.push_back({r.frame_template, Head(k, false)});
    c.preset.push_back({r.end_template, Head(k, true)});
    c.writable.push_back({r.frame_template, uint32_t(b.size())});
    c.writable.push_back({r.end_template, 28});
  }
  // No piece here is shorter than 6 bytes, so each gets a copy step, 45 in all, with an animation
  // just ahead of its end frame.
  AddCopies(u.steps, c, 0, c.pieces.size());
  c.writable.push_back({0x84AC7170u, 0x84AC8480u - 0x84AC7170u});
  c.writable.push_back({0x84AC8480u, 0x84AC84B8u - 0x84AC8480u});
  // Forty guarded steps: the two offset tables and 38 animation pieces. The first word holds 32 of
  // them and the second the other eight; the five pieces with fixed sources have no bit.
  c.guards = {{0x84AC84B4u, 0xFFFFFFFFu}, {0x84AC8480u, 0xFFu}};
  return u;
}

class PlaylistAnimDataTest : public object_data_test::ObjectDataTest {};

TEST_F(PlaylistAnimDataTest, BuildsPlaylistSetAnimationsAndBlocks) {
  Install(kBlockBuilder, &BlockTableOnly);
  const Built u = Unit20();
  RunSteps(u.c, u.steps);
  // The blocks run from 0x84AC8140 to the second guard word, 832 bytes in all.
  uint32_t total = 0;
  // The sizes come from the unit's own list and not from BlockTable, so the total ties that list
  // to the pool layout.
  for (const uint32_t s : od::Unit20BlockSizes()) total += s;
  EXPECT_EQ(total, 832u);
  // The animations end where the blocks begin.
  EXPECT_EQ(kRows[18].end + 28, 0x84AC8140u);
}

// The 33rd guarded step tests and sets bit 0 of the second guard word: with only that bit set, animation 15's
// frame template is copied as the data region holds it.
TEST_F(PlaylistAnimDataTest, SecondGuardWordCoversTheLastEightSteps) {
  Install(kBlockBuilder, &BlockTableOnly);
  const Built u = Unit20();
  Prepare(u.c);
  // The offset tables are steps 1 and 2 and animation k is step 3 + 2 * k, so animation 15 is step
  // 33, the first one past the 32 bits of the other word.
  PutU32(0x84AC8480u, 0x1u);
  // Covers the whole template: 0x84AC7D58 - 0x84AC7C20 = 312 bytes, or 13 frames of 24. It is
  // written after Prepare because the case presets the first four bytes of the same template.
  const std::vector<uint8_t> stale(kRows[15].end - kAnimations[15], 0x3C);
  PutBytes(kRows[15].frame_template, stale);
  Build(u.c);
  EXPECT_EQ(Bytes(kAnimations[15], uint32_t(stale.size())), stale);
  EXPECT_EQ(U32(0x84AC8480u), 0xFFu);
  EXPECT_EQ(U32(0x84AC84B4u), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kRows[15].end + 24), kRows[15].end);  // its end frame, step 34, is built
}

}  // namespace group11_playlist_anim_test
