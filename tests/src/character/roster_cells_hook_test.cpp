// The extra cells of the character-select roster: the portrait package, the frame, the guest textures and what the
// hook draws for each selection, on synthetic guest memory.
#include "src/character/roster_cells_hook.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "runtime/vela/cvar.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "src/character/vezov_selection.h"
#include "src/launcher/gameplay_page.h"
#include "tests/src/support/log_capture.h"
#include "tests/src/support/temp_folder.h"
#include "tests/support/guest_fixture.h"

namespace character_roster_cells_hook_test {

namespace {

namespace c = pugil::character;

constexpr uint32_t kResource = 0x40400000u;

// Writes the low byte first whatever the host's byte order, since the package is little-endian
// while guest memory is big-endian.
void PutLe32(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
}

struct PackageEntry {
  uint32_t id, width, height;
  uint8_t shade;
};

// The count is passed apart from the entries so that a header can claim more than the file holds.
// Pixels take 128 * 128 * 4 bytes whatever size the entry states, so a wrong width leaves the
// position of the next entry unchanged.
std::vector<uint8_t> Package(const std::vector<PackageEntry>& entries, uint32_t count, const char* magic = "PUGLUPT1") {
  std::vector<uint8_t> bytes(magic, magic + 8);
  PutLe32(bytes, count);
  for (const PackageEntry& e : entries) {
    PutLe32(bytes, e.id);
    PutLe32(bytes, e.width);
    PutLe32(bytes, e.height);
    bytes.insert(bytes.end(), 128 * 128 * 4, e.shade);
  }
  return bytes;
}

std::vector<uint8_t> CutShort(std::vector<uint8_t> bytes) {
  bytes.pop_back();
  return bytes;
}

c::RosterCellImage Picture(int32_t w, int32_t h, uint8_t shade) {
  c::RosterCellImage image;
  image.width = w;
  image.height = h;
  image.pixels.assign(size_t(w) * size_t(h) * 4, shade);
  return image;
}

// Runs the roster hook against stubbed guest routines, with the clock, the delay stamps and the
// image readers replaced by members that a test can set. Tests change archive_picture_, now_ or
// stamps_ and then read back which files were asked for and which guest calls were made.
class RosterCellsTest : public pugil::testing::GuestTest,
                        public ::testing::WithParamInterface<const c::RosterCellsImage*> {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    kernel_ = std::make_unique<vela::system::KernelState>(&pugil::testing::TestMemory());
    vela::system::SetKernelState(kernel_.get());
    c::ResetRosterCells();
    pugil::ResetVezovSelection();
    c::SetRosterCellFolders(temp_.path(), temp_.path());
    c::SetRosterCellClock([this] { return now_; });
    c::SetPortraitDelayStampSource([this](int side) { return stamps_[side]; });
    // The first reader stands for whole archives and returns archive_picture_; the second stands
    // for numbered entries in an asset file and records them as "name#entry".
    c::SetRosterCellReaders(
        [this](const std::filesystem::path& archive) {
          archives_.push_back(archive.filename().string());
          return archive_picture_;
        },
        [this](const std::filesystem::path& archive, int32_t entry) {
          assets_.push_back(archive.filename().string() + "#" + std::to_string(entry));
          return Picture(64, 128, 0x33);
        });
    Stub(image().bind_texture);
    Stub(image().sprite_quad);
    // Mimics a successful creation: 84 in the first word, the byte size at +24 and 1 at +104. For
    // 128 by 128 the size is 65536. The hook checks the result before using it, so a test can
    // provoke a failure by leaving these fields out.
    Stub(image().texture_create, [](vela::PPCContext& ctx, uint8_t* base) {
      vela::Store32(base, kResource, 84);
      vela::Store32(base, kResource + 24, ctx.r3.u32 * ctx.r4.u32 * 4);
      vela::Store8(base, kResource + 104, 1);
      ctx.r3.u64 = kResource;
    });
    // r4 points to the blob's address. The blob starts with a zero byte, so the two words after it
    // lie at the odd offsets 1 and 5; the second is the first pixel.
    Stub(image().texture_from_image, [this](vela::PPCContext& ctx, uint8_t* base) {
      const uint32_t blob = vela::Load32(base, ctx.r4.u32);
      blob_head_ = {vela::Load8(base, blob), vela::Load32(base, blob + 1), vela::Load32(base, blob + 5)};
    });
    vela::cvar::SetFlagByName("pugil_enable_gorrath", "true");
  }
  void TearDown() override {
    vela::cvar::SetFlagByName("pugil_enable_gorrath", "false");
    vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "false");
    pugil::VezovFilesReady().dark_tavor.store(false);
    pugil::VezovFilesReady().savage_dask.store(false);
    // The readers, stamp source and clock capture this fixture, so they have to be removed before
    // it is destroyed.
    c::SetRosterCellReaders(nullptr, nullptr);
    c::SetPortraitDelayStampSource(nullptr);
    c::SetRosterCellClock(nullptr);
    c::ResetRosterCells();
    pugil::ResetVezovSelection();
    kernel_.reset();
    vela::system::SetKernelState(nullptr);
    GuestTest::TearDown();
  }
  const c::RosterCellsImage& image() const { return *GetParam(); }
  void WritePackage(const std::vector<uint8_t>& bytes) {
    // The stream is a temporary and closes at the end of the statement, so the bytes are on disk
    // before the code under test opens the file.
    std::ofstream(temp_.path() / "vezov_portraits.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // Runs the hook; the number of quads drawn.
  size_t Draws() {
    ClearCalls();
    int body = 0;
    // The lambda passed to the hook captures nothing; it reaches the local counter through this
    // static pointer, which is set again on each run.
    static int* count = nullptr;
    count = &body;
    c::RosterCellsHook(ctx(), base(), image(), [](vela::PPCContext&, uint8_t*) { ++*count; });
    // The game's own routine must run exactly once per hook call, also when no extra cell is
    // drawn.
    EXPECT_EQ(body, 1);
    return CallsTo(image().sprite_quad).size();
  }

  pugil::testing::TempDir temp_;
  std::unique_ptr<vela::system::KernelState> kernel_;
  uint64_t now_ = 100000;
  uint64_t stamps_[2] = {0, 0};
  c::RosterCellImage archive_picture_ = Picture(128, 128, 0x11);
  std::vector<std::string> archives_, assets_;
  struct BlobHead {
    uint8_t zero;
    uint32_t one, first;
  } blob_head_{};
  pugil::testing::LogLines log_;
};

// The failed step's name tells how far reading came. A bad magic or a count of 17 stops at
// "decode" although entry 0 is there, while a count of 0 passes the header and fails at "find
// entry". A wrong-sized first entry also fails the search for id 1 behind it.
TEST_P(RosterCellsTest, ThePortraitPackageIsCheckedStepByStep) {
  struct Case {
    const char* why;
    std::vector<uint8_t> bytes;
    uint32_t id;
    const char* failed;
  };
  const Case cases[] = {
      {"second entry", Package({{0, 128, 128, 1}, {1, 128, 128, 2}}, 2), 1, nullptr},
      {"seventeen entries", Package({{0, 128, 128, 1}}, 17), 0, "decode"},
      {"another magic", Package({{0, 128, 128, 1}}, 1, "PUGLUPT2"), 0, "decode"},
      {"a first entry 127 wide", Package({{0, 127, 128, 1}, {1, 128, 128, 2}}, 2), 1, "find entry"},
      {"no such id", Package({{0, 128, 128, 1}}, 1), 1, "find entry"},
      {"no entries", Package({}, 0), 0, "find entry"},
      {"an entry cut short", CutShort(Package({{0, 128, 128, 1}}, 1)), 0, "find entry"},
      {"an empty file", {}, 0, "read file"},
  };
  for (const Case& k : cases) {
    WritePackage(k.bytes);
    const c::RosterCellImage read = c::ReadPortraitPackage(temp_.path() / "vezov_portraits.bin", k.id);
    if (k.failed == nullptr) {
      EXPECT_EQ(read.error, nullptr) << k.why;
      EXPECT_EQ(read.width, 128) << k.why;
      // 128 * 128 * 4 bytes; the shade 2 checked below shows that the second entry was read and
      // not the first.
      ASSERT_EQ(read.pixels.size(), 65536u) << k.why;
      EXPECT_EQ(read.pixels[0], 2u) << k.why;
    } else {
      EXPECT_STREQ(read.error, k.failed) << k.why;
    }
  }
  EXPECT_STREQ(c::ReadPortraitPackage(temp_.path() / "missing.bin", 0).error, "open file");
}

TEST_P(RosterCellsTest, TheExtraFightersCellsCarryGorrathsFrame) {
  WritePackage(Package({{0, 128, 128, 0x80}}, 1));
  const c::RosterCellImage framed = c::LoadPortraitWithFrame(0);
  ASSERT_EQ(framed.error, nullptr);
  // Reads the first byte of a pixel, which is enough because each test picture has one shade in
  // all its bytes.
  const auto at = [&](int x, int y) { return framed.pixels[(size_t(y) * 128 + size_t(x)) * 4]; };
  // The frame is 6 pixels wide: columns 0 to 5 and 122 to 127 come from the archive picture
  // (0x11), while 6 to 121 keep the portrait (0x80).
  EXPECT_EQ(at(0, 0), 0x11u);
  EXPECT_EQ(at(5, 64), 0x11u);
  EXPECT_EQ(at(122, 64), 0x11u);
  EXPECT_EQ(at(64, 127), 0x11u);
  EXPECT_EQ(at(6, 6), 0x80u);
  EXPECT_EQ(at(121, 121), 0x80u);
  archive_picture_ = Picture(64, 64, 0x11);
  EXPECT_EQ(c::LoadPortraitWithFrame(0).pixels[0], 0x80u) << "a frame of another size is not applied";
}

TEST_P(RosterCellsTest, AnImageBecomesAPowerOfTwoTextureInGuestByteOrder) {
  // 100 by 120 is rounded up to 128 by 128, while image_width keeps 100 so that the used part of
  // the texture stays known.
  archive_picture_ = Picture(100, 120, 0);
  archive_picture_.pixels[0] = 1;  // red
  archive_picture_.pixels[1] = 2;  // green
  archive_picture_.pixels[2] = 3;  // blue
  archive_picture_.pixels[3] = 4;  // alpha
  c::RosterCellEntry* entry = c::RosterCellTextureFor(0, ctx(), base(), image());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->texture, kResource);
  EXPECT_EQ(entry->texture_width, 128);
  EXPECT_EQ(entry->texture_height, 128);
  EXPECT_EQ(entry->image_width, 100);
  ASSERT_EQ(entry->pixels.size(), 128u * 128u * 4u);
  // The bytes go from red, green, blue, alpha to alpha, red, green, blue: 1, 2, 3, 4 becomes 4, 1,
  // 2, 3, which the guest reads as the word 0x04010203.
  EXPECT_EQ(entry->pixels[0], 4u);
  EXPECT_EQ(entry->pixels[1], 1u);
  EXPECT_EQ(entry->pixels[3], 3u);
  const auto create = CallsTo(image().texture_create);
  ASSERT_EQ(create.size(), 1u);
  EXPECT_EQ(create[0].r3(), 128u);
  EXPECT_EQ(create[0].r4(), 128u);
  EXPECT_EQ(create[0].r5(), 22u);
  EXPECT_EQ(uint32_t(create[0].r[5]), c::kRosterCellTextureName);
  EXPECT_EQ(CallsTo(image().texture_from_image).at(0).r3(), kResource + 4);
  EXPECT_EQ(blob_head_.zero, 0u);
  EXPECT_EQ(blob_head_.one, 1u);
  EXPECT_EQ(blob_head_.first, 0x04010203u);
  // The stub left 1 here, so the 0 was written by the code under test.
  EXPECT_EQ(U8(kResource + 104), 0u);
  EXPECT_EQ(c::RosterCellTextureFor(0, ctx(), base(), image()), entry);
  EXPECT_EQ(CallsTo(image().texture_create).size(), 1u) << "made once";
}

TEST_P(RosterCellsTest, AFailedCellIsLoggedOnceAndLeftOut) {
  archive_picture_ = c::RosterCellImage{};
  archive_picture_.error = "find entry";
  EXPECT_EQ(c::RosterCellTextureFor(0, ctx(), base(), image()), nullptr);
  // The failure is remembered: the second request reads no archive and logs nothing more.
  EXPECT_EQ(c::RosterCellTextureFor(0, ctx(), base(), image()), nullptr);
  EXPECT_EQ(log_.Count("Roster cell 0 failed at 'find entry'"), 1);
  EXPECT_EQ(archives_.size(), 1u);
  // The stub now returns the resource without its header, and the first word is 0 instead of 84.
  // Cell 3 gets as far as creating its texture although the archive picture still carries an
  // error, so its image does not come from the archive reader.
  vela::Store32(base(), kResource, 0);
  Stub(image().texture_create, [](vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = kResource; });
  EXPECT_EQ(c::RosterCellTextureFor(3, ctx(), base(), image()), nullptr) << "an unexpected resource";
  EXPECT_EQ(log_.Count("Roster cell 3 failed at 'create texture'"), 1);
}

TEST_P(RosterCellsTest, TheHookDrawsWhatTheSelectionOffers) {
  PutU8(image().select_bytes[0], 3);
  PutU8(image().select_bytes[1], 7);
  const vela::PPCContext before = ctx();
  EXPECT_EQ(Draws(), 1u) << "the boss cell";
  EXPECT_EQ(ctx().r3.u64, before.r3.u64) << "the registers as the game's routine left them";
  EXPECT_EQ(archives_, std::vector<std::string>{"zido_x360.fpg"});
  PutU8(image().select_bytes[1], 32);
  EXPECT_EQ(Draws(), 0u) << "a side on the boss's own select value";
  vela::cvar::SetFlagByName("pugil_enable_gorrath", "false");
  EXPECT_EQ(Draws(), 0u);
  EXPECT_TRUE(CallsTo(image().bind_texture).empty());
}

// The small cells appear as soon as the fighters are available; the large portrait is one more
// quad, drawn once 250 ms have passed since the side's stamp, with 250 itself included.
TEST_P(RosterCellsTest, ASideThatChoseAnExtraFighterGetsItsLargePortraitAfterTheDelay) {
  vela::cvar::SetFlagByName("pugil_enable_gorrath", "false");
  vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "true");
  pugil::VezovFilesReady().dark_tavor.store(true);
  WritePackage(Package({{0, 128, 128, 1}}, 1));
  const pugil::VezovCapabilitySet caps = pugil::VezovCapabilities(0);
  ASSERT_TRUE(caps.dark_tavor);
  // Counted from the capabilities rather than written as a number, so the test follows what they
  // report for side 0.
  const size_t cells = (caps.dark_tavor ? 1 : 0) + (caps.savage_dask ? 1 : 0);
  EXPECT_EQ(Draws(), cells) << "the small cells only";
  pugil::VezovSelection().variant_flags.store(0x1 | 0x4);  // side 0: both bits
  stamps_[0] = now_ - 249;
  EXPECT_EQ(Draws(), cells) << "249 ms after the choice";
  stamps_[0] = now_ - 250;
  EXPECT_EQ(Draws(), cells + 1);
  // Exactly one asset read, from Savage Dask's file, shows that his bit wins when both are set.
  EXPECT_EQ(assets_, std::vector<std::string>{"savage_dask_assets.bin#2"}) << "both bits: Savage Dask's portrait";
  // The large portrait is drawn last, so its x position is in the final quad.
  const auto quads = CallsTo(image().sprite_quad);
  EXPECT_FLOAT_EQ(float(quads.back().f[0]), 4.801000118255615f) << "side 0";
}

// Runs each test once per image, with the image's label in the test name, because the guest
// addresses differ between the two.
INSTANTIATE_TEST_SUITE_P(BothImages, RosterCellsTest,
                         ::testing::Values(&c::Base013RosterCells, &c::TitleUpdate023RosterCells),
                         [](const auto& info) { return std::string(info.param->label); });

}  // namespace

}  // namespace character_roster_cells_hook_test
