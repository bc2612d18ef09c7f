// Hierarchies read from synthetic streams, transform nodes, and model instances with their hierarchies,
// palettes, clones, destruction, layers and world matrices. The instance constructor, the hierarchy copy,
// the model destructor and the element size are recording stubs; the poses, lists and layers are the record
// and resource areas' own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/guest/assets/views/views_fixture.h"

namespace {

using namespace views_test;

// Checks how hierarchies are read from streams and how model instances take, copy and release what
// they hold. Tests build streams, hierarchies and instances in guest memory, run a routine through
// its guest address or its host function, and compare the fields, the recorded allocations and the
// order of the frees. The fixture's own blocks come from the same running address as those of the
// allocator stub, so the two never overlap, yet just the stub's blocks are recorded. Addresses
// that a release will clear have to be read before the release runs.
constexpr uint32_t kStream = 0x41000000u, kCursor = 0x41100000u, kReader = 0x41100010u;
constexpr uint32_t kLayer = 0x42000000u, kModel = 0x42000400u, kView = 0x42001000u, kOutMatrix = 0x42002000u;

class ViewsInstancesTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    PutFloat(0x82000AA0u, 0.0f);
    // One palette entry takes 48 bytes, so the palette sizes expected below are 48 times the bone
    // count, rounded up to 64.
    Stub(addr::BufferElementSize48, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 48; });
    Stub(addr::Model_Destroy);
    // The instance constructor as the UI scene code has it: 192 bytes, a transform node when asked for.
    Stub(addr::SceneNode_Create, [this](vela::PPCContext& c, uint8_t*) {
      // r3 is both the request and the result, so it is read before the new address is stored in
      // it. A request of 0 makes an instance whose node word is 0.
      const bool with_node = c.r3.u32 != 0;
      const uint32_t inst = Alloc(192);
      PutBytes(inst, std::vector<uint8_t>(192, 0));
      PutU32(inst, 71);
      PutU32(inst + vw::kInstNode, with_node ? Alloc(144) : 0);
      // All ones is the marker that SetHierarchy writes again when the hierarchy changes; the
      // tests plant other values here to see whether it did.
      PutU32(inst + vw::kInstPaletteFrame, 0xFFFFFFFFu);
      c.r3.u64 = inst;
    });
    // Copies no more than the bone count and the type word; block and player stay 0. That is
    // enough for the clone test, which looks at the count, the node link and the palettes.
    Stub(addr::SkeletonInstance_Clone, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t copy = Alloc(36);
      PutBytes(copy, std::vector<uint8_t>(36, 0));
      PutU32(copy + vw::kHierCount, U32(c.r3.u32 + vw::kHierCount));
      PutU32(copy + vw::kHierTypeWord, 82);
      c.r3.u64 = copy;
    });
  }
  // Bypasses the recording allocator, so counts of kAllocRoutine calls cover what the tested code
  // asks for and none of the fixture's own blocks. It neither fills the block nor heeds
  // fail_alloc_.
  uint32_t Alloc(uint32_t size) {
    const uint32_t block = (next_block_ + 15u) & ~15u;
    next_block_ = block + size + 16;
    return block;
  }
  // A stream of `bones` bones: matrix floats 1, 2, 3..., bone words 0xB0000000 + i, rest values 100 + ...
  std::vector<uint32_t> StreamWords(uint32_t bones) {
    // One word for the count, then per bone 12 matrix floats, 2 bone words and 7 rest values: 1 +
    // 21 * bones words. Three bones make 64 words, the 256 bytes that the cursor and length checks
    // use.
    std::vector<uint32_t> w = {bones};
    for (uint32_t i = 0; i < bones * 12; ++i) w.push_back(FloatBits(float(i + 1)));
    for (uint32_t i = 0; i < bones * 2; ++i) w.push_back(0xB0000000u + i);
    for (uint32_t i = 0; i < bones * 7; ++i) w.push_back(FloatBits(100.0f + float(i)));
    return w;
  }
  static uint32_t FloatBits(float f) {
    // Copying the bytes gives the float's bit pattern without reading it through a pointer of
    // another type, which C++ does not allow.
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
  }
  // Puts the cursor back to the stream's start on each call, so a test can read the same words
  // again. An end of 0 means that no limit is checked.
  uint32_t Read(uint32_t end = 0) {
    PutU32(kCursor, kStream);
    guest::Caller call(ctx(), base(), kHelperSelf);
    return vw::HierarchyRead(call, base(), kCursor, end);
  }
  // A hierarchy record laid out by hand with `bones` bones, its block and no player.
  uint32_t Hierarchy(uint32_t bones) {
    // The block has 136 bytes per bone: two matrices of 64 and two bone words. Its contents are
    // left unset, and with no player a destroy frees just the block and the record.
    const uint32_t h = Alloc(36);
    PutBytes(h, std::vector<uint8_t>(36, 0));
    PutU32(h + vw::kHierCount, bones);
    PutU32(h + vw::kHierBlock, Alloc(136 * bones));
    PutU32(h + vw::kHierTypeWord, 82);
    return h;
  }
  uint32_t Instance(bool with_node = true) { return Call(addr::SceneNode_Create, {with_node ? 1u : 0u}); }
};

