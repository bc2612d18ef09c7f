// The sprite drawer on synthetic sprite records: the quad, the hiding rules, mirroring and origin, the
// unit-scale view, depth, the vertex colour and the lent palette, with the device layer stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/guest/presentation/sprites_fixture.h"

namespace sprites_test {
namespace {

using pugil::testing::DescribeChanges;

// Draws hand-made sprite records through the guest drawer and checks the recorded calls, the
// vertices left in the frame arena and the memory changed around them. A case fills a record,
// calls Draw or DrawLayer, which empty the call log first, and then reads the log or the quads
// back. Vertices and the depth counter pile up over single draws, so a case that reads the first
// buffer address again has to reopen the arena and zero the counter. The palette tests read the
// palette word during the bind, because the drawer puts the old word back before it returns.
class SpritesDrawTest : public SpritesTest {
 protected:
  void SetUp() override {
    SpritesTest::SetUp();
    PutStandardArt();
  }
  // A plain sprite record at (10, 20) in layer 2.
  Record Plain(uint16_t image, uint16_t frame_word = 0) const {
    // The last 0 is the effect pointer, so no effect of the record's own comes into play.
    return {image, frame_word, 10, 20, 2, descriptor_, frame_, 0};
  }
  // Draw empties the log before each run, so a draw call of an earlier case cannot count here.
  bool Drawn() const { return !CallsTo(addr::Render_DrawTexturedPrimitives).empty(); }
};

TEST_F(SpritesDrawTest, ARecordIsOneTexturedQuadScaledToTheScreen) {
  PutRecord(0, Plain(0x1234));
  // Taken after the record is written, so the differences hold the drawer's own writes alone.
  const auto before = Snapshot();
  Draw();
  std::vector<uint32_t> targets;
  for (const auto& c : Calls()) targets.push_back(c.target);
  // The whole list is compared, so an extra call fails the test just as a missing or misplaced one
  // does.
  EXPECT_EQ(targets, (std::vector<uint32_t>{addr::Render_BindTexture0, addr::Render_SetTextureFilter0,
                                            addr::Render_DrawTexturedPrimitives}));
  EXPECT_EQ(Calls()[0].r3(), descriptor_);
  EXPECT_EQ(Calls()[1].r3(), 1u);
  EXPECT_EQ(Calls()[1].r4(), 1u);
  const auto draw = Calls()[2];
  EXPECT_EQ(draw.r3(), 6u);
  EXPECT_EQ(draw.r4(), 4u);
  EXPECT_EQ(draw.r5(), kBuffer0);
  // With scale 2 and offset 0.5 the left edge is 10 x 2 + 0.5 = 20.5 and the right edge 20.5 + 64
  // = 84.5. The texture extents are 32 / 64 and 48 / 64, and the depth is 6 x 0.125 + 1 / 1024.
  EXPECT_EQ(Quad(kBuffer0), ExpectedQuad(10, 20, 32, 48, 0.5f, 0.75f, Depth(2, 1)));
  // The counter started at zero, so one sprite leaves exactly one step in it.
  EXPECT_EQ(Float(kDepthCounter), kCounterStep);
  // Four vertices of 24 bytes make the 96 bytes in the buffer. Apart from them only the arena
  // cursor, the depth counter and the stack may change, so the sprite record and its art must come
  // out untouched.
  const auto changes =
      before.ChangesOutside({{kBuffer0, 96}, {kCursor, 4}, {kDepthCounter, 4}, {kStackTop - 0x1000u, 0x1000u}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(SpritesDrawTest, MirroringAndOrigin) {
  // Here x and y are the expected corner in arcade pixels after any move. The standard frame has
  // origin (6, 10), so bit 5 gives 10 - 6 = 4 and bit 6 gives 20 - 10 = 10. Image 0x338E uses half
  // of 32 x 48 instead: 10 - 16 = -6 and 20 - 24 = -4.
  const struct {
    const char* what;
    uint16_t image, frame_word;
    float x, y;
    bool mirror_x, mirror_y;
  } cases[] = {
      {"HD image, bit 15", 0xC005, 0x8000, 10, 20, true, false},
      {"HD image, bit 5 means nothing", 0xC005, 0x0020, 10, 20, false, false},
      {"arcade image, bit 5: left by the origin x", 0x2000, 0x0020, 4, 20, true, false},
      {"arcade image, bit 6: up by the origin y", 0x2000, 0x0040, 10, 10, false, true},
      {"arcade image, both: only y moves", 0x2000, 0x0060, 10, 10, true, true},
      {"arcade image, bit 15 means nothing", 0x2000, 0x8000, 10, 20, false, false},
      {"0x338E moves by half its size", 0x338E, 0x0060, -6, -4, true, true},
      {"0x3361 keeps the HD rule", 0x3361, 0x8020, 10, 20, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts the cursor back at the start of the buffer, so that each case's quad lands at kBuffer0.
    // The counter is zeroed with it to keep the depth at the first step.
    OpenArena();
    PutFloat(kDepthCounter, 0);
    PutRecord(0, Plain(c.image, c.frame_word));
    Draw();
    auto expected = ExpectedQuad(c.x, c.y, 32, 48, 0.5f, 0.75f, Depth(2, 1));
    // Mirroring swaps the texture coordinates and leaves the corners where they are: u = 0 becomes
    // 0.5 and u = 0.5 becomes 0.
    for (auto& v : expected) {
      if (c.mirror_x) v.u = 0.5f - v.u;
      if (c.mirror_y) v.v = 0.75f - v.v;
    }
    // Stops the test if nothing was drawn, since the buffer would still hold the vertices of the
    // case before.
    ASSERT_TRUE(Drawn());
    EXPECT_EQ(Quad(kBuffer0), expected);
  }
}

TEST_F(SpritesDrawTest, TwoImageRangesShowOnlyInTheirScreenStates) {
  // The hidden ranges are 0x6001 to 0x600F and 0x6041 to 0x604F, with the numbers just outside
  // them drawn even in state 5. State 8 shows an image of the first range and hides one of the
  // second; state 3 does the reverse.
  const struct {
    uint16_t state, image;
    bool drawn;
  } cases[] = {{5, 0x6000, true},  {5, 0x6001, false}, {5, 0x600F, false}, {5, 0x6010, true},
               {5, 0x6040, true},  {5, 0x6041, false}, {5, 0x604F, false}, {5, 0x6050, true},
               {8, 0x6001, true},  {8, 0x604F, false}, {3, 0x600F, false}, {3, 0x6041, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " image 0x" << std::hex << c.image);
    // The screen state is a halfword in the work RAM, which the drawer reaches through the
    // pointers set up by the fixture.
    PutU16(kWorkRam + 0x480, c.state);
    PutRecord(0, Plain(c.image));
    Draw();
    EXPECT_EQ(Drawn(), c.drawn);
  }
}

TEST_F(SpritesDrawTest, OnlineSideRule) {
  // The high byte of the image is its class. The fixture sets the dividing constant to 192, and x
  // = 192 already counts as the right half. The two marker images go by side at the same x = 100.
  const struct {
    const char* what;
    uint8_t gate;
    bool running;
    int32_t side;
    uint16_t image;
    int16_t x;
    bool drawn;
  } cases[] = {
      {"class 0x07 left half, side 1", 1, true, 1, 0x0705, 100, false},
      {"class 0x07 left half, side 0", 1, true, 0, 0x0705, 100, true},
      {"class 0x0F right half, side 0", 1, true, 0, 0x0F05, 192, false},
      {"class 0x0F right half, side 1", 1, true, 1, 0x0F05, 192, true},
      {"class 0x17 is not hidden", 1, true, 1, 0x1705, 100, true},
      {"marker 0x3361 hidden from side 1", 1, true, 1, 0x3361, 100, false},
      {"marker 0x3361 shown to side 0", 1, true, 0, 0x3361, 100, true},
      {"marker 0x335A hidden from side 0", 1, true, 0, 0x335A, 100, false},
      {"marker 0x335A shown to side 1", 1, true, 1, 0x335A, 100, true},
      {"no match running", 1, false, 1, 0x0705, 100, true},
      {"gate closed", 0, true, 1, 0x0705, 100, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutU8(0x83A3876Eu, c.gate);
    // The stub of NetMatch_IsRunning answers from this flag.
    net_running_ = c.running;
    PutU32(0x847D3A18u, uint32_t(c.side));
    Record r = Plain(c.image);
    r.x = c.x;
    PutRecord(0, r);
    const auto before = Snapshot();
    Draw();
    EXPECT_EQ(Drawn(), c.drawn);
    // A closed gate is decided first: the match is then not even asked about.
    EXPECT_EQ(CallsTo(addr::NetMatch_IsRunning).size(), c.gate ? 1u : 0u);
    if (!c.drawn) {
      EXPECT_EQ(Calls().size(), 1u) << "a hidden sprite ends the call at once";
      // A hidden sprite takes no arena space and does not advance the depth counter, so the
      // sprites after it get the depth they would have had without it.
      const auto changes = before.ChangesOutside({{kStackTop - 0x1000u, 0x1000u}});
      EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
    }
  }
}

TEST_F(SpritesDrawTest, ThreeImagesDrawUnderAUnitScaleView) {
  PutFloat(0x83A21350u, 0.8f);  // width divisor: W / G = 1600
  std::vector<double> view;
  // Keeps the six floating-point arguments, which the test compares as one list.
  Stub(addr::Render_SetOrthoProjection, [&view](vela::PPCContext& c, uint8_t*) {
    view.clear();
    for (int i = 1; i <= 6; ++i) view.push_back(c.fpr(i).f64);
  });
  // Option values 1 and 2 both switch the view on, and scene values 1 and 5 both count; zero in
  // either one leaves the sprite in the ordinary view.
  const struct {
    const char* what;
    uint16_t image;
    uint32_t option;
    uint8_t scene;
    bool view;
  } cases[] = {{"0x0118", 0x0118, 1, 1, true},   {"0x0128", 0x0128, 2, 1, true},
               {"0x0138", 0x0138, 1, 5, true},   {"0x0148", 0x0148, 1, 1, false},
               {"option off", 0x0118, 0, 1, false}, {"outside the fight scene", 0x0118, 1, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutU32(0x83E37F68u, c.option);
    PutU8(0x83E09DB0u, c.scene);
    PutRecord(0, Plain(c.image));
    // Drops the numbers of the case before, so a missing projection call cannot pass on old
    // values.
    view.clear();
    Draw();
    std::vector<uint32_t> targets;
    for (const auto& call : Calls()) targets.push_back(call.target);
    // Without the special view neither end of the bracket may appear: no projection before the
    // sprite and no view setup after it.
    if (!c.view) {
      EXPECT_TRUE(CallsTo(addr::Render_SetOrthoProjection).empty());
      EXPECT_TRUE(CallsTo(addr::FightAreaView_Setup).empty());
      continue;
    }
    // The projection has to come before the quad, and the fight area view is set up again after
    // it, so that what follows is not drawn under the unit-scale view.
    EXPECT_EQ(targets, (std::vector<uint32_t>{addr::Render_SetOrthoProjection, addr::Render_BindTexture0,
                                              addr::Render_SetTextureFilter0, addr::Render_DrawTexturedPrimitives,
                                              addr::FightAreaView_Setup}));
    // m = (1600 - 1280) / 2 = 160: left -160, right 1600 - 160, top 0, bottom 720, near 1, far 100.
    EXPECT_EQ(view, (std::vector<double>{-160, 1440, 0, 720, 1, 100}));
    const auto setup = CallsTo(addr::FightAreaView_Setup)[0];
    EXPECT_EQ(setup.f[0], double(kScreenW));
    EXPECT_EQ(setup.f[1], double(kScreenH));
  }
}

// The layer pass draws the records of its layer in list order, each deeper than the one before, and stops at
// the first free record.
TEST_F(SpritesDrawTest, DepthGrowsWithinALayerPassAndRestartsWithTheNext) {
  PutRecord(0, Plain(0x1001));
  // Sits between the two records of layer 2, which shows that a pass skips another layer's record
  // without stopping and without using up a depth step.
  Record other = Plain(0x1002);
  other.layer = 5;
  PutRecord(1, other);
  Record second = Plain(0x1003);
  second.x = 50;
  PutRecord(2, second);
  PutRecord(4, Plain(0x1004));  // after the free record 3: never drawn
  // A leftover value that would spoil the depths below if the pass did not restart the counter.
  PutFloat(kDepthCounter, 99.0f);
  DrawLayer(2);
  auto quads = DrawnQuads();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[0], ExpectedQuad(10, 20, 32, 48, 0.5f, 0.75f, Depth(2, 1)));
  EXPECT_EQ(quads[1], ExpectedQuad(50, 20, 32, 48, 0.5f, 0.75f, Depth(2, 2)));
  // Exact comparison works because the step and the layer depths are sums of powers of two, which
  // a float holds without rounding.
  EXPECT_EQ(quads[1][0].z - quads[0][0].z, kCounterStep);
  // The second pass starts at one step again: 3 x 0.125 + 1 / 1024 for layer 5. DrawnQuads follows
  // the address in each draw call, so it does not matter that the arena was not reopened.
  DrawLayer(5);
  quads = DrawnQuads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0], ExpectedQuad(10, 20, 32, 48, 0.5f, 0.75f, Depth(5, 1)));
}

TEST_F(SpritesDrawTest, ColourByImage) {
  // In classes 0xCC and 0xCD the low five bits are the kind and the three above them the variant:
  // 0x31 gives kind 17, variant 1. The expected colours are written as alpha, red, green, blue.
  const struct {
    const char* what;
    uint16_t image, layer;
    uint8_t flat;
    uint32_t colour;
  } cases[] = {
      {"0xCC31: variant 1, kind 17", 0xCC31, 2, 0, 0xCCFF2828u},
      {"0xCC50: variant 2, kind 16", 0xCC50, 2, 0, 0xAAAAAAAAu},
      {"0xCC10: variant 0, kind 16", 0xCC10, 2, 0, 0x88808080u},
      {"0xCD90: variant 4, kind 16", 0xCD90, 2, 0, 0x88808080u},
      {"0xCC30: variant 1, kind 16", 0xCC30, 2, 0, 0xCCCCCCCCu},
      {"0xCC42: variant 2, kind 2", 0xCC42, 2, 0, 0xAAAA1010u},
      {"0xCDE2: variant 7, kind 2", 0xCDE2, 2, 0, 0x88880000u},
      {"0xEE05: alpha 0x77", 0xEE05, 2, 0, 0x77FFFFFFu},
      {"0xEF05: alpha 0x77", 0xEF05, 2, 0, 0x77FFFFFFu},
      {"0xE205: alpha 0x11", 0xE205, 2, 0, 0x11FFFFFFu},
      {"0xE005: alpha 0", 0xE005, 2, 0, 0x00FFFFFFu},
      {"flat tint, fighter in layer 3", 0xCA05, 3, 1, 0x8800FF00u},
      {"flat tint, 0xC1FF", 0xC1FF, 2, 1, 0x8800FF00u},
      {"flat tint, 0xDEAD", 0xDEAD, 2, 1, 0x8800FF00u},
      {"flat tint, 0xC200 is not tinted", 0xC200, 2, 1, 0xFFFFFFFFu},
      {"flat tint, 0xC005 in layer 6", 0xC005, 6, 1, 0xFFFFFFFFu},
      {"flat tint, colour classes first", 0xCC31, 2, 1, 0xCCFF2828u},
      {"fighter without the tint", 0xCA05, 3, 0, 0xFFFFFFFFu},
      {"anything else", 0x1234, 2, 0, 0xFFFFFFFFu},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Switches the flat tint, which reaches only the listed images and layers and gives way to the
    // colours of classes 0xCC and 0xCD.
    PutU8(0x83BE58E2u, c.flat);
    Record r = Plain(c.image);
    r.layer = c.layer;
    PutRecord(0, r);
    Draw();
    const auto quads = DrawnQuads();
    ASSERT_EQ(quads.size(), 1u);
    // The vertex holds red and blue exchanged: 0xCCFF2828 is stored as 0xCC2828FF. The tint
    // 0x8800FF00 has neither, so it reads the same both ways.
    const uint32_t stored = (c.colour & 0xFF00FF00u) | ((c.colour >> 16) & 0xFFu) | ((c.colour & 0xFFu) << 16);
    for (const auto& v : quads[0]) EXPECT_EQ(v.colour, stored);
  }
}

// Gives the descriptor a palette word of its own and records the word in force when the texture is
// bound. The two sides have different colour indexes, 3 and 2, so the slot lent tells which side
// was used.
class SpritesPaletteTest : public SpritesDrawTest {
 protected:
  static constexpr uint32_t kOwnPalette = 0x55000000u;
  void SetUp() override {
    SpritesDrawTest::SetUp();
    PutU32(descriptor_ + 80, kOwnPalette);
    // Looks at the word during the call itself; after the draw it would show the sprite's own
    // palette whether or not another had been lent.
    Stub(addr::Render_BindTexture0, [this](vela::PPCContext& c, uint8_t*) { bound_palette_ = U32(c.r3.u32 + 80); });
    PutU8(kSideColour0, 3);
    PutU8(kSideColour1, 2);
    // An index that names no marker palette; the marker test sets its own.
    PutU8(0x83BE58E0u, 0xFF);
  }
  // Table entry `entry` (a guest address in the palette tables) holds palette record n, whose palette word
  // is 0x66000000 + n.
  void Lend(uint32_t entry, uint32_t n) { PutU32(entry, PutPaletteRecord(n, 0x66000000u + n)); }
  uint32_t bound_palette_ = 0;
};

TEST_F(SpritesPaletteTest, TheRightTableEntryLendsItsPaletteForTheDraw) {
  // Each row has 12 words, hence 48 bytes a row and 4 a colour. Kind 5 with colour 3 is at
  // 0x83BE32D8 + 240 + 12 = 0x83BE33D4.
  const uint32_t kinds = 0x83BE32D8u;
  // Numbers from 17 up are lowered by 17 in these cases: 20 gives row 3 and 33 gives row 16, while
  // 48 and 63 give 31 and 46, past the rows. Byte 11 of the record is the low byte of frame_word.
  const struct {
    const char* what;
    uint16_t image, frame_word, layer;
    uint32_t entry;  // 0: nothing lent
  } cases[] = {
      {"fighter side 0: kind 5, side 0's colour", 0xCA05, 0, 2, kinds + 48 * 5 + 4 * 3},
      {"fighter 20 on side 1 shares row 3", 0xCB14, 0, 2, kinds + 48 * 3 + 4 * 2},
      {"class 0xCC, kind 17 -> 0, side 0", 0xCC31, 0, 2, kinds + 4 * 3},
      {"class 0xCD, side 1", 0xCD25, 0, 2, kinds + 48 * 5 + 4 * 2},
      {"class 0xEE: side 0, kind 5", 0xEE05, 0, 2, kinds + 48 * 5 + 4 * 3},
      {"class 0xEF: side 1, kind 5", 0xEF05, 0, 2, kinds + 48 * 5 + 4 * 2},
      {"class 0xE0: low six bits, 0x45 -> 5", 0xE045, 0, 2, kinds + 48 * 5 + 4 * 3},
      {"class 0xE0: kind 33 -> 16", 0xE021, 0, 2, kinds + 48 * 16 + 4 * 3},
      {"fighter 0x30: kind 31 is past the rows", 0xCA30, 0, 2, 0},
      {"class 0xE0: kind 63 -> 46 is past the rows", 0xE03F, 0, 2, 0},
      {"fighter in the shadow layer borrows nothing", 0xCA05, 0, 6, 0},
      {"0xC3DE unmirrored: row 8, side 0", 0xC3DE, 0, 2, 0x83BE3458u + 4 * 3},
      {"0xC3DE mirrored: row 8, side 1", 0xC3DE, 0x8000, 2, 0x83BE3458u + 4 * 2},
      {"0xC1A3: side palettes, side 1", 0xC1A3, 0, 2, 0x83BE32A4u + 4 * 2},
      {"0xC2B4: side palettes, side 1", 0xC2B4, 0, 2, 0x83BE32A4u + 4 * 2},
      {"0x32D5, byte 11 = 1: row 10, side 0", 0x32D5, 0x0001, 2, 0x83BE34B8u + 4 * 3},
      {"0x32DD, byte 11 = 2: row 10, side 1", 0x32DD, 0x0002, 2, 0x83BE34B8u + 4 * 2},
      {"0x32D7, byte 11 = 0x81: low five bits", 0x32D7, 0x0081, 2, 0x83BE34B8u + 4 * 3},
      {"no table for other images", 0x1234, 0, 2, 0},
  };
  uint32_t n = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case lends a record with a number of its own, so a palette left from another case
    // would not match.
    if (c.entry != 0) Lend(c.entry, n);
    Record r = Plain(c.image, c.frame_word);
    r.layer = c.layer;
    PutRecord(0, r);
    Draw();
    EXPECT_EQ(bound_palette_, c.entry != 0 ? 0x66000000u + n : kOwnPalette);
    EXPECT_EQ(U32(descriptor_ + 80), kOwnPalette) << "given back after the draw";
    // Empties the entry again, because several cases share a table and some share the very slot.
    if (c.entry != 0) PutU32(c.entry, 0);
    ++n;
  }
}

TEST_F(SpritesPaletteTest, MarkerPaletteByItsIndex) {
  Lend(0x83BE3274u + 4 * 4, 9);
  Lend(0x83BE3274u + 4 * 11, 10);
  // The marker table has 12 slots, 0 to 11. Index 11 is the last that lends; 12, 0x80 and 0xFF
  // leave the sprite its own palette.
  const struct {
    uint8_t index;
    uint32_t palette;
  } cases[] = {{4, 0x66000009u}, {11, 0x6600000Au}, {0xFF, kOwnPalette}, {12, kOwnPalette}, {0x80, kOwnPalette}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.index));
    PutU8(0x83BE58E0u, c.index);
    PutRecord(0, Plain(0xDEAD));
    Draw();
    EXPECT_EQ(bound_palette_, c.palette);
    EXPECT_EQ(U32(descriptor_ + 80), kOwnPalette);
  }
}

TEST_F(SpritesPaletteTest, NothingIsLentWithoutAPaletteOfItsOwnOrAnEntry) {
  // An empty entry: the sprite keeps its own palette.
  PutRecord(0, Plain(0xCA05));
  Draw();
  EXPECT_EQ(bound_palette_, kOwnPalette);
  // No palette of its own: the word is never written, though the entry exists.
  Lend(0x83BE32D8u + 48 * 5 + 4 * 3, 1);
  PutU32(descriptor_ + 80, 0);
  const auto before = Snapshot();
  // The image and the entry would now lend record 1; only the zero in the descriptor prevents it.
  Draw();
  EXPECT_EQ(bound_palette_, 0u);
  // The buffer window is wider than one quad because this second draw writes behind the first. The
  // descriptor is not among the windows, so a change to its palette word would be reported.
  const auto changes =
      before.ChangesOutside({{kBuffer0, 0x1000}, {kCursor, 4}, {kDepthCounter, 4}, {kStackTop - 0x1000u, 0x1000u}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

// A colour index outside the 12 slots of a row is used without a range test: it lends the entry it names
// around the table, as the game does.
TEST_F(SpritesPaletteTest, ColourIndexOutsideTheRowLendsTheEntryThere) {
  // The index is a signed byte. Row 5 starts at 0x83BE33C8, so 12 reaches 0x83BE33F8, -1 reaches
  // 0x83BE33C4 and 127 reaches 0x83BE35C4.
  for (const int8_t colour : {int8_t(12), int8_t(-1), int8_t(127)}) {
    SCOPED_TRACE(int(colour));
    PutU8(kSideColour0, uint8_t(colour));
    // Fills the whole neighbourhood, which covers the three addresses, with one record, so
    // whichever entry is read yields the same palette.
    for (uint32_t at = 0x83BE3200u; at < 0x83BE3700u; at += 4) PutU32(at, PutPaletteRecord(0, 0x66000000u));
    PutRecord(0, Plain(0xCA05));
    Draw();
    EXPECT_EQ(bound_palette_, 0x66000000u);
  }
}

}  // namespace
}  // namespace sprites_test
