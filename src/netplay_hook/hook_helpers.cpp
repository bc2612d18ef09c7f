/*
 * Turns raw fight data into log text and comparable words, and reads fighters, wins and the win
 * threshold out of guest memory. PackSetupWords fixes the order of the words, and SetupWordsText
 * relies on that order when it prints them. ReadFightReportState uses fixed offsets, which
 * TelemetryCodeMatches confirms by searching the guest's own routines for instructions with the
 * same displacements.
 */
#include "src/netplay_hook/hook_helpers.h"

#include <cstdio>
#include <initializer_list>
#include <utility>

#include "src/netplay/wire_bytes.h"
#include "src/netplay_hook/netplay_log.h"

namespace pugil::netplay {

// Names follow the table's order and the low four bits are printed as a number: 0x0036 gives
// "LP+MP+dir6". Bits outside both groups are dropped, so 0x0080 alone gives "none".
std::string InputWordText(uint16_t word) {
  static constexpr struct {
    uint16_t bit;
    const char* name;
  } kButtons[] = {{0x0010, "LP"}, {0x0020, "MP"}, {0x0040, "HP"}, {0x0100, "LK"}, {0x0200, "MK"}, {0x0400, "HK"}};
  std::string text;
  for (const auto& button : kButtons) {
    if (!(word & button.bit)) continue;
    if (!text.empty()) text += '+';
    text += button.name;
  }
  if (const unsigned direction = word & 0xFu) {
    if (!text.empty()) text += '+';
    text += "dir" + std::to_string(direction);
  }
  return text.empty() ? "none" : text;
}

std::vector<SetupWord> PackSetupWords(const FightSetupRecord& setup) {
  std::vector<SetupWord> words = {
      {"mode", setup.mode},
      {"phase01", uint32_t(setup.prefight[0]) << 16 | setup.prefight[1]},
      {"phase23", uint32_t(setup.prefight[2]) << 16 | setup.prefight[3]},
      {"stage", setup.stage},
      {"buttons_p1", wire::Load32(setup.side1)},
      {"buttons_p1_ext", wire::Load16(setup.side1 + 4)},
      {"buttons_p2", wire::Load32(setup.side2)},
      {"buttons_p2_ext", wire::Load16(setup.side2 + 4)},
  };
  // Bits 5 give 0x53430005. The capability bits must stay within the low 16, or they would mix
  // with the letters.
  if (setup.capability_bits != 0) words.push_back({"secrets", 0x53430000u | setup.capability_bits});
  return words;
}

std::string SetupWordsText(const std::vector<SetupWord>& words) {
  std::string text;
  char field[48];
  for (size_t i = 0; i < words.size() && i < 9; ++i) {
    std::snprintf(field, sizeof field, " %s=%08X", i < 8 ? words[i].name : "secrets", words[i].value);
    text += field;
  }
  return text;
}

namespace {

// The upper bound also leaves room for the offsets added later, so they cannot wrap past 32 bits.
bool UsablePointer(uint32_t pointer) { return pointer >= 0x10000u && pointer < 0xFFFF0000u; }

}  // namespace

FightReportState ReadFightReportState(const uint8_t* base, const FightStateImage& image) {
  FightReportState state;
  const uint32_t work_ram = vela::Load32(base, image.work_ram_pointer);
  const uint32_t a5 = vela::Load32(base, image.arcade_a5);
  if (!UsablePointer(work_ram) || !UsablePointer(a5)) return state;
  for (uint32_t side = 0; side < 2; ++side) {
    const uint32_t player = work_ram + 0x700u + 0x400u * side;
    const uint8_t fighter = vela::Load8(base, player + 0x39D);
    // A set byte here selects fighter 16 whatever the fighter byte says.
    if (vela::Load8(base, player + 0x3C1) != 0) {
      state.fighter[side] = 16;
    } else {
      state.fighter[side] = fighter < 17 ? fighter : -1;
    }
    const int8_t wins = vela::LoadS8(base, player + 0x39C);
    state.wins[side] = wins > 0 ? wins : 0;
  }
  state.win_threshold = vela::Load8(base, a5 + 0x6DB);
  // The cast turns -1 into 0xFFFFFFFF, so an unknown fighter on either side makes the state
  // invalid.
  state.valid = uint32_t(state.fighter[0]) < 19 && uint32_t(state.fighter[1]) < 19;
  return state;
}

namespace {

bool HoldsAll(const uint8_t* base, uint32_t routine, uint32_t words, std::initializer_list<uint32_t> patterns) {
  for (const uint32_t pattern : patterns) {
    bool found = false;
    for (uint32_t i = 0; i < words && !found; ++i) {
      // The mask keeps the opcode and the 16-bit displacement and drops both register fields, so a
      // match does not depend on register choice: 0x897F0A9C becomes 0x88000A9C, a byte load at
      // 0xA9C.
      found = (vela::Load32(base, routine + 4 * i) & 0xFC00FFFFu) == pattern;
    }
    if (!found) return false;
  }
  return true;
}

}  // namespace

// The displacements are the reader's offsets added up: for side 0, wins lie at 0x700 + 0x39C =
// 0xA9C and the fighter at 0xA9D, and side 1 adds 0x400.
bool TelemetryCodeMatches(const uint8_t* base, const FightStateImage& image) {
  const uint32_t ram = image.work_ram_load_pattern, a5 = image.a5_load_pattern;
  return HoldsAll(base, image.win_routine[0], 235, {0x88000A9Cu, 0x98000A9Cu, 0xA00006DAu, 0x98000494u, ram, a5}) &&
         HoldsAll(base, image.win_routine[1], 235, {0x88000E9Cu, 0x98000E9Cu, 0xA00006DAu, 0x98000494u, ram, a5}) &&
         HoldsAll(base, image.versus_setup, 80, {0x88000A9Du, 0x88000AC1u, 0x88000E9Du, 0x88000EC1u, ram});
}

void FlushAgreementLog(std::vector<std::string>&& lines) {
  // Taking the lines into a local empties the caller's vector.
  const std::vector<std::string> taken = std::move(lines);
  for (const std::string& line : taken) LogLine("(anonymous namespace)::Log", line);
}

}  // namespace pugil::netplay
