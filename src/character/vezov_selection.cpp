/*
 * Keeps one process-wide record of the sides' picks and works out which extras a game mode offers.
 * Setting, clearing and restoring a side all go through one setter, which keeps the flag bits and
 * the side values in step. The save and load pair, handed to the rollback engine by a static
 * initialiser, packs that record into a flat block and back. The offer is computed separately on
 * each query and does not look at the picks.
 */
#include "src/character/vezov_selection.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/vela/cvar.h"
#include "src/character/vezov_asset_cache.h"
#include "src/launcher/gameplay_page.h"
#include "src/netplay_hook/fight_runtime.h"
#include "src/netplay_hook/guest_simulation.h"
#include "src/online_runtime/online_runtime.h"
#include "src/port_flags.h"

namespace pugil {

namespace vezov_selection_detail {

uint8_t ServiceCapabilityByte() { return uint8_t(OnlineServiceInstance().TakeSnapshot().effective_secret); }

// A function-local static is built on first use, so the source is valid even when asked for during
// another file's static initialisation.
std::atomic<OnlineCapabilitySource>& CapabilitySource() {
  static std::atomic<OnlineCapabilitySource> source{&ServiceCapabilityByte};
  return source;
}

// For side 1, Dark Tavor gives 1 << 1 = 2 and Savage Dask 4 << 1 = 8; 0 means the value is no
// extra fighter.
uint8_t SideBitsOf(int side, uint8_t variant) {
  if (variant == kVariantDarkTavor) return uint8_t(1u << side);
  if (variant == kVariantSavageDask) return uint8_t(4u << side);
  return 0;
}

const bool kSnapshotRegistered = RegisterVezovSelectionSnapshot();

}  // namespace vezov_selection_detail

VezovSelectionState& VezovSelection() {
  static VezovSelectionState state;
  return state;
}

void ResetVezovSelection() {
  VezovSelectionState& state = VezovSelection();
  // Clears the four side bits and leaves the upper four as they are.
  state.variant_flags.fetch_and(uint8_t(~0x0Fu));
  for (auto& code : state.variant_code) code.store(kVariantNone, std::memory_order_release);
  state.selection = {-1, -1};
  state.switches = {0, 0};
  state.per_side_block.fill(0);
}

uint8_t VezovVariantCode(int side) { return VezovSelection().variant_code[side & 1].load(std::memory_order_acquire); }

void SetVezovSide(int side, uint8_t variant) {
  const int s = side & 1;
  VezovSelectionState& state = VezovSelection();
  // The mask 5 << s covers bits s and s + 2: 0x05 for side 0, 0x0A for side 1, so the other side's
  // pick survives.
  state.variant_flags.fetch_and(uint8_t(~(5u << s)));
  const uint8_t bit = vezov_selection_detail::SideBitsOf(s, variant);
  if (bit != 0) state.variant_flags.fetch_or(bit);
  // Stored last with release order: a reader that acquires this value also sees the bits changed
  // above.
  state.variant_code[s].store(bit != 0 ? variant : kVariantNone, std::memory_order_release);
}

void ClearVezovSide(int side) { SetVezovSide(side, kVariantNone); }

void SaveVezovSelection(uint8_t* out) {
  const VezovSelectionState& state = VezovSelection();
  out[0] = state.variant_flags.load();
  // Only the low byte is kept, so the column -1 is written as 0xFF.
  out[1] = uint8_t(state.selection[0]);
  out[2] = state.switches[0] != 0 ? 1 : 0;
  out[3] = uint8_t(state.selection[1]);
  out[4] = state.switches[1] != 0 ? 1 : 0;
  std::memcpy(out + 5, state.per_side_block.data(), kVezovFightStateSize);
}

void LoadVezovSelection(const uint8_t* in) {
  VezovSelectionState& state = VezovSelection();
  const uint8_t bits = in[0];
  for (int side = 0; side < 2; ++side) {
    // With the byte 0x09, side 0 finds bit 0 and gets Dark Tavor, and side 1 finds bit 3 and gets
    // Savage Dask.
    const uint8_t variant = (bits & (1u << side))   ? kVariantDarkTavor
                            : (bits & (4u << side)) ? kVariantSavageDask
                                                    : kVariantNone;
    SetVezovSide(side, variant);
  }
  state.selection[0] = int8_t(in[1]);
  state.switches[0] = in[2] == 1 ? 1 : 0;
  state.selection[1] = int8_t(in[3]);
  state.switches[1] = in[4] == 1 ? 1 : 0;
  std::memcpy(state.per_side_block.data(), in + 5, kVezovFightStateSize);
}

bool RegisterVezovSelectionSnapshot() {
  netplay::SnapshotExtension& slot = netplay::SnapshotExtensionSlot();
  slot.size = uint32_t(kVezovSelectionBlockSize);
  slot.save = &SaveVezovSelection;
  slot.load = &LoadVezovSelection;
  return true;
}

bool IsDeveloperNetplayRole() {
  const char* developer = std::getenv("PUGIL_DEVELOPER");
  if (developer == nullptr || developer[0] == '\0' || developer[0] == '0') return false;
  const std::string role = vela::cvar::GetFlagByName("pugil_netplay_role");
  return role == "host" || role == "join";
}

void SetOnlineCapabilitySource(OnlineCapabilitySource source) {
  vezov_selection_detail::CapabilitySource().store(source != nullptr ? source
                                                                     : &vezov_selection_detail::ServiceCapabilityByte);
}

VezovCapabilitySet VezovCapabilities(uint8_t game_mode) {
  const bool developer = IsDeveloperNetplayRole();
  const bool online = game_mode == kOnlineGameMode;
  uint8_t byte = 0;
  if (online) {
    const netplay::SecretLock& lock = netplay::ProcessSecretLock();
    // While the lock is held its copied bits are used, so a change in the service's byte does not
    // alter the offer.
    byte = lock.locked.load() ? lock.bits.load() : vezov_selection_detail::CapabilitySource().load()();
  }
  VezovCapabilitySet result;
  // Online, bit 0 is the boss, bit 1 Dark Tavor and bit 2 Savage Dask: the byte 5 offers the boss
  // and, with his gameplay file loaded, Savage Dask.
  result.hidden_boss = online ? (byte & 1) != 0 : cvars::pugil_enable_gorrath;
  // The gameplay file is asked for on every query, whatever the mode: its first call loads it.
  const bool gameplay = SavageDaskGameplay() != nullptr;
  // Leaves both extra fighters false but keeps the boss decision already made.
  if (developer) return result;
  const VezovFiles& files = VezovFilesReady();
  result.dark_tavor = online ? (byte & 2) != 0 : (cvars::pugil_enable_vezov_fighters && files.dark_tavor.load());
  result.savage_dask =
      gameplay && (online ? (byte & 4) != 0 : (cvars::pugil_enable_vezov_fighters && files.savage_dask.load()));
  return result;
}

}  // namespace pugil
