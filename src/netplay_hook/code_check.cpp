/*
 * Compares short runs of guest code words with the words expected for one of two guest images. The
 * table holds image A's words in full and only the differing words of image B, and ExpectedWord
 * lays the second over the first. CodeRegionsMatch and ExpectedCodeWords walk the table in the
 * same way, one to compare guest memory and the other to list addresses and words. CodeMatches
 * keeps its answer per image in an atomic, so later calls do not read guest memory again.
 */
#include "src/netplay_hook/code_check.h"

#include <atomic>
#include <cstddef>
#include <string>

#include "runtime/vela/ppc/memory.h"
#include "src/netplay_hook/netplay_log.h"

namespace pugil::netplay {

namespace {

struct WordChange {
  // Counted in words from the region's start, not in bytes.
  uint8_t index;
  uint32_t word;
};

struct CodeRegion {
  // The region's start address in Base013; b is its start in TitleUpdate023.
  uint32_t a;
  uint32_t b;
  // How many entries of expected count; the rest of a shorter region are zeros and must not be
  // compared.
  uint8_t words;
  uint32_t expected[16];         // image A
  WordChange b_changes[6];       // image B's differing words
  // Bounds the scan of b_changes. An unused entry is {0, 0} and, if scanned, would make word 0
  // expect the value 0. The logic step uses all six places.
  uint8_t b_change_count;
};

// The expected code of the routines the netplay hooks replace or call, and of the fight frame's flag call.
constexpr CodeRegion kRegions[] = {
    // the netplay callback
    {0x823E90C0u, 0x823E97F8u, 16,
     {0x7D8802A6, 0x9181FFF8, 0xFBE1FFF0, 0x9421FF80, 0x90610094, 0x9081009C, 0x81610094, 0x91610068, 0x81610068,
      0x2B0B000C, 0x4199037C, 0x81610068, 0x3D808201, 0x398CD0D8, 0x7C0C58AE, 0x5400103A},
     {{13, 0x398CD130}}, 1},
    // the logic step
    {0x8223DDB8u, 0x8223DEE0u, 16,
     {0x7D8802A6, 0x9181FFF8, 0x9421FFA0, 0x481DEE55, 0x546B063F, 0x40820018, 0x3D6083E3, 0x816B7F5C, 0x396B0001,
      0x3D4083E3, 0x916A7F5C, 0x3D6083CD, 0x816B52DC, 0xA16B050C, 0x2B0B0000, 0x419A0034},
     {{3, 0x481DF405}, {6, 0x3D6083E4}, {7, 0x816B8474}, {9, 0x3D4083E4}, {10, 0x916A8474}, {12, 0x816B57F4}},
     6},
    // the presentation gate
    {0x8241CC48u, 0x8241D320u, 16,
     {0x3D60847D, 0x396B3A2B, 0x894B0002, 0x280A0000, 0x41820014, 0x896B0000, 0x280B0000, 0x39600000, 0x41820008,
      0x39600001, 0x5563063E, 0x4E800020, 0x3D60847D, 0xC00B39AC, 0xFC00001E, 0xD801FFF0},
     {{1, 0x396B3F4B}, {2, 0x894B0001}, {13, 0xC00B3ECC}}, 3},
    // the fight control
    {0x8223DEA8u, 0x8223DFD0u, 16,
     {0x7D8802A6, 0x9181FFF8, 0x9421FFA0, 0x3D6083C1, 0x39400000, 0x994B3390, 0x3D6083CD, 0x816B52DC, 0x39400000,
      0x994B039F, 0x3D6083CD, 0x39400001, 0x914B52CC, 0x4813D235, 0x481772A9, 0x3D6083C2},
     {{5, 0x994B3410}, {7, 0x816B57F4}, {12, 0x914B57E4}, {13, 0x4813D1DD}, {14, 0x481771B1}}, 5},
    // the input update
    {0x82250968u, 0x822509B0u, 16,
     {0x7D8802A6, 0x9181FFF8, 0x9421FFA0, 0x3D6083CD, 0x396B62F0, 0x816B0010, 0x3D4083CD, 0x394A62F0, 0x814A00AC,
      0x7D6B5378, 0x3D4083C1, 0x394A3418, 0x916A0010, 0x3D6083CD, 0x396B62F0, 0x816B0008},
     {{4, 0x396B6808}, {7, 0x394A6808}, {11, 0x394A3498}, {14, 0x396B6808}}, 4},
    // the input ring update
    {0x8237B170u, 0x8237B240u, 16,
     {0x7D8802A6, 0x9181FFF8, 0x9421FFA0, 0x3D6083C2, 0x396B9F40, 0xA16B001C, 0x3D4083C2, 0x394A9F40, 0xB16A001E,
      0x3D6083C2, 0x396B9F40, 0xA16B001A, 0x3D4083C2, 0x394A9F40, 0xB16A001C, 0x3D6083C2},
     {{4, 0x396B9FC0}, {7, 0x394A9FC0}, {10, 0x396B9FC0}, {13, 0x394A9FC0}}, 4},
    // the random-number routine
    {0x823E1CF0u, 0x823E23C8u, 16,
     {0x8163007C, 0x3D4083A4, 0x3D2083A4, 0x556B103A, 0x394A88D0, 0x39298950, 0x7D4B502E, 0x7D6B482E, 0x5549103A,
      0x556B103A, 0x9143007C, 0x554A003E, 0x5548103A, 0x7D49182E, 0x7D6B182E, 0x7D6A5A14},
     {{4, 0x394A8948}, {5, 0x392989C8}}, 2},
    // the side set-up
    {0x82318618u, 0x82318558u, 16,
     {0x7D8802A6, 0x9181FFF8, 0x9421FFA0, 0x3D6083CD, 0x396B52CC, 0x39400000, 0xB14B0002, 0x49632B5D, 0x48000054,
      0x3D6083E1, 0x816B9CC0, 0x3940FFFF, 0xB14B072C, 0x3D6083E1, 0x816B9CC0, 0x3940FFFF},
     {{4, 0x396B57E4}, {7, 0x49469AA5}, {10, 0x816BA1D8}, {14, 0x816BA1D8}}, 4},
    // the online-match flag getter
    {0x8241CC08u, 0x8241D2E0u, 3, {0x3D60847D, 0x886B3A2D, 0x4E800020}, {{1, 0x886B3F4C}}, 1},
    // the fight frame's call of the flag getter
    {0x823EDF04u, 0x823EE670u, 4, {0x4802ED05, 0x546B063F, 0x4082013C, 0x4BFFBAE9},
     {{0, 0x4802EC71}, {3, 0x4BFFBAB5}}, 2},
    // the frame pump
    {0x82252B90u, 0x82252BD8u, 6, {0x7D8802A6, 0x9181FFF8, 0x9421FFA0, 0x90610074, 0x4819AF79, 0x481CA065},
     {{4, 0x4819B621}, {5, 0x481CA6F5}}, 2},
};

uint32_t ExpectedWord(const CodeRegion& region, size_t index, NetplayImage image) {
  if (image == NetplayImage::TitleUpdate023) {
    for (uint8_t i = 0; i < region.b_change_count; ++i) {
      // For the logic step, index 3 gives 0x481DF405 here, while index 4 has no entry and falls
      // through to the shared 0x546B063F.
      if (region.b_changes[i].index == index) return region.b_changes[i].word;
    }
  }
  return region.expected[index];
}

const char* ImageName(NetplayImage image) { return image == NetplayImage::Base013 ? "base013" : "tu023"; }

// 0 unknown, 1 matches, 2 differs; one per image.
std::atomic<int> g_cached[2] = {0, 0};

}  // namespace

bool CodeRegionsMatch(const uint8_t* base, NetplayImage image) {
  for (const CodeRegion& region : kRegions) {
    const uint32_t start = image == NetplayImage::Base013 ? region.a : region.b;
    for (size_t i = 0; i < region.words; ++i) {
      // Words are four bytes apart: word 4 of the frame pump is read at 0x82252BA0 in image A and
      // at 0x82252BE8 in image B. The first difference ends the check.
      if (vela::Load32(base, start + uint32_t(4 * i)) != ExpectedWord(region, i, image)) return false;
    }
  }
  return true;
}

// Either image yields 141 pairs: eight regions of 16 words, then 3, 4 and 6.
std::vector<std::pair<uint32_t, uint32_t>> ExpectedCodeWords(NetplayImage image) {
  std::vector<std::pair<uint32_t, uint32_t>> words;
  for (const CodeRegion& region : kRegions) {
    const uint32_t start = image == NetplayImage::Base013 ? region.a : region.b;
    for (size_t i = 0; i < region.words; ++i) {
      words.push_back({start + uint32_t(4 * i), ExpectedWord(region, i, image)});
    }
  }
  return words;
}

bool CodeMatches(const uint8_t* base, NetplayImage image) {
  // The enum values 0 and 1 are the indexes here, so a new image needs a further slot.
  std::atomic<int>& cached = g_cached[static_cast<int>(image)];
  int known = cached.load();
  if (known == 0) {
    // Threads that arrive together may each run the comparison; the exchange below lets one of
    // them store its result.
    known = CodeRegionsMatch(base, image) ? 1 : 2;
    int expected = 0;
    // Only the thread that moves the slot from 0 logs, which keeps a difference to one line per
    // image until a reset.
    if (cached.compare_exchange_strong(expected, known) && known == 2) {
      LogLine("pugil::netplay::CodeMatches", std::string("netplay determinism test off: ") + ImageName(image) +
                                                 " code differs from the analysed image");
    }
    // Read again so that a thread that lost the exchange returns the stored answer, not its own.
    known = cached.load();
  }
  return known == 1;
}

void ResetCodeMatchesForTest() {
  // Back to unknown: the next CodeMatches compares again and may log again.
  g_cached[0] = 0;
  g_cached[1] = 0;
}

}  // namespace pugil::netplay