TEST_F(ViewsInstancesTest, AHierarchyOfThreeBonesReadsItsMatricesWordsAndRestPoses) {
  PutWords(kStream, StreamWords(3));
  const uint32_t h = Read();
  ASSERT_NE(h, 0u);
  // The stream's whole length: 4 bytes of count, 144 of matrices, 24 of bone words and 84 of rest
  // values.
  EXPECT_EQ(U32(kCursor), kStream + 256);
  const auto allocs = CallsTo(kAllocRoutine);
  ASSERT_GE(allocs.size(), 3u);
  EXPECT_EQ(allocs[0].r3(), 36u);
  EXPECT_EQ(allocs[0].r5(), 17u);
  // 3 * 136 = 408. The three arrays share this block: references at 0, poses at 3 * 64 = 192 and
  // bone words at 2 * 192 = 384.
  EXPECT_EQ(allocs[1].r3(), 408u);
  EXPECT_EQ(allocs[1].r5(), 18u);
  EXPECT_EQ(allocs[2].r5(), 2u);  // the player
  EXPECT_EQ(U32(h + vw::kHierTypeWord), 82u);
  EXPECT_EQ(U32(h + vw::kHierCount), 3u);
  const uint32_t block = U32(h + vw::kHierBlock);
  EXPECT_EQ(U32(h + vw::kHierRefs), block);
  EXPECT_EQ(U32(h + vw::kHierPoses), block + 192);
  EXPECT_EQ(U32(h + vw::kHierBones), block + 384);
  EXPECT_EQ(U32(h + vw::kHierNode), 0u);
  EXPECT_EQ(U32(h + vw::kHierWord28), 0u);
  for (uint32_t i = 0; i < 3; ++i) {
    for (uint32_t r = 0; r < 4; ++r) {
      // The stream packs three floats to a row while memory has four lanes, so the source index
      // grows by 3 per row and 12 per bone: bone 1, row 2 starts at 12 + 6 + 1 = 19.
      const float first = float(12 * i + 3 * r + 1);
      ExpectNear(GetRow(block + 64 * i + 16 * r), {first, first + 1, first + 2}, 0, "reference", 3);
      EXPECT_EQ(U32(block + 64 * i + 16 * r + 12), 0xCDCDCDCDu);  // the fourth lane is not written
      EXPECT_EQ(GetRow(block + 192 + 64 * i + 16 * r), kIdentity[r]) << "pose " << i;
    }
    EXPECT_EQ(U32(block + 384 + 8 * i), 0xB0000000u + 2 * i);
    EXPECT_EQ(U32(block + 384 + 8 * i + 4), 0xB0000001u + 2 * i);
  }
  const uint32_t player = U32(h + vw::kHierPlayer);
  ASSERT_NE(player, 0u);
  EXPECT_EQ(U32(player + 4), 0u);   // a transform player
  EXPECT_EQ(U32(player + 12), 3u);  // one channel per bone
  for (uint32_t i = 0; i < 3; ++i) {
    // The player gives the offset of its output at +8 and the distance between channels at +24, so
    // the slot is found from its own fields and not from a fixed layout.
    const uint32_t out = player + U32(player + 8) + i * U32(player + 24);
    // Seven rest values per bone, three for the position and four for the rotation: bone 2 starts
    // at 100 + 14 = 114 and its rotation at 117.
    const float v = 100.0f + float(7 * i);
    ExpectNear(GetRow(out), {v, v + 1, v + 2}, 0, "rest position", 3);
    ExpectNear(GetRow(out + 16), {v + 3, v + 4, v + 5, v + 6}, 0, "rest rotation");
  }
}

