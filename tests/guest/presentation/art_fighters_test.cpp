// The per-fighter art: the pose list read for one fighter, the release of the art, extra images and sound
// voices of the fighters not in the match, and the destruction of a whole art group; on synthetic tables,
// work RAM and pose lists, with the disk-file layer, the loader, the tokeniser and the resource tree stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "guest/presentation/art/routines.h"
#include "tests/support/guest_fixture.h"
#include "tests/support/guest_strtok.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

// Runs the guest routines that read a fighter's pose list and release fighter art, then checks the
// guest tables and the calls they made. The fixture answers the file, heap, loader and tokeniser
// calls from its own members, so a test steers a run by setting text_ or a flag first. A test
// fills the tables, names the two fighters of the match where the release needs them, and runs one
// routine through Call, which empties the call log beforehand. The derived fixture at the end puts
// the real group release in place of its stub and models the resource tree with a queue and a
// count map.
constexpr uint32_t kHeap = 0x41000000u, kWorkRam = 0x45000000u, kFrameTable = 0x83BB4120u;
// The tables lie close together, so an index one too high hits a neighbour: seventeen frame rows
// of 40 bytes from 0x83BE2F88 end at 0x83BE3230, where the counts begin.
constexpr uint32_t kPoseArt = 0x83BE2F40u, kPoseFrames = 0x83BE2F88u, kPoseCount = 0x83BE3230u;
// Rows of twelve words. The marker row ends at 0x83BE32A4, exactly where the side row starts.
constexpr uint32_t kPalettes = 0x83BE32D8u, kSidePalettes = 0x83BE32A4u, kMarkerPalettes = 0x83BE3274u;
constexpr uint32_t kArtAlt = 0x83BE5A30u, kGroups = 0x83BE5AF0u, kLoaded = 0x83BE5AC8u;
constexpr uint32_t kExtraLoaded = 0x83BE5ADCu, kExtraOwner = 0x83A21310u, kVoices = 0x83C2A6CCu;
constexpr uint32_t kPhaseA = 0x83C1A294u, kPhaseB = 0x83C1A298u, kLog = 0x83E38260u;

// Turns a file name into a made-up record address, so a test can tell which file a table word came
// from. The result is nonzero, which keeps it apart from a failed load. std::hash holds only
// within one run and library, so compare through this function and write no literal addresses.
uint32_t RecordFor(const std::string& name) { return 0x50000000u + uint32_t(std::hash<std::string>{}(name) & 0xFFFF) * 0x100; }

