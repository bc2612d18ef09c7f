// The art lists and sprite frame registration on synthetic list files: the disk-file layer, the heap, the
// texture loader, the name hash, the effect table and the C runtime's tokeniser and decimal reader stubbed
// with the behaviour the game relies on, and the chain link doing what the frame hash chains do.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "guest/presentation/art/routines.h"
#include "tests/support/guest_fixture.h"
#include "tests/support/guest_strtok.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

// Runs the guest routines that parse art list files and register sprite frames, and compares the
// frame table, palette tables and hash chains with what the list text asks for. Load passes a
// whole text through the list reader, while Register enters a single frame directly, and both give
// back the routine's r3. Loader, name hash and effect lookup are stubbed as plain functions of
// their input, so an expected table word can be computed from a file name. Slots are taken from
// the front of the frame table, which is why tests can address their frames as Frame(0) and
// Frame(1).
constexpr uint32_t kFrameTable = 0x83BB4120u, kFrameHash = 0x83B84AB0u, kHeap = 0x41000000u;
// The palette table is addressed as 48 bytes per row and 4 per slot; the side and marker tables
// are single rows of twelve words.
constexpr uint32_t kPaletteTable = 0x83BE32D8u, kSidePalettes = 0x83BE32A4u, kMarkerPalettes = 0x83BE3274u;
// The effect table is searched 12 bytes past its base, the same step that the AddTwelve stub
// makes.
constexpr uint32_t kNameText = 0x40F00000u, kRuleSetByte = 0x83A3876Du, kEffects = 0x847FAF6Cu + 12;

// 32-bit FNV-1a. The cast to an unsigned byte matters: a negative char would be sign-extended and
// change the upper bits. The name hash stub and the expectations share it, so the tests check
// which string was hashed, not the game's own hash values.
uint32_t Fnv(const std::string& s) {
  uint32_t h = 2166136261u;
  for (const char c : s) h = (h ^ uint8_t(c)) * 16777619u;
  return h;
}
// Record addresses are 0x100 apart and nonzero; a frame stores this address plus 4.
uint32_t RecordFor(const std::string& name) { return 0x50000000u + (Fnv(name) & 0xFFFF) * 0x100; }
uint32_t EffectFor(uint32_t hash) { return 0x60000000u + (hash & 0xFFFF) * 0x10; }

