// The stage layer file loader on synthetic layer files, with the disk-file layer, the heap, the texture
// loader and the C runtime's tokeniser and number readers stubbed with the standard library's behaviour.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "guest/startup/stage_layers/routines.h"
#include "tests/support/guest_fixture.h"
#include "tests/support/guest_strtok.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

// Feeds layer text to the stage layer loader and checks the linked records it builds, its return
// value and its calls. Load keeps the text in text_, clears the call log and runs the loader for
// stage 3; the disk stubs hand that text over, and the tokeniser, number, hash and texture stubs
// serve the parsing. Layers then reads the result back from guest memory by following the list
// from kHead. opens_ and reads_ make the disk stubs fail and must be set before Load.
constexpr uint32_t kHead = 0x83E384C0u, kFile = 0x40000000u, kHeap = 0x41000000u;

class StageLayerFileTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::startup_stage_layers);
    // The table holds one 4-byte name pointer per stage, so this entry is reached only when Load
    // passes stage 3.
    PutU32(0x83A38808u + 4 * 3, 0x40F00000u);  // stage 3's file name
    PutString(0x40F00000u, "stage3.txt");
    // The comma separates like white space, and line ends are plain separators too, so a record is
    // a run of eleven tokens and not strictly a line.
    PutString(0x8200B5A0u, " \t\r\n,");
    PutFloat(0x82000AA0u, 0.0f);
    // Neither null nor a list address, so a test can tell a head the loader never touched from one
    // it cleared.
    PutU32(kHead, 0xDDDDDDDDu);
    Stub(addr::DiskFile_Open, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = opens_ ? 1 : 0; });
    Stub(addr::DiskFile_GetSize, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = text_.size(); });
    // The text is copied in either case; failure is signalled by the result alone, which is the
    // requested byte count on success and 0 when reads_ is false.
    Stub(addr::DiskFile_Read, [this](vela::PPCContext& c, uint8_t* b) {
      std::memcpy(b + c.r4.u32, text_.data(), text_.size());
      c.r3.u64 = reads_ ? c.r5.u32 : 0;
    });
    Stub(addr::DiskFile_Close);
    Stub(addr::HandleDiscReadError);
    Stub(addr::Mem_Free);
    Stub(addr::DebugOutputSink);
    Stub(addr::ResourceGroup_SetCurrent);
    Stub(addr::ResourceGroup_Create, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x42000000u; });
    Stub(addr::Mem_Alloc, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = heap_;
      heap_ += (c.r3.u32 + 0x10F) & ~0xFu;
    });
    // The tests check no hash value. Equal names must hash alike and different ones apart: "a"
    // gives 97 and "b" gives 98.
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t* b) {
      uint32_t h = 0;
      for (uint32_t a = c.r3.u32; b[a ^ 0] && vela::Load8(b, a); ++a) h = h * 31 + vela::Load8(b, a);
      c.r3.u64 = h;
    });
    // Tokenising continues from where the previous call stopped, so one strtok_ object has to
    // serve every call of a test.
    Stub(addr::Console_strtok, [this](vela::PPCContext& c, uint8_t* b) { strtok_(c, b); });
    Stub(addr::Console_atoi, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint32_t(std::atoi(Text(c.r3.u32).c_str())); });
    Stub(addr::Console_atof, [this](vela::PPCContext& c, uint8_t*) { c.f1.f64 = std::atof(Text(c.r3.u32).c_str()); });
    // The handle encodes the length of the name, so "sky.dds" gives 0x43000000 + 7 and a test can
    // see that the whole name arrived. The name "missing.dds" makes the load fail with 0.
    Stub(addr::LoadGameFile, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = Text(c.r3.u32) == "missing.dds" ? 0 : 0x43000000u + uint32_t(Text(c.r3.u32).size());
    });
  }
  std::string Text(uint32_t at) const { return String(at); }
  uint32_t Load(const std::string& text, bool list_only = false) {
    text_ = text;
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = 3;
    // Bit 8 is set in both values and only the low byte differs, which checks that the flag is
    // read as a byte: 0x100 still means a full load.
    ctx().r4.u64 = list_only ? 0x101 : 0x100;
    CallGuest(addr::StageLayers_Load);
    return ctx().r3.u32;
  }
  std::vector<uint32_t> Layers() const {
    std::vector<uint32_t> out;
    // Stops at null or at the untouched head value; the limit of 100 records ends the walk if a
    // broken link forms a loop.
    for (uint32_t r = U32(kHead); r != 0 && r != 0xDDDDDDDDu && out.size() < 100; r = U32(r + 60)) out.push_back(r);
    return out;
  }
  std::string text_;
  bool opens_ = true, reads_ = true;
  uint32_t heap_ = kHeap;
  pugil::testing::GuestStrtok strtok_;
};