// Shared ground for the pose list and release tests. Stubs read the members below when they are
// called, not when they are installed, so a test may change them between two calls.
class ArtFightersTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_art);
    // The routines read their file name, separators and keywords from guest memory, so these
    // strings must stand at the addresses the code uses.
    PutString(0x82000BA8u, "poses.txt");
    PutString(0x82000BA0u, " \t\r\n");
    PutString(0x82000B78u, "frame");
    PutString(0x82000B6Cu, "still");
    Stub(addr::DiskFile_Open, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = opens_ ? 1 : 0; });
    Stub(addr::DiskFile_GetSize, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = text_.size(); });
    // Copies the whole text even when the read is to fail, and adds no terminator. Success is
    // reported as the requested byte count, failure as 0.
    Stub(addr::DiskFile_Read, [this](vela::PPCContext& c, uint8_t* b) {
      std::memcpy(b + c.r4.u32, text_.data(), text_.size());
      c.r3.u64 = reads_ ? c.r5.u32 : 0;
    });
    // These calls have no handler; the tests look only at how often, in which order and with what
    // arguments they are made.
    for (const uint32_t a : {addr::DiskFile_Close, addr::HandleDiscReadError, addr::Mem_Free, addr::SoundBank_Request,
                             addr::SpriteFrames_PurgeImage, addr::StageSlots_ReleaseUnused, addr::MemTracker_SetCategory,
                             addr::MemSections_Leave, addr::FighterArt_ReleaseAll}) {
      Stub(a);
    }
    // Hands out the same address each time, which suits one list buffer at a time and lets a test
    // inspect the text at kHeap.
    Stub(addr::Mem_Alloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kHeap; });
    // A name that begins with "missing" fails to load; other names succeed.
    Stub(addr::LoadGameFile, [this](vela::PPCContext& c, uint8_t*) {
      const std::string name = String(c.r3.u32);
      c.r3.u64 = name.rfind("missing", 0) == 0 ? 0 : RecordFor(name);
    });
    // The tokeniser is a member because strtok keeps its place in the text from one call to the
    // next.
    Stub(addr::Console_strtok, [this](vela::PPCContext& c, uint8_t* b) { strtok_(c, b); });
    Stub(addr::Console_atoi, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint32_t(std::atoi(String(c.r3.u32).c_str())); });
    // Both pointer words lead to one work RAM block, the one Match writes the two sides into.
    PutU32(0x83E09CC0u, kWorkRam);
    PutU32(0x83CD52DCu, kWorkRam);
    // All ones match no fighter number. Left at zero, the phase words would name fighter 0 and add
    // accounting calls to the release tests.
    PutU32(kPhaseA, 0xFFFFFFFFu);
    PutU32(kPhaseB, 0xFFFFFFFFu);
  }
  // Arguments go into r3 upwards, and the stack pointer is set afresh for each run. The log is
  // emptied first, so CallsTo afterwards reports this run alone and earlier results must be
  // checked before the next Call.
  void Call(uint32_t routine, std::vector<uint64_t> args = {}) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    for (size_t i = 0; i < args.size(); ++i) ctx().gpr(3 + int(i)).u64 = args[i];
    CallGuest(routine);
  }
  void LoadPoses(uint32_t fighter, const std::string& text) {
    text_ = text;
    Call(addr::FighterPoseList_Load, {fighter});
  }
  // A row is ten words, 40 bytes: frame 9 of fighter 2 lies at offset 80 + 36 = 116, and offset
  // 120 already belongs to fighter 3.
  uint32_t PoseFrame(uint32_t f, uint32_t i) const { return U32(kPoseFrames + 40 * f + 4 * i); }
  // Fighter f's art loaded: its group, pose and palette tables filled.
  void Loaded(uint32_t f) {
    PutU8(kLoaded + f, 1);
    // The group address carries the fighter number, which Released takes back out: 0x42000700
    // gives 7.
    PutU32(kGroups + 4 * f, 0x42000000u + 0x100 * f);
    PutU32(kArtAlt + 4 * f, 0x43000000u + f);
    PutU32(kPoseArt + 4 * f, 0x44000000u + f);
    PutU32(kPoseCount + 4 * f, 2);
    // Ten frames are filled although the count says two, so a release that cleared just the
    // counted ones would leave words behind.
    for (uint32_t i = 0; i < 10; ++i) PutU32(kPoseFrames + 40 * f + 4 * i, 0x46000000u + i);
    for (uint32_t c = 0; c < 12; ++c) PutU32(kPalettes + 48 * f + 4 * c, 0x47000000u + c);
  }
  // Writes the two side blocks, 0x400 bytes apart in work RAM: the fighter number at 0x39D and the
  // boss flag at 0x3C1 of each.
  void Match(uint8_t side0, uint8_t side1, bool boss0 = false, bool boss1 = false) {
    PutU8(kWorkRam + 0x700 + 0x39D, side0);
    PutU8(kWorkRam + 0xB00 + 0x39D, side1);
    PutU8(kWorkRam + 0x700 + 0x3C1, boss0 ? 1 : 0);
    PutU8(kWorkRam + 0xB00 + 0x3C1, boss1 ? 1 : 0);
  }
  // Fighter numbers in the order their groups were released, decoded from the addresses that
  // Loaded gave them.
  std::vector<uint32_t> Released() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::FighterArt_ReleaseAll)) out.push_back((c.r3() - 0x42000000u) / 0x100);
    return out;
  }
  std::vector<uint32_t> Purged() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::SpriteFrames_PurgeImage)) out.push_back(c.r3());
    return out;
  }
  // Fills one 32-byte frame entry. The 33 at offset 12 is a witness: clearing a frame must take
  // its image, frame and texture words and leave this one.
  void PutFrame(uint32_t i, uint16_t image) {
    PutU16(kFrameTable + 32 * i + 8, image);
    PutU16(kFrameTable + 32 * i + 10, 7);
    PutU32(kFrameTable + 32 * i + 24, 0x50000004u);
    PutU16(kFrameTable + 32 * i + 12, 33);
  }
  uint16_t FrameImage(uint32_t i) const { return U16(kFrameTable + 32 * i + 8); }
  std::string text_;
  bool opens_ = true, reads_ = true;
  pugil::testing::GuestStrtok strtok_;
};

