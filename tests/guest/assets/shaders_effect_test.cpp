// The effect shader record: its size, the constructor's value of every field (and the bytes it leaves), the
// load operation (and a creation that gives no record), the preset arrays made at start-up and freed at
// shut-down, the preparation of preset 0, and the entry routines of the material type table.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/assets/shaders_fixture.h"

namespace {

using namespace shaders_test;
namespace fx = guest::shaders::effect;

// The addresses lie 0x1000 apart, so the 320 bytes of a record at kRecord end well before the
// stream word at kStream. kStream holds a cursor, the address of the next byte to read, and not
// the stream's data.
constexpr uint32_t kRecord = 0x55000000u, kStream = 0x55001000u, kOwner = 0x55002000u;

// Creation and reading are stubbed here, so the load and preset tests see which calls a routine
// makes and with what arguments, apart from what those calls do. A test of the real creator has to
// install it again over the stub.
class ShadersEffectTest : public ShadersTest {
 protected:
  void SetUp() override {
    ShadersTest::SetUp();
    // 1.5 differs from the 1.0 that the base fixture puts here, so the scalar check in the
    // construction test shows that the value is read from this constant and is not a fixed 1.
    PutFloat(sh::kFloatUnit, 1.5f);
    Stub(addr::EffectShader_Read);
    // The creator: a block from the allocator, constructed.
    Stub(addr::EffectShader_Create, [this](vela::PPCContext& c, uint8_t* b) {
      // The flag is read at each call, so a test can set it after SetUp, or halfway through as the
      // creation test does.
      if (fail_alloc_) {
        c.r3.u64 = 0;
        return;
      }
      // The counter is the one the allocator stub uses, so Block(n) names the n-th block whichever
      // of the two stubs handed it out.
      const uint32_t r = Block(blocks_++);
      // The owner has to be stored while r3 still holds the argument, because the same register
      // carries the result further down.
      vela::Store32(b, r + fx::kOwner, c.r3.u32);
      // Write enables and flag start non-zero, so that the clearing done for preset 0 shows and
      // the other presets can be seen to keep them.
      vela::Store32(b, r + fx::kWriteEnables, 0x01010101u);
      vela::Store8(b, r + fx::kFlag313, 1);
      c.r3.u64 = r;
    });
  }
};

TEST_F(ShadersEffectTest, SizeIs320) { EXPECT_EQ(Call(addr::EffectShader_GetSize, {}), 320u); }

TEST_F(ShadersEffectTest, ConstructionValueOfEveryField) {
  // 0xEE is a value the constructor puts in no field, so a byte that still holds it afterwards was
  // not written.
  PutBytes(kRecord, std::vector<uint8_t>(320, 0xEE));
  EXPECT_EQ(Call(addr::EffectShader_Construct, {kRecord}), kRecord);
  EXPECT_EQ(Vec(kRecord + fx::kVector0), (std::vector<float>{1, 1, 1, 1}));
  EXPECT_EQ(Vec(kRecord + fx::kVector1), (std::vector<float>{1, 1, 1, 1}));
  EXPECT_EQ(Vec(kRecord + fx::kVector2), (std::vector<float>{0, 0, 0, 1}));
  EXPECT_EQ(Vec(kRecord + fx::kVector3), (std::vector<float>{1, 1, 1, 1}));
  EXPECT_EQ(Vec(kRecord + fx::kVector4), (std::vector<float>{1, 1, 1, 1}));
  EXPECT_EQ(U32(kRecord + fx::kOwner), 0xEEEEEEEEu) << "the owner is the creator's";
  EXPECT_EQ(U32(kRecord + fx::kMode), 0u);
  // Each sampler takes 24 bytes but only the first 22 are written, so the last two keep the fill.
  const std::vector<uint8_t> sampler{0, 0, 0x0C, 0, 0, 0, 0, 0, 0, 0, 1, 1,
                                     3, 0, 0, 0, 2, 2, 2, 1, 7, 0, 0xEE, 0xEE};
  for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(Bytes(kRecord + 88 + 24 * k, 24), sampler) << "sampler " << k;
  EXPECT_EQ(Float(kRecord + fx::kScalar), 1.5f);
  // The 36 bytes run from +284 to the record's end at +320. 30 of them are written, which leaves
  // +314 to +319 with the fill.
  EXPECT_EQ(Bytes(kRecord + 284, 36),
            (std::vector<uint8_t>{0x80, 0x06, 0x03, 0x02, 0x03, 0x03, 0x80, 0x06, 0, 1, 0, 0,  // blend
                                  0, 0, 0, 0, 1, 1, 1, 1,                                      // constant, writes
                                  0x04, 0x05, 0x02, 0x03, 0, 0,                                // cull, depth, logic
                                  0, 1, 0, 1,                                                  // +310..+313
                                  0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));                       // not written
}

TEST_F(ShadersEffectTest, CreateAllocatesStoresTheOwnerAndConstructs) {
  // This replaces the creator stub from SetUp, so the allocator stub now hands out the block.
  Install(addr::EffectShader_Create, &guest::EffectShader_Create);
  PutString(kOwner + sh::kMaterialName, "fx");
  for (const uint32_t owner : {kOwner, 0u}) {
    ClearCalls();
    // The expected address is taken before the call, because the allocator stub advances blocks_.
    const uint32_t block = Block(blocks_);
    EXPECT_EQ(Call(addr::EffectShader_Create, {owner}), block);
    ExpectShaderAllocation(320u, owner);
    EXPECT_EQ(U32(block + fx::kOwner), owner);
    // 0x0405 is the constructor's pair of bytes at +304. The creator itself is only expected to
    // add the owner.
    EXPECT_EQ(U16(block + fx::kCullFace), 0x0405) << "constructed";
  }
  fail_alloc_ = true;
  const auto before = Snapshot();
  EXPECT_EQ(Call(addr::EffectShader_Create, {kOwner}), 0u);
  // Only the stack below its top may change, so a failed creation must not store the owner through
  // the null block.
  const auto changes = before.ChangesOutside({{kStackTop - 0x1000, 0x1000}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

TEST_F(ShadersEffectTest, LoadCreatesForTheOwnerAndReadsTheStream) {
  PutU32(kStream, 0x55100000u);
  EXPECT_EQ(Call(addr::EffectShader_Load, {kOwner, kStream}), Block(0));
  ASSERT_EQ(CallsTo(addr::EffectShader_Create).size(), 1u);
  EXPECT_EQ(CallsTo(addr::EffectShader_Create)[0].r3(), kOwner);
  ASSERT_EQ(CallsTo(addr::EffectShader_Read).size(), 1u);
  EXPECT_EQ(CallsTo(addr::EffectShader_Read)[0].r3(), Block(0));
  EXPECT_EQ(CallsTo(addr::EffectShader_Read)[0].r4(), kStream);
  // The record must exist before the reader can fill it, so the order counts as well as the two
  // calls.
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::EffectShader_Create, addr::EffectShader_Read}));
}

TEST_F(ShadersEffectTest, LoadWithoutARecordStepsOverTheForm) {
  fail_alloc_ = true;
  PutU32(kStream, 0x55100000u);
  const auto before = Snapshot();
  EXPECT_EQ(Call(addr::EffectShader_Load, {0, kStream}), 0u);
  // The cursor still moves by the 304 bytes of the saved form, not the 320 of the record, so
  // whatever follows in the stream is read from the right place.
  EXPECT_EQ(U32(kStream), 0x55100000u + 304);
  EXPECT_TRUE(CallsTo(addr::EffectShader_Read).empty());
  const auto changes = before.ChangesOutside({{kStream, 4}, {kStackTop - 0x1000, 0x1000}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

TEST_F(ShadersEffectTest, PresetArraysIndexZeroWritesNoColour) {
  const struct {
    uint32_t routine, array;
  } arrays[] = {{addr::EffectShader_CreatePresets1, sh::kEffectPresets1},
                {addr::EffectShader_CreatePresets2, sh::kEffectPresets2}};
  for (const auto& a : arrays) {
    ClearCalls();
    // blocks_ runs on between the two arrays: the first takes blocks 0 to 4, the second 5 to 9.
    const uint32_t first = blocks_;
    Call(a.routine, {});
    ASSERT_EQ(CallsTo(addr::EffectShader_Create).size(), 5u);
    for (uint32_t i = 0; i < 5; ++i) {
      const uint32_t r = Block(first + i);
      EXPECT_EQ(U32(a.array + 4 * i), r);
      EXPECT_EQ(CallsTo(addr::EffectShader_Create)[i].r3(), 0u) << "no owner";
      EXPECT_EQ(U32(r + fx::kWriteEnables), i == 0 ? 0u : 0x01010101u) << i;
      EXPECT_EQ(U8(r + fx::kFlag313), i == 0 ? 0 : 1) << i;
    }
  }
}

TEST_F(ShadersEffectTest, APresetWithoutARecordIsLeftZero) {
  fail_alloc_ = true;
  Call(addr::EffectShader_CreatePresets1, {});
  // A zero left here is later passed to the free routine like any other word, as the freeing test
  // below shows.
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(U32(sh::kEffectPresets1 + 4 * i), 0u);
}

TEST_F(ShadersEffectTest, PreparingAnyOtherIndexChangesNothing) {
  PutBytes(kRecord, std::vector<uint8_t>(320, 0x11));
  // 1 and 4 are the ends of the range of ordinary presets; 5 and 0xFFFFFFFF lie outside the
  // five-entry arrays.
  for (const uint32_t index : {1u, 4u, 5u, 0xFFFFFFFFu}) {
    const auto before = Snapshot();
    Call(addr::EffectShader_PreparePreset, {kRecord, index});
    EXPECT_TRUE(before.Changes().empty()) << index;
  }
  const auto before = Snapshot();
  Call(addr::EffectShader_PreparePreset, {kRecord, 0});
  EXPECT_EQ(U32(kRecord + fx::kWriteEnables), 0u);
  EXPECT_EQ(U8(kRecord + fx::kFlag313), 0);
  // The write enables are the word at +300 and the flag is the byte at +313. No stack range is
  // excused, so the routine must not write there either.
  EXPECT_TRUE(before.ChangesOutside({{kRecord + 300, 4}, {kRecord + 313, 1}}).empty());
}

TEST_F(ShadersEffectTest, FreeingAPresetArrayFreesEachWordInOrderAndKeepsThem) {
  const struct {
    uint32_t routine, array;
  } arrays[] = {{addr::EffectShader_FreePresets1, sh::kEffectPresets1},
                {addr::EffectShader_FreePresets2, sh::kEffectPresets2},
                {addr::LayeredShader_FreePresets, sh::kLayeredPresets}};
  for (const auto& a : arrays) {
    ClearCalls();
    // The zero in the middle shows that an empty entry neither ends the loop nor is skipped.
    const std::vector<uint32_t> words{0x56000000u, 0x56000200u, 0, 0x56000600u, 0x56000800u};
    PutWords(a.array, words);
    const auto before = Snapshot();
    Call(a.routine, {});
    std::vector<uint32_t> freed;
    for (const auto& c : CallsTo(kFreeRoutine)) freed.push_back(c.r3());
    EXPECT_EQ(freed, words);
    // The array is not among the excused ranges, so its words must still hold the old addresses
    // after the records are freed.
    const auto changes = before.ChangesOutside({{kStackTop - 0x1000, 0x1000}});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
}

TEST_F(ShadersEffectTest, StartAndStopRunTheirStepsInOrder) {
  // The first four are the start steps and the last three the stop steps. The arrays are freed in
  // the reverse of the order they were made in.
  const uint32_t steps[] = {addr::ShaderRenderDefaults_Init,   addr::LayeredShader_CreatePresets,
                            addr::EffectShader_CreatePresets2, addr::EffectShader_CreatePresets1,
                            addr::EffectShader_FreePresets1,   addr::EffectShader_FreePresets2,
                            addr::LayeredShader_FreePresets};
  for (const uint32_t s : steps) Stub(s);
  Call(addr::ShaderPresets_Start, {});
  EXPECT_EQ(Targets(), std::vector<uint32_t>(steps, steps + 4));
  EXPECT_EQ(Calls()[0].r3(), sh::kRenderDefaults);
  ClearCalls();
  Call(addr::ShaderPresets_Stop, {});
  EXPECT_EQ(Targets(), std::vector<uint32_t>(steps + 4, steps + 7));
}

TEST_F(ShadersEffectTest, EntryRoutinesContinueWithTheSameArguments) {
  const struct {
    uint32_t entry, routine;
  } cases[] = {
      {addr::EffectShader_SetParamThunk1, addr::EffectShader_SetParam1},
      {addr::EffectShader_SetParamThunk2, addr::EffectShader_SetParam2},
      {addr::EffectShader_SetParamThunk3, addr::EffectShader_SetParam3},
      {addr::EffectShader_SaveThunk, addr::EffectShader_Save},
      {addr::EffectShader_GetParamThunk1, addr::EffectShader_GetParam1},
      {addr::EffectShader_GetParamThunk2, addr::EffectShader_GetParam2},
      {addr::EffectShader_GetParamThunk3, addr::EffectShader_GetParam},
      {addr::EffectShader_BeginDrawThunk, addr::EffectShader_BeginDraw},
  };
  for (const auto& c : cases) {
    ClearCalls();
    Stub(c.routine);
    Call(c.entry, {kRecord, 1000, 0x3F800000u});
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].target, c.routine);
    // The link register still holds the test's own return address, so the entry must jump without
    // linking, and the routine returns straight to the entry's caller.
    EXPECT_EQ(Calls()[0].lr, kTestReturn);
    EXPECT_EQ(Calls()[0].r3(), kRecord);
    EXPECT_EQ(Calls()[0].r4(), 1000u);
    EXPECT_EQ(Calls()[0].r5(), 0x3F800000u);
  }
}

}  // namespace
