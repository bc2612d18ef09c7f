// The program parameter objects (construction, destructor bodies, deleting destructors and the reset their
// virtual tables name) and the stage block's binders that fill them, on synthetic objects, blocks and owner
// shaders: the recorded device calls show which texture stages a binder set up.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/assets/shaders/routines.h"
#include "tests/guest/assets/render_blocks_fixture.h"

namespace {

using namespace render_blocks_test;

using RenderBlocksProgramsTest = RenderBlocksTest;

constexpr uint32_t kObject = 0x50200000u;  // a program object outside the static ones
constexpr uint32_t kTextures = 0x50300000u;  // texture records, 0x100 apart
// The vectors lie 16 bytes apart, the room that four floats take.
constexpr uint32_t kCallerVector = 0x50400000u, kFirstVector = 0x50400010u, kSecondVector = 0x50400020u;

// The eight words of a slot: its kind, its texture, two words that the binders also set, and four
// floats of 1. A constructed slot is empty with 0 and 10 in the middle pair.
std::vector<uint32_t> SlotEntry(uint32_t kind, uint32_t texture, uint32_t a, uint32_t b) {
  return {kind, texture, a, b, Bits(1.0f), Bits(1.0f), Bits(1.0f), Bits(1.0f)};
}

class RenderBlocksProgramObjects : public RenderBlocksProgramsTest {
 protected:
  std::vector<uint32_t> Words(uint32_t at, uint32_t count) {
    std::vector<uint32_t> words;
    for (uint32_t i = 0; i < count; ++i) words.push_back(U32(at + 4 * i));
    return words;
  }
  uint32_t cases_vtable_ = 0;  // the vtable a destructor body keeps while it releases textures
};

TEST_F(RenderBlocksProgramObjects, ConstructionLaysOutEmptySlotsVectorsAndSwitches) {
  // The slots begin at +72 and take 32 bytes each, so the fields behind them start at 72 + 32 * 6
  // = 264 in the six-slot class and at 72 + 32 * 4 = 200 in the four-slot one.
  const struct {
    const char* what;
    uint32_t routine, vtable, slots, size;
    std::vector<std::pair<uint32_t, std::vector<uint32_t>>> fields;
  } cases[] = {
      {"four textures", addr::ProgramParamBlock4_Construct, prog::kBlock4Vtable, 6, prog::kBlock4Size,
       {{264, std::vector<uint32_t>(8, Bits(1.0f))}}},
      {"switches", addr::ProgramParamBlockFlags_Construct, prog::kFlagsVtable, 4, prog::kFlagsSize,
       {{200, std::vector<uint32_t>(8, Bits(1.0f))},
        {232, std::vector<uint32_t>(4, Bits(0.0f))},
        {248, std::vector<uint32_t>(8, Bits(1.0f))},
        {280, {0x01010101u, Bits(1.0f)}}}},
  };
  for (const auto& c : cases) {
    // The extra 16 bytes put a known pattern behind the object, so a write past its size counts as
    // a change.
    PutBytes(kObject, std::vector<uint8_t>(c.size + 16, 0xCD));
    ClearCalls();
    const auto before = Snapshot();
    EXPECT_EQ(Call(c.routine, {kObject}), kObject) << c.what;
    EXPECT_EQ(U32(kObject), c.vtable) << c.what;
    EXPECT_EQ(U8(kObject + prog::kFlag), 0u) << c.what;
    for (uint32_t j = 0; j < c.slots; ++j) {
      EXPECT_EQ(Words(kObject + prog::kSlots + prog::kSlotSize * j, 8), SlotEntry(0, 0, 0, 10)) << c.what << j;
    }
    for (const auto& [offset, words] : c.fields) {
      EXPECT_EQ(Words(kObject + offset, uint32_t(words.size())), words) << c.what << " +" << offset;
    }
    // The two texture transforms are the platform layer's to write, entry 0 then entry 1.
    const auto calls = CallsTo(addr::TextureTransform_SetIdentity);
    ASSERT_EQ(calls.size(), 2u) << c.what;
    EXPECT_EQ(calls[0].r3(), kObject);
    EXPECT_EQ(calls[0].r4(), 0u);
    EXPECT_EQ(calls[1].r4(), 1u);
    // The transform routine is a stub that writes nothing, so the 64 bytes at +8 must keep their
    // fill. Any other value would mean that the constructor wrote the transforms itself.
    EXPECT_EQ(Bytes(kObject + 8, 64), std::vector<uint8_t>(64, 0xCD)) << c.what;
    const auto outside = before.ChangesOutside({{kObject, c.size}});
    EXPECT_TRUE(outside.empty()) << c.what << ": " << pugil::testing::DescribeChanges(outside);
  }
}

// A destructor body walks its slots from the last to the first, frees the textures it finds, and
// then leaves the base class's vtable in the object.
TEST_F(RenderBlocksProgramObjects, DestructorBodiesReleaseTheTexturesLeftInTheirSlotsLastFirst) {
  const struct {
    const char* what;
    uint32_t construct, destruct, vtable, slots;
  } cases[] = {
      {"four textures", addr::ProgramParamBlock4_Construct, addr::ProgramParamBlock4_Destruct, prog::kBlock4Vtable, 6},
      {"switches", addr::ProgramParamBlockFlags_Construct, addr::ProgramParamBlockFlags_Destruct, prog::kFlagsVtable,
       4},
  };
  for (const auto& c : cases) {
    // Freshly made: nothing to release.
    Call(c.construct, {kObject});
    ClearCalls();
    Call(c.destruct, {kObject});
    EXPECT_TRUE(CallsTo(addr::Texture_FreeMemory).empty()) << c.what;
    EXPECT_EQ(U32(kObject), prog::kRenderResourceVtable) << c.what;
    // Textures in the first and the last slot: the last goes first, and the words stay.
    Call(c.construct, {kObject});
    // A slot holds the address 4 bytes into a texture record, the same form the binders store, and
    // the free routine must receive it unchanged.
    const uint32_t first = kTextures + 4, last = kTextures + 0x104;
    PutU32(kObject + prog::kSlots + prog::kSlotTexture, first);
    PutU32(kObject + prog::kSlots + prog::kSlotSize * (c.slots - 1) + prog::kSlotTexture, last);
    // A slot past the class's own is not the class's to release.
    PutU32(kObject + prog::kSlots + prog::kSlotSize * c.slots + prog::kSlotTexture, kTextures + 0x204);
    ClearCalls();
    Stub(addr::Texture_FreeMemory, [this](vela::PPCContext&, uint8_t*) {
      EXPECT_EQ(U32(kObject), cases_vtable_);  // the class's own vtable while its textures go
    });
    // Must be set before the call, because the stub compares against it while the destructor is
    // running.
    cases_vtable_ = c.vtable;
    Call(c.destruct, {kObject});
    const auto frees = CallsTo(addr::Texture_FreeMemory);
    ASSERT_EQ(frees.size(), 2u) << c.what;
    EXPECT_EQ(frees[0].r3(), last);
    EXPECT_EQ(frees[1].r3(), first);
    // The freed texture's address stays in the slot, so the object must not be destructed a second
    // time without being constructed again.
    EXPECT_EQ(U32(kObject + prog::kSlots + prog::kSlotTexture), first);
    EXPECT_EQ(U32(kObject), prog::kRenderResourceVtable) << c.what;
    // Puts the plain stub back, so the vtable check does not carry over into the next case.
    Stub(addr::Texture_FreeMemory);
  }
}

TEST_F(RenderBlocksProgramObjects, DeletingDestructorsFreeOnlyWhenAsked) {
  const struct {
    uint32_t routine, body;
  } cases[] = {{addr::ProgramParamBlock4_DeletingDestruct, addr::ProgramParamBlock4_Destruct},
               {addr::ProgramParamBlockFlags_DeletingDestruct, addr::ProgramParamBlockFlags_Destruct},
               {addr::ProgramParamBlock5_DeletingDestruct, addr::TextureResourceC_Destruct}};
  // The third class's deleting destructor is render material 11's.
  Install(addr::ProgramParamBlock5_DeletingDestruct, &guest::RenderMaterial11_DeletingDestruct);
  for (const auto& c : cases) {
    // With the body stubbed, only the wrapper is exercised: it has to call the body once and then
    // decide about the memory.
    Stub(c.body);
    // Bit 0 alone asks for the free: 1 and 3 release the object, 0 and 2 do not. The object's
    // address is returned either way, even once it has been freed.
    for (const uint32_t flags : {0u, 1u, 2u, 3u}) {
      ClearCalls();
      EXPECT_EQ(Call(c.routine, {kObject, flags}), kObject);
      ASSERT_EQ(CallsTo(c.body).size(), 1u);
      EXPECT_EQ(CallsTo(c.body)[0].r3(), kObject);
      const auto frees = CallsTo(addr::Mem_DeleteObject);
      ASSERT_EQ(frees.size(), (flags & 1) ? 1u : 0u) << flags;
      if (!frees.empty()) EXPECT_EQ(frees[0].r3(), kObject);
      // The body runs before the object is freed.
      if (!frees.empty()) EXPECT_EQ(Calls().back().target, addr::Mem_DeleteObject);
    }
  }
  // The loop replaced the folder's destructor bodies with stubs; installing the table brings the
  // real routines back.
  InstallTable(guest::routine_lists::assets_render_blocks);
}

TEST_F(RenderBlocksProgramObjects, TheTargetResetClearsTheCurrentResourceAndFourStages) {
  CallRoutine(rb::RenderTargets_Reset, {});
  // The count is checked first, both to rule out further device calls and to make the indexing
  // below valid.
  ASSERT_EQ(Calls().size(), 5u);
  EXPECT_EQ(Calls()[0].target, addr::Render_SetCurrentRenderResource);
  EXPECT_EQ(Calls()[0].r3(), 0u);
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Calls()[1 + i].target, addr::Render_UnbindTexture);
    EXPECT_EQ(Calls()[1 + i].r3(), i);
  }
}

