/*
 * Checks that Dark Tavor's ending is played from four pictures in a file, on screen elements found
 * by name, with the carrier's music. The fixture puts stubs in place of the game's functions; they
 * record calls, hand out texture addresses and note the picture blocks they are given. After Play,
 * those calls and the Replaced counter show whether the hook ran the ending or left it to the
 * game. Loaded pictures and finished textures are kept between calls, so ForgetVezovEndings has to
 * run before a changed file is noticed.
 */
#include "src/character/vezov_ending_hook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/vela/cvar.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "src/character/character_moves_text.h"
#include "src/character/vezov_selection.h"
#include "tests/src/support/log_capture.h"
#include "tests/src/support/temp_folder.h"
#include "tests/support/guest_fixture.h"

namespace character_vezov_ending_hook_test {

namespace {

namespace c = pugil::character;

const c::VezovEndingImage& kImage = c::Base013VezovEnding::kImage;
constexpr uint32_t kGroup = 0x40100000u;
constexpr uint32_t kCarrierGroup = 0x40110000u;
constexpr uint32_t kFrames = 0x40200000u;  // element i at + 0x1000 i
constexpr uint32_t kTexture = 0x41000000u;

int g_replaced = 0;
// Stands for the game's own ending; a count of 0 after Play means that the hook handled the ending
// itself.
void Replaced(vela::PPCContext&, uint8_t*) { ++g_replaced; }

// Builds a picture file: an 8-byte tag, the picture count at byte 8, then the pictures from byte
// 12. Each picture starts with its own marker, 0xA0 to 0xA3, so a test can see which one reached a
// texture. The size must leave room for the fourth marker at 12 + 3 * kEndingPictureBytes.
std::vector<uint8_t> EndingFile(size_t size = c::kEndingFileSize) {
  std::vector<uint8_t> bytes(size, 0);
  std::memcpy(bytes.data(), "PUGLSDE1", 8);
  bytes[8] = 4;
  for (size_t i = 0; i < 4; ++i) bytes[12 + i * c::kEndingPictureBytes] = uint8_t(0xA0 + i);
  return bytes;
}

class VezovEndingHookTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    kernel_ = std::make_unique<vela::system::KernelState>(&pugil::testing::TestMemory());
    vela::system::SetKernelState(kernel_.get());
    c::ForgetVezovEndings();
    c::SetVezovEndingFolder(folder_.path());
    pugil::ResetVezovSelection();
    g_replaced = 0;
    vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "true");
    // All three move list patches count as in place here; clearing scripts_patched alone is enough
    // to get the game's ending.
    for (auto* flag : {&c::MoveListPatch().screen_patched, &c::MoveListPatch().scripts_patched,
                       &c::MoveListPatch().moves_text_patched}) {
      flag->store(true);
    }
    pugil::testing::WriteFile(folder_.path() / "dark_tavor_ending.bin", EndingFile());
    PutString(0x82009088u, "EndTav");
    PutString(0x82009090u, "end_tavor");
    PutU32(kImage.winner, 0);
    PutU32(kImage.shown_fighter[0], 0);
    PutU32(kImage.shown_fighter[1], 0);
    pugil::SetVezovSide(0, pugil::kVariantDarkTavor);
    elements_ = {{"end_darktavor", kGroup}, {"EndTav", kCarrierGroup}};
    for (uint32_t i = 0; i < 4; ++i) {
      const uint32_t element = kFrames + 0x1000 * i;
      elements_["end_darktavor_frame" + std::to_string(i + 1)] = element;
      PutU32(element + 0x14, 3);
    }
    // A name's hash is the address of its text here, so the finder can read the name back.
    Stub(kImage.hash_name, [](vela::PPCContext&, uint8_t*) {});
    // Names are looked up at call time, so a test can remove an element after SetUp. An unknown
    // name gives 0, which the hook has to take as absent.
    Stub(kImage.find_element, [this](vela::PPCContext& ctx, uint8_t* m) {
      const auto found = elements_.find(vela::LoadCString(m, uint32_t(ctx.r3.u64), 64));
      ctx.r3.u64 = found == elements_.end() ? 0 : found->second;
    });
    Stub(kImage.texture_create, [this](vela::PPCContext& ctx, uint8_t* m) {
      const uint32_t texture = kTexture + 0x1000 * created_++;
      vela::Store32(m, texture, 0x54);
      vela::Store32(m, texture + 0x18, 0x80000);
      // Starts non-zero so that a test can prove the hook clears it.
      vela::Store8(m, texture + 0x68, 7);
      ctx.r3.u64 = texture;
    });
    // r4 points to a word that holds the block's address. The block has a kind byte, a 4-byte
    // image count and then the picture, whose first byte is therefore at offset 5.
    Stub(kImage.texture_from_image, [this](vela::PPCContext& ctx, uint8_t* m) {
      const uint32_t block = vela::Load32(m, uint32_t(ctx.r4.u64));
      first_bytes_.push_back(vela::Load8(m, block + 5));
      headers_.push_back({vela::Load8(m, block), vela::Load32(m, block + 1)});
      // What the block held before: the next picture's block must get its own header.
      vela::GuestFill(m, block, 0xEE, 5);
    });
    for (uint32_t a : {kImage.prepare_screen, kImage.set_scalar_vector, kImage.broadcast, kImage.switch_stream,
                       kImage.start_sound, kImage.finish}) {
      Stub(a);
    }
  }
  void TearDown() override {
    vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "false");
    for (auto* flag : {&c::MoveListPatch().screen_patched, &c::MoveListPatch().scripts_patched,
                       &c::MoveListPatch().moves_text_patched}) {
      flag->store(false);
    }
    c::ForgetVezovEndings();
    c::SetVezovEndingFolder({});
    pugil::ResetVezovSelection();
    vela::system::SetKernelState(nullptr);
    kernel_.reset();
    GuestTest::TearDown();
  }
  void Play() {
    // An arbitrary value that must survive the hook, although the guest calls it makes change r3.
    ctx().r3.u64 = 0x1234;
    c::PlayEnding(ctx(), base(), kImage, &Replaced);
  }
  std::vector<uint32_t> Targets() const {
    std::vector<uint32_t> out;
    for (const auto& call : Calls()) out.push_back(call.target);
    return out;
  }
  pugil::testing::TempFolder folder_;
  std::unique_ptr<vela::system::KernelState> kernel_;
  std::map<std::string, uint32_t> elements_;
  std::vector<uint8_t> first_bytes_;
  std::vector<std::pair<uint8_t, uint32_t>> headers_;  // each picture block's kind byte and image count
  uint32_t created_ = 0;
};