// One list mixes the cases: another fighter's line, a keyword in the wrong case, a failed load, a
// number with a leading zero and an unknown keyword. Since the number is read as a decimal, "04"
// counts as fighter 4.
TEST_F(ArtFightersTest, TheFightersPoseRecordsFillItsStillPoseAndFrameRow) {
  LoadPoses(4, "// poses of the roster\n"
               "3 frame other.dds\n"
               "4 still st4.dds\n"
               "4 frame f0.dds // the first\n"
               "4 Frame wrongcase.dds\n"
               "4 frame missing.dds\n"
               "4 frame f1.dds\n"
               "04 frame f2.dds\n"
               "4 walk w.dds\n");
  EXPECT_EQ(U32(kPoseArt + 16), RecordFor("st4.dds"));
  EXPECT_EQ(U32(kPoseCount + 16), 3u);
  EXPECT_EQ(PoseFrame(4, 0), RecordFor("f0.dds"));
  EXPECT_EQ(PoseFrame(4, 1), RecordFor("f1.dds")) << "a failed load leaves its slot to the next frame";
  EXPECT_EQ(PoseFrame(4, 2), RecordFor("f2.dds"));
  EXPECT_EQ(PoseFrame(3, 0), 0u) << "other fighters' records are skipped";
  EXPECT_EQ(U32(kPoseCount + 12), 0u);
  // The still pose, f0, missing, f1 and f2 are loaded. The lines of fighter 3, "Frame" and "walk"
  // must not reach the loader.
  EXPECT_EQ(CallsTo(addr::LoadGameFile).size(), 5u);
  EXPECT_EQ(CallsTo(addr::Mem_Free).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DiskFile_Open)[0].r4(), 0x82000BA8u);
  EXPECT_EQ(U8(kHeap + 1), ' ') << "comments become spaces";
}

// Frames p10 and p11 arrive when the row is full. Were p10 stored, it would go to offset 40 * 2 +
// 4 * 10 = 120, on the marker word planted there.
TEST_F(ArtFightersTest, AnEleventhFrameIsPassedOverAndTheRowIsNotWrittenPastItsEnd) {
  std::string text;
  for (int i = 0; i < 12; ++i) text += "2 frame p" + std::to_string(i) + ".dds\n";
  PutU32(kPoseFrames + 40 * 3, 0xCAFEF00Du);  // the first word after row 2
  LoadPoses(2, text + "2 still s.dds\n");
  EXPECT_EQ(U32(kPoseCount + 8), 10u);
  EXPECT_EQ(PoseFrame(2, 9), RecordFor("p9.dds"));
  EXPECT_EQ(U32(kPoseFrames + 40 * 3), 0xCAFEF00Du);
  EXPECT_EQ(CallsTo(addr::LoadGameFile).size(), 11u) << "ten frames and the still pose";
  EXPECT_EQ(U32(kPoseArt + 8), RecordFor("s.dds")) << "the reading goes on after the full row";
}

