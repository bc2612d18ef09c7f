/*
 * Checks the parsers that turn asset file bytes into sprite sheets, voice banks, palettes, icons
 * and gameplay data, and the readers that fetch those bytes from disk. Most tests build a good
 * file with the shared builder, change one thing and expect a refusal, so each limit is tried just
 * inside and just outside. Parsers take a pointer and a size and fill a caller's object; they
 * answer with a bool, except the voice parser, which answers with a status text that is empty on
 * success. Nothing is cached at this level.
 */
#include "src/character/vezov_assets.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/src/support/temp_folder.h"
#include "tests/src/support/vezov_asset_builder.h"

namespace character_vezov_assets_test {

namespace {

namespace t = pugil::testing;

bool Sheet(const std::vector<uint8_t>& bytes, pugil::SpriteSheet& sheet) {
  return pugil::ParseSpriteSheet(bytes.data(), bytes.size(), sheet);
}

TEST(VezovSpriteSheetTest, MandatorySlotsMakeAUsableSheetAndFillTheirSlots) {
  std::vector<t::SpriteRecord> records = t::MandatorySprites();
  // Kind 4 goes to slot 5: 3 by 1 pixels of 0x55, with a palette filled with 0x66.
  records.push_back({4, 3, 1, true, 0x55, 0x66});
  records.push_back({9, 1, 1});  // a kind of no slot: checked and skipped
  pugil::SpriteSheet sheet;
  ASSERT_TRUE(Sheet(t::SpriteSheetFile(records, 0), sheet));
  EXPECT_EQ(sheet.slots[0].width, 2u);
  EXPECT_EQ(sheet.slots[0].pixels, std::vector<uint8_t>(4, 0x11));
  EXPECT_FALSE(sheet.slots[0].has_palette);
  EXPECT_EQ(sheet.slots[5].width, 3u);
  EXPECT_EQ(sheet.slots[5].height, 1u);
  EXPECT_TRUE(sheet.slots[5].has_palette);
  // The last of 256 entries of 4 bytes, so the whole palette was copied.
  EXPECT_EQ(sheet.slots[5].palette[1023], 0x66);
  EXPECT_EQ(sheet.slots[5].pixels, std::vector<uint8_t>(3, 0x55));
}

struct SheetCase {
  // Becomes the end of the test's name, so it must be unique and use just letters, digits and
  // underscores.
  const char* name;
  std::vector<t::SpriteRecord> records;
  bool usable;
};

class VezovSpriteSheetCaseTest : public ::testing::TestWithParam<SheetCase> {};

TEST_P(VezovSpriteSheetCaseTest, Usability) {
  pugil::SpriteSheet sheet;
  EXPECT_EQ(Sheet(t::SpriteSheetFile(GetParam().records, 0), sheet), GetParam().usable);
}

// Takes the list by value, so calls can be nested in the case table to add several records without
// touching the original.
std::vector<t::SpriteRecord> With(std::vector<t::SpriteRecord> records, const t::SpriteRecord& extra) {
  records.push_back(extra);
  return records;
}

// Sizes are checked even for kinds that have no slot: kind 7 passes at 2048 and fails at 2049.
// Kind 4 may be absent, but kind 3 may not. The nine records are the 5 mandatory ones plus 4 more,
// so there the count is what refuses the sheet.
INSTANTIATE_TEST_SUITE_P(
    Cases, VezovSpriteSheetCaseTest,
    ::testing::Values(SheetCase{"no_records", {}, false},
                      SheetCase{"without_kind_4", t::MandatorySprites(), true},
                      SheetCase{"without_kind_3", {{0xE0}, {0xE1}, {1}, {2}, {4}}, false},
                      SheetCase{"largest_side", With(t::MandatorySprites(), {7, 2048, 1}), true},
                      SheetCase{"width_2049_in_skipped_kind", With(t::MandatorySprites(), {7, 2049, 1}), false},
                      SheetCase{"height_0", With(t::MandatorySprites(), {4, 1, 0}), false},
                      SheetCase{"nine_records", With(With(With(With(t::MandatorySprites(), {4}), {5}), {6}), {7}),
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VezovSpriteSheetTest, LaterRecordOfAKindWinsAndKeepsTheEarlierPaletteBytesWithoutItsFlag) {
  std::vector<t::SpriteRecord> records = t::MandatorySprites();
  records[0] = {0xE0, 2, 2, true, 0x11, 0x77};
  records.push_back({0xE0, 1, 1, false, 0x99});
  pugil::SpriteSheet sheet;
  ASSERT_TRUE(Sheet(t::SpriteSheetFile(records, 0), sheet));
  EXPECT_FALSE(sheet.slots[0].has_palette);
  // The old palette bytes stay in the slot after the replacement, so has_palette, not the bytes,
  // tells whether a palette belongs to the picture.
  EXPECT_EQ(sheet.slots[0].palette[0], 0x77);
  EXPECT_EQ(sheet.slots[0].pixels, std::vector<uint8_t>(1, 0x99));
}

TEST(VezovSpriteSheetTest, TruncationAndBadHeadsAreRefused) {
  std::vector<uint8_t> good = t::SpriteSheetFile(t::MandatorySprites(), 0);
  pugil::SpriteSheet sheet;
  // Tries each shorter length, from no bytes to one byte short, with a fresh sheet every time so
  // nothing carries over from the previous cut.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    pugil::SpriteSheet partial;
    EXPECT_FALSE(pugil::ParseSpriteSheet(good.data(), cut, partial)) << cut;
  }
  std::vector<uint8_t> bad_magic = good;
  bad_magic[7] = '1';
  EXPECT_FALSE(Sheet(bad_magic, sheet));
  // A count that claims more records than there are.
  EXPECT_FALSE(Sheet(t::SpriteSheetFile(t::MandatorySprites(), 6, true), sheet));
}

// The defaults describe a Dark Tavor bank; a Savage Dask bank needs both his magic and 8 clips.
std::string Bank(const std::vector<uint8_t>& bytes, pugil::VoiceBank& bank, size_t clips = 6,
                 const char* magic = pugil::kDarkTavorVoiceMagic) {
  return pugil::ParseVoiceBank(bytes.data(), bytes.size(), magic, bank, clips);
}

TEST(VezovVoiceBankTest, CompleteBankFillsEveryClipAndALaterRecordReplacesAClip) {
  std::vector<t::ClipRecord> clips = t::AllClips(6);
  // Clip numbers start at 1, so this record replaces clips[2]. It has a rate of 11025 and two
  // samples rising from -5, which gives -5 and -4. Seven records are accepted for six clips.
  clips.push_back({3, 11025, 2, -5});
  pugil::VoiceBank bank;
  ASSERT_EQ(Bank(t::VoiceBankFile("PUGLDTV1", clips), bank), "");
  ASSERT_EQ(bank.clips.size(), 6u);
  EXPECT_EQ(bank.clips[0].sample_rate, 22050u);
  EXPECT_EQ(bank.clips[0].samples, (std::vector<int16_t>{100, 101, 102}));
  EXPECT_EQ(bank.clips[2].sample_rate, 11025u);
  EXPECT_EQ(bank.clips[2].samples, (std::vector<int16_t>{-5, -4}));
}

struct VoiceCase {
  const char* name;
  std::vector<t::ClipRecord> extra;  // added after clips 1 to 5
  // True where the extra record itself is bad, so the bank is otherwise complete and that record
  // is the sole fault. False where the extra record supplies clip 6, or where the clip is meant to
  // be missing.
  bool give_clip_6;
  const char* status;
};

class VezovVoiceBankCaseTest : public ::testing::TestWithParam<VoiceCase> {};

TEST_P(VezovVoiceBankCaseTest, Status) {
  std::vector<t::ClipRecord> clips = t::AllClips(5);
  if (GetParam().give_clip_6) clips.push_back({6});
  for (const auto& c : GetParam().extra) clips.push_back(c);
  pugil::VoiceBank bank;
  EXPECT_EQ(Bank(t::VoiceBankFile("PUGLDTV1", clips), bank), GetParam().status);
}

// The status "truncated" also covers fields out of range, not just files cut short: a rate of 0 or
// above 48000, more than 480000 samples, or a clip number outside 1 to 6. "missing clip" is kept
// for a file that reads well to its end but leaves a gap.
INSTANTIATE_TEST_SUITE_P(
    Cases, VezovVoiceBankCaseTest,
    ::testing::Values(VoiceCase{"largest_clip", {{6, 48000, 480000}}, false, ""},
                      VoiceCase{"samples_480001", {{6, 48000, 480001}}, false, "truncated"},
                      VoiceCase{"rate_48001", {{6, 48001, 1}}, false, "truncated"},
                      VoiceCase{"rate_0", {{6, 0, 1}}, false, "truncated"},
                      VoiceCase{"clip_0", {{0}}, true, "truncated"},
                      VoiceCase{"clip_7", {{7}}, true, "truncated"},
                      VoiceCase{"clip_6_never_given", {}, false, "missing clip"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VezovVoiceBankTest, WrongMagicOrShortFileIsADecodeErrorAndCutSamplesAreTruncated) {
  pugil::VoiceBank bank;
  const std::vector<uint8_t> savage = t::VoiceBankFile("PUGLSDV1", t::AllClips(8));
  EXPECT_EQ(Bank(savage, bank, 8, pugil::kSavageDaskVoiceMagic), "");
  // The magic is compared before any clip is read, so another fighter's sound bank gives "decode"
  // rather than a clip error.
  EXPECT_EQ(Bank(savage, bank, 6, pugil::kDarkTavorVoiceMagic), "decode");
  // Eleven bytes are too few for the head of the file, which counts as a wrong format and not as a
  // cut one.
  EXPECT_EQ(pugil::ParseVoiceBank(savage.data(), 11, pugil::kSavageDaskVoiceMagic, bank, 8), "decode");
  EXPECT_EQ(pugil::ParseVoiceBank(savage.data(), savage.size() - 1, pugil::kSavageDaskVoiceMagic, bank, 8),
            "truncated");
}

TEST(VezovPaletteTest, RowsSplitRecognitionAndReplacementColours) {
  const std::vector<uint8_t> bytes = t::PaletteFile();
  ASSERT_EQ(bytes.size(), pugil::kPaletteFileSize);
  pugil::FighterPalettes palettes;
  ASSERT_TRUE(pugil::ParsePaletteFile(bytes.data(), bytes.size(), palettes));
  EXPECT_EQ(palettes.rows[3][5], 0x305);
  // The builder's second ten rows repeat the first ten with 0x8000 added: row 13 is 3 + 10, so
  // word 5 is 0x8305, and row 19 word 15 is 0x890F.
  EXPECT_EQ(palettes.rows[13][5], 0x8305);
  EXPECT_EQ(palettes.rows[19][15], 0x890F);
}

TEST(VezovPaletteTest, ReadPaletteFileRefusesOtherSizesCountsAndMissingFiles) {
  t::TempDir temp;
  pugil::FighterPalettes palettes;
  const auto path = temp.path() / "palette.bin";
  EXPECT_FALSE(pugil::ReadPaletteFile(path, palettes));
  t::WriteFile(path, t::PaletteFile());
  EXPECT_TRUE(pugil::ReadPaletteFile(path, palettes));
  std::vector<uint8_t> longer = t::PaletteFile();
  longer.push_back(0);
  t::WriteFile(path, longer);
  EXPECT_FALSE(pugil::ReadPaletteFile(path, palettes));
  // A file built for 11 instead of the normal count is refused. The path is read afresh on each
  // call, so rewriting it between calls works here, unlike with the cache.
  t::WriteFile(path, t::PaletteFile(11));
  EXPECT_FALSE(pugil::ReadPaletteFile(path, palettes));
}

TEST(VezovPaletteTest, FindPaletteRowComparesWordsOneToFourteen) {
  const std::vector<uint8_t> bytes = t::PaletteFile();
  pugil::FighterPalettes palettes;
  ASSERT_TRUE(pugil::ParsePaletteFile(bytes.data(), bytes.size(), palettes));
  uint16_t game[16];
  // Matches row 7 of the builder's palettes, whose words are 0x700 plus the word number.
  for (uint16_t w = 0; w < 16; ++w) game[w] = uint16_t(0x700 + w);
  EXPECT_EQ(pugil::FindPaletteRow(palettes, game), 7);
  // Words 0 and 15 take no part in the match, so changing both still finds row 7, while changing
  // word 14, the last one compared, gives -1 for no match.
  game[0] = 0xFFFF;
  game[15] = 0xFFFF;
  EXPECT_EQ(pugil::FindPaletteRow(palettes, game), 7);
  game[14] = 0xFFFF;
  EXPECT_EQ(pugil::FindPaletteRow(palettes, game), -1);
}

TEST(VezovHdPaletteAndIconTest, ExactSizesMagicAndCount) {
  pugil::HdPalettes hd;
  std::vector<uint8_t> file = t::HdPaletteFile();
  ASSERT_TRUE(pugil::ParseHdPalettes(file.data(), file.size(), hd));
  EXPECT_EQ(hd[0], 0);
  // Parsed data starts after the file's head, with 1024 bytes a palette, so this is the first byte
  // of palette 10.
  EXPECT_EQ(hd[10 * 1024], 10);
  EXPECT_FALSE(pugil::ParseHdPalettes(file.data(), file.size() - 1, hd));
  // The count follows the 8 bytes of magic; the size is still right, so the count alone causes the
  // refusal.
  file[8] = 10;
  EXPECT_FALSE(pugil::ParseHdPalettes(file.data(), file.size(), hd));

  pugil::HudIconTexels icon;
  std::vector<uint8_t> icon_file = t::HudIconFile();
  ASSERT_TRUE(pugil::ParseHudIcon(icon_file.data(), icon_file.size(), icon));
  EXPECT_EQ(icon[1], 7);
  icon_file.push_back(0);
  EXPECT_FALSE(pugil::ParseHudIcon(icon_file.data(), icon_file.size(), icon));
  // Restores the good length, so the changed magic is the one fault left.
  icon_file.pop_back();
  icon_file[0] = 'X';
  EXPECT_FALSE(pugil::ParseHudIcon(icon_file.data(), icon_file.size(), icon));
}

bool Gameplay(const std::vector<uint8_t>& bytes, pugil::GameplayData& data) {
  return pugil::ParseGameplayData(bytes.data(), bytes.size(), data);
}

TEST(VezovGameplayTest, ParsesSequencesPatchesAndOverridesWithNormalisedFlags) {
  pugil::GameplayData data;
  // The numbers are sequences, frames in each, patches and overrides.
  ASSERT_TRUE(Gameplay(t::GameplayFile({2, 3, 2, 2}), data));
  ASSERT_EQ(data.sequences.size(), 2u);
  EXPECT_EQ(data.sequences[1].key, (std::array<uint8_t, 2>{4, 1}));
  ASSERT_EQ(data.sequences[1].frames.size(), 3u);
  EXPECT_EQ(data.sequences[1].frames[0][13], 0);
  // Flag bytes become 0 or 1 whatever nonzero value the file holds, so later code may compare them
  // with 1.
  EXPECT_EQ(data.sequences[1].frames[2][13], 1);  // 6 in the file
  EXPECT_EQ(data.sequences[1].frames[2][0], 0x20);
  ASSERT_EQ(data.patches.size(), 2u);
  EXPECT_EQ(data.patches[0], (std::array<uint8_t, 6>{8, 1, 0, 3, 0x10, 0x20}));
  ASSERT_EQ(data.overrides.size(), 2u);
  EXPECT_EQ(data.overrides[1][0], 1);
  EXPECT_EQ(data.overrides[1][1], 1);  // 7 in the file
  EXPECT_EQ(data.overrides[1][17], 0x41);
}

TEST(VezovGameplayTest, LimitsTrailingBytesAndFieldsAndEmptiesOnFailure) {
  pugil::GameplayData data;
  EXPECT_TRUE(Gameplay(t::GameplayFile({64, 1, 512, 128}), data));
  EXPECT_FALSE(Gameplay(t::GameplayFile({65, 1, 0, 0}), data));
  // The data was full from the successful parse above; a failed parse empties it rather than
  // leaving the old sequences behind.
  EXPECT_TRUE(data.sequences.empty());
  // Each limit is passed by one on its own, with the other counts at zero: 512 patches and 128
  // overrides were accepted above.
  EXPECT_FALSE(Gameplay(t::GameplayFile({0, 1, 513, 0}), data));
  EXPECT_FALSE(Gameplay(t::GameplayFile({0, 1, 0, 129}), data));
  EXPECT_FALSE(Gameplay(t::GameplayFile({1, 0, 0, 0}), data));  // a sequence of no frames
  // The last number sets a single field: 5 is refused and 4, on the next line, is accepted.
  EXPECT_FALSE(Gameplay(t::GameplayFile({1, 1, 1, 0, 5}), data));
  EXPECT_TRUE(Gameplay(t::GameplayFile({1, 1, 1, 0, 4}), data));
  std::vector<uint8_t> trailing = t::GameplayFile();
  trailing.push_back(0);
  EXPECT_FALSE(Gameplay(trailing, data));
  const std::vector<uint8_t> good = t::GameplayFile({3, 2, 2, 2});
  // No shorter length parses, so a cut between two records is noticed as surely as one inside a
  // record.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    EXPECT_FALSE(pugil::ParseGameplayData(good.data(), cut, data)) << cut;
  }
  EXPECT_TRUE(Gameplay(t::GameplayFile({0, 1, 0, 0}), data));  // the bare header
}

TEST(VezovAssetReadTest, BoundedReadsRefuseEmptyMissingAndLargerFiles) {
  t::TempDir temp;
  const auto path = temp.path() / "file.bin";
  EXPECT_FALSE(pugil::ReadBoundedFile(path, 4).has_value());
  t::WriteFile(path, std::string());
  // An empty file gives the same answer as a missing one, so callers cannot tell the two apart.
  EXPECT_FALSE(pugil::ReadBoundedFile(path, 4).has_value());
  t::WriteFile(path, std::string("abcd"));
  EXPECT_EQ(pugil::ReadBoundedFile(path, 4), (std::vector<uint8_t>{'a', 'b', 'c', 'd'}));
  // A file over the bound is refused whole, not cut down to its first 3 bytes.
  EXPECT_FALSE(pugil::ReadBoundedFile(path, 3).has_value());
  EXPECT_EQ(pugil::ReadVoiceFile(path).size(), 4u);
  // This reader reports failure as an empty vector instead of an empty optional.
  EXPECT_TRUE(pugil::ReadVoiceFile(temp.path() / "none.bin").empty());
  EXPECT_TRUE(pugil::ReadAssetFile(path).has_value());
}

}  // namespace

}  // namespace character_vezov_assets_test