TEST_F(VezovEndingHookTest, DarkTavorsEndingPlaysWithHisFourPicturesAndTheCarriersMusic) {
  Play();
  EXPECT_EQ(g_replaced, 0);
  EXPECT_EQ(ctx().r3.u64, 0x1234u) << "the register file comes back as it was";
  EXPECT_EQ(first_bytes_, (std::vector<uint8_t>{0xA0, 0xA1, 0xA2, 0xA3}));
  EXPECT_EQ(headers_, (std::vector<std::pair<uint8_t, uint32_t>>(4, {0, 1}))) << "a raw block holding one image";
  for (uint32_t i = 0; i < 4; ++i) {
    // Offset 0x180 of an element points to a slot and the slot holds the texture, so it takes two
    // reads to reach it.
    const uint32_t slot = U32(kFrames + 0x1000 * i + 0x180);
    EXPECT_EQ(U32(slot), kTexture + 0x1000 * i);
    EXPECT_EQ(U8(kTexture + 0x1000 * i + 0x68), 0);
  }
  const auto prepare = CallsTo(kImage.prepare_screen);
  ASSERT_EQ(prepare.size(), 1u);
  EXPECT_EQ(prepare[0].r3(), 0x82009088u);
  EXPECT_EQ(prepare[0].r4(), 0x82009090u);
  const auto shown = CallsTo(kImage.set_scalar_vector);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].r3(), kGroup);
  EXPECT_EQ(shown[0].f[0], 1.0);
  EXPECT_EQ(String(CallsTo(kImage.broadcast)[0].r3()), "end_darktavor");
  EXPECT_EQ(CallsTo(kImage.switch_stream)[0].r3(), 35u);
  EXPECT_EQ(CallsTo(kImage.start_sound)[0].r3(), 35u);
  // A second ending makes nothing new.
  ClearCalls();
  Play();
  EXPECT_TRUE(CallsTo(kImage.texture_create).empty());
}