// Reading stops at a still pose once one is set, and at a record whose tokens run out. What was
// read before stays, and the buffer is still freed.
TEST_F(ArtFightersTest, ASecondStillPoseOrAShortRecordEndsTheReadingQuietly) {
  LoadPoses(1, "1 still a.dds\n1 frame f0.dds\n1 still b.dds\n1 frame f1.dds\n");
  EXPECT_EQ(U32(kPoseArt + 4), RecordFor("a.dds"));
  EXPECT_EQ(U32(kPoseCount + 4), 1u) << "nothing after the second still pose is read";
  EXPECT_EQ(CallsTo(addr::Mem_Free).size(), 1u);
  // The first text breaks off after the keyword, the second after the fighter number.
  for (const char* text : {"5 frame f0.dds\n5 frame", "5 frame f0.dds\n5\n"}) {
    // The count is put back to zero so that the second text is judged by its own single frame.
    PutU32(kPoseCount + 20, 0);
    LoadPoses(5, text);
    EXPECT_EQ(U32(kPoseCount + 20), 1u) << text;
    EXPECT_EQ(CallsTo(addr::Mem_Free).size(), 1u);
  }
}

TEST_F(ArtFightersTest, PoseListFailuresAndOutOfRangeFighters) {
  opens_ = false;
  LoadPoses(1, "1 still a.dds\n");
  ASSERT_EQ(CallsTo(addr::HandleDiscReadError).size(), 1u);
  EXPECT_EQ(CallsTo(addr::HandleDiscReadError)[0].r3(), 0x82000A84u);
  // The second argument tells the failures apart: 4251 when the open fails, 4259 when the read
  // does.
  EXPECT_EQ(CallsTo(addr::HandleDiscReadError)[0].r4(), 4251u);
  opens_ = true;
  reads_ = false;
  LoadPoses(1, "1 still a.dds\n");
  ASSERT_EQ(CallsTo(addr::HandleDiscReadError).size(), 1u);
  EXPECT_EQ(CallsTo(addr::HandleDiscReadError)[0].r4(), 4259u);
  // The stub did copy the text into the buffer, so an empty table shows that the read's result
  // decides and not what the buffer holds.
  EXPECT_EQ(U32(kPoseArt + 4), 0u);
  reads_ = true;
  // Fighter 17 has no row of its own: its still pose lands in the word after the still table, as the game
  // stores it.
  LoadPoses(17, "17 still a.dds\n");
  EXPECT_FALSE(Calls().empty());
  // 0x83BE2F40 + 4 * 17 is 0x83BE2F84, the one spare word before the frame rows at 0x83BE2F88, so
  // no frame is overwritten.
  EXPECT_NE(U32(kPoseArt + 4 * 17), 0u);
}

// Fighters 3 and 12 are in the match, so 0 and 7 must go. For those the last pose frame and the
// last palette word are looked at, which proves the rows are cleared to their ends.
TEST_F(ArtFightersTest, EveryLoadedFighterButTheMatchsTwoIsReleased) {
  for (const uint32_t f : {0u, 3u, 7u, 12u}) Loaded(f);
  Match(3, 12);
  Call(addr::FighterArt_ReleaseUnused, {0});
  EXPECT_EQ(Released(), (std::vector<uint32_t>{0, 7}));
  for (const uint32_t f : {0u, 7u}) {
    EXPECT_EQ(U8(kLoaded + f), 0u);
    EXPECT_EQ(U32(kGroups + 4 * f), 0u);
    EXPECT_EQ(U32(kArtAlt + 4 * f), 0u);
    EXPECT_EQ(U32(kPoseArt + 4 * f), 0u);
    EXPECT_EQ(U32(kPoseCount + 4 * f), 0u);
    EXPECT_EQ(PoseFrame(f, 9), 0u);
    EXPECT_EQ(U32(kPalettes + 48 * f + 44), 0u);
  }
  EXPECT_EQ(U8(kLoaded + 3), 1u);
  EXPECT_EQ(U32(kArtAlt + 12), 0x43000003u);
  // A fighter has two images, 0xCA00 and 0xCA11 plus its number: fighter 7 gives 0xCA07 and
  // 0xCA18.
  EXPECT_EQ(Purged(), (std::vector<uint32_t>{0xCA00, 0xCA11, 0xCA07, 0xCA18}));
  EXPECT_TRUE(CallsTo(addr::StageSlots_ReleaseUnused).empty());
}

