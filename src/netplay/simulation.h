// What the rollback engine drives: a game that can save and restore its whole state, run one frame with both
// players' input words, and checksum its state.
#pragma once

#include <cstdint>
#include <vector>

namespace pugil::netplay {

class Simulation {
 public:
  virtual ~Simulation() = default;
  // Writes the complete state into the vector, resizing it.
  virtual bool SaveState(std::vector<uint8_t>& state) = 0;
  virtual bool LoadState(const std::vector<uint8_t>& state) = 0;
  // inputs[0] is player 1's word, inputs[1] player 2's; while re-simulating after a rollback the game neither
  // draws nor queues sound.
  virtual bool AdvanceFrame(const uint16_t inputs[2], bool resimulating) = 0;
  virtual uint32_t Query() = 0;
};

}  // namespace pugil::netplay
