// The extra fighters' asset readers on any bytes: every reader runs on the input, and what one accepts holds to
// its format's limits (slots of the stated size, clips in range, counts within bounds, flags 0 or 1).
#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_check.h"
#include "src/character/vezov_assets.h"

// Gives the same bytes to each reader in turn, each with a result object of its own, so no
// reader's outcome affects the next. Where a reader accepts, its result is checked against the
// format's limits. The voice and gameplay readers also have rules that hold after a refusal.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pugil::SpriteSheet sheet;
  if (pugil::ParseSpriteSheet(data, size, sheet)) {
    for (size_t slot = 0; slot < pugil::kSpriteSlotCount; ++slot) {
      const pugil::SpriteImage& image = sheet.slots[slot];
      // Slot 5 alone may be empty in an accepted sheet, so its size checks run only when it has
      // pixels.
      FUZZ_CHECK(slot == 5 || !image.pixels.empty());
      if (!image.pixels.empty()) {
        FUZZ_CHECK(image.width >= 1 && image.width <= pugil::kSpriteImageMaxSide);
        FUZZ_CHECK(image.height >= 1 && image.height <= pugil::kSpriteImageMaxSide);
        FUZZ_CHECK(image.pixels.size() == size_t(image.width) * image.height);
      }
    }
  }

  for (const auto& [magic, clips] : {std::pair{pugil::kDarkTavorVoiceMagic, pugil::kDarkTavorClipCount},
                                     std::pair{pugil::kSavageDaskVoiceMagic, pugil::kSavageDaskClipCount}}) {
    pugil::VoiceBank bank;
    const std::string status = pugil::ParseVoiceBank(data, size, magic, bank, clips);
    // Checked before the status: even a refused bank must keep its full number of clips.
    FUZZ_CHECK(bank.clips.size() == clips);
    FUZZ_CHECK(status.empty() || status == "decode" || status == "truncated" || status == "missing clip");
    if (status.empty()) {
      for (const pugil::VoiceClip& clip : bank.clips) {
        FUZZ_CHECK(!clip.samples.empty() && clip.samples.size() <= pugil::kVoiceSamplesMax);
        FUZZ_CHECK(clip.sample_rate >= 1 && clip.sample_rate <= pugil::kVoiceRateMax);
      }
    }
  }

  pugil::FighterPalettes palettes;
  if (pugil::ParsePaletteFile(data, size, palettes)) {
    FUZZ_CHECK(size == pugil::kPaletteFileSize);
    for (size_t p = 0; p < pugil::kPaletteCount; ++p) {
      const int row = pugil::FindPaletteRow(palettes, palettes.rows[p].data());
      // Equal rows are allowed, so the lookup may give an earlier one: if rows 2 and 6 match,
      // looking up row 6 may return 2, but never a later row than 6.
      FUZZ_CHECK(row >= 0 && size_t(row) <= p);
    }
  }
  pugil::HdPalettes hd;
  if (pugil::ParseHdPalettes(data, size, hd)) FUZZ_CHECK(size == pugil::kHdPaletteFileSize);
  pugil::HudIconTexels icon;
  if (pugil::ParseHudIcon(data, size, icon)) FUZZ_CHECK(size == pugil::kHudIconFileSize);

  pugil::GameplayData gameplay;
  if (pugil::ParseGameplayData(data, size, gameplay)) {
    FUZZ_CHECK(gameplay.sequences.size() <= pugil::kGameplaySequenceMax);
    FUZZ_CHECK(gameplay.patches.size() <= pugil::kGameplayPatchMax);
    FUZZ_CHECK(gameplay.overrides.size() <= pugil::kGameplayOverrideMax);
    // Rebuilds the file size from the parsed counts, so bytes left over or counted twice show up.
    // Two patches, one override and one sequence of three frames give 20 + 16 + 18 + 4 + 42 = 100.
    size_t expected = 20 + 8 * gameplay.patches.size() + 18 * gameplay.overrides.size();
    for (const pugil::AnimSequence& sequence : gameplay.sequences) {
      FUZZ_CHECK(!sequence.frames.empty() && sequence.frames.size() <= 255);
      for (const auto& frame : sequence.frames) FUZZ_CHECK(frame[13] <= 1);
      expected += 4 + 14 * sequence.frames.size();
    }
    for (const auto& patch : gameplay.patches) FUZZ_CHECK(patch[3] <= 4);
    for (const auto& record : gameplay.overrides) FUZZ_CHECK(record[1] <= 1);
    FUZZ_CHECK(expected == size);
  } else {
    // A refusal may leave sequences behind, but only if the input could hold the 20 fixed bytes
    // and one sequence's 4.
    FUZZ_CHECK(gameplay.sequences.empty() || size >= 24);
  }
  return 0;
}
