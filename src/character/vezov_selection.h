// The selection state of the extra fighters Dark Tavor and Savage Dask, shared by the whole process: which side
// plays which extra fighter, the hidden boss's column memory and both sides' move state; and what decides whether
// the hidden boss and the extra fighters are offered at all.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace pugil {

// Side values, which double as the select codes the other extensions compare against.
inline constexpr uint8_t kVariantNone = 0;
inline constexpr uint8_t kVariantDarkTavor = 2;   // played on the carrier fighter 0 (Tavor)
inline constexpr uint8_t kVariantSavageDask = 4;  // played on the carrier fighter 4 (Dask)

inline constexpr size_t kVezovFightStateSize = 160;  // two 80-byte move records, side 0 then side 1
// The fight state is the storage of the two move records, so it is aligned as their widest field.
inline constexpr size_t kVezovFightStateAlignment = 4;
inline constexpr size_t kVezovSelectionBlockSize = 165;

struct VezovSelectionState {
  // Side bits: bit s Dark Tavor on side s, bit s + 2 Savage Dask on side s. Changed with atomic and/or.
  std::atomic<uint8_t> variant_flags{0};
  // Side values (kVariant*), stored with release order.
  std::array<std::atomic<uint8_t>, 2> variant_code{};
  // Boss columns: the top-row column from which the side's cursor last moved up to the hidden boss; -1 none.
  std::array<int32_t, 2> selection{-1, -1};
  // Boss column layouts: 1 when that column was recorded in the grid of a non-zero game mode.
  std::array<uint8_t, 2> switches{};
  // The fight state: both sides' extra-fighter move records, in host byte order.
  alignas(kVezovFightStateAlignment) std::array<uint8_t, kVezovFightStateSize> per_side_block{};
};

VezovSelectionState& VezovSelection();

// Both sides back to none: bits and values cleared, boss columns -1, layouts false, the fight state zeroed.
void ResetVezovSelection();

// The side value of side 0 or 1.
uint8_t VezovVariantCode(int side);

// Side `side` plays `variant` (kVariantDarkTavor or kVariantSavageDask; anything else clears the side): both of the
// side's bits cleared, its one bit set, then its value stored.
void SetVezovSide(int side, uint8_t variant);
void ClearVezovSide(int side);

// The 165-byte rollback block: side bits, boss column 0 (low byte), layout 0, boss column 1, layout 1, fight state.
void SaveVezovSelection(uint8_t* out);
// Restores from a block: per side Dark Tavor when its bit is set, else Savage Dask when its bit is, else none;
// boss columns sign-extended; a layout true only for the byte 1.
void LoadVezovSelection(const uint8_t* in);
// Hands the block to the rollback engine's state extension (run by a static initialiser); true once registered.
bool RegisterVezovSelectionSnapshot();

// True when PUGIL_DEVELOPER is set, its first character is neither the end nor '0', and "pugil_netplay_role" is
// exactly "host" or "join". Evaluated afresh on every call.
bool IsDeveloperNetplayRole();

inline constexpr uint8_t kOnlineGameMode = 3;

struct VezovCapabilitySet {
  bool hidden_boss = false;
  bool dark_tavor = false;
  bool savage_dask = false;
};

// What is offered in the game mode `game_mode` (the guest's game-mode byte, 3 = online): locally from the port's
// flags and the package readiness, online from the capability byte (the fight's locked copy, else the online
// service's), the extra fighters off in a developer netplay role; Savage Dask also needs his gameplay file.
VezovCapabilitySet VezovCapabilities(uint8_t game_mode);

// Where the online service's current capability byte comes from (tests put their own; null restores the
// service's).
using OnlineCapabilitySource = uint8_t (*)();
void SetOnlineCapabilitySource(OnlineCapabilitySource source);

}  // namespace pugil
