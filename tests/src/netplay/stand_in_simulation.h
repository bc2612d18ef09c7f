// The stand-in game the rollback tests drive: its state is the frame count and a rolling hash of both players'
// inputs, so two runs agree exactly when they fed the same inputs in the same order. It records every call.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "src/netplay/simulation.h"

namespace pugil::netplay::testing_support {

class StandInSimulation : public Simulation {
 public:
  struct Advance {
    uint32_t frame;  // the frame count before the call
    uint16_t inputs[2];
    bool resimulating;
  };

  bool SaveState(std::vector<uint8_t>& state) override {
    ++saves;
    if (fail_save) return false;
    state.resize(sizeof(frame) + sizeof(hash));
    std::memcpy(state.data(), &frame, sizeof(frame));
    std::memcpy(state.data() + sizeof(frame), &hash, sizeof(hash));
    return true;
  }
  bool LoadState(const std::vector<uint8_t>& state) override {
    if (fail_load || state.size() != sizeof(frame) + sizeof(hash)) return false;
    std::memcpy(&frame, state.data(), sizeof(frame));
    std::memcpy(&hash, state.data() + sizeof(frame), sizeof(hash));
    loads.push_back(frame);
    return true;
  }
  bool AdvanceFrame(const uint16_t inputs[2], bool resimulating) override {
    if (fail_advance) return false;
    advances.push_back({frame, {inputs[0], inputs[1]}, resimulating});
    hash = (hash ^ inputs[0]) * 0x100000001B3ull;
    hash = (hash ^ (uint64_t{inputs[1]} << 16)) * 0x100000001B3ull;
    ++frame;
    return true;
  }
  uint32_t Query() override { return static_cast<uint32_t>(hash ^ (hash >> 32)); }

  uint32_t frame = 0;
  uint64_t hash = 0xCBF29CE484222325ull;
  bool fail_save = false;
  bool fail_load = false;
  bool fail_advance = false;
  int saves = 0;
  std::vector<uint32_t> loads;
  std::vector<Advance> advances;
};

}  // namespace pugil::netplay::testing_support
