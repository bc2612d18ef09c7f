// Small helpers of the rollback takeover: the text of an input word, the set-up words the two PCs compare before
// a fight, the fight state that telemetry and the fighter check read, and the code check that guards that read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/vela/ppc/memory.h"

namespace pugil::netplay {

// "LP+MP+dir6" and so on; "none" for a word with no named bit and no direction.
std::string InputWordText(uint16_t word);

// The frame-zero set-up record: what both PCs must have set up alike before frame zero.
struct FightSetupRecord {
  uint8_t mode = 0;              // the game-mode byte
  uint16_t prefight[4] = {};     // pre-fight words of the arcade work RAM
  uint32_t stage = 0;
  uint8_t side1[6] = {};
  uint8_t side2[6] = {};
  uint32_t capability_bits = 0;  // bit 0 Gorrath, bit 1 Dark Tavor, bit 2 Savage Dask
};

struct SetupWord {
  const char* name;
  uint32_t value;
};

// Eight words, and a ninth ("secrets", the letters "SC" above the capability bits) when any bit is set.
std::vector<SetupWord> PackSetupWords(const FightSetupRecord& setup);
// " mode=00000003 phase01=..." as the set-up log line carries them.
std::string SetupWordsText(const std::vector<SetupWord>& words);

struct FightReportState {
  bool valid = false;
  int32_t fighter[2] = {-1, -1};
  int32_t wins[2] = {0, 0};
  int32_t win_threshold = 0;
};

// Where one image keeps the fight state and the routines whose code guards the read.
struct FightStateImage {
  uint32_t work_ram_pointer;
  uint32_t arcade_a5;
  uint32_t win_routine[2];
  uint32_t versus_setup;
  uint32_t work_ram_load_pattern;
  uint32_t a5_load_pattern;
};

template <class Traits>
constexpr FightStateImage FightStateImageOf() {
  return {Traits::kWorkRamPointer,   Traits::kArcadeA5,
          {Traits::kWinRoutineSide0, Traits::kWinRoutineSide1},
          Traits::kVersusSetup,      Traits::kWorkRamLoadPattern,
          Traits::kA5LoadPattern};
}

FightReportState ReadFightReportState(const uint8_t* base, const FightStateImage& image);
// True when the win routines and the versus set-up hold the accesses ReadFightReportState relies on.
bool TelemetryCodeMatches(const uint8_t* base, const FightStateImage& image);

// Writes the lines to the core log in order; the caller has moved them out of the frame-zero check.
void FlushAgreementLog(std::vector<std::string>&& lines);

}  // namespace pugil::netplay
