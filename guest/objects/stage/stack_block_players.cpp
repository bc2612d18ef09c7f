// Players against stack blocks: a resting block keeps each player out of its 58 x 72 box (standing on its
// top, held under it, or pushed out of its side, with a mark of the push for the block group), and every
// running block lowers each player's gap to the nearest block edge.
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/stage/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects_stage_block_players_detail {

// Block fields.
constexpr uint32_t kX = 0x08, kY = 0x0C, kMark1 = 0xB0, kMark2 = 0xB2, kPushedFrom = 0xB4;
constexpr uint16_t kBlockHalfWidth = 29, kBlockHeight = 72;

// Player fields.
constexpr uint32_t kActive = 0x00, kYVelocity = 0x3E, kPushMark = 0x5B, kOnTop = 0x142, kPushAtOnce = 0x181;
constexpr uint32_t kGap = 0x182, kHitFromBelow = 0x1AE, kHalfWidth = 0x1C2, kSide = 0x381;
constexpr uint32_t kPlayer1 = 0x700, kPlayer2 = 0xB00;
constexpr uint16_t kNarrowOverlap = 25, kLowestY = 40, kScreenWidth = 384;

// The companions under the players.
constexpr uint32_t kCompanion0 = 0x1100, kCompanion1 = 0x1200, kOnScreen = 0x01;

uint16_t Word(uint8_t* base, uint32_t at) { return vela::Load16(base, at); }
// Works on the bit pattern of a signed word: 0xFFF6 (-10) gives 10. 0x8000 has no positive
// counterpart and comes back unchanged.
uint16_t Abs(uint16_t v) { return int16_t(v) < 0 ? uint16_t(-v) : v; }
// The side byte, not the player slot, picks the companion: zero gives the first, any other value
// the second. StackBlock_PushPlayer picks its mark by the same byte.
uint32_t Companion(uint8_t* base, const Arc& arc) {
  return arc.A(5) + (vela::Load8(base, arc.A(4) + kSide) == 0 ? kCompanion0 : kCompanion1);
}

// The per-player routines take their input from the Arc registers: A4 is set here for each pass,
// while A6 must already hold the block and A5 the base that the player offsets count from.
void ForBothPlayers(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t routine) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  for (uint32_t player : {kPlayer1, kPlayer2}) {
    arc.SetA(4, arc.A(5) + player);
    call(routine);
  }
}

}  // namespace objects_stage_block_players_detail

PPC_FUNC(StackBlock_PushPlayers) {
  using namespace objects_stage_block_players_detail;
  ForBothPlayers(ctx, base, addr::StackBlock_PushPlayers, addr::StackBlock_PushPlayer);
}

PPC_FUNC(StackBlock_UpdatePlayerGaps) {
  using namespace objects_stage_block_players_detail;
  ForBothPlayers(ctx, base, addr::StackBlock_UpdatePlayerGaps, addr::StackBlock_UpdatePlayerGap);
}