// The binders: a block whose owner holds textures in some slots, and its stage records with codes of the
// test's choosing.
class RenderBlocksStageBinding : public RenderBlocksProgramsTest {
 protected:
  void SetUp() override {
    // The base set-up comes first: it installs the routines, constants and stubs, and LayOut then
    // fills memory on top.
    RenderBlocksProgramsTest::SetUp();
    LayOut();
  }
  // Restores the whole starting state, so a test can call it again between cases and drop the
  // textures, slots and recorded calls of the one before.
  void LayOut() {
    ClearCalls();
    // Neighbouring bytes differ in this fill, which makes a vector copied from a slightly wrong
    // offset visible.
    FillBlock(kBlock, stage::kSize, kOwner);
    // A zero texture word means an empty slot, so the owner starts with no textures until
    // GiveTextures adds some.
    PutBytes(kOwner, std::vector<uint8_t>(160, 0));
    for (uint32_t k = 0; k < 8; ++k) {
      // Stage record k: filter codes 1, 7, 4 for even stages and 2, 2, 2 for odd; wrap codes k + 1, 9 - k.
      const uint32_t record = kBlock + stage::kRecords + stage::kRecordSize * k;
      PutBytes(record + 16, k % 2 == 0 ? std::initializer_list<uint8_t>{1, 7, 4}
                                       : std::initializer_list<uint8_t>{2, 2, 2});
      PutU8(record + stage::kWrapU, uint8_t(k + 1));
      PutU8(record + stage::kWrapV, uint8_t(9 - k));
    }
    for (const uint32_t object : {prog::kBlock4, prog::kBlockFlags, prog::kBlock5}) {
      // 296 bytes is the size of the largest of the three objects. The fill lets a test tell a
      // word the binder wrote from one it left alone.
      PutBytes(object, std::vector<uint8_t>(296, 0xCD));
    }
    for (uint32_t i = 0; i < 4; ++i) {
      // The three vectors count up from 10, 20 and 30, so a swapped source or component shows in
      // the values.
      PutFloat(kCallerVector + 4 * i, 10.0f + float(i));
      PutFloat(kFirstVector + 4 * i, 20.0f + float(i));
      PutFloat(kSecondVector + 4 * i, 30.0f + float(i));
    }
  }
  uint32_t Texture(uint32_t slot) { return kTextures + 0x100 * slot; }
  void GiveTextures(std::initializer_list<uint32_t> slots) {
    for (const uint32_t k : slots) PutU32(kOwner + rb::kShaderTextures + 4 * k, Texture(k));
  }
  std::vector<uint32_t> Entry(uint32_t object, uint32_t j) {
    std::vector<uint32_t> words;
    // Reads the first four of a slot's eight words; the floats behind them are not part of the
    // comparison.
    for (uint32_t i = 0; i < 4; ++i) words.push_back(U32(object + prog::kSlots + prog::kSlotSize * j + 4 * i));
    return words;
  }
  // The device stages set up, with the filter selections and the clamp codes they were given.
  std::vector<std::vector<uint32_t>> DeviceStages() {
    // Pairs the n-th filter call with the n-th address call, which holds as long as a binder makes
    // both calls for a stage it sets up. The loop stops at the shorter list, so a mismatch is
    // reported without reading past the end.
    std::vector<std::vector<uint32_t>> out;
    const auto filters = CallsTo(addr::Render_SetTextureFilterEx);
    const auto modes = CallsTo(addr::Render_SetTextureAddressMode);
    EXPECT_EQ(filters.size(), modes.size());
    for (size_t i = 0; i < filters.size() && i < modes.size(); ++i) {
      EXPECT_EQ(filters[i].r3(), modes[i].r3());
      out.push_back({filters[i].r3(), filters[i].r4(), filters[i].r5(), filters[i].r6(), modes[i].r4(),
                     modes[i].r5()});
    }
    return out;
  }
  std::vector<uint32_t> Words(uint32_t at, uint32_t count) {
    std::vector<uint32_t> words;
    for (uint32_t i = 0; i < count; ++i) words.push_back(U32(at + 4 * i));
    return words;
  }
  static constexpr uint32_t kUntouched = 0xCDCDCDCDu;
};