// The numbers do not land in memory order: after the rectangle at +4 to +16, the fifth goes to
// +36, the next two to +48 and +52, and the two fractions to +28 and +32.
TEST_F(StageLayerFileTest, RecordsBecomeLinkedLayersWithTheirFields) {
  EXPECT_EQ(Load("sky 10 -20 640 360 3 7 8 0.5 -0.25 sky.dds\n"
                 "hill 1 2 3 4 5 6 7 0 0 hill.dds\n"),
            1u);
  const auto layers = Layers();
  ASSERT_EQ(layers.size(), 2u);
  const uint32_t sky = layers[0];
  EXPECT_EQ(int32_t(U32(sky + 4)), 10);
  EXPECT_EQ(int32_t(U32(sky + 8)), -20);
  EXPECT_EQ(U32(sky + 12), 640u);
  EXPECT_EQ(U32(sky + 16), 360u);
  EXPECT_EQ(U32(sky + 36), 3u);
  EXPECT_EQ(U32(sky + 48), 7u);
  EXPECT_EQ(U32(sky + 52), 8u);
  EXPECT_EQ(Float(sky + 28), 0.5f);
  EXPECT_EQ(Float(sky + 32), -0.25f);
  EXPECT_EQ(Float(sky + 20), 0.0f);
  EXPECT_EQ(U32(sky + 56), 0x43000000u + 7);
  EXPECT_EQ(U32(sky + 44), 1u);
  EXPECT_EQ(U32(layers[1] + 60), 0u);
  EXPECT_EQ(U32(0x83BE5B48u + 12), 0x42000000u) << "the stage's resource group";
  EXPECT_EQ(CallsTo(addr::ResourceGroup_SetCurrent)[0].r3(), 0x42000000u);
  EXPECT_EQ(CallsTo(addr::Mem_Free).size(), 1u);
}

// Each expected pair is the position within the run at +40 and the run's length at +44. Only
// neighbours are grouped: the last "a" follows "b", so it starts a new run of one, {0, 1}.
TEST_F(StageLayerFileTest, ConsecutiveEqualNamesFormGroups) {
  EXPECT_EQ(Load("a 0 0 0 0 0 0 0 0 0 t.dds\na 0 0 0 0 0 0 0 0 0 t.dds\na 0 0 0 0 0 0 0 0 0 t.dds\n"
                 "b 0 0 0 0 0 0 0 0 0 t.dds\na 0 0 0 0 0 0 0 0 0 t.dds\n"),
            1u);
  const auto layers = Layers();
  ASSERT_EQ(layers.size(), 5u);
  const uint32_t expected[5][2] = {{0, 3}, {1, 3}, {2, 3}, {0, 1}, {0, 1}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(U32(layers[i] + 40), expected[i][0]) << i;
    EXPECT_EQ(U32(layers[i] + 44), expected[i][1]) << i;
  }
}

TEST_F(StageLayerFileTest, CommentsBecomeSpacesToTheEndOfTheirLine) {
  EXPECT_EQ(Load("// a comment 1 2 3\nsky 1 2 3 4 5 6 7 0 0 a/b.dds // trailing\n// last line without newline"), 1u);
  const auto layers = Layers();
  ASSERT_EQ(layers.size(), 1u);
  EXPECT_EQ(U32(layers[0] + 56), 0x43000000u + 7) << "a single slash is an ordinary character";
}

TEST_F(StageLayerFileTest, AnEmptyFileKeepsTheListHead) {
  for (const char* text : {"", "// nothing here\n", " \n\t,\n"}) {
    EXPECT_EQ(Load(text), 1u) << text;
    EXPECT_EQ(U32(kHead), 0xDDDDDDDDu);
  }
}