// Zero bones is a valid hierarchy and not a failure: the block is still requested, with 0 bytes,
// and the player has 0 channels. The cursor moves past the count alone.
TEST_F(ViewsInstancesTest, AHierarchyWithoutBonesHasEmptyArrays) {
  PutWords(kStream, {0});
  const uint32_t h = Read();
  ASSERT_NE(h, 0u);
  EXPECT_EQ(U32(kCursor), kStream + 4);
  EXPECT_EQ(U32(h + vw::kHierCount), 0u);
  EXPECT_EQ(CallsTo(kAllocRoutine)[1].r3(), 0u);
  EXPECT_EQ(U32(U32(h + vw::kHierPlayer) + 12), 0u);
}

TEST_F(ViewsInstancesTest, ABoneCountTheStreamCannotHoldGivesNoHierarchy) {
  // The count is checked before anything is allocated. 0xFFFFFFFF is -1 when read as signed,
  // 0x7FFFFFFF * 136 does not fit in 32 bits, and three bones need 256 bytes where the end leaves
  // 255. In each case the cursor has already passed the count word, so a caller finds it 4 bytes
  // on.
  const struct {
    const char* what;
    uint32_t count, end_bytes;
  } cases[] = {
      {"negative", 0xFFFFFFFFu, 0},
      {"past 4 GB of block", 0x7FFFFFFFu, 0},
      {"past the stream's end", 3, 255},
  };
  for (const auto& c : cases) {
    ClearCalls();
    PutWords(kStream, StreamWords(3));
    PutU32(kStream, c.count);
    EXPECT_EQ(Read(c.end_bytes ? kStream + c.end_bytes : 0), 0u) << c.what;
    EXPECT_TRUE(CallsTo(kAllocRoutine).empty()) << c.what;
    EXPECT_EQ(U32(kCursor), kStream + 4) << c.what;
  }
  // Exactly as long as its bones, the stream is enough.
  PutU32(kStream, 3);
  EXPECT_NE(Read(kStream + 256), 0u);
}

TEST_F(ViewsInstancesTest, TheHierarchyChunkIsReadWithinItsChunkAndTheData) {
  // The hierarchy must fit both its chunk and the data. Three bones need 256 bytes behind an
  // 8-byte header: a chunk of 200 is too short, data of 8 + 100 ends inside the bones, data of 4
  // cannot hold the header, and a cursor at 0x1000 lies beyond the 264 bytes.
  const struct {
    const char* what;
    uint32_t length, data_size, cursor_offset;
    bool made;
  } cases[] = {
      {"whole chunk", 256, 8 + 256, 0, true},
      {"chunk shorter than its bones", 200, 8 + 256, 0, false},
      {"data ends first", 256, 8 + 100, 0, false},
      {"header past the data", 256, 4, 0, false},
      {"cursor past the data", 256, 8 + 256, 0x1000, false},
  };
  for (const auto& c : cases) {
    ClearCalls();
    PutWords(kStream, {2, c.length});
    PutWords(kStream + 8, StreamWords(3));
    // The reader is three words: the start of the data, the current position and the size of the
    // data counted from the start.
    PutWords(kReader, {kStream, kStream + c.cursor_offset, c.data_size});
    guest::Caller call(ctx(), base(), kHelperSelf);
    const uint32_t h = vw::ChunkReaderLoadHierarchy(call, base(), kReader);
    EXPECT_EQ(h != 0, c.made) << c.what;
    if (c.made) EXPECT_EQ(U32(kReader + 4), kStream + 8 + 256) << c.what;
  }
}