// Fixture for the list reader and the frame registration. The stubs look at text_, opens_ and
// reads_ at call time, so a test can make one run fail and the next succeed.
class ArtListsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_art);
    PutString(kNameText, "fighter01.lst");
    PutString(0x82000A80u, " \t\r\n");
    // "none" stands in for a frame number, while "null" and "-" below stand in for a file name.
    PutString(0x82000A58u, "none");
    PutString(0x82000A50u, "null");
    PutString(0x82000DF4u, "-");
    // The made-up effect names end in the last digits of their addresses, so a wrong hash can be
    // traced to the string that was used.
    const std::pair<uint32_t, const char*> effect_names[] = {
        {0x82000DDCu, "fx_ddc"}, {0x82000DC4u, "fx_dc4"}, {0x82000DB0u, "fx_db0"}, {0x82000D98u, "fx_d98"},
        {0x82000B0Cu, "fx_b0c"}, {0x82000D84u, "fx_d84"}, {0x82000D74u, "fx_d74"}, {0x82000D60u, "fx_d60"},
        {0x82000D4Cu, "fx_d4c"}, {0x82000D34u, "fx_d34"}, {0x82000D24u, "fx_d24"}};
    for (const auto& [at, text] : effect_names) PutString(at, text);
    Stub(addr::DiskFile_Open, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = opens_ ? 1 : 0; });
    Stub(addr::DiskFile_GetSize, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = text_.size(); });
    Stub(addr::DiskFile_Read, [this](vela::PPCContext& c, uint8_t* b) {
      std::memcpy(b + c.r4.u32, text_.data(), text_.size());
      c.r3.u64 = reads_ ? c.r5.u32 : 0;
    });
    for (const uint32_t a : {addr::DiskFile_Close, addr::HandleDiscReadError, addr::Mem_Free, addr::Art_KeyOutMagenta}) Stub(a);
    Stub(addr::Mem_Alloc, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = kHeap;
      buffer_ = kHeap;
    });
    Stub(addr::HashName, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = Fnv(String(c.r3.u32)); });
    Stub(addr::AddTwelve, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + 12; });
    // The lookup finds an entry for any hash, so no test here covers a name without an effect.
    Stub(addr::KeyedTable_Find, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = EffectFor(c.r4.u32); });
    // The list's own path is used as the lookup key, so two spellings of one file count as
    // different records.
    Stub(addr::LoadGameFile, [this](vela::PPCContext& c, uint8_t*) {
      const std::string name = String(c.r3.u32);
      c.r3.u64 = name.rfind("missing", 0) == 0 ? 0 : RecordFor(name);
    });
    // Puts the frame at the head of its chain. The bucket is the sum of image and frame word
    // modulo 512, and offset 28 holds the next frame. The old head must be saved there before the
    // bucket is overwritten, or the rest of the chain would be lost.
    Stub(addr::SpriteFrame_Link, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t bucket = kFrameHash + 4 * ((U16(c.r3.u32 + 8) + U16(c.r3.u32 + 10)) & 0x1FF);
      PutU32(c.r3.u32 + 28, U32(bucket));
      PutU32(bucket, c.r3.u32);
    });
    Stub(addr::Console_strtok, [this](vela::PPCContext& c, uint8_t* b) { strtok_(c, b); });
    Stub(addr::Console_atoi, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint32_t(std::atoi(String(c.r3.u32).c_str())); });
  }
  void Call(uint32_t routine, std::vector<uint64_t> args = {}) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    for (size_t i = 0; i < args.size(); ++i) ctx().gpr(3 + int(i)).u64 = args[i];
    CallGuest(routine);
  }
  uint32_t Load(const std::string& text) {
    text_ = text;
    Call(addr::ArtList_Load, {kNameText});
    return ctx().r3.u32;
  }
  // The eight arguments fill r3 to r10, with the name's address last. The layer is fixed at 3 and
  // the size at 40 by 50. The result is the frame's address, or 0 when nothing was registered.
  uint32_t Register(uint16_t image, uint16_t frame, const std::string& name, uint16_t x = 0, uint16_t y = 0) {
    PutString(0x40E00000u, name);
    Call(addr::SpriteFrame_Register, {image, frame, x, y, 3, 40, 50, 0x40E00000u});
    return ctx().r3.u32;
  }
  static uint32_t Frame(uint32_t i) { return kFrameTable + 32 * i; }
  // Follows a chain from its newest frame. The limit of ten makes a chain that loops back on
  // itself fail the comparison instead of hanging the test.
  std::vector<uint32_t> Chain(uint32_t bucket) const {
    std::vector<uint32_t> out;
    for (uint32_t f = U32(kFrameHash + 4 * bucket); f != 0 && out.size() < 10; f = U32(f + 28)) out.push_back(f);
    return out;
  }
  std::string text_;
  bool opens_ = true, reads_ = true;
  pugil::testing::GuestStrtok strtok_;
  uint32_t buffer_ = 0;
};

// A character that is no hex digit still shifts the value and adds zero, so "B-1" gives 0x0B01.
// Longer words lose their leading digits: "1CA01" gives 0xCA01. The full 64-bit register is
// compared, so the upper bits must be clear as well.
TEST_F(ArtListsTest, HexWordsKeepTheirLastFourDigits) {
  const struct {
    const char* text;
    uint32_t value;
  } cases[] = {{"ca01", 0xCA01}, {"CA01", 0xCA01}, {"1CA01", 0xCA01}, {"B-1", 0x0B01},
               {"", 0}, {"fa0g", 0xFA00}, {"0d1e", 0x0D1E}, {"FFFFF", 0xFFFF}};
  for (const auto& c : cases) {
    PutString(0x40E00000u, c.text);
    Call(addr::HexWord_Parse, {0x40E00000u});
    EXPECT_EQ(ctx().r3.u64, c.value) << c.text;
  }
}