// The same four fighters are loaded for each case, and the two side bytes with their boss flags
// decide who stays. Sides 200 and 201 match no loaded fighter, so nothing is spared.
TEST_F(ArtFightersTest, WhoTheMatchKeeps) {
  const struct {
    uint8_t side0, side1;
    bool boss0, boss1;
    std::vector<uint32_t> released;
  } cases[] = {
      {5, 5, false, false, {2, 9, 16}},  // both sides on one fighter: only it stays
      {5, 9, true, false, {2, 5}},       // a boss side keeps fighter 16, not its own
      {5, 9, false, true, {2, 9}},
      {200, 201, false, false, {2, 5, 9, 16}},
  };
  for (const auto& c : cases) {
    for (const uint32_t f : {2u, 5u, 9u, 16u}) Loaded(f);
    Match(c.side0, c.side1, c.boss0, c.boss1);
    Call(addr::FighterArt_ReleaseUnused, {0});
    EXPECT_EQ(Released(), c.released) << int(c.side0) << " " << int(c.side1);
    for (const uint32_t f : {2u, 5u, 9u, 16u}) PutU8(kLoaded + f, 0);
  }
}

// Three fighters own images beyond the usual pair, and two of them a palette row as well. Their
// purges follow the pair, in the order listed.
TEST_F(ArtFightersTest, FightersElevenEightAndSixteenTakeTheirFurtherImages) {
  const struct {
    uint32_t fighter;
    std::vector<uint32_t> purged;
    bool side_palettes, marker_palettes;
  } cases[] = {{11, {0xCA0B, 0xCA1C, 0xC1A3, 0xC1B4}, true, false},
               {8, {0xCA08, 0xCA19, 0xC3DE}, false, false},
               {16, {0xCA10, 0xCA21, 0xDEAD}, false, true}};
  for (const auto& c : cases) {
    // Both palette rows are refilled for each case, so a zero in the last word can only come from
    // this release.
    for (uint32_t i = 0; i < 12; ++i) PutU32(kSidePalettes + 4 * i, 0x10 + i), PutU32(kMarkerPalettes + 4 * i, 0x20 + i);
    Loaded(c.fighter);
    Match(0, 1);
    Call(addr::FighterArt_ReleaseUnused, {0});
    EXPECT_EQ(Purged(), c.purged) << c.fighter;
    EXPECT_EQ(U32(kSidePalettes + 44) == 0, c.side_palettes) << c.fighter;
    EXPECT_EQ(U32(kMarkerPalettes + 44) == 0, c.marker_palettes) << c.fighter;
  }
}

TEST_F(ArtFightersTest, TheReleasedFightersFramesAreClearedInTheTable) {
  Loaded(11);
  Loaded(16);
  const uint16_t images[] = {0xCA0B, 0xCA1C, 0xC1A3, 0xC1B4, 0xCA10, 0xCA21, 0xDEAD, 0xCA0C, 0xC3DE, 0xFB00};
  // The frames sit a hundred slots apart, from 7 to 907, with free slots between them. A scan that
  // stopped at a free slot or at its first hit would miss the later ones.
  for (uint32_t i = 0; i < 10; ++i) PutFrame(100 * i + 7, images[i]);
  Match(0, 1);
  Call(addr::FighterArt_ReleaseUnused, {0});
  // The frames filed under the released fighters' own and cleared further images lose image, frame and
  // texture words; 0xC1B4 is only purged from the chains, and other fighters' frames stay.
  const bool cleared[] = {true, true, true, false, true, true, true, false, false, false};
  for (uint32_t i = 0; i < 10; ++i) {
    const uint32_t e = kFrameTable + 32 * (100 * i + 7);
    EXPECT_EQ(U16(e + 8) == 0, cleared[i]) << std::hex << images[i];
    EXPECT_EQ(U32(e + 24) == 0, cleared[i]);
    EXPECT_EQ(U16(e + 12), 33u) << "the other fields stay";
  }
}