TEST_F(ViewsInstancesTest, DestroyingAHierarchyFreesItsBlockPlayerAndRecord) {
  // With the player's release replaced, it shows as a single call, and frees it would make itself
  // cannot mix with the two expected ones.
  Stub(addr::AnimPlayer_Release);
  PutWords(kStream, StreamWords(2));
  const uint32_t h = Read();
  const uint32_t block = U32(h + vw::kHierBlock), player = U32(h + vw::kHierPlayer);
  ClearCalls();
  guest::Caller call(ctx(), base(), kHelperSelf);
  vw::Hierarchy_Destroy(call, base(), h);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{kFreeRoutine, addr::AnimPlayer_Release, kFreeRoutine}));
  EXPECT_EQ(Frees(), (std::vector<uint32_t>{block, h}));
  EXPECT_EQ(CallsTo(addr::AnimPlayer_Release)[0].r3(), player);
  // The words are cleared before the record is freed, the type word among them, and can still be
  // read because the free stub leaves memory alone. The word at +8 keeps 2, the bone count of the
  // stream.
  for (uint32_t off = 0; off < 36; off += 4) EXPECT_EQ(U32(h + off), off == 8 ? 2u : 0u) << off;
}

TEST_F(ViewsInstancesTest, ATransformNodeStartsWithTwoEqualMatricesAndEndsWithoutItsTypeWord) {
  const uint32_t node = Call(addr::TransformNode_Create, {});
  ASSERT_NE(node, 0u);
  const auto alloc = CallsTo(kAllocRoutine)[0];
  // 144 is two matrices of 64 bytes and 16 more for the type word at +128 and what follows it; the
  // word at +132 keeps the allocator's fill because creation does not write it.
  EXPECT_EQ(alloc.r3(), 144u);
  EXPECT_EQ(alloc.r4(), 16u);
  EXPECT_EQ(alloc.r5(), 16u);
  EXPECT_EQ(alloc.r6(), 0u);
  EXPECT_EQ(GetMatrix(node), kIdentity);
  EXPECT_EQ(GetMatrix(node + 64), kIdentity);
  EXPECT_EQ(U32(node + 128), 86u);
  EXPECT_EQ(U32(node + 132), 0xCDCDCDCDu);
  // Starts at 1 so that the check fails if the free routine never runs. The stub reads the type
  // word at the moment of the free, which shows that it is cleared before the block is given back.
  uint32_t type_at_free = 1;
  Stub(kFreeRoutine, [&](vela::PPCContext& c, uint8_t*) { type_at_free = U32(c.r3.u32 + 128); });
  guest::Caller call(ctx(), base(), kHelperSelf);
  vw::TransformNode_Destroy(call, base(), node);
  EXPECT_EQ(type_at_free, 0u);
  // When the allocator fails, creation must return 0 without writing the matrices through a null
  // address; changes are allowed in the stack area alone.
  fail_alloc_ = true;
  const auto before = Snapshot();
  EXPECT_EQ(Call(addr::TransformNode_Create, {}), 0u);
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x200, 0x200}}).empty());
}