// The order in the text is not the order in the entry: the layer is the fifth field of the line
// but is stored at offset 20, behind the two sizes at 16 and 18. The image word is read as hex and
// the others as decimal.
TEST_F(ArtListsTest, ARecordRegistersAFrameWithItsFieldsArtAndEffect) {
  EXPECT_EQ(Load("ca01 12 -5 7 2 40 50 art\\fighter01\\f12.dds\n1234 3 1 1 0 16 16 obj.dds\n"), 1u);
  const uint32_t e = Frame(0);
  EXPECT_EQ(U16(e + 8), 0xCA01u);
  EXPECT_EQ(U16(e + 10), 12u);
  EXPECT_EQ(int16_t(U16(e + 12)), -5);
  EXPECT_EQ(U16(e + 14), 7u);
  EXPECT_EQ(U16(e + 16), 40u);
  EXPECT_EQ(U16(e + 18), 50u);
  EXPECT_EQ(U16(e + 20), 2u) << "the layer";
  EXPECT_EQ(U16(e + 22), 1u);
  EXPECT_EQ(U32(e + 24), RecordFor("art\\fighter01\\f12.dds") + 4);
  EXPECT_EQ(U32(e + 4), Fnv("f12.dds")) << "the base name's hash";
  EXPECT_EQ(U32(e + 0), EffectFor(Fnv("f12.dds")));
  EXPECT_EQ(CallsTo(addr::KeyedTable_Find)[0].r3(), kEffects);
  // 0xCA01 + 12 = 0xCA0D, which falls into bucket 0x00D. The second record goes to bucket 0x037,
  // so this chain holds one frame.
  EXPECT_EQ(Chain((0xCA01 + 12) & 0x1FF), std::vector<uint32_t>{e});
  EXPECT_EQ(U16(Frame(1) + 8), 0x1234u);
  // Fighter frames have their magenta keyed out; other images do not.
  const auto keyed = CallsTo(addr::Art_KeyOutMagenta);
  ASSERT_EQ(keyed.size(), 1u);
  EXPECT_EQ(keyed[0].r3(), U32(e + 24));
  ASSERT_EQ(CallsTo(addr::Mem_Free).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Mem_Free)[0].r3(), kHeap);
  EXPECT_EQ(CallsTo(addr::DiskFile_Open)[0].r4(), kNameText);
  EXPECT_EQ(CallsTo(addr::DiskFile_Open)[0].r5(), 0x82000A9Cu);
}

// 0xCA00 to 0xCAFF is tested at both ends and just outside them; the rest are single image words.
// 0xC1B4 is not keyed although 0xC1A3 is.
TEST_F(ArtListsTest, MagentaIsKeyedOutForTheFighterAndMarkerImages) {
  const struct {
    const char* image;
    bool keyed;
  } cases[] = {{"ca00", true}, {"caff", true}, {"dead", true}, {"c3de", true}, {"c1a3", true},
               {"c2a3", true}, {"c1b4", false}, {"cb00", false}, {"c9ff", false}, {"fb00", false}};
  for (const auto& c : cases) {
    // A zero image word marks a slot as free, so each case registers into slot 0 again.
    PutU16(Frame(0) + 8, 0);
    EXPECT_EQ(Load(std::string(c.image) + " 1 0 0 0 16 16 a.dds\n"), 1u);
    EXPECT_EQ(CallsTo(addr::Art_KeyOutMagenta).size(), c.keyed ? 1u : 0u) << c.image;
  }
}