// Voices and extra images are judged by their owner's place in the match and not by whether that
// owner's art is loaded; here no fighter's art is.
TEST_F(ArtFightersTest, VoicesAndExtraImagesGoWithTheirOwners) {
  for (const uint32_t f : {1u, 4u, 6u}) PutU8(kVoices + f, 1);
  // Extra images 0 to 2 owned by fighters 1 (in the match), 6 (art not loaded) and 4.
  for (const auto& [n, owner] : {std::pair{0u, 1u}, std::pair{1u, 6u}, std::pair{2u, 4u}}) {
    PutU8(kExtraLoaded + n, 1);
    PutU32(kExtraOwner + 4 * n, owner);
    PutFrame(10 + n, uint16_t(0xFB00 + n));
  }
  PutU32(kExtraOwner + 4 * 3, 4);  // owned but not loaded
  Match(1, 2);
  Call(addr::FighterArt_ReleaseUnused, {0});
  const auto voices = CallsTo(addr::SoundBank_Request);
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(voices[0].r3(), 4u);
  EXPECT_EQ(voices[1].r3(), 6u);
  EXPECT_EQ(U8(kVoices + 1), 1u);
  EXPECT_EQ(U8(kVoices + 4), 0u);
  // The order follows the owners, not the image numbers: fighter 4 owns image 2 and comes before
  // fighter 6 with image 1. Image 3 is missing because it was not loaded.
  EXPECT_EQ(Purged(), (std::vector<uint32_t>{0xFB02, 0xFB01}));
  EXPECT_EQ(U8(kExtraLoaded + 0), 1u);
  EXPECT_EQ(U8(kExtraLoaded + 1), 0u);
  EXPECT_EQ(U8(kExtraLoaded + 2), 0u);
  EXPECT_EQ(FrameImage(10), 0xFB00u);
  EXPECT_EQ(FrameImage(11), 0u);
  EXPECT_EQ(FrameImage(12), 0u);
  EXPECT_TRUE(Released().empty());
}

// The flag is tested as a byte: 0x101 counts as set and 0x100 as clear. The stage slots must be
// released before any fighter's art, hence the check on the first call.
TEST_F(ArtFightersTest, TheFlagReleasesTheOtherScenesFirstWithTheSceneNumber) {
  PutU16(kWorkRam + 0x480, 0xFFFE);
  Loaded(3);
  Match(0, 1);
  Call(addr::FighterArt_ReleaseUnused, {0x101});
  EXPECT_EQ(U32(0x83A21308u), 0xFFFFFFFEu) << "sign-extended";
  ASSERT_FALSE(Calls().empty());
  EXPECT_EQ(Calls().front().target, addr::StageSlots_ReleaseUnused);
  EXPECT_EQ(Released(), std::vector<uint32_t>{3});
  // Zeroed so that the second run shows whether the scene number was written again.
  PutU32(0x83A21308u, 0);
  Call(addr::FighterArt_ReleaseUnused, {0x100});
  EXPECT_TRUE(CallsTo(addr::StageSlots_ReleaseUnused).empty()) << "only the low byte counts";
  EXPECT_EQ(U32(0x83A21308u), 0u);
}

TEST_F(ArtFightersTest, ThePhaseFightersReleasesAreAccounted) {
  PutU32(kPhaseA, 6);
  PutU32(kPhaseB, 9);
  Loaded(6);
  Match(0, 1);
  Call(addr::FighterArt_ReleaseUnused, {0});
  const auto enters = CallsTo(addr::MemTracker_SetCategory);
  // Phase fighter 9 has no art loaded, yet its category is opened and closed too, so the pairs
  // stay balanced.
  ASSERT_EQ(enters.size(), 2u);
  EXPECT_EQ(enters[0].r3(), kLog);
  EXPECT_EQ(enters[0].r4(), 3u);
  EXPECT_EQ(enters[1].r4(), 4u);
  EXPECT_EQ(CallsTo(addr::MemSections_Leave).size(), 2u);
  // Fighter 6's release lies between its phase's opening and closing.
  std::vector<uint32_t> order;
  // Image purges also appear in the log; they are left out so that only the nesting is compared.
  for (const auto& c : Calls()) {
    if (c.target == addr::MemTracker_SetCategory || c.target == addr::MemSections_Leave ||
        c.target == addr::FighterArt_ReleaseAll) {
      order.push_back(c.target);
    }
  }
  EXPECT_EQ(order, (std::vector<uint32_t>{addr::MemTracker_SetCategory, addr::FighterArt_ReleaseAll, addr::MemSections_Leave,
                                          addr::MemTracker_SetCategory, addr::MemSections_Leave}));
}