// A record is linked before it is complete, so the failing one is in the list with a zero texture
// and the list can still be walked after a result of 0. The file buffer is freed on this path as
// well.
TEST_F(StageLayerFileTest, AMissingTokenOrTextureFailsWithTheRecordsSoFar) {
  EXPECT_EQ(Load("sky 1 2 3 4 5 6 7 0 0 sky.dds\nhill 1 2 3 4 5 6 7 0.5 0\n"), 0u);
  auto layers = Layers();
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(U32(layers[1] + 48), 6u) << "the numbers before the missing token are written";
  EXPECT_EQ(Float(layers[1] + 28), 0.5f);
  EXPECT_EQ(U32(layers[1] + 56), 0u);
  EXPECT_EQ(CallsTo(addr::Mem_Free).size(), 1u);

  // The head is replaced and not extended: one layer is found although the load before left two.
  EXPECT_EQ(Load("sky 1 2 3 4 5 6 7 0 0 missing.dds\n"), 0u);
  layers = Layers();
  ASSERT_EQ(layers.size(), 1u);
  EXPECT_EQ(U32(layers[0] + 52), 7u);
  EXPECT_EQ(U32(layers[0] + 56), 0u);
}

TEST_F(StageLayerFileTest, NonNumericTokensReadAsZero) {
  EXPECT_EQ(Load("sky x y 3 4 5 6 7 fast 0 sky.dds\n"), 1u);
  EXPECT_EQ(U32(Layers()[0] + 4), 0u);
  EXPECT_EQ(Float(Layers()[0] + 28), 0.0f);
}

// Both failures return 0 and leave the head alone; the second argument, 46 or 54, tells the open
// failure from the read failure. After a failed read the file is not closed by the loader.
TEST_F(StageLayerFileTest, OpenAndReadFailuresGoToTheDiscErrorHandling) {
  opens_ = false;
  EXPECT_EQ(Load("sky 1 2 3 4 5 6 7 0 0 sky.dds\n"), 0u);
  ASSERT_EQ(CallsTo(addr::HandleDiscReadError).size(), 1u);
  EXPECT_EQ(CallsTo(addr::HandleDiscReadError)[0].r4(), 46u);
  opens_ = true;
  reads_ = false;
  EXPECT_EQ(Load("sky 1 2 3 4 5 6 7 0 0 sky.dds\n"), 0u);
  ASSERT_EQ(CallsTo(addr::HandleDiscReadError).size(), 1u);
  EXPECT_EQ(CallsTo(addr::HandleDiscReadError)[0].r3(), 0x8200DA58u);
  EXPECT_EQ(CallsTo(addr::HandleDiscReadError)[0].r4(), 54u);
  EXPECT_TRUE(CallsTo(addr::DiskFile_Close).empty());
  EXPECT_EQ(U32(kHead), 0xDDDDDDDDu);
}

TEST_F(StageLayerFileTest, ListOnlyModeLoadsNothingAndLinksNothing) {
  PutString(0x82000A44u, "layer: ");
  PutString(0x82000A34u, "\n");
  std::vector<std::string> lines;
  // Replaces the silent stub from SetUp and copies each string during the call, so later reuse of
  // the loader's line buffer cannot change what was captured.
  Stub(addr::DebugOutputSink, [&](vela::PPCContext& c, uint8_t*) { lines.push_back(String(c.r3.u32)); });
  EXPECT_EQ(Load("sky 1 2 3 4 5 6 7 0 0 sky.dds\nhill 1 2 3 4 5 6 7 0 0 " + std::string(2000, 'x') + "\n", true),
            1u);
  EXPECT_EQ(U32(kHead), 0xDDDDDDDDu);
  EXPECT_TRUE(CallsTo(addr::LoadGameFile).empty());
  EXPECT_EQ(CallsTo(addr::Mem_Alloc).size(), 1u) << "only the file buffer";
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "layer: sky.dds\n");
  // Uncut, the line would have 7 + 2000 + 1 = 2008 characters.
  EXPECT_EQ(lines[1].size(), 1027u) << "a long name is cut to the line";
  EXPECT_EQ(CallsTo(addr::ResourceGroup_Create).size(), 1u);
}

}  // namespace