// For a palette the low byte of the image word picks the row and the frame column picks the slot:
// "fa03 5" goes to row 3, slot 5. Row 17 and slot 12 are the first ones outside, and "none" reads
// as 0xFFFF, also outside.
TEST_F(ArtListsTest, PaletteRecordsFillTheirTablesWithinBounds) {
  EXPECT_EQ(Load("fa03 5 0 0 0 0 0 p35.dds\n"
                 "f100 11 0 0 0 0 0 side11.dds\n"
                 "0d1e 0 0 0 0 0 0 marker0.dds\n"
                 "fa10 11 0 0 0 0 0 p1611.dds\n"
                 "fa11 0 0 0 0 0 0 row17.dds\n"
                 "fa00 12 0 0 0 0 0 slot12.dds\n"
                 "f100 none 0 0 0 0 0 noframe.dds\n"
                 "fa02 1 0 0 0 0 0 missing.dds\n"),
            1u);
  EXPECT_EQ(U32(kPaletteTable + 48 * 3 + 4 * 5), RecordFor("p35.dds"));
  EXPECT_EQ(U32(kSidePalettes + 4 * 11), RecordFor("side11.dds"));
  EXPECT_EQ(U32(kMarkerPalettes), RecordFor("marker0.dds"));
  // Row 16, slot 11 is the last word of the table, at offset 768 + 44 = 812.
  EXPECT_EQ(U32(kPaletteTable + 48 * 16 + 4 * 11), RecordFor("p1611.dds"));
  EXPECT_EQ(U32(kPaletteTable + 48 * 2 + 4), 0u) << "a failed load stores nothing";
  // Palette lines outside their tables are passed over whole: no load, no store, no frame.
  for (const auto& call : CallsTo(addr::LoadGameFile)) {
    const std::string name = String(call.r3());
    EXPECT_TRUE(name != "row17.dds" && name != "slot12.dds" && name != "noframe.dds") << name;
  }
  // Four palettes that load and the missing one. The failed load is not keyed either, which leaves
  // four keyed records below.
  EXPECT_EQ(CallsTo(addr::LoadGameFile).size(), 5u);
  EXPECT_EQ(U16(Frame(0) + 8), 0u) << "palettes are no frames";
  const auto keyed = CallsTo(addr::Art_KeyOutMagenta);
  ASSERT_EQ(keyed.size(), 4u);
  EXPECT_EQ(keyed[0].r3(), RecordFor("p35.dds") + 4);
}

// Compares guest memory before and after, so a stray write shows up wherever it lands. The list
// buffer and the stack below kStackTop are the two areas the reader may change.
TEST_F(ArtListsTest, APaletteLineOutsideItsTableWritesNothingOutsideIt) {
  const auto before = Snapshot();
  // The three lines overshoot in different ways: one row too far, the highest row the byte can
  // name, and the highest slot.
  EXPECT_EQ(Load("fa11 0 0 0 0 0 0 a.dds\nfaff 11 0 0 0 0 0 b.dds\nf100 65535 0 0 0 0 0 c.dds\n"), 1u);
  EXPECT_TRUE(CallsTo(addr::LoadGameFile).empty());
  EXPECT_TRUE(before.ChangesOutside({{kHeap, 0x1000}, {kStackTop - 0x1000, 0x1000}}).empty())
      << DescribeChanges(before.ChangesOutside({{kHeap, 0x1000}, {kStackTop - 0x1000, 0x1000}}));
}

// A tab is one of the separators, so a blanked comment disappears between tokens without moving
// the text. The cases are a comment at the start, one behind a record, and one that ends with the
// text instead of a newline.
TEST_F(ArtListsTest, CommentsAreBlankedWithTabsToTheEndOfTheirLine) {
  EXPECT_EQ(Load("// ca01 1 2 3 4 5 6 x.dds\nca02 1 0 0 0 8 8 a/b.dds // ca03 1 2 3 4 5 6 y.dds\n"
                 "// last line without a newline ca04 1 2 3 4 5 6 z.dds"),
            1u);
  EXPECT_EQ(U16(Frame(0) + 8), 0xCA02u);
  EXPECT_EQ(U16(Frame(1) + 8), 0u) << "nothing registered from a comment";
  EXPECT_EQ(U8(kHeap + 0), '\t');
  // The first comment takes up bytes 0 to 24.
  EXPECT_EQ(U8(kHeap + 25), '\n') << "the newline stays";
  EXPECT_EQ(U8(uint32_t(kHeap + text_.size())), 0u) << "the terminator after the text";
  EXPECT_EQ(U8(uint32_t(kHeap + text_.size() - 1)), '\t');
}