TEST_F(ViewsInstancesTest, GivingAnInstanceAHierarchySizesItsPalettesByBoneCount) {
  guest::Caller call(ctx(), base(), kHelperSelf);
  const uint32_t inst = Instance();
  const uint32_t first = Hierarchy(3);
  vw::ModelInstance_SetHierarchy(call, base(), inst, first);
  EXPECT_EQ(U32(inst + vw::kInstHierarchy), first);
  // The hierarchy is tied to the instance's node, the same node word that the instance itself
  // holds.
  EXPECT_EQ(U32(first + vw::kHierNode), U32(inst + vw::kInstNode));
  auto allocs = CallsTo(kAllocRoutine);
  ASSERT_EQ(allocs.size(), 2u);
  for (const auto& a : allocs) {
    // Three bones need 3 * 48 = 144 bytes, and the size goes up to the next multiple of 64.
    EXPECT_EQ(a.r3(), 192u);  // 144 rounded up to 192
    EXPECT_EQ(a.r4(), 64u);
    EXPECT_EQ(a.r5(), 10u);
  }
  const uint32_t p0 = U32(inst + vw::kInstPalette0), p1 = U32(inst + vw::kInstPalette1);
  EXPECT_LT(p0, p1);
  EXPECT_EQ(U32(inst + vw::kInstPaletteFrame), 0xFFFFFFFFu);

  // The same hierarchy again changes nothing, not even the marker.
  PutU32(inst + vw::kInstPaletteFrame, 5);
  ClearCalls();
  auto before = Snapshot();
  vw::ModelInstance_SetHierarchy(call, base(), inst, first);
  EXPECT_TRUE(before.Changes().empty());
  EXPECT_TRUE(Calls().empty());

  // Another of 3 bones: the old one is destroyed, the palettes stay.
  const uint32_t second = Hierarchy(3);
  // Has to be read now, because destroying the first hierarchy clears its block word.
  const uint32_t first_block = U32(first + vw::kHierBlock);
  ClearCalls();
  vw::ModelInstance_SetHierarchy(call, base(), inst, second);
  EXPECT_TRUE(CallsTo(kAllocRoutine).empty());
  EXPECT_EQ(Frees(), (std::vector<uint32_t>{first_block, first}));
  EXPECT_EQ(U32(inst + vw::kInstPalette0), p0);
  // The bone count is the same and the palettes are kept, but their contents belong to the old
  // hierarchy, so the marker goes back to all ones.
  EXPECT_EQ(U32(inst + vw::kInstPaletteFrame), 0xFFFFFFFFu);

  // One of 20 bones: both palettes freed and made anew at 960 bytes.
  const uint32_t third = Hierarchy(20);
  ClearCalls();
  vw::ModelInstance_SetHierarchy(call, base(), inst, third);
  allocs = CallsTo(kAllocRoutine);
  ASSERT_EQ(allocs.size(), 2u);
  // 20 * 48 = 960 is already 15 * 64, so no rounding is added.
  EXPECT_EQ(allocs[0].r3(), 960u);
  const std::vector<uint32_t> frees = Frees();
  ASSERT_GE(frees.size(), 2u);
  // The palettes are the last two frees; the old hierarchy's own blocks are released ahead of
  // them.
  EXPECT_EQ(frees[frees.size() - 2], p0);
  EXPECT_EQ(frees.back(), p1);

  // Removing the hierarchy keeps the palettes.
  const uint32_t q0 = U32(inst + vw::kInstPalette0);
  ClearCalls();
  vw::ModelInstance_SetHierarchy(call, base(), inst, 0);
  EXPECT_EQ(U32(inst + vw::kInstHierarchy), 0u);
  EXPECT_EQ(U32(inst + vw::kInstPalette0), q0);
  EXPECT_TRUE(CallsTo(kAllocRoutine).empty());
}

TEST_F(ViewsInstancesTest, ACloneIsInNoLayerWithTheSourcesModelAndAFreshState) {
  const uint32_t src = Instance();
  // The model is shared and counted: one holder before the call, two after it, and no second model
  // is made.
  PutU32(kModel + vw::kModelCount, 1);
  PutU32(src + vw::kInstModel, kModel);
  // All four low bits are set in the source, and the clone keeps 1 and 2, which choose the view
  // matrix. Bit 4 is the one that attaching to a layer with a flag sets, and a clone is in no
  // layer.
  PutU32(src + vw::kInstFlags, 0x0F);
  PutU32(src + vw::kInstHierarchy, Hierarchy(4));
  PutU32(src + vw::kInstWord180, 0x1234);
  PutFloat(src + vw::kInstFloat184, 2.5f);
  // The callback and the list owner are planted so that a plain copy of the record would carry
  // them over; in the clone both must be 0.
  PutU32(src + vw::kInstCallback, 0x82000000u);
  PutU32(src + vw::kInstListOwner, kLayer + 4);
  const uint32_t clone = Call(addr::ModelInstance_Clone, {src});
  ASSERT_NE(clone, 0u);
  EXPECT_EQ(CallsTo(addr::SceneNode_Create).back().r3(), 1u);
  EXPECT_EQ(U32(clone + vw::kInstFlags), 0x03u);
  EXPECT_EQ(U32(clone + vw::kInstModel), kModel);
  EXPECT_EQ(U32(kModel + vw::kModelCount), 2u);
  EXPECT_EQ(U32(clone + vw::kInstListOwner), 0u);
  EXPECT_EQ(U32(clone + vw::kInstCallback), 0u);
  EXPECT_EQ(U32(clone + vw::kInstPaletteFrame), 0xFFFFFFFFu);
  EXPECT_EQ(Float(clone + vw::kInstScalar), 1.0f);
  EXPECT_EQ(GetRow(clone + vw::kInstVecA), (Row{0, 0, 0, 1}));
  EXPECT_EQ(GetRow(clone + vw::kInstVecB), (Row{0, 0, 0, 1}));
  EXPECT_EQ(GetRow(clone + vw::kInstTransform + 16), (Row{1, 1, 1, 1}));
  EXPECT_EQ(U32(clone + vw::kInstWord180), 0x1234u);
  EXPECT_EQ(Float(clone + vw::kInstFloat184), 2.5f);
  const uint32_t copy = U32(clone + vw::kInstHierarchy);
  ASSERT_NE(copy, 0u);
  // A hierarchy has one owner that destroys it, so the clone needs a record of its own, linked to
  // the clone's node and not to the source's.
  EXPECT_NE(copy, U32(src + vw::kInstHierarchy));
  EXPECT_EQ(U32(copy + vw::kHierNode), U32(clone + vw::kInstNode));
  const auto allocs = CallsTo(kAllocRoutine);
  ASSERT_EQ(allocs.size(), 2u);
  // 4 * 48 = 192 is a multiple of 64 already. The two allocations are the two palettes, since the
  // clone has to write its own.
  EXPECT_EQ(allocs[0].r3(), 192u);
  EXPECT_NE(U32(clone + vw::kInstPalette0), 0u);
  EXPECT_NE(U32(clone + vw::kInstPalette1), 0u);
}