// Even stages' codes (1, 7, 4) give the selections 0, 1, 1; odd stages' (2, 2, 2) give 1, 1, 1. Wrap codes
// k + 1 and 9 - k give the device clamp codes of the map.
std::vector<uint32_t> StageCalls(uint32_t device, uint32_t record) {
  // Indexed by wrap code. Record 3 has codes 4 and 6, which give 6 and 3, so StageCalls(3, 3) is
  // {3, 1, 1, 1, 6, 3}. Device stage and record are separate arguments because the switched
  // program can pair a stage with a different record.
  static constexpr uint32_t kClamp[] = {0, 0, 1, 2, 6, 2, 3, 7, 3, 0};
  const bool even = record % 2 == 0;
  return {device, even ? 0u : 1u, 1, 1, kClamp[record + 1], kClamp[9 - record]};
}

TEST_F(RenderBlocksStageBinding, TheFourTextureProgramBindsTheSlotsThatHoldTextures) {
  GiveTextures({1, 3, 5});  // slot 5 is past the program's four
  const auto before = Snapshot();
  // The three small numbers are arguments that none of the results below depend on; the vector
  // arrives as the fifth argument.
  Call(addr::StageBlock_BindProgram4, {kBlock, 0x11, 0x22, 0x33, kCallerVector});
  const uint32_t r = prog::kBlock4;
  EXPECT_EQ(Entry(r, 0), (std::vector<uint32_t>{0, 0, kUntouched, kUntouched}));
  EXPECT_EQ(Entry(r, 1), (std::vector<uint32_t>{2, Texture(1) + 4, 1, 12}));
  EXPECT_EQ(Entry(r, 2), (std::vector<uint32_t>{0, 0, kUntouched, kUntouched}));
  // Slot 3 gets its kind and texture but keeps its third and fourth words, unlike slot 1, which
  // receives 1 and 12. An empty slot has its kind and texture cleared and keeps the other two
  // words.
  EXPECT_EQ(Entry(r, 3), (std::vector<uint32_t>{2, Texture(3) + 4, kUntouched, kUntouched}));
  EXPECT_EQ(Entry(r, 4), (std::vector<uint32_t>(4, kUntouched)));
  EXPECT_EQ(DeviceStages(), (std::vector<std::vector<uint32_t>>{StageCalls(1, 1), StageCalls(3, 3)}));
  EXPECT_EQ(Words(r + 264, 4), Words(kBlock + stage::kV3, 4));
  EXPECT_EQ(Words(r + 280, 4), Words(kCallerVector, 4));
  EXPECT_EQ(U8(r + prog::kFlag), 0u);
  const auto outside = before.ChangesOutside({{r, 296}});
  EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
  // Narrower than the check above: inside the object only the flag byte at +4, four slots of 32
  // bytes from +72 and the two vectors from +264 may change.
  EXPECT_TRUE(before.ChangesOutside({{r + 4, 1}, {r + 72, 128}, {r + 264, 32}}).empty());
}