// "None" is not the keyword, so it goes through the decimal reader, which gives 0 for text without
// digits.
TEST_F(ArtListsTest, TheNoFrameKeywordRegistersFrameWordFFFF) {
  EXPECT_EQ(Load("ca01 none 0 0 0 8 8 x.dds\nca01 None 0 0 0 8 8 y.dds\n"), 1u);
  EXPECT_EQ(U16(Frame(0) + 10), 0xFFFFu);
  EXPECT_EQ(U16(Frame(1) + 10), 0u) << "the keyword is compared exactly; otherwise a decimal number";
  EXPECT_EQ(U32(Frame(0) + 4), Fnv("x.dds")) << "no effect row covers frame word 0xFFFF";
}

// The second record has seven of its eight fields, so the list fails with 0. Frames from earlier
// records are not taken back, and the buffer is still freed.
TEST_F(ArtListsTest, AShortRecordFailsTheListAndKeepsTheRecordsBeforeIt) {
  EXPECT_EQ(Load("ca01 1 0 0 0 8 8 a.dds\nca01 2 0 0 0 8 8\n"), 0u);
  EXPECT_EQ(U16(Frame(0) + 8), 0xCA01u);
  EXPECT_EQ(U16(Frame(1) + 8), 0u);
  EXPECT_EQ(CallsTo(addr::Mem_Free).size(), 1u);
  EXPECT_EQ(Load(""), 1u) << "an empty list has no records";
  // A file of size zero is accepted without being read.
  EXPECT_TRUE(CallsTo(addr::DiskFile_Read).empty());
  EXPECT_EQ(Load(" \n\t // only a comment"), 1u);
}

TEST_F(ArtListsTest, OpenAndReadFailuresAreReported) {
  opens_ = false;
  EXPECT_EQ(Load("ca01 1 0 0 0 8 8 a.dds\n"), 0u);
  ASSERT_EQ(CallsTo(addr::HandleDiscReadError).size(), 1u);
  EXPECT_EQ(CallsTo(addr::HandleDiscReadError)[0].r3(), 0x82000A84u);
  // An open failure is reported with 4490 and a read failure with 4340.
  EXPECT_EQ(CallsTo(addr::HandleDiscReadError)[0].r4(), 4490u);
  // The open is checked before the buffer is allocated, so there is nothing to give back.
  EXPECT_TRUE(CallsTo(addr::Mem_Alloc).empty());
  opens_ = true;
  reads_ = false;
  EXPECT_EQ(Load("ca01 1 0 0 0 8 8 a.dds\n"), 0u);
  ASSERT_EQ(CallsTo(addr::HandleDiscReadError).size(), 1u);
  EXPECT_EQ(CallsTo(addr::HandleDiscReadError)[0].r4(), 4340u);
  // Where the report returns (online), the buffer and the file are given back.
  EXPECT_EQ(CallsTo(addr::Mem_Free).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DiskFile_Close).size(), 1u);
  EXPECT_EQ(U16(Frame(0) + 8), 0u);
}

// The search runs from the front and ends at whichever comes first, a frame with the same image
// and frame word or a free slot. Duplicates are therefore caught only while no free slot lies
// ahead of them.
TEST_F(ArtListsTest, TheSameImageAndFrameReturnsTheFirstFrameBeforeAnyFreeSlot) {
  const uint32_t first = Register(0xCA01, 5, "a.dds", 3, 4);
  EXPECT_EQ(first, Frame(0));
  EXPECT_EQ(Register(0xCA01, 5, "b.dds", 9, 9), first);
  EXPECT_EQ(U16(first + 12), 3u) << "the old fields stay";
  EXPECT_EQ(U32(first + 24), RecordFor("a.dds") + 4);
  // The log holds just the second registration, so b.dds was not loaded.
  EXPECT_EQ(CallsTo(addr::LoadGameFile).size(), 0u);
  // With a free slot in front of it, the search stops there and a second frame is made.
  Register(0xCA01, 6, "c.dds");
  PutU16(Frame(0) + 8, 0);
  EXPECT_EQ(Register(0xCA01, 6, "d.dds"), Frame(0));
  EXPECT_EQ(U32(Frame(0) + 24), RecordFor("d.dds") + 4);
}