// Each run breaks one condition and restores the one before: no Dark Tavor on side 0, a winner
// value of 4, then a missing script patch. No stubbed function may be called, so the hook has to
// decide before it touches the screen.
TEST_F(VezovEndingHookTest, OtherWinnersAndAnUnpatchedMoveListPlayTheGamesEnding) {
  pugil::ClearVezovSide(0);
  Play();
  PutU32(kImage.winner, 4);
  pugil::SetVezovSide(0, pugil::kVariantDarkTavor);
  Play();
  PutU32(kImage.winner, 0);
  c::MoveListPatch().scripts_patched.store(false);
  Play();
  EXPECT_EQ(g_replaced, 3);
  EXPECT_TRUE(Calls().empty());
}

// With his group missing, the hook still runs the ending itself but shows the carrier's group.
// With that gone too, it calls finish with 1 in r3.
TEST_F(VezovEndingHookTest, AMissingGroupPlaysTheCarriersEndingWithAWarningAndNoCarrierFinishes) {
  pugil::testing::LogLines log;
  elements_.erase("end_darktavor");
  Play();
  EXPECT_EQ(g_replaced, 0);
  ASSERT_EQ(CallsTo(kImage.set_scalar_vector).size(), 1u) << ::testing::PrintToString(Targets());
  EXPECT_EQ(CallsTo(kImage.set_scalar_vector)[0].r3(), kCarrierGroup);
  const auto lines = log.Texts();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Dark Tavor ending unavailable, playing the carrier's"), 1)
      << ::testing::PrintToString(lines);
  elements_.erase("EndTav");
  ClearCalls();
  Play();
  ASSERT_EQ(CallsTo(kImage.finish).size(), 1u);
  EXPECT_EQ(CallsTo(kImage.finish)[0].r3(), 1u);
}

TEST_F(VezovEndingHookTest, AnEndingFileOfAnotherSizeCountsAsAbsentAndIsNotReadAgain) {
  for (size_t size : {c::kEndingFileSize - 1, c::kEndingFileSize + 1}) {
    // The result of a load is remembered, failures included, so without this the second size would
    // not be read.
    c::ForgetVezovEndings();
    pugil::testing::WriteFile(folder_.path() / "dark_tavor_ending.bin", EndingFile(size));
    EXPECT_EQ(c::LoadVezovEndingImages(c::kVezovEndingDescriptors[0]), nullptr) << size;
  }
  pugil::testing::WriteFile(folder_.path() / "dark_tavor_ending.bin", EndingFile());
  EXPECT_EQ(c::LoadVezovEndingImages(c::kVezovEndingDescriptors[0]), nullptr) << "tried once per process";
  Play();
  // Missing pictures hand the whole ending back to the game, unlike a missing group.
  EXPECT_EQ(g_replaced, 1);
  c::ForgetVezovEndings();
  ASSERT_NE(c::LoadVezovEndingImages(c::kVezovEndingDescriptors[0]), nullptr);
  // The loaded bytes are the four pictures alone, without the 12 bytes ahead of them.
  EXPECT_EQ(c::LoadVezovEndingImages(c::kVezovEndingDescriptors[0])->size(), 4 * c::kEndingPictureBytes);
}

}  // namespace

}  // namespace character_vezov_ending_hook_test
