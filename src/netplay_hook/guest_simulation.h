// The guest-state simulation of a rollback fight: saves, restores and steps the game through its own netplay
// callback, and copies the fixed blocks the callback gathers into one flat saved state. The saved state travels
// to the other PC at frame zero, so its layout is a wire format: identical game states give identical bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/vela/ppc/context.h"
#include "src/netplay/simulation.h"

namespace pugil::netplay {

namespace hook {

// What the rollback engine asks of the game is the netplay library's own simulation: save, load, advance one
// frame with the two sides' input words, and checksum.
using Simulation = netplay::Simulation;

}  // namespace hook

// The named regions of the saved state, in order. Offsets are from the start of the state; the "host" region
// holds the previous input words of both sides (16-bit little-endian) and then the snapshot extension's block.
struct StateRegion {
  const char* name;
  size_t offset;
  size_t size;
};
inline constexpr StateRegion kStateRegions[] = {
    {"arena", 0x0, 0x10000},         {"globals", 0x10000, 0x29A00}, {"input_table", 0x39A00, 624},
    {"input_ring", 0x39C70, 64},     {"rng", 0x39CB0, 132},         {"side_order", 0x39D34, 16},
    {"host", 0x39D44, 4},
};
inline constexpr size_t kGuestRegionsSize = 0x39D44;  // the six guest regions
inline constexpr size_t kHostOffset = 0x39D44;
inline constexpr size_t kBaseStateSize = 236872;  // the guest regions and the previous input words
inline constexpr uint32_t kArenaSize = 0x10000;
inline constexpr uint32_t kLowestArena = 0x10000;  // an arena pointer below this is no arena

// The one slot through which a module adds a block of its own state to every saved state. Written once at start-up,
// before the guest runs; it counts only when both functions are set.
struct SnapshotExtension {
  uint32_t size = 0;
  void (*save)(uint8_t* out) = nullptr;
  void (*load)(const uint8_t* in) = nullptr;
  // Whether a block that came from the other PC may be loaded; without it such a block is never taken.
  bool (*valid)(const uint8_t* in) = nullptr;
};
SnapshotExtension& SnapshotExtensionSlot();
// The size every saved state has: the base size, plus the extension's when it counts.
size_t ExpectedStateSize();

// Where one image keeps the blocks of the saved state and the callback that gathers them.
struct SimulationImage {
  uint32_t snapshot_arena_pointer;
  uint32_t globals_block;
  uint32_t input_table;
  uint32_t input_ring;
  uint32_t random_state;
  uint32_t side_order;
};

template <class Traits>
constexpr SimulationImage SimulationImageOf() {
  return {Traits::kSnapshotArenaPointer, Traits::kGlobalsBlock, Traits::kInputTable,
          Traits::kInputRing,            Traits::kRandomState,  Traits::kSideOrder};
}

// The netplay callback's commands that the rollback runtime uses.
enum NetplayCommand : uint32_t {
  kCommandSave = 0,
  kCommandLoad = 1,
  kCommandSetInput = 2,
  kCommandChecksum = 4,
  kCommandStep = 5,
};

class GuestSimulation : public hook::Simulation {
 public:
  // step_mode 1: a frame's logic step runs through the callback's command 5; 0: `step` is called directly.
  GuestSimulation(vela::PPCContext& ctx, uint8_t* base, const SimulationImage& image, vela::PPCFunc* callback,
                  vela::PPCFunc* step, int32_t step_mode);

  bool SaveState(std::vector<uint8_t>& out) override;
  bool LoadState(const std::vector<uint8_t>& in) override;
  bool AdvanceFrame(const uint16_t inputs[2], bool resimulating) override;
  uint32_t Query() override;

  // Feeds neutral input to both sides; the previous input words stay as they are.
  void ClearInputs();

  const uint16_t* prev_input() const { return prev_input_; }
  void set_prev_input(uint16_t side0, uint16_t side1) {
    prev_input_[0] = side0;
    prev_input_[1] = side1;
  }

 private:
  uint32_t SnapshotArena() const;
  // One callback command with r4 = parameter; the link register is kept.
  void Command(uint32_t command, uint32_t parameter);
  // One callback command whose 64-byte parameter block is carved from the guest stack: the block starts with
  // `words` (the rest zero) and its first word after the call is returned.
  uint32_t BlockCommand(uint32_t command, const uint32_t* words, size_t count);
  void SetInput(uint32_t side, uint16_t current, uint16_t previous);

  vela::PPCContext& ctx_;
  uint8_t* base_;
  SimulationImage image_;
  vela::PPCFunc* callback_;
  vela::PPCFunc* step_;
  int32_t step_mode_;
  uint16_t prev_input_[2] = {0, 0};
};

}  // namespace pugil::netplay