// The table has 6000 slots. When they are taken and none matches, the result is 0 and the art is
// not loaded; a match in slot 5999 shows that the search covers the last slot.
TEST_F(ArtListsTest, AFullTableRegistersNothing) {
  for (uint32_t i = 0; i < 6000; ++i) PutU16(Frame(i) + 8, 0x1000);
  EXPECT_EQ(Register(0xCA01, 5, "a.dds"), 0u);
  EXPECT_TRUE(CallsTo(addr::LoadGameFile).empty());
  PutU16(Frame(5999) + 10, 5);
  PutU16(Frame(5999) + 8, 0xCA01);
  EXPECT_EQ(Register(0xCA01, 5, "a.dds"), Frame(5999)) << "a match in the last slot is found";
}

TEST_F(ArtListsTest, NoFileNamesRegisterALinkedFrameWithoutArt) {
  for (const char* name : {"null", "-"}) {
    // Marker values in the effect and hash words, to show that a frame without art leaves both as
    // they were.
    PutU32(Frame(0) + 0, 0x11111111u);
    PutU32(Frame(0) + 4, 0x22222222u);
    PutU16(Frame(0) + 8, 0);
    // The first pass left slot 0 at the head of this bucket. Linked again without this reset, the
    // frame would point to itself and Chain would return it ten times.
    PutU32(kFrameHash + 4 * ((0xCA01 + 9) & 0x1FF), 0);
    EXPECT_EQ(Register(0xCA01, 9, name), Frame(0)) << name;
    EXPECT_EQ(U32(Frame(0) + 24), 0u);
    EXPECT_EQ(U32(Frame(0) + 0), 0x11111111u) << "effect descriptor and hash are not set";
    EXPECT_EQ(U32(Frame(0) + 4), 0x22222222u);
    EXPECT_TRUE(CallsTo(addr::LoadGameFile).empty());
    EXPECT_TRUE(CallsTo(addr::HashName).empty());
    EXPECT_EQ(Chain((0xCA01 + 9) & 0x1FF), std::vector<uint32_t>{Frame(0)});
  }
}

TEST_F(ArtListsTest, ImageWordZeroRegistersNoFrame) {
  // Image word 0 is a free slot's: a frame of it would stay linked while its slot is taken again.
  EXPECT_EQ(Load("0 5 0 0 0 8 8 a.dds\n0 5 0 0 0 8 8 b.dds\nca01 1 0 0 0 8 8 c.dds\n"), 1u);
  // The two records with image word 0 are passed over without failing the list, so the third one
  // gets the first slot.
  EXPECT_EQ(U16(Frame(0) + 8), 0xCA01u);
  EXPECT_TRUE(Chain(5).empty());
  EXPECT_EQ(CallsTo(addr::LoadGameFile).size(), 1u);
  EXPECT_EQ(Register(0, 5, "a.dds"), 0u);
}

// The slot is taken before the art is loaded and given up when the load fails. The slot's address
// is still returned, so a nonzero result alone does not prove that a frame stands there.
TEST_F(ArtListsTest, AFrameWhoseArtFailsIsFreedAndNotLinked) {
  EXPECT_EQ(Register(0xCA01, 9, "missing.dds"), Frame(0));
  EXPECT_EQ(U16(Frame(0) + 8), 0u);
  EXPECT_EQ(U32(Frame(0) + 24), 0u);
  EXPECT_TRUE(Chain((0xCA01 + 9) & 0x1FF).empty());
  EXPECT_TRUE(CallsTo(addr::SpriteFrame_Link).empty());
}