// Runs the real group release over a small model of the resource tree: children_ is the child list
// in order and counts_ holds their reference counts.
class ArtGroupReleaseTest : public ArtFightersTest {
 protected:
  void SetUp() override {
    ArtFightersTest::SetUp();
    // Must come after the base SetUp, which stubs this same routine.
    Install(addr::FighterArt_ReleaseAll, &guest::FighterArt_ReleaseAll);
    Stub(addr::Resource_FirstChild, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = children_.empty() ? 0 : children_.front(); });
    // A child without an entry in counts_ reads as count 0.
    Stub(addr::RefCounted_GetCount, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint32_t(counts_[c.r3.u32]); });
    // With stuck_ set the release has no effect, which models a count that will not fall.
    Stub(addr::RefCounted_Release, [this](vela::PPCContext& c, uint8_t*) {
      if (!stuck_) --counts_[c.r3.u32];
    });
    // Takes the child out only if it is the first one and removes_ is set. The count is left
    // alone.
    Stub(addr::Resource_RemoveChild, [this](vela::PPCContext& c, uint8_t*) {
      if (!children_.empty() && children_.front() == c.r4.u32 && removes_) children_.pop_front();
    });
    Stub(addr::ResourceGroup_Destroy);
  }
  std::deque<uint32_t> children_;
  std::map<uint32_t, int32_t> counts_;
  bool stuck_ = false, removes_ = true;
};

// A child with count 3 is released twice, until its count reads 1, and the removal then takes it
// out of the group. The count is read again after each release, and the first child is asked for
// again after each removal, until none is left.
TEST_F(ArtGroupReleaseTest, EveryChildIsReleasedToItsLastReferenceRemovedAndTheGroupDestroyed) {
  children_ = {0x100, 0x200};
  counts_ = {{0x100, 3}, {0x200, 1}};
  Call(addr::FighterArt_ReleaseAll, {0x4000});
  std::vector<std::pair<uint32_t, uint32_t>> calls;
  // A removal has the group in r3 and the child in r4, so the child is recorded here and the group
  // is checked separately below.
  for (const auto& c : Calls()) calls.emplace_back(c.target, c.target == addr::Resource_RemoveChild ? c.r4() : c.r3());
  const std::vector<std::pair<uint32_t, uint32_t>> expected = {
      {addr::Resource_FirstChild, 0x4000}, {addr::RefCounted_GetCount, 0x100}, {addr::RefCounted_Release, 0x100},
      {addr::RefCounted_GetCount, 0x100},  {addr::RefCounted_Release, 0x100}, {addr::RefCounted_GetCount, 0x100},
      {addr::Resource_RemoveChild, 0x100}, {addr::Resource_FirstChild, 0x4000}, {addr::RefCounted_GetCount, 0x200},
      {addr::Resource_RemoveChild, 0x200}, {addr::Resource_FirstChild, 0x4000}, {addr::ResourceGroup_Destroy, 0x4000}};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(CallsTo(addr::Resource_RemoveChild)[0].r3(), 0x4000u);
}

// Guards against endless loops. The count stays at 2 and the child stays first, yet the walk must
// end and the group still be destroyed. A null group makes no calls at all.
TEST_F(ArtGroupReleaseTest, NoGroupOrAChildThatWillNotGoEndsTheWalk) {
  Call(addr::FighterArt_ReleaseAll, {0});
  EXPECT_TRUE(Calls().empty());
  children_ = {0x100};
  counts_ = {{0x100, 2}};
  removes_ = false;
  stuck_ = true;
  Call(addr::FighterArt_ReleaseAll, {0x4000});
  EXPECT_EQ(CallsTo(addr::RefCounted_Release).size(), 1u) << "a count that does not fall is released once";
  EXPECT_EQ(CallsTo(addr::Resource_RemoveChild).size(), 1u) << "a child that stays first is not removed again";
  EXPECT_EQ(CallsTo(addr::ResourceGroup_Destroy).size(), 1u);
}

}  // namespace
