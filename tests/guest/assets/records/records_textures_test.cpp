// The texture constructors on the synthetic allocator: the record's size, tree fields and name, and the
// header set-up each one asks of the platform layer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/guest/assets/records/records_fixture.h"

namespace {

using namespace records_test;

using RecordTexturesTest = RecordsTest;

constexpr uint32_t kName = 0x40000000u;

TEST_F(RecordTexturesTest, ATextureIsItsNamePlus108BytesWithOneReferenceAndNoGroup) {
  PutString(kName, "abc");
  const uint32_t t = Call(addr::Texture_Create, {64, 32, 5, 3, 0, kName});
  ASSERT_EQ(t, kHeap);
  const auto alloc = CallsTo(kAllocRoutine).at(0);
  // The name starts at 105, and 108 + 3 = 111 bytes are asked for. The three letters and their
  // terminator take 105 to 108, which leaves 109 and 110 unused.
  EXPECT_EQ((std::vector<uint32_t>{alloc.r3(), alloc.r4(), alloc.r5(), alloc.r6()}),
            (std::vector<uint32_t>{111, 16, 21, kName}));
  EXPECT_EQ(U32(t), res::kTextureType);
  EXPECT_EQ(U32(t + res::kTextureCount), 1u);
  // The list node is cleared because a new texture hangs in no group.
  EXPECT_EQ(Bytes(t + res::kTextureNode, 12), std::vector<uint8_t>(12, 0));
  EXPECT_EQ(U8(t + res::kTextureFormat), 0u);
  EXPECT_EQ(Bytes(t + 105, 4), (std::vector<uint8_t>{'a', 'b', 'c', 0}));
  EXPECT_EQ(Bytes(t + 109, 2), std::vector<uint8_t>(2, kHeapFill));  // the block's two last bytes, untouched
  EXPECT_EQ(Bytes(t + 4, 84), std::vector<uint8_t>(84, kHeapFill));  // the header is the platform layer's
}

TEST_F(RecordTexturesTest, EachConstructorHasTheHeaderSetUpItsOwnWay) {
  PutString(kName, "Portrait_07");
  const uint32_t name_bytes = 11;
  const struct {
    const char* what;
    uint32_t constructor, initialiser;
    std::vector<uint32_t> args;  // r3.. of the constructor
  } cases[] = {
      {"sized", addr::Texture_Create, addr::Texture_Init, {64, 32, 5, 3, 0, kName}},
      {"with memory", addr::Texture_CreateEx, addr::Texture_InitWithMemory, {16, 8, 3, 0, 4, kName, 0x7000, 0x7100}},
      {"placeholder", addr::Texture_CreateNamed, addr::Texture_InitPlaceholder, {kName}},
  };
  for (const auto& c : cases) {
    ClearCalls();
    // The arguments go into r3 upwards; the eight of the constructor with memory fill r3 to r10.
    for (size_t i = 0; i < c.args.size(); ++i) ctx().gpr(3 + int(i)).u64 = c.args[i];
    CallGuest(c.constructor);
    const uint32_t t = ctx().r3.u32;
    ASSERT_NE(t, 0u) << c.what;
    EXPECT_EQ(CallsTo(kAllocRoutine).at(0).r3(), 108 + name_bytes) << c.what;
    EXPECT_EQ(String(t + res::kTextureName), "Portrait_07") << c.what;
    const auto init = CallsTo(c.initialiser);
    ASSERT_EQ(init.size(), 1u) << c.what;
    EXPECT_EQ(init[0].r3(), t + res::kTextureHeader) << c.what;
    if (c.constructor == addr::Texture_CreateNamed) {
      EXPECT_EQ(init[0].r4(), kName) << c.what;
      continue;
    }
    // The set-up takes the header in r3, so the constructor's first five arguments each move up
    // one register: r3 to r7 arrive in r4 to r8.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(uint32_t(init[0].r[1 + i]), c.args[i]) << c.what << " " << i;
    if (c.constructor == addr::Texture_Create) {
      EXPECT_EQ(uint32_t(init[0].r[6]), t + res::kTextureName) << c.what;  // its own copy of the name
    } else {
      EXPECT_EQ(uint32_t(init[0].r[6]), kName) << c.what;  // the caller's name
      EXPECT_EQ(uint32_t(init[0].r[7]), 0x7000u) << c.what;
      // The same shift pushes the constructor's eighth argument out of the registers: it becomes
      // the set-up's ninth and travels on the stack, where the fixture's stub picks it up.
      EXPECT_EQ(stack_word_, 0x7100u) << c.what;
    }
  }
  // The stack pointer must be back at the top after all three constructors, including the one that
  // passes an argument on the stack.
  EXPECT_EQ(ctx().r1.u64, uint64_t(kStackTop));
}

TEST_F(RecordTexturesTest, WithoutABlockNothingIsWrittenAndNoHeaderIsSetUp) {
  PutString(kName, "none");
  fail_alloc_ = true;
  for (const uint32_t constructor : {addr::Texture_Create, addr::Texture_CreateEx, addr::Texture_CreateNamed}) {
    ClearCalls();
    const auto before = Snapshot();
    // The placeholder constructor takes the name in r3, the other two in r8 as their sixth
    // argument. The name has to be readable in each case, since its length goes into the size
    // asked for.
    ctx().r3.u64 = constructor == addr::Texture_CreateNamed ? kName : 4;
    ctx().r8.u64 = kName;
    CallGuest(constructor);
    EXPECT_EQ(ctx().r3.u32, 0u);
    EXPECT_EQ(Targets(), std::vector<uint32_t>{kAllocRoutine});
    // The 256 bytes below the stack top are left out because a constructor may save registers in
    // its own frame; elsewhere a failed allocation must change nothing.
    EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x100, 0x100}}).empty());
  }
}

}  // namespace
