// The Direct3D stand-in's layout of a texture's levels: rows of 4x4 blocks of 8 bytes (DXT1) or 16 bytes (DXT2
// to DXT5) for the block formats, rows of texels for the others, pitches in 256-byte steps, each level after the
// one before; and the level as XG_DescribeLevel hands it to the game.
#include <gtest/gtest.h>

#include "tests/guest/console/d3d_test_support.h"

namespace {

namespace tex = vela::d3d::tex;

class D3DTextureLevelsTest : public pugil::testing::D3DStandInTest {};

TEST_F(D3DTextureLevelsTest, BlockFormatsLayOutRowsOfBlocksOfTheirOwnSize) {
  const struct {
    const char* what;
    uint32_t format, width, height, level;
    uint32_t pitch, rows, size, offset;
  } cases[] = {
      {"DXT1: 64 blocks of 8 bytes a row", 18, 256, 256, 0, 512, 64, 32768, 0},
      {"DXT3: 64 blocks of 16 bytes a row", 19, 256, 256, 0, 1024, 64, 65536, 0},
      {"DXT5: as DXT3", 20, 256, 256, 0, 1024, 64, 65536, 0},
      {"DXT1 level 1 follows level 0", 18, 256, 256, 1, 256, 32, 8192, 32768},
      {"DXT5 level 1 follows level 0", 20, 256, 256, 1, 512, 32, 16384, 65536},
      {"DXT1 small: one 128-texel tile's row of blocks", 18, 16, 16, 0, 256, 32, 8192, 0},
      {"DXT5 small", 20, 16, 16, 0, 512, 32, 16384, 0},
      {"the format's high bits do not count", 0x1A200000u | 18u, 256, 256, 0, 512, 64, 32768, 0},
      {"32 bits a texel", 6, 256, 256, 0, 1024, 256, 262144, 0},
      {"16 bits a texel, level 2", 4, 256, 256, 2, 256, 64, 16384, 163840},
  };
  for (const auto& c : cases) {
    const auto l = vela::d3d::TextureLevel(c.format, c.width, c.height, c.level);
    EXPECT_EQ(l.pitch, c.pitch) << c.what;
    EXPECT_EQ(l.rows, c.rows) << c.what;
    EXPECT_EQ(l.size, c.size) << c.what;
    EXPECT_EQ(l.offset, c.offset) << c.what;
  }
  EXPECT_EQ(vela::d3d::TextureSize(18, 256, 256, 2), 32768u + 8192u);
  EXPECT_EQ(vela::d3d::TextureSize(20, 256, 256, 2), 65536u + 16384u);
}

TEST_F(D3DTextureLevelsTest, DescribeLevelGivesTheBlockLevelsPitchRowsAndSize) {
  constexpr uint32_t kHeader = 0x83000000u, kOut = 0x83001000u;
  for (const uint32_t format : {18u, 20u}) {
    PutU32(kHeader + tex::kFormat, format);
    PutU16(kHeader + tex::kWidth, 256);
    PutU16(kHeader + tex::kHeight, 128);
    PutU32(kHeader + tex::kPitch, 0);
    ctx().r3.u64 = kHeader;
    ctx().r4.u64 = 0;
    ctx().r5.u64 = kOut;
    CallGuest(guest::addr::XG_DescribeLevel);
    const uint32_t block_bytes = format == 18 ? 8 : 16;
    EXPECT_EQ(U32(kOut + 16), 64 * block_bytes) << format;
    EXPECT_EQ(U32(kOut + 20), 32u) << format;
    EXPECT_EQ(U32(kOut + 24), 64 * block_bytes * 32) << format;
  }
}

}  // namespace
