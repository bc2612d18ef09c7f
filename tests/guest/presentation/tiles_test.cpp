// The arcade tile drawers on a synthetic screen image, palette memory and operation table, with hand-made
// compressed tiles.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/presentation/tiles/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

// Feeds short hand-built streams to the tile drawers and checks which 16-bit pixels change in a
// 512-pixel-wide image and what address comes back. SetUp lays out the operation table, one
// palette and the two pointers; Draw then copies a stream into guest memory, loads the registers
// and returns r3. That result is the address just past the last byte consumed, or 0 when the tile
// is refused or its stream runs on too long. Untouched pixels are 0 while drawn ones have the top
// bit set, so a gap can be told from pen 0.
constexpr uint32_t kScreen = 0x40000000u, kPalettes = 0x41000000u, kStream = 0x42000000u;
// 0x40000 bytes are 256 lines of 512 two-byte pixels, so with the margins in Pixel the image holds
// x from -64 to 447 and y from -16 to 239.
constexpr uint32_t kOpTable = 0x82001558u, kScreenBytes = 0x40000u;
constexpr uint32_t kPalette = 3;

// Code bytes of the synthetic operation table: each named by its operation, with the pens in its nibbles.
constexpr uint8_t kPair = 0x21;      // op 0: pens 1 then 2
constexpr uint8_t kFill = 0x05;      // op 1: pen 5, count follows
// The low nibble is the left pen, so 0x43 draws 3 and then 4. Counts are in pairs: 2 covers four
// pixels.
constexpr uint8_t kRepeat = 0x43;    // op 2: pens 3, 4 repeated, count follows
constexpr uint8_t kSkip = 0x30;      // op 3: count follows
constexpr uint8_t kGapHigh = 0x74;   // op 4: gap, then pen 7
constexpr uint8_t kLowGap = 0x66;    // op 5: pen 6, then gap
constexpr uint8_t kData1 = 0x80;     // op 6: one data byte
constexpr uint8_t kData8 = 0x87;     // op 13: eight data bytes (a whole row)
constexpr uint8_t kIgnored = 0xEE;   // op 14: consumed, nothing drawn

class PresentationTilesTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_tiles);
    // The whole table is filled first because the named codes below overwrite their own entries. A
    // stray byte such as 0x99 or 0 then maps to 200 and is consumed without drawing.
    for (uint32_t b = 0; b < 256; ++b) PutU8(kOpTable + b, 200);  // ignored unless named below
    const struct {
      uint8_t byte, op;
    } ops[] = {{kPair, 0},   {kFill, 1},    {kRepeat, 2}, {kSkip, 3},     {kGapHigh, 4},
               {kLowGap, 5}, {kData1, 6},   {kData8, 13}, {kIgnored, 14}};
    for (const auto& o : ops) PutU8(kOpTable + o.byte, o.op);
    // The drawers find the image and the palettes through these two pointers, so the addresses
    // stored here decide where the pixels land.
    PutU32(0x83E09EB8u, kScreen);
    PutU32(0x83BE84E4u, kPalettes);
    for (uint32_t i = 0; i < 16; ++i) PutU16(kPalettes + 32 * kPalette + 2 * i, uint16_t(i));  // blue = pen
  }
  // The lowest nibble of the palette word moves up one bit and bit 15 is set: pen 5 becomes
  // 0x800A, and pen 0 becomes 0x8000, not 0.
  static uint16_t Pen(uint32_t pen) { return uint16_t(0x8000u | (pen << 1)); }
  // The margins, 64 pixels at the left and 16 lines above, keep slightly negative coordinates
  // inside the image. Pixel(0, 0) is (16 * 512 + 64) * 2 = 0x4080 bytes in.
  static uint32_t Pixel(int32_t x, int32_t y) { return kScreen + uint32_t(((y + 16) * 512 + x + 64) * 2); }
  uint32_t Draw(uint32_t routine, int32_t x, int32_t y, const std::vector<uint8_t>& stream,
                uint32_t palette = kPalette) {
    // The stream is written after any snapshot a test has taken, which is why the tests leave its
    // range out of their change checks.
    PutBytes(kStream, stream);
    ctx().r1.u64 = kStackTop;
    // Widening through int64_t carries the sign into the whole 64-bit register, so -15 stays -15
    // for the guest.
    ctx().r3.u64 = uint64_t(int64_t(x));
    ctx().r4.u64 = uint64_t(int64_t(y));
    ctx().r5.u64 = palette;
    ctx().r6.u64 = kStream;
    CallGuest(routine);
    return ctx().r3.u32;
  }
  // Row 0 as given, then 15 rows skipped whole.
  static std::vector<uint8_t> FirstRowOnly(std::vector<uint8_t> row) {
    // A count of 8 skips 16 pixels, one complete row. The row passed in must itself cover 16
    // pixels, or the first skip would be spent on finishing it.
    for (int i = 0; i < 15; ++i) row.insert(row.end(), {kSkip, 8});
    return row;
  }
  std::vector<uint16_t> Row(int32_t x, int32_t y) const {
    std::vector<uint16_t> out;
    for (int32_t c = 0; c < 16; ++c) out.push_back(U16(Pixel(x + c, y)));
    return out;
  }
  std::vector<uint16_t> Tile(int32_t x, int32_t y) const {
    std::vector<uint16_t> out;
    for (int32_t r = 0; r < 16; ++r) {
      const auto row = Row(x, y + r);
      out.insert(out.end(), row.begin(), row.end());
    }
    return out;
  }
  void ClearScreen() {
    for (uint32_t i = 0; i < kScreenBytes; i += 4) PutU32(kScreen + i, 0);
  }
};