TEST_F(RenderBlocksStageBinding, TheFiveTextureProgramGivesItsLastSlotItsOwnWords) {
  GiveTextures({0, 1, 2, 3, 4});
  Call(addr::StageBlock_BindProgram5, {kBlock, 0, 0, 0, kCallerVector});
  const uint32_t r = prog::kBlock5;
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(Entry(r, k), (std::vector<uint32_t>{2, Texture(k) + 4, 1, 12})) << k;
  EXPECT_EQ(Entry(r, 4), (std::vector<uint32_t>{2, Texture(4) + 4, 0, 10}));
  std::vector<std::vector<uint32_t>> expected;
  for (uint32_t k = 0; k < 5; ++k) expected.push_back(StageCalls(k, k));
  EXPECT_EQ(DeviceStages(), expected);
  // Five slots end at 72 + 32 * 5 = 232, where this program's two vectors begin.
  EXPECT_EQ(Words(r + 232, 4), Words(kBlock + stage::kV3, 4));
  EXPECT_EQ(Words(r + 248, 4), Words(kCallerVector, 4));
  // Without owner (a preset) nothing is bound.
  FillBlock(kBlock, stage::kSize, 0);
  ClearCalls();
  Call(addr::StageBlock_BindProgram5, {kBlock, 0, 0, 0, kCallerVector});
  for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(Entry(r, k)[0], 0u) << k;
  EXPECT_TRUE(DeviceStages().empty());
}