// The third frame sums to 0xCA03, the next bucket, and so must not appear in this chain.
TEST_F(ArtListsTest, FramesOfOneBucketChainNewestFirst) {
  Register(0xCA01, 1, "a.dds");
  Register(0xC9F2, 0x10, "b.dds");  // 0xC9F2 + 0x10 = 0xCA02 = 0xCA01 + 1 (mod 512)
  Register(0xCA01, 2, "c.dds");
  EXPECT_EQ(Chain((0xCA01 + 1) & 0x1FF), (std::vector<uint32_t>{Frame(1), Frame(0)}));
}

// A name that ends in a separator leaves an empty base name, which is hashed like any other.
TEST_F(ArtListsTest, TheBaseNameFollowsTheLastSeparatorOfEitherKind) {
  const struct {
    const char* name;
    const char* hashed;
  } cases[] = {{"a.dds", "a.dds"}, {"x\\y\\a.dds", "a.dds"}, {"x/y\\z/a.dds", "a.dds"},
               {"x/y\\a.dds", "a.dds"}, {"dir/", ""}, {"dir\\", ""}};
  // Counting the frame number up gives each case an entry of its own; a repeated pair would return
  // the earlier frame with its old hash.
  uint32_t frame = 1;
  for (const auto& c : cases) {
    const uint32_t e = Register(0x1234, uint16_t(frame++), c.name);
    EXPECT_EQ(U32(e + 4), Fnv(c.hashed)) << c.name;
  }
}

// An image and a frame range together pick a fixed effect name; outside the ranges the file's base
// name is used. The ends are inclusive: for 0xCA04, frame 8344 still has the effect and 8345 does
// not. The image 0x11 higher can lead to the same name with other frames, as 0xCA15 does. Frame
// 8548 of 0xCA01 takes its effect only while the rule set byte is set.
TEST_F(ArtListsTest, EffectNamesComeFromTheTableForTheirFrameRanges) {
  const struct {
    uint16_t image, frame;
    bool rule_set;
    const char* effect;  // nullptr: the base name
  } cases[] = {
      {0xCA04, 7404, false, "fx_ddc"}, {0xCA04, 8344, false, "fx_ddc"}, {0xCA04, 8345, false, nullptr},
      {0xCA04, 7403, false, nullptr},  {0xCA15, 5000, false, "fx_ddc"}, {0xCA08, 4036, false, "fx_dc4"},
      {0xCA19, 4636, false, "fx_dc4"}, {0xCA03, 7568, false, "fx_db0"}, {0xCA03, 7600, false, nullptr},
      {0xCA03, 8200, false, "fx_db0"}, {0xCA14, 6836, false, "fx_db0"}, {0xCA03, 8348, false, "fx_d98"},
      {0xCA0F, 4620, false, "fx_b0c"}, {0xCA20, 5712, false, "fx_b0c"}, {0xCA0E, 8520, false, "fx_d84"},
      {0xCA1F, 6440, false, "fx_d84"}, {0xCA01, 7096, false, "fx_d74"}, {0xCA12, 6164, false, "fx_d74"},
      {0xCA01, 8548, false, nullptr},  {0xCA01, 8548, true, "fx_d60"},  {0xCA01, 10588, false, "fx_d4c"},
      {0xCA05, 12384, false, "fx_d34"}, {0xCA16, 9600, false, "fx_d34"}, {0xCA0F, 8412, false, "fx_d24"},
      {0xCA0F, 7800, false, nullptr},  {0xCB04, 7404, false, nullptr},
  };
  for (const auto& c : cases) {
    // Slot 0 is freed so that each case fills it anew.
    PutU16(Frame(0) + 8, 0);
    PutU8(kRuleSetByte, c.rule_set ? 1 : 0);
    const uint32_t e = Register(c.image, c.frame, "dir/own.dds");
    const uint32_t hash = Fnv(c.effect ? c.effect : "own.dds");
    EXPECT_EQ(U32(e + 4), hash) << std::hex << c.image << " " << std::dec << c.frame;
    // The descriptor must come from the same hash as the stored one, so both words change together
    // when an effect name replaces the base name.
    EXPECT_EQ(U32(e + 0), EffectFor(hash));
  }
}

}  // namespace