TEST_F(PresentationTilesTest, PaletteWordsBecomeScreenColours) {
  // The top nibble is dropped, the other three move to bits 11, 6 and 1, and bit 15 is set. For
  // 0x1234, 2 << 11, 3 << 6 and 4 << 1 add up to 0x10C8, which becomes 0x90C8.
  const struct {
    uint16_t word, pixel;
  } cases[] = {{0xF842, 0xC104}, {0x0000, 0x8000}, {0x0FFF, 0xFBDE}, {0x1234, 0x90C8}};
  for (const auto& c : cases) {
    PutU16(kPalettes + 32 * 9 + 2 * 5, c.word);  // pen 5 of palette 9
    Draw(addr::ArcadeTile_Draw, 0, 0, FirstRowOnly({kFill, 8}), 9);
    EXPECT_EQ(U16(Pixel(0, 0)), c.pixel) << std::hex << c.word;
    EXPECT_EQ(U16(Pixel(15, 0)), c.pixel);
  }
}

// Each operation at the start of row 0, the rest of the row skipped.
TEST_F(PresentationTilesTest, EachOperationCoversItsPixels) {
  const uint16_t _ = 0;
  // Each row adds up to 16 pixels: "fill 3" is 6 pixels and a skip of 5 pairs. A count of 0 still
  // passes two pixels for fill and repeat but none for skip, so the closing skip is 6 in the first
  // two and 7 in the last.
  const struct {
    const char* what;
    std::vector<uint8_t> row;
    std::vector<uint16_t> pixels;  // the first pixels of row 0; the rest stay 0
  } cases[] = {
      {"pair", {kPair, kSkip, 7}, {Pen(1), Pen(2)}},
      {"fill 3", {kFill, 3, kSkip, 5}, {Pen(5), Pen(5), Pen(5), Pen(5), Pen(5), Pen(5)}},
      {"fill 0 covers two", {kFill, 0, kPair, kSkip, 6}, {_, _, Pen(1), Pen(2)}},
      {"repeat 2", {kRepeat, 2, kSkip, 6}, {Pen(3), Pen(4), Pen(3), Pen(4)}},
      {"repeat 0 covers two", {kRepeat, 0, kPair, kSkip, 6}, {_, _, Pen(1), Pen(2)}},
      {"skip 0 covers none", {kSkip, 0, kPair, kSkip, 7}, {Pen(1), Pen(2)}},
      {"gap then high", {kGapHigh, kSkip, 7}, {_, Pen(7)}},
      {"low then gap", {kLowGap, kPair, kSkip, 6}, {Pen(6), _, Pen(1), Pen(2)}},
      {"one data byte", {kData1, 0x0F, kSkip, 7}, {Pen(15), Pen(0)}},
      {"ignored bytes", {kIgnored, 0x99, kPair, kSkip, 7}, {Pen(1), Pen(2)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearScreen();
    const auto stream = FirstRowOnly(c.row);
    // The result must be the exact end of the stream, so an operation that consumes too many or
    // too few bytes can show up here even when row 0 looks right.
    EXPECT_EQ(Draw(addr::ArcadeTile_Draw, 10, 20, stream), kStream + stream.size());
    std::vector<uint16_t> expected = c.pixels;
    expected.resize(16, 0);
    EXPECT_EQ(Row(10, 20), expected);
    EXPECT_EQ(U16(Pixel(9, 20)), 0u);
    EXPECT_EQ(U16(Pixel(26, 20)), 0u);
  }
}

// A hand-made tile: a gradient row, a row of pairs with a hole, and rows that alternate fill and skip.
std::vector<uint8_t> HandMadeTile() {
  std::vector<uint8_t> s = {kData8, 0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
  // The widths 2 + 2 + 4 + 2 + 2 + 4 make 16 pixels, and the two single gaps meet in columns 9 and
  // 10.
  s.insert(s.end(), {kPair, kPair, kSkip, 2, kLowGap, kGapHigh, kRepeat, 2});
  for (int r = 2; r < 16; ++r) {
    if (r % 2 == 0) {
      // Row 6 fills 3 pairs and skips 5. Here r / 2 runs from 1 to 7, so no fill has the count 0,
      // which would still pass two pixels.
      s.insert(s.end(), {kFill, uint8_t(r / 2)});
      s.insert(s.end(), {kSkip, uint8_t(8 - r / 2)});
    } else {
      s.insert(s.end(), {kSkip, 8});
    }
  }
  return s;
}

TEST_F(PresentationTilesTest, AHandMadeTileDecodesIntoItsSixteenRows) {
  const auto stream = HandMadeTile();
  const auto before = Snapshot();
  EXPECT_EQ(Draw(addr::ArcadeTile_Draw, 100, 50, stream), kStream + stream.size());
  std::vector<uint16_t> row0, row1 = {Pen(1), Pen(2), Pen(1), Pen(2), 0, 0, 0, 0,
                                      Pen(6), 0, 0, Pen(7), Pen(3), Pen(4), Pen(3), Pen(4)};
  for (uint32_t i = 0; i < 16; ++i) row0.push_back(Pen(i));
  EXPECT_EQ(Row(100, 50), row0);
  row1.resize(16, 0);
  EXPECT_EQ(Row(100, 51), row1);
  for (int32_t r = 2; r < 16; ++r) {
    std::vector<uint16_t> row(16, 0);
    if (r % 2 == 0) std::fill(row.begin(), row.begin() + r, Pen(5));
    EXPECT_EQ(Row(100, 50 + r), row) << r;
  }
  for (const auto& change : before.ChangesOutside({{kStream, uint32_t(stream.size())}})) {
    const uint32_t offset = (change.address - kScreen) / 2;
    const int32_t x = int32_t(offset % 512) - 64, y = int32_t(offset / 512) - 16;
    ASSERT_TRUE(x >= 100 && x < 116 && y >= 50 && y < 66) << std::hex << change.address;
  }
}

TEST_F(PresentationTilesTest, TheMirroredDrawersDrawTheMirrorImage) {
  const auto stream = HandMadeTile();
  Draw(addr::ArcadeTile_Draw, 40, 60, stream);
  const auto plain = Tile(40, 60);
  const struct {
    uint32_t routine;
    bool flip_x, flip_y;
  } cases[] = {{addr::ArcadeTile_DrawFlipX, true, false},
               {addr::ArcadeTile_DrawFlipY, false, true},
               {addr::ArcadeTile_DrawFlipXY, true, true}};
  for (const auto& c : cases) {
    // Without this the pixels of the last drawing would show through the gaps of the new one.
    ClearScreen();
    EXPECT_EQ(Draw(c.routine, 40, 60, stream), kStream + stream.size());
    const auto mirrored = Tile(40, 60);
    for (int32_t r = 0; r < 16; ++r) {
      for (int32_t col = 0; col < 16; ++col) {
        // Each drawn pixel is mapped back to its source: with flip_x, column 0 must equal column
        // 15 of the plain tile.
        const int32_t sr = c.flip_y ? 15 - r : r, sc = c.flip_x ? 15 - col : col;
        ASSERT_EQ(mirrored[size_t(r * 16 + col)], plain[size_t(sr * 16 + sc)]) << r << "," << col;
      }
    }
  }
}

TEST_F(PresentationTilesTest, OnlyATileBelowTheScreenIsRefused) {
  const auto stream = FirstRowOnly({kFill, 8});
  const auto before = Snapshot();
  EXPECT_EQ(Draw(addr::ArcadeTile_Draw, 0, 224, stream), 0u);
  EXPECT_TRUE(before.ChangesOutside({{kStream, uint32_t(stream.size())}}).empty());
  // Each of these tiles still has one row or column on the 384 x 224 screen: its first row at y =
  // 223, its last at y = -15, its first column at x = 383 and its last at x = -15.
  const struct {
    int32_t x, y;
  } drawn[] = {{0, 223}, {0, -15}, {383, 0}, {-15, 100}};
  for (const auto& d : drawn) {
    EXPECT_EQ(Draw(addr::ArcadeTile_Draw, d.x, d.y, stream), kStream + stream.size()) << d.x << "," << d.y;
    EXPECT_EQ(U16(Pixel(d.x + 15, d.y)), Pen(5));
  }
}

// A stream that runs on without covering the tile stops after a bounded read, and an operation that runs
// past a row end writes nothing outside the tile.
TEST_F(PresentationTilesTest, AStreamThatDoesNotFitTheTileStopsInsideIt) {
  const struct {
    const char* what;
    std::vector<uint8_t> stream;
    bool stops;
  } cases[] = {
      {"ends after one row, zeros after it", {kFill, 8}, true},
      {"only ignored bytes", std::vector<uint8_t>(8192, kIgnored), true},
      {"a long run in the last row", [] {
         std::vector<uint8_t> s;
         for (int i = 0; i < 15; ++i) s.insert(s.end(), {kSkip, 8});
         s.insert(s.end(), {kRepeat, 255});
         return s;
       }(), false},
      {"a long run in every row", [] {
         std::vector<uint8_t> s;
         // Each run is 400 pixels wide but ends with its own row. The expected end, 32 bytes on,
         // shows that all 16 runs are read, so the excess is dropped and not carried into the next
         // row.
         for (int i = 0; i < 16; ++i) s.insert(s.end(), {kFill, 200});
         return s;
       }(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearScreen();
    // This removes what the previous case left behind the stream, and does so before the snapshot
    // so that it does not count as a change.
    for (uint32_t i = 0; i < 0x2000; ++i) PutU8(kStream + i, 0);  // byte 0: an ignored code
    const auto before = Snapshot();
    const uint32_t end = Draw(addr::ArcadeTile_Draw, 368, 208, c.stream);  // the tile at the screen's corner
    EXPECT_EQ(end, c.stops ? 0u : kStream + c.stream.size());
    for (const auto& change : before.ChangesOutside({{kStream, uint32_t(c.stream.size())}})) {
      const uint32_t offset = (change.address - kScreen) / 2;
      const int32_t x = int32_t(offset % 512) - 64, y = int32_t(offset / 512) - 16;
      // An address below the image would wrap in the unsigned subtraction above, so it is tested
      // directly.
      ASSERT_TRUE(change.address >= kScreen && x >= 368 && x < 384 && y >= 208 && y < 224)
          << std::hex << change.address;
    }
  }
}

TEST_F(PresentationTilesTest, ATileOutsideTheScreenImageWritesNothingOutsideIt) {
  PutU32(kScreen - 4, 0x11111111u);
  PutU32(kScreen + kScreenBytes, 0x22222222u);
  const auto stream = HandMadeTile();
  // None of these tiles has a column inside the image. Without clipping, x = 460 would be column
  // 524 and land in column 12 of the next line.
  const struct {
    int32_t x, y;
  } cases[] = {{-100, -15}, {-512, -40}, {500, 220}, {460, 0}};
  for (const auto& c : cases) {
    const auto before = Snapshot();
    Draw(addr::ArcadeTile_DrawFlipXY, c.x, c.y, stream);
    for (const auto& change : before.ChangesOutside({{kStream, uint32_t(stream.size())}})) {
      ASSERT_TRUE(change.address >= kScreen && change.address < kScreen + kScreenBytes) << std::hex << change.address;
      // No column of the image lies within these tiles, so any changed pixel fails here: the test
      // passes only if nothing is drawn.
      const int32_t column = int32_t((change.address - kScreen) / 2 % 512) - 64;
      ASSERT_TRUE(column >= c.x && column < c.x + 16) << "no wrap onto a neighbouring line";
    }
  }
  EXPECT_EQ(U32(kScreen - 4), 0x11111111u);
  EXPECT_EQ(U32(kScreen + kScreenBytes), 0x22222222u);
}

}  // namespace
