// The render blocks in both images: the game's data they read and the static objects they fill lie where
// the running image keeps them (the Title Update moves the constant vectors' block, the stream writers'
// table and the program objects).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/assets/render_blocks_fixture.h"

namespace {

using namespace render_blocks_test;
using pugil::testing::ImageScope;
using pugil::testing::kBothImages;

using RenderBlocksImagesTest = RenderBlocksCombinerTest;

TEST_F(RenderBlocksImagesTest, DataIsReadAndWrittenWhereTheRunningImageKeepsIt) {
  for (const guest::Image image : kBothImages) {
    ImageScope scope(image);
    const bool b = image == guest::Image::TitleUpdate023;
    // The colour unscale of the combiner's colour read.
    PutFloat(rb::kColourUnscale, b ? 100.0f : 1.0f / 256.0f);
    PutFloat(guest::GA(rb::kColourUnscale), 1.0f / 256.0f);
    Fresh();
    PutU8(kBlock + 24, 128);
    EXPECT_EQ(Get(65), Bits(0.5f)) << b;

    // The stream writers' table.
    PutWords(rb::kStreamWriters, {0, 0, 0});
    PutWords(guest::GA(rb::kStreamWriters), {kWriters, kWriters + 0x10, kWriters + 0x20});
    PutU32(kCursor, kStream);
    Call(addr::CombinerBlock_Write, {kBlock, kCursor});
    EXPECT_EQ(U32(kCursor), kStream + 504 + 64 + 280) << b;  // the defaults' generator and pair of stages

    // A destructor body leaves the base vtable of the running image.
    PutU32(kBlock, 0);
    Call(addr::ProgramParamBlock4_Destruct, {kBlock});
    EXPECT_EQ(U32(kBlock), guest::GA(prog::kRenderResourceVtable)) << b;
    EXPECT_EQ(U32(kBlock) != prog::kRenderResourceVtable, b);  // the Title Update moves it

    // A binder fills the program object of the running image.
    FillBlock(kBlock, stage::kSize, 0);
    const uint32_t object = guest::GA(prog::kBlock4);
    PutBytes(object, std::vector<uint8_t>(296, 0xCD));
    Call(addr::StageBlock_BindProgram4, {kBlock, 0, 0, 0, kStream});
    EXPECT_EQ(Bytes(object + prog::kBlock4V3, 16), Bytes(kBlock + stage::kV3, 16)) << b;
    EXPECT_EQ(U8(object + prog::kFlag), 0u) << b;
  }
}

}  // namespace
