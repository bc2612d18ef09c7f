/*
 * Drives the guest game for rollback by sending numbered commands to its callback and copying
 * state blocks between guest memory and one flat host buffer. Calls to the callback go through
 * Command, and those that need a parameter block reach it by way of BlockCommand. Saving runs the
 * callback and then copies out, loading copies in and then runs the callback, and advancing feeds
 * both sides' words before the step. The previous input words live on the host, so they are saved
 * and restored together with the guest blocks.
 */
#include "src/netplay_hook/guest_simulation.h"

#include <cstring>

#include "guest/core/call.h"
#include "runtime/vela/ppc/memory.h"
#include "src/netplay_hook/thread_flags.h"

namespace pugil::netplay {

namespace {

// Puts the stack pointer back however the guest call ends.
class KeepStack {
 public:
  explicit KeepStack(vela::PPCContext& ctx) : ctx_(ctx), r1_(ctx.r1.u64) {}
  ~KeepStack() { ctx_.r1.u64 = r1_; }
  KeepStack(const KeepStack&) = delete;
  KeepStack& operator=(const KeepStack&) = delete;

 private:
  vela::PPCContext& ctx_;
  uint64_t r1_;
};

// Sets a thread flag for one scope and clears it at the end, also when a guest routine throws.
class FlagScope {
 public:
  FlagScope(bool& flag, bool value) : flag_(flag) { flag_ = value; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

constexpr uint32_t kBlockBytes = 64;

}  // namespace

SnapshotExtension& SnapshotExtensionSlot() {
  static SnapshotExtension slot;
  return slot;
}

namespace {

bool ExtensionCounts(const SnapshotExtension& extension) { return extension.save && extension.load; }

}  // namespace

// An extension of 100 bytes with both functions set gives 236872 + 100 = 236972; with either
// function missing the size stays 236872.
size_t ExpectedStateSize() {
  const SnapshotExtension& extension = SnapshotExtensionSlot();
  return ExtensionCounts(extension) ? kBaseStateSize + extension.size : kBaseStateSize;
}

GuestSimulation::GuestSimulation(vela::PPCContext& ctx, uint8_t* base, const SimulationImage& image,
                                 vela::PPCFunc* callback, vela::PPCFunc* step, int32_t step_mode)
    : ctx_(ctx), base_(base), image_(image), callback_(callback), step_(step), step_mode_(step_mode) {}

uint32_t GuestSimulation::SnapshotArena() const { return vela::Load32(base_, image_.snapshot_arena_pointer); }

void GuestSimulation::Command(uint32_t command, uint32_t parameter) {
  const guest::KeepReturnAddress keep(ctx_);
  ctx_.r3.u64 = command;
  ctx_.r4.u64 = parameter;
  callback_(ctx_, base_);
}

uint32_t GuestSimulation::BlockCommand(uint32_t command, const uint32_t* words, size_t count) {
  const KeepStack keep(ctx_);
  // Rounds r1 down to 16 bytes and takes the 64 bytes below, so r1 = 0x70001238 gives a block at
  // 0x700011F0. With r1 moved to the block, the frames of the callback grow below it. The block
  // has room for 16 words, which is the limit for count.
  const uint32_t block = (ctx_.r1.u32 & ~0xFu) - kBlockBytes;
  ctx_.r1.u64 = block;
  vela::GuestFill(base_, block, 0, kBlockBytes);
  for (size_t i = 0; i < count; ++i) vela::Store32(base_, block + uint32_t(4 * i), words[i]);
  Command(command, block);
  return vela::Load32(base_, block);
}

void GuestSimulation::SetInput(uint32_t side, uint16_t current, uint16_t previous) {
  const uint32_t words[3] = {side, current, previous};
  BlockCommand(kCommandSetInput, words, 3);
}

bool GuestSimulation::SaveState(std::vector<uint8_t>& out) {
  const uint32_t arena = SnapshotArena();
  if (arena < kLowestArena) return false;
  // The callback has to gather the state before the copies below, or the buffer would receive what
  // the blocks held earlier.
  Command(kCommandSave, 0);
  out.resize(ExpectedStateSize());
  uint8_t* p = out.data();
  vela::GuestRead(base_, arena, p + kStateRegions[0].offset, kArenaSize);
  // The order must match regions 1 to 5 of kStateRegions and the targets in LoadState; region 0 is
  // the arena, copied just above.
  const uint32_t sources[] = {image_.globals_block, image_.input_table, image_.input_ring, image_.random_state,
                              image_.side_order};
  for (size_t i = 1; i <= 5; ++i) {
    vela::GuestRead(base_, sources[i - 1], p + kStateRegions[i].offset, uint32_t(kStateRegions[i].size));
  }
  for (int side = 0; side < 2; ++side) {
    p[kHostOffset + 2 * side] = uint8_t(prev_input_[side] & 0xFF);
    p[kHostOffset + 2 * side + 1] = uint8_t(prev_input_[side] >> 8);
  }
  const SnapshotExtension& extension = SnapshotExtensionSlot();
  if (ExtensionCounts(extension) && extension.size != 0) extension.save(p + kBaseStateSize);
  return true;
}

bool GuestSimulation::LoadState(const std::vector<uint8_t>& in) {
  const uint32_t arena = SnapshotArena();
  if (arena < kLowestArena) return false;
  // Both checks stand before the first write, so a refused state leaves guest memory and the
  // previous input words unchanged.
  if (in.size() != ExpectedStateSize()) return false;
  const uint8_t* p = in.data();
  vela::GuestWrite(base_, arena, p + kStateRegions[0].offset, kArenaSize);
  const uint32_t targets[] = {image_.globals_block, image_.input_table, image_.input_ring, image_.random_state,
                              image_.side_order};
  for (size_t i = 1; i <= 5; ++i) {
    vela::GuestWrite(base_, targets[i - 1], p + kStateRegions[i].offset, uint32_t(kStateRegions[i].size));
  }
  for (int side = 0; side < 2; ++side) {
    prev_input_[side] = uint16_t(p[kHostOffset + 2 * side] | (p[kHostOffset + 2 * side + 1] << 8));
  }
  const SnapshotExtension& extension = SnapshotExtensionSlot();
  if (ExtensionCounts(extension) && extension.size != 0) extension.load(p + kBaseStateSize);
  Command(kCommandLoad, 0);
  return true;
}

bool GuestSimulation::AdvanceFrame(const uint16_t inputs[2], bool resimulating) {
  SetInput(0, inputs[0], prev_input_[0]);
  SetInput(1, inputs[1], prev_input_[1]);
  ThreadFlags& flags = CurrentThreadFlags();
  {
    // Both scopes end before the input words are updated, and their flags then read false whatever
    // they held before.
    const FlagScope resim(flags.resimulating, resimulating);
    if (step_mode_ == 1) {
      const FlagScope nested(flags.in_netplay_step, true);
      Command(kCommandStep, 0);
    } else {
      const guest::KeepReturnAddress keep(ctx_);
      step_(ctx_, base_);
    }
  }
  // The new words become the previous ones only after the step, so a step that throws leaves the
  // old pair in place.
  prev_input_[0] = inputs[0];
  prev_input_[1] = inputs[1];
  return true;
}

uint32_t GuestSimulation::Query() { return BlockCommand(kCommandChecksum, nullptr, 0); }

void GuestSimulation::ClearInputs() {
  SetInput(0, 0, 0);
  SetInput(1, 0, 0);
}

}  // namespace pugil::netplay