// With nothing to animate, the clone asks for no memory beyond the instance, and a null model must
// not be counted.
TEST_F(ViewsInstancesTest, ACloneWithoutHierarchyOrNodeHasNoPalettes) {
  const uint32_t src = Instance(false);
  const uint32_t clone = Call(addr::ModelInstance_Clone, {src});
  EXPECT_EQ(CallsTo(addr::SceneNode_Create).back().r3(), 0u);
  EXPECT_EQ(U32(clone + vw::kInstHierarchy), 0u);
  EXPECT_EQ(U32(clone + vw::kInstPalette0), 0u);
  EXPECT_EQ(U32(clone + vw::kInstPalette1), 0u);
  EXPECT_EQ(U32(clone + vw::kInstModel), 0u);
  EXPECT_TRUE(CallsTo(kAllocRoutine).empty());
}

TEST_F(ViewsInstancesTest, DestroyingAnInstanceLeavesItsLayerAndFreesWhatItOwns) {
  Stub(addr::AnimPlayer_Release);
  guest::Caller call(ctx(), base(), kHelperSelf);
  const uint32_t inst = Instance();
  const uint32_t node = U32(inst + vw::kInstNode);
  PutU32(kLayer + 64, 3);
  Call(addr::Layer_AttachInstance, {kLayer, inst, 1});
  EXPECT_EQ(U32(kLayer + 4 + 8), 1u);
  PutU32(kModel + vw::kModelCount, 1);
  PutU32(inst + vw::kInstModel, kModel);
  const uint32_t h = Hierarchy(2);
  vw::ModelInstance_SetHierarchy(call, base(), inst, h);
  // Read before the destroy, which sets these words to 0.
  const uint32_t p0 = U32(inst + vw::kInstPalette0), p1 = U32(inst + vw::kInstPalette1);
  const uint32_t h_block = U32(h + vw::kHierBlock);
  ClearCalls();
  vw::ModelInstance_Destroy(call, base(), inst);
  EXPECT_EQ(U32(kLayer + 4 + 8), 0u);  // out of the layer's list
  EXPECT_EQ(U32(kLayer + 64), 2u);     // it was counted
  EXPECT_EQ(U32(node + 128), 0u);
  // The instance was the last holder, so the count reaches 0 and the model is destroyed as well.
  ASSERT_EQ(CallsTo(addr::Model_Destroy).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Model_Destroy)[0].r3(), kModel);
  // The instance goes last, since the words that name everything else are read from it.
  EXPECT_EQ(Frees(), (std::vector<uint32_t>{node, p0, p1, h_block, h, inst}));
  EXPECT_EQ(U32(inst), 0u);
  for (const uint32_t off : {vw::kInstNode, vw::kInstModel, vw::kInstPalette0, vw::kInstPalette1, vw::kInstHierarchy,
                             vw::kInstCallback, vw::kInstCallbackArg}) {
    EXPECT_EQ(U32(inst + off), 0u) << off;
  }
}

