/*
 * Runs guest routines for checksums, name hashing, string formatting, random numbers and heap
 * calls, and compares them with known results. A test loads the argument registers from r3 upward,
 * calls the guest address, then reads r3 or guest memory. Routines that a call depends on, such as
 * the clock or the formatter's backend, are replaced by stubs that record or supply values. The
 * random tests share generator state in guest memory, so the order of seeding and drawing decides
 * what they see.
 */
#include <string>

#include "tests/guest/platform/services/platform_fixture.h"

namespace {

using pugil::testing::PlatformTest;

constexpr uint32_t kText = 0x83000000;

class ChecksumTest : public PlatformTest {
 protected:
  // The count is signed, so that zero and negative lengths can be tried. The result can be passed
  // back as crc to continue over the next piece.
  uint32_t Crc(uint32_t crc, uint32_t data, int32_t count) {
    ctx().r3.u64 = crc;
    ctx().r4.u64 = data;
    ctx().r5.s64 = count;
    CallGuest(guest::addr::Crc32);
    return ctx().r3.u32;
  }
  uint32_t Hash(uint32_t text) {
    ctx().r3.u64 = text;
    CallGuest(guest::addr::HashStringNoCase);
    return ctx().r3.u32;
  }
  // This overwrites the text at kText, so a string that must survive a call is placed elsewhere,
  // such as at kText + 64.
  uint32_t HashOf(const std::string& s) {
    PutString(kText, s);
    return Hash(kText);
  }
};

// These are the published values of the common CRC-32 used by zlib, with 0 as the starting value.
TEST_F(ChecksumTest, Crc32GivesTheStandardCheckValues) {
  const struct {
    const char* text;
    uint32_t crc;
  } cases[] = {{"123456789", 0xCBF43926u}, {"abc", 0x352441C2u}, {"a", 0xE8B7BE43u},
               {"The quick brown fox jumps over the lazy dog", 0x414FA339u}};
  for (const auto& c : cases) {
    PutString(kText, c.text);
    EXPECT_EQ(Crc(0, kText, int32_t(std::string(c.text).size())), c.crc) << c.text;
  }
}

TEST_F(ChecksumTest, Crc32InPiecesAndItsEdges) {
  PutString(kText, "123456789");
  // The inner call covers 1234 and the outer one 56789; together they must equal a single pass
  // over the nine digits.
  EXPECT_EQ(Crc(Crc(0, kText, 4), kText + 4, 5), 0xCBF43926u) << "a running CRC continues";
  EXPECT_EQ(Crc(0x12345678, 0, 9), 0u) << "a null address gives 0 even with a running CRC";
  EXPECT_EQ(Crc(0x12345678, kText, 0), 0x12345678u);
  EXPECT_EQ(Crc(0x12345678, kText, -5), 0x12345678u);
}

TEST_F(ChecksumTest, NameHashFoldsCaseOnly) {
  // This is the CRC-32 of the upper-case ABC, not the 0x352441C2 of abc: the hash folds to upper
  // case and then takes the CRC.
  EXPECT_EQ(HashOf("abc"), 0xA3830348u);
  EXPECT_EQ(HashOf("ABC"), 0xA3830348u);
  EXPECT_EQ(HashOf("aBc"), 0xA3830348u);
  PutString(kText + 64, "DATA/ABC.XML");
  const uint32_t upper = Crc(0, kText + 64, 12);
  EXPECT_EQ(HashOf("data/abc.xml"), upper);
  // Bytes above 0x7F stay as they are.
  PutBytes(kText + 64, {0xE9, 'A', 0});
  PutBytes(kText, {0xE9, 'a', 0});
  EXPECT_EQ(Hash(kText), Crc(0, kText + 64, 2));
  EXPECT_EQ(U8(kText + 1), 'a') << "the caller's text is not changed";
}

// The longest name that is hashed has 1023 characters, which with its terminator fills 1024 bytes;
// one more gives 0, the same as an empty name.
TEST_F(ChecksumTest, NameHashOfEmptyNullAndOverlongIsZero) {
  EXPECT_EQ(HashOf(""), 0u);
  EXPECT_EQ(Hash(0), 0u);
  EXPECT_EQ(HashOf(std::string(1024, 'x')), 0u);
  EXPECT_NE(HashOf(std::string(1023, 'x')), 0u);
}

// The first argument has its home slot at sp + 0x10, so the third, r5, belongs at sp + 0x20 and
// r10 at sp + 0x48. Saving r5 to r10 there makes them run on into the ninth argument at sp + 0x50,
// and one pointer covers the whole list.
TEST_F(PlatformTest, FormatStringHandsRegisterAndStackArgumentsAsOneList) {
  constexpr uint32_t kVsprintf = 0x83A00140;
  uint32_t list = 0;
  std::vector<uint64_t> seen;
  Stub(kVsprintf, [&](vela::PPCContext& c, uint8_t* b) {
    list = c.r5.u32;
    for (uint32_t i = 0; i < 8; ++i) seen.push_back(vela::Load64(b, list + 8 * i));
    c.r3.u64 = 42;
  });
  const uint32_t sp = ctx().r1.u32;
  PutU64(sp + 0x50, 7);  // the caller's ninth argument
  PutU64(sp + 0x58, 8);
  ctx().r3.u64 = 0x83001000;
  ctx().r4.u64 = 0x83002000;
  // r5 to r10 receive 1 to 6, continuing into the 7 and 8 already on the stack.
  for (int r = 5; r <= 10; ++r) ctx().gpr(r).u64 = uint64_t(r - 4);
  CallGuest(guest::addr::FormatString);
  EXPECT_EQ(ctx().r3.u32, 42u);
  const auto call = CallsTo(kVsprintf).at(0);
  EXPECT_EQ(call.r3(), 0x83001000u);
  EXPECT_EQ(call.r4(), 0x83002000u);
  EXPECT_EQ(list, sp + 0x20);
  EXPECT_EQ(seen, (std::vector<uint64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

class RandomTest : public PlatformTest {
 protected:
  static constexpr uint32_t kState = 0x83E38D40;
  // The 624 state words take 0x9C0 bytes, so this word follows directly after them.
  static constexpr uint32_t kSeedWord = 0x83E39700;
  static constexpr uint32_t kIndex = 0x83A388C0;
  void SetUp() override {
    PlatformTest::SetUp();
    PutWords(0x83A388C4, {0, 0x9908B0DFu});  // RandomMag01
    // 625 means never seeded. Seeding leaves 624, which means the state is filled but its words
    // are used up, so the next draw generates a new block.
    PutU32(kIndex, 625);
    PutU32(0x83A388D0, 0xFFFFFFFFu);  // additive tables not built
  }
  void Seed(uint32_t s) {
    ctx().r3.u64 = s;
    CallGuest(guest::addr::Random_Seed);
  }
  std::vector<uint32_t> Draw(int n) {
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i) {
      CallGuest(guest::addr::Random_Next);
      out.push_back(ctx().r3.u32);
    }
    return out;
  }
};

TEST_F(RandomTest, SeedFillsTheStateWithTheLinearCongruentialPairs) {
  Seed(4357);
  // mt[0] = (4357 & 0xFFFF0000) | (s1 >> 16) with s1 = 69069 * 4357 + 1 = 300933634 = 0x11EF0D02.
  EXPECT_EQ(U32(kState), 0x000011EFu);
  // The next pair works the same way: s2 = 69069 * s1 + 1 = 0x6D94159B gives the upper half
  // 0x6D94, and the top of s3 gives 0x5A49.
  EXPECT_EQ(U32(kState + 4), 0x6D945A49u);
  EXPECT_EQ(U32(kState + 8), 0x2FF5DB0Fu);
  EXPECT_EQ(U32(kSeedWord), 0xE3C0EE26u) << "one more than the running value";
  EXPECT_EQ(U32(kIndex), 624u);
}

TEST_F(RandomTest, DrawsReproduceTheSequenceOfASeed) {
  const struct {
    uint32_t seed;
    std::vector<uint32_t> values;
  } cases[] = {{4357, {0xAAE64AC3u, 0x5E7C47DAu, 0xB98E8121u, 0xB010F327u, 0x92DA86B4u}},
               {1234, {0xC51EC312u, 0x025C0AF6u, 0xE45A10A7u}}};
  for (const auto& c : cases) {
    Seed(c.seed);
    EXPECT_EQ(Draw(int(c.values.size())), c.values) << c.seed;
  }
}

TEST_F(RandomTest, SeedZeroContinuesFromTheStoredRunningValue) {
  Seed(4357);
  // Read this before seeding again, because a seed call replaces the stored word.
  const uint32_t running = U32(kSeedWord);
  Seed(0);
  const auto continued = Draw(3);
  Seed(running);
  EXPECT_EQ(Draw(3), continued);
  Seed(4357);
  EXPECT_NE(Draw(3), continued);
}

TEST_F(RandomTest, FirstDrawOfAnUnseededGeneratorSeedsFromTheTime) {
  Stub(0x83A008F8, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1234; });
  // These are the first draws of seed 1234 from the table above. The second draw finds the
  // generator seeded, so the time is asked for once.
  EXPECT_EQ(Draw(2), (std::vector<uint32_t>{0xC51EC312u, 0x025C0AF6u}));
  EXPECT_EQ(CallsTo(0x83A008F8).size(), 1u);
}

TEST_F(RandomTest, FirstDrawUsesAStoredSeedWordBeforeTheTime) {
  Stub(0x83A008F8, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 99; });
  PutU32(kSeedWord, 4357);
  EXPECT_EQ(Draw(1), (std::vector<uint32_t>{0xAAE64AC3u}));
  EXPECT_TRUE(CallsTo(0x83A008F8).empty());
}

TEST_F(RandomTest, AdditiveSeedBuildsTablesAndAFixedState) {
  constexpr uint32_t a = 0x83100000, b = 0x83100100;
  // The first pass builds the shared index tables; the second seeds with them already in place and
  // must give the same state.
  for (uint32_t s : {a, b}) {
    ctx().r3.u64 = s;
    ctx().r4.u64 = 0x12345678;
    CallGuest(guest::addr::AdditiveRandom_Seed);
  }
  for (uint32_t i = 0; i < 31; ++i) {
    // From index i, the first table gives the next slot and the second the slot 8 steps behind
    // that one: from 0 they give 1 and 24, and 1 - 8 is 24 modulo 31.
    EXPECT_EQ(U32(0x83A388D0 + 4 * i), (i + 1) % 31);
    EXPECT_EQ(U32(0x83A38950 + 4 * i), (i + 24) % 31);
  }
  EXPECT_EQ(Bytes(a, 128), Bytes(b, 128)) << "the same seed gives the same state";
  EXPECT_EQ(U32(a + 124), 0u) << "31 steps from index 0 come back to 0";
  EXPECT_EQ(U32(a), 0xD3AF3FB7u);

  // Further steps of the rule v(t) = v(t-31) + v(t-8) from that state.
  const uint32_t expected[] = {0x86632B54u, 0x08CB0E5Cu, 0xC476985Au, 0x18CA98C9u, 0x295C43B0u};
  for (uint32_t v : expected) {
    const int32_t i = int32_t(U32(a + 124));
    const uint32_t n = uint32_t(i + 1) % 31, m = uint32_t(i + 24) % 31;
    // Slot n still holds the value from 31 steps ago, so adding in place applies the rule and
    // replaces the oldest value.
    PutU32(a + 4 * n, U32(a + 4 * n) + U32(a + 4 * m));
    PutU32(a + 124, n);
    EXPECT_EQ(U32(a + 4 * n), v);
  }
}

TEST_F(PlatformTest, AlignedFreeReleasesTheUnderlyingBlock) {
  InstallHeap();
  CallGuest(guest::addr::CrtAlignedFree_Thunk);  // r3 = 0
  EXPECT_TRUE(freed_.empty());
  // The word just below an aligned block holds the address to release; for 0x83000010 that word is
  // at 0x8300000C.
  PutU32(0x8300000C, 0x83000004);  // the plain block the aligned one came from
  ctx().r3.u64 = 0x83000010;
  CallGuest(guest::addr::CrtAlignedFree_Thunk);
  EXPECT_EQ(freed_, std::vector<uint32_t>{0x83000004});
  ctx().r3.u64 = 0x83000012;  // rounded down to a multiple of 4 first
  CallGuest(guest::addr::CrtAlignedFree_Thunk);
  EXPECT_EQ(freed_.back(), 0x83000004u);
}

TEST_F(PlatformTest, CrtThunksPassArgumentsAndResultsUnchanged) {
  const struct {
    uint32_t thunk, target;
  } cases[] = {{guest::addr::CrtAlignedAlloc_Thunk, 0x83A014F0},
               {guest::addr::CrtMalloc_Thunk, 0x83A00BD0},
               {guest::addr::CrtRealloc_Thunk, 0x83A01580}};
  for (const auto& c : cases) {
    Stub(c.target, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0x83500000; });
    ClearCalls();
    ctx().r3.u64 = 0x40;
    ctx().r4.u64 = 16;
    CallGuest(c.thunk);
    ASSERT_EQ(CallsTo(c.target).size(), 1u);
    EXPECT_EQ(CallsTo(c.target)[0].r3(), 0x40u);
    EXPECT_EQ(CallsTo(c.target)[0].r4(), 16u);
    EXPECT_EQ(ctx().r3.u32, 0x83500000u);
  }
}

}  // namespace
