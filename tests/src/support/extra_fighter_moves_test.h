// What the extra fighters' move tests share: a kernel for the guest, the fighters' flag on, both players
// standing (active, the version flag set, facing right, on the first frame of the standing sequence) in the
// work RAM the shared image record names, with A5 and A6 set, and an animation directory of animations 0
// and 2 with four sub-sequences each; everything the hooks keep outside guest memory reset after each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "guest/core/arc.h"
#include "runtime/vela/cvar.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "src/character/extra_fighter_moves.h"
#include "src/character/vezov_audio_hook.h"
#include "src/character/vezov_player_tables.h"
#include "src/character/vezov_selection.h"
#include "tests/support/guest_fixture.h"

namespace extra_fighter_moves_test {

inline constexpr uint32_t kWorkRam = 0x40000000u;
inline constexpr uint32_t kPlayer0 = kWorkRam + 0x700;
inline constexpr uint32_t kPlayer1 = kWorkRam + 0xB00;
inline constexpr uint32_t kDirectory = 0x40100000u;
inline constexpr uint32_t kStanding = kDirectory + 0x100;  // animation 0, sub-sequence 0
inline constexpr uint32_t kWalking = kDirectory + 0x400;   // animation 2, sub-sequence 0
inline constexpr uint32_t kOther = kDirectory + 0x800;     // a frame no move starts from

class ExtraFighterMovesTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    namespace c = pugil::character;
    GuestTest::SetUp();
    kernel_ = std::make_unique<vela::system::KernelState>(&pugil::testing::TestMemory());
    vela::system::SetKernelState(kernel_.get());
    for (int i = 0; i < 4; ++i) c::PlayerTableCache(c::TableCache(i)) = {};
    pugil::ResetVezovSelection();
    c::VezovAudio() = {};
    vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "true");
    PutU32(c::kExtraFighterBase013.work_ram_pointer, kWorkRam);
    arc().SetA(5, kWorkRam);
    arc().SetA(6, kPlayer0);
    for (uint32_t p : {kPlayer0, kPlayer1}) {
      PutU8(p, 1);
      PutU8(p + 0x382, 1);
      PutU8(p + 0x12, 1);
      PutU32(p + 0x1C, kStanding);
    }
    PutU16(kDirectory, 0x10);
    PutU16(kDirectory + 2, 0x20);
    for (uint16_t sub = 0; sub < 4; ++sub) {
      PutU16(kDirectory + 0x10 + 2 * sub, uint16_t(0xF0 + 0x80 * sub));
      PutU16(kDirectory + 0x20 + 2 * sub, uint16_t(0x3E0 + 0x80 * sub));
    }
  }
  void TearDown() override {
    namespace c = pugil::character;
    vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "false");
    pugil::ResetVezovSelection();
    c::VezovAudio() = {};
    for (int i = 0; i < 4; ++i) c::PlayerTableCache(c::TableCache(i)) = {};
    vela::system::SetKernelState(nullptr);
    kernel_.reset();
    GuestTest::TearDown();
  }
  // One frame of the player's controls: this frame's stick and buttons, last frame's kept.
  void Controls(uint16_t input, uint16_t buttons, uint32_t player) {
    PutU16(player + 0x392, U16(player + 0x390));
    PutU16(player + 0x3A4, input);
    PutU16(player + 0x390, buttons);
    arc().SetA(6, player);
  }
  std::vector<uint32_t> Targets() const { return pugil::testing::Targets(Calls()); }

  std::unique_ptr<vela::system::KernelState> kernel_;
};

}  // namespace extra_fighter_moves_test