// The hierarchy release, the hierarchy setter and the instance release at their addresses, as the scene
// loader and the UI's element code reach them.
TEST_F(ViewsInstancesTest, TheHierarchyAndInstanceRoutinesRunFromTheTable) {
  using pugil::testing::DescribeChanges;
  Stub(addr::AnimPlayer_Release);
  const uint32_t inst = Instance();
  const uint32_t node = U32(inst + vw::kInstNode);
  const uint32_t h = Hierarchy(3);
  // Any non-zero address will do as the player, because its release is a stub that just records
  // it.
  PutU32(h + vw::kHierPlayer, 0x43000000u);
  PutU32(inst + vw::kInstPaletteFrame, 7);
  ClearCalls();
  auto before = Snapshot();
  Call(addr::ModelInstance_SetHierarchy, {inst, h});
  // The entry size is asked for once and serves both palettes.
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::BufferElementSize48, kAllocRoutine, kAllocRoutine}));
  const uint32_t p0 = U32(inst + vw::kInstPalette0), p1 = U32(inst + vw::kInstPalette1);
  EXPECT_EQ(CallsTo(kAllocRoutine)[0].r3(), 192u);
  EXPECT_EQ(U32(inst + vw::kInstHierarchy), h);
  EXPECT_EQ(U32(h + vw::kHierNode), node);
  EXPECT_EQ(U32(inst + vw::kInstPaletteFrame), 0xFFFFFFFFu);
  // The allowed ranges are what the setter may touch: the two palette pointers, the hierarchy word
  // with the one after it, the hierarchy's node link, and the new palettes, which the allocator
  // stub fills. A write anywhere else, such as into the node's matrices, appears in the text
  // compared with "".
  EXPECT_EQ(DescribeChanges(before.ChangesOutside({{inst + vw::kInstPalette0, 8}, {inst + vw::kInstHierarchy, 8},
                                                   {h + vw::kHierNode, 4}, {p0, 192}, {p1, 192},
                                                   {kStackTop - 0x1000, 0x1000}})),
            "");

  const uint32_t other = Hierarchy(1);
  PutU32(other + vw::kHierPlayer, 0x43000100u);
  const uint32_t other_block = U32(other + vw::kHierBlock), other_player = U32(other + vw::kHierPlayer);
  ClearCalls();
  before = Snapshot();
  Call(addr::Hierarchy_Destroy, {other});
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{kFreeRoutine, addr::AnimPlayer_Release, kFreeRoutine}));
  EXPECT_EQ(Frees(), (std::vector<uint32_t>{other_block, other}));
  EXPECT_EQ(CallsTo(addr::AnimPlayer_Release)[0].r3(), other_player);
  EXPECT_EQ(DescribeChanges(before.ChangesOutside({{other, 36}, {kStackTop - 0x1000, 0x1000}})), "");

  PutU32(kModel + vw::kModelCount, 1);
  PutU32(inst + vw::kInstModel, kModel);
  const uint32_t h_block = U32(h + vw::kHierBlock);
  ClearCalls();
  before = Snapshot();
  Call(addr::ModelInstance_Destroy, {inst});
  // Here the calls between the frees count too: the model is destroyed after the node and before
  // the palettes, and the player is released between the hierarchy's block and its record.
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{kFreeRoutine, addr::Model_Destroy, kFreeRoutine, kFreeRoutine,
                                              kFreeRoutine, addr::AnimPlayer_Release, kFreeRoutine, kFreeRoutine}));
  EXPECT_EQ(Frees(), (std::vector<uint32_t>{node, p0, p1, h_block, h, inst}));
  EXPECT_EQ(CallsTo(addr::Model_Destroy)[0].r3(), kModel);
  // Of the node, just the type word may change, so its matrices must be left as they were; the
  // model changes in its holder count alone.
  EXPECT_EQ(DescribeChanges(before.ChangesOutside({{inst, 192}, {h, 36}, {node + 128, 4},
                                                   {kModel + vw::kModelCount, 4}, {kStackTop - 0x1000, 0x1000}})),
            "");
}