// The slot number picks the device stage, while records and owner textures are taken in turn by
// the slots that are on. With slots 1 and 2 on, stage 1 uses record 0 and stage 2 uses record 1. A
// slot that is on but finds no texture still uses up its turn: with texture 1 missing, slot 2
// takes record 2.
TEST_F(RenderBlocksStageBinding, TheSwitchedProgramTakesStageRecordsInOrderForTheSlotsSwitchedOn) {
  const struct {
    const char* what;
    uint8_t s0, s1, s2, s3;
    std::initializer_list<uint32_t> textures;
    std::vector<std::vector<uint32_t>> entries;  // slots 0 to 3
    std::vector<std::vector<uint32_t>> stages;
  } cases[] = {
      {"middle two", 0, 1, 1, 0, {0, 1},
       {{0, 0, kUntouched, kUntouched}, {2, Texture(0) + 4, 1, 12}, {2, Texture(1) + 4, 1, 12},
        {0, 0, kUntouched, kUntouched}},
       {StageCalls(1, 0), StageCalls(2, 1)}},
      {"all on, second texture missing", 1, 1, 1, 1, {0, 2, 3},
       {{2, Texture(0) + 4, 0, 10}, {0, 0, kUntouched, kUntouched}, {2, Texture(2) + 4, 1, 12},
        {2, Texture(3) + 4, 1, 12}},
       {StageCalls(0, 0), StageCalls(2, 2), StageCalls(3, 3)}},
      {"only the last", 0, 0, 0, 0x7F, {0},
       {{0, 0, kUntouched, kUntouched}, {0, 0, kUntouched, kUntouched}, {0, 0, kUntouched, kUntouched},
        {2, Texture(0) + 4, 1, 12}},
       {StageCalls(3, 0)}},
  };
  for (const auto& c : cases) {
    LayOut();
    GiveTextures(c.textures);
    // The fourth slot's switch is the ninth argument, on the caller's stack.
    PutU32(kStackTop + 0x54, 0xAB00u | c.s2);
    const auto before = Snapshot();
    // The register arguments end with the switches of slots 0, 1 and 3; slot 2's is the word on
    // the stack.
    Call(addr::StageBlock_BindProgramFlags,
         {kBlock, 0x99, kFirstVector, kSecondVector, kCallerVector, c.s0, 0xFF00u | c.s1, c.s3});
    const uint32_t r = prog::kBlockFlags;
    for (uint32_t j = 0; j < 4; ++j) EXPECT_EQ(Entry(r, j), c.entries[j]) << c.what << " slot " << j;
    EXPECT_EQ(DeviceStages(), c.stages) << c.what;
    EXPECT_EQ(Words(r + 200, 4), Words(kCallerVector, 4)) << c.what;
    // Three components are copied and the fourth word keeps its fill. The second vector lands at
    // +216, ahead of the first at +232.
    EXPECT_EQ(Words(r + 216, 4), (std::vector<uint32_t>{U32(kSecondVector), U32(kSecondVector + 4),
                                                         U32(kSecondVector + 8), kUntouched}));
    EXPECT_EQ(Words(r + 232, 4), (std::vector<uint32_t>{U32(kFirstVector), U32(kFirstVector + 4),
                                                         U32(kFirstVector + 8), kUntouched}));
    EXPECT_EQ(Words(r + 248, 4), Words(kBlock + stage::kV3, 4)) << c.what;
    EXPECT_EQ(Words(r + 264, 4), Words(kBlock + stage::kV4, 4)) << c.what;
    // The switches in the order slot 0, 1, 3, 2.
    EXPECT_EQ(Bytes(r + 280, 4), (std::vector<uint8_t>{c.s0, c.s1, c.s3, c.s2})) << c.what;
    EXPECT_EQ(U32(r + 284), U32(kBlock + stage::kReference)) << c.what;
    EXPECT_EQ(U8(r + prog::kFlag), 0u);
    // This object is 288 bytes long, so the last 8 of the 296 filled bytes must be unchanged too.
    const auto outside = before.ChangesOutside({{r, 288}});
    EXPECT_TRUE(outside.empty()) << c.what << ": " << pugil::testing::DescribeChanges(outside);
  }
}

}  // namespace