PPC_FUNC(StackBlock_PushPlayer) {
  using namespace objects_stage_block_players_detail;
  Caller call(ctx, base, addr::StackBlock_PushPlayer);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t block = arc.A(6), player = arc.A(4);
  if (vela::Load8(base, player + kActive) == 0) return;
  vela::Store8(base, player + kPushMark, 0);
  const uint32_t mark = block + (vela::Load8(base, player + kSide) == 0 ? kMark1 : kMark2);
  arc.SetA(3, mark);
  // Cleared before the range tests, so a step without a push leaves no mark from an earlier one.
  vela::Store8(base, mark, 0);
  const uint16_t hs = uint16_t(Word(base, player + kHalfWidth) + kBlockHalfWidth);
  for (int n : {2, 3, 5}) arc.SetDW(n, hs);
  const uint16_t bx = Word(base, block + kX), by = Word(base, block + kY);
  const uint16_t dx = uint16_t(Word(base, player + kX) - bx);
  // One unsigned compare covers both sides: a half width of 16 makes hs 45, so dx from -45 to 45
  // passes, while -46 wraps to 65535 and leaves.
  if (uint16_t(dx + hs) > uint16_t(2 * hs)) return;

  // Places the player exactly hs away from the block's centre, on the side given by dx from before
  // the move; zero counts as right. A player already at that distance keeps its X and gets no
  // mark.
  const auto push_sideways = [&] {
    const uint16_t old_x = Word(base, player + kX);
    vela::Store16(base, block + kPushedFrom, old_x);
    const bool right = int16_t(dx) >= 0;
    const uint16_t new_x = right ? uint16_t(bx + hs) : uint16_t(bx - hs);
    vela::Store16(base, player + kX, new_x);
    if (new_x != old_x) vela::Store8(base, mark, right ? 1 : 2);
    // Must follow the store of the new X, which the routine reads back from the player.
    call(addr::StackBlock_SyncCompanion);
    // Unsigned, so an X left of zero counts as off screen too: a block at 20 with hs 45 gives -25,
    // read as 65511, and the player is raised by one block height.
    if (new_x >= kScreenWidth) {
      vela::Store16(base, player + kY, uint16_t(Word(base, player + kY) + kBlockHeight));
    }
  };

  const uint16_t dy = uint16_t(Word(base, player + kY) - by);
  if (uint16_t(dy + kBlockHeight) <= uint16_t(2 * kBlockHeight)) {
    // The smaller overlap decides the way out, and a tie goes sideways. With hs 45, dx 40 and dy
    // 50 overlap by 5 and 22, so the push is sideways; dx 10 and dy 60 overlap by 35 and 12, so it
    // is vertical.
    const uint16_t ox = uint16_t(hs - Abs(dx)), oy = uint16_t(kBlockHeight - Abs(dy));
    if (oy >= ox) return push_sideways();
    if (int16_t(dy) >= 0) {
      vela::Store16(base, player + kY, uint16_t(by + kBlockHeight));
      vela::Store8(base, player + kOnTop, 1);
    } else {
      // A narrow overlap under the block does not count as a hit: the player slips out sideways if
      // its push-at-once byte is set, and otherwise is held below with its velocity kept.
      if (ox < kNarrowOverlap) {
        if (vela::Load8(base, player + kPushAtOnce) != 0) return push_sideways();
      } else {
        vela::Store8(base, player + kHitFromBelow, 1);
        vela::Store16(base, player + kYVelocity, 0);
      }
      const uint16_t under = uint16_t(by - kBlockHeight);
      vela::Store16(base, player + kY, under);
      // The player must not be pressed below 40. A block at 112 leaves it at exactly 40 and ends
      // here; a block at 100 would leave it at 28, so it is put at 40 and pushed out sideways
      // instead.
      if (int16_t(under) >= int16_t(kLowestY)) return;
      vela::Store16(base, player + kY, kLowestY);
      return push_sideways();
    }
  }
  // A block lower than the player hides the companion on the ground under it for this step.
  if (by < Word(base, player + kY)) vela::Store8(base, Companion(base, arc) + kOnScreen, 0);
}

PPC_FUNC(StackBlock_SyncCompanion) {
  using namespace objects_stage_block_players_detail;
  Arc arc(base);
  const uint32_t companion = Companion(base, arc);
  arc.SetA(2, companion);
  vela::Store16(base, companion + kX, Word(base, arc.A(4) + kX));
}

PPC_FUNC(StackBlock_UpdatePlayerGap) {
  using namespace objects_stage_block_players_detail;
  Arc arc(base);
  const uint32_t block = arc.A(6), player = arc.A(4);
  if (vela::Load8(base, player + kActive) == 0) return;
  const uint16_t distance = Abs(uint16_t(Word(base, block + kX) - Word(base, player + kX)));
  // Edge to edge: centres 80 apart with a half width of 16 leave 80 - 16 - 29 = 35. An overlap
  // comes out negative and is stored as 0.
  const uint16_t gap = uint16_t(distance - Word(base, player + kHalfWidth) - kBlockHalfWidth);
  if (int16_t(gap) < 0) {
    // The field keeps a running minimum over the blocks that call this. Nothing here raises it
    // again, so once it is 0 it stays 0 until other code resets it.
    vela::Store16(base, player + kGap, 0);
  } else if (gap < Word(base, player + kGap)) {
    vela::Store16(base, player + kGap, gap);
  }
}

}  // namespace guest