// The count falls from 2 to 1 and stops short of the destroy. The instance has no node, palettes
// or hierarchy, so its own record is the one free, and no free of a null pointer is recorded.
TEST_F(ViewsInstancesTest, AModelWithOtherHoldersSurvivesTheInstance) {
  guest::Caller call(ctx(), base(), kHelperSelf);
  const uint32_t inst = Instance(false);
  PutU32(kModel + vw::kModelCount, 2);
  PutU32(inst + vw::kInstModel, kModel);
  vw::ModelInstance_Destroy(call, base(), inst);
  EXPECT_EQ(U32(kModel + vw::kModelCount), 1u);
  EXPECT_TRUE(CallsTo(addr::Model_Destroy).empty());
  EXPECT_EQ(Frees(), (std::vector<uint32_t>{inst}));
}

TEST_F(ViewsInstancesTest, ReattachingWithAnotherFlagMovesTheInstanceToTheEnd) {
  const uint32_t a = Instance(), b = Instance();
  Call(addr::Layer_AttachInstance, {kLayer, a, 0});
  Call(addr::Layer_AttachInstance, {kLayer, b, 0});
  Call(addr::Layer_AttachInstance, {kLayer, a, 1});
  // The list holds addresses of the nodes inside the instances, not of the instances. Attached as
  // a, b, the order becomes b, a because the changed flag takes a out and appends it again.
  EXPECT_EQ(U32(kLayer + 4), b + vw::kInstListNode);
  EXPECT_EQ(U32(kLayer + 8), a + vw::kInstListNode);
  EXPECT_EQ(U32(a + vw::kInstFlags) & 4u, 4u);
}

TEST_F(ViewsInstancesTest, TheWorldMatrixScalesThePlacementAndTakesTheChosenViewMatrix) {
  PutFloat(kModel + vw::kModelScale, 2.0f);
  const Rows placement = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}}};
  // The 9s in the last row are there to be ignored: the result must keep the placement's own
  // position, 5, 6, 7.
  const Rows turn = {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {9, 9, 9, 1}}};
  const Rows half = {{{0.5f, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 0.5f, 0}, {9, 9, 9, 1}}};
  PutMatrix(kView + vw::kViewRotation, turn);
  PutMatrix(kView + vw::kViewUpright, half);
  const struct {
    const char* what;
    uint32_t flags, current;
    Rows want;
  } cases[] = {
      {"no view matrix", 0, kView, {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {5, 6, 7, 1}}}},
      {"upright", 1, kView, {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}}}},
      {"rotation wins", 3, kView, {{{0, 2, 0, 0}, {-2, 0, 0, 0}, {0, 0, 2, 0}, {5, 6, 7, 1}}}},
      {"no current view", 2, 0, {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {5, 6, 7, 1}}}},
  };
  for (const auto& c : cases) {
    const uint32_t inst = Instance();
    PutMatrix(U32(inst + vw::kInstNode), placement);
    PutU32(inst + vw::kInstFlags, c.flags);
    PutU32(vw::kCurrentView, c.current);
    Call(addr::ModelInstance_BuildWorldMatrix, {inst, kModel, kOutMatrix});
    const Rows got = GetMatrix(kOutMatrix);
    for (int r = 0; r < 4; ++r) ExpectNear(got[r], c.want[r], 1e-6f, std::string(c.what) + " row " + std::to_string(r));
  }
}

TEST_F(ViewsInstancesTest, AContainersFirstElementIsItsFirstNodeLessFour) {
  PutU32(kLayer + 16, 0);
  // An empty container must give 0; taking 4 off without a check would give 0xFFFFFFFC, which a
  // caller would follow as an element.
  EXPECT_EQ(vw::Container_FirstElement(base(), kLayer), 0u);
  PutU32(kLayer + 16, kModel + 4);
  EXPECT_EQ(vw::Container_FirstElement(base(), kLayer), kModel);
}

}  // namespace
