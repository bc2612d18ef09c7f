// The engine natives' registration: 541 entries in their fixed order, each found again by its hash.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "tests/guest/ui_scripts/ui_scripts_test_support.h"

namespace {

using namespace ui_scripts_test;
using guest::script_natives::EntryAddress;
using guest::script_natives::NativeCount;

class EngineNativesTest : public ScriptTest {
 protected:
  uint32_t Find(uint32_t hash) {
    ctx().r3.u64 = hash;
    CallGuest(guest::addr::NativeTable_FindByHash);
    return ctx().r3.u32;
  }
};

TEST_F(EngineNativesTest, RegistrationFillsIndexesZeroTo540AndEveryHashIsFound) {
  BuildSignatures();
  CallGuest(guest::addr::RegisterEngineNatives);
  EXPECT_EQ(ctx().lr, kTestReturn);
  ASSERT_EQ(U32(NativeCount), 541u);
  std::set<uint32_t> hashes;
  for (uint32_t i = 0; i < 541; ++i) {
    const uint32_t hash = U32(EntryAddress(i) + 8);
    hashes.insert(hash);
    EXPECT_EQ(Find(hash), i) << std::hex << hash;
    EXPECT_LT(U32(EntryAddress(i)), 471u) << i;
  }
  EXPECT_EQ(hashes.size(), 541u);
  EXPECT_EQ(Find(0x6A9CB0D8u), 0u);
  EXPECT_EQ(Find(0x8DE790DDu), 538u);
  EXPECT_EQ(Find(0xE9BE2E6Fu), 540u);
}

TEST_F(EngineNativesTest, EntriesCarryTheirSignatureAndRoutine) {
  guest::NativeTable_Reset(base());
  CallGuest(guest::addr::RegisterEngineNatives);
  struct Row {
    uint32_t index, hash, signature, routine;
  };
  const Row rows[] = {
      {1, 0x662D0D66u, 4, 0x8247BFA8u},    // attach to a named object
      {87, 0xF088ECAAu, 86, 0},            // a native whose routine has no known address yet
      {91, 0x81DCEF15u, 65, 0x82446410u},  // is an input action held
      {539, 0x959D879Fu, 27, 0x8247AA18u},  // scale the accumulator
  };
  for (const Row& r : rows) {
    EXPECT_EQ(U32(EntryAddress(r.index) + 0), r.signature) << r.index;
    EXPECT_EQ(U32(EntryAddress(r.index) + 4), r.routine) << r.index;
    EXPECT_EQ(U32(EntryAddress(r.index) + 8), r.hash) << r.index;
  }
}

TEST_F(EngineNativesTest, ALaterNativeOfTheSameHashIsNeverFound) {
  guest::NativeTable_Reset(base());
  CallGuest(guest::addr::RegisterEngineNatives);
  EXPECT_EQ(Register(0x6A9CB0D8u, 197, kNativeA), 541u);
  EXPECT_EQ(Find(0x6A9CB0D8u), 0u);
}

}  // namespace
