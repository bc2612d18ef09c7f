// The number displays at fixed places of the sprite window: both players' scores and the top score with
// seven right-aligned digits, the five-row ranking of scores and names, the round clock (or the two fixed
// codes that stand in for it), the one-digit counter with its typed caption on the text layer, and the blank
// of the score displays' leading places.
#include <cstdint>

#include "guest/arcade/screen/routines.h"
#include "guest/arcade/screen/sprites.h"
#include "guest/arcade/screen/typing.h"
#include "guest/arcade/screen/video_regions.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade::screen::score_detail {

using namespace arcade::screen;

constexpr uint32_t kTopScore = 0x83C98424u;
constexpr uint32_t kRanking = 0x83C98358u;  // five rows of (score, four name codes)
constexpr uint32_t kRankingRows = 5, kRankingRowBytes = 8;
constexpr uint32_t kRoundClock = 0x83C19EFEu;
constexpr uint32_t kScoreSide0 = 0xFB0, kScoreSide1 = 0xFE8, kClockEntries = 0x1020, kTopEntries = 0x1048,
                   kRankingEntries = 0x10D0;
constexpr uint32_t kPlayerSide = 0x381, kPlayerScore = 0x398;
constexpr uint32_t kTaskNumber = 0x19, kTaskHigh = 0x1A, kTaskDelay = 0x1B, kTaskKeepAlive = 0x1C;
constexpr uint16_t kDigitAttribute = 0x000D;
constexpr uint32_t kSixPlaces = 0x00480000u;  // six digit places of 12 pixels in the position's x word

uint32_t Entries(const uint8_t* base, uint32_t offset) { return SpriteTable(base) + offset; }

void SetPosition(Arc& arc, uint16_t x, uint16_t y) {
  arc.SetDW(5, x);
  arc.SetDW(6, y);
}

// Rows 4 down to 0 of the ranking: `routine` with D0 = the row's long at `field`.
template <typename Before>
void RankingColumn(Caller& call, uint8_t* base, uint32_t field, uint32_t x, uint32_t routine, Before before) {
  Arc arc(base);
  for (int32_t row = kRankingRows - 1; row >= 0; --row) {
    const uint32_t at = GA(kRanking + kRankingRowBytes * uint32_t(row) + field);
    arc.SetA(1, at);
    before(arc);
    arc.SetDL(5, x);
    arc.SetDW(6, uint16_t((0xC0 - 32 * row) | 0x6000));
    arc.SetDL(0, vela::Load32(base, at));
    call(routine);
  }
}

}  // namespace arcade::screen::score_detail

// A2 = the BCD score long, A0 = the first entry, D5.w and D6.w = the position, D2.b = the suppression flag.
PPC_FUNC(Score_Draw7) {
  using namespace arcade::screen::score_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Score_Draw7);
  Arc arc(base);
  call(addr::SpritePos_PackE000);
  const uint32_t score = vela::Load32(base, arc.A(2));
  arc.SetDL(0, score);
  if (score == 0) {
    // A single 0 in the seventh place.
    arc.SetDL(5, arc.DL(5) + kSixPlaces);
    arc.SetDL(2, 1);
    arc.SetDW(3, kDigitAttribute);
    call(addr::SpriteDigit_Put12);
    return;
  }
  arc.SetDW(3, kDigitAttribute);
  arc.SetDL(0, score >> 24);
  call(addr::SpriteDigit_Put12);  // the low digit of the top byte
  for (uint32_t shift : {16u, 8u, 0u}) {
    arc.SetDW(3, kDigitAttribute);
    arc.SetDL(0, (score >> shift) & 0xFF);
    call(addr::SpriteBcd_PutByte12);
  }
}

PPC_FUNC(Score_DrawSuppressed) {
  Caller call(ctx, base, addr::Score_DrawSuppressed);
  Arc(base).SetDL(2, 0);
  call.Tail(addr::Score_Draw7);
}

// A3 = the player: a score at or above the top score becomes the top score and is drawn, unless the
// current task's byte +0x1A says not to.
PPC_FUNC(TopScore_Update) {
  using namespace arcade::screen::score_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::TopScore_Update);
  Arc arc(base);
  const uint32_t score = vela::Load32(base, arc.A(3) + kPlayerScore);
  arc.SetDL(0, score);
  if (score < vela::Load32(base, GA(kTopScore))) return;
  vela::Store32(base, GA(kTopScore), score);
  if (vela::Load8(base, CurrentTask(base) + kTaskHigh) != 0) return;
  SetPosition(arc, 0xA4, 0xF0);
  arc.SetA(0, Entries(base, kTopEntries));
  arc.SetA(2, GA(kTopScore));
  call(addr::Score_DrawSuppressed);
}

PPC_FUNC(PlayerScore_Draw) {
  using namespace arcade::screen::score_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::PlayerScore_Draw);
  Arc arc(base);
  const uint32_t player = arc.A(3);
  const bool side0 = vela::Load8(base, player + kPlayerSide) == 0;
  SetPosition(arc, side0 ? 0x20 : 0x128, 0xEA);
  arc.SetA(0, Entries(base, side0 ? kScoreSide0 : kScoreSide1));
  arc.SetA(2, player + kPlayerScore);
  arc.SetDL(2, 0);
  call(addr::Score_Draw7);
  call(addr::TopScore_Update);
}

// The ranking's text, then the five scores and the five names, row 4 first.
PPC_FUNC(Ranking_Draw) {
  using namespace arcade::screen::score_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Ranking_Draw);
  Arc arc(base);
  arc.SetDL(0, 15);
  call(addr::SpriteText_WriteWidePlain);
  arc.SetA(0, Entries(base, kRankingEntries));
  arc.SetDL(3, kDigitAttribute);
  RankingColumn(call, base, 0, 0x80, addr::SpriteBcd_PutScore12, [](Arc& a) { a.SetDL(2, 0); });
  RankingColumn(call, base, 4, 0x100, addr::SpriteChars_PutLong12, [](Arc&) {});
  call(addr::Task_EndCurrent);
}

PPC_FUNC(RoundClock_DrawFull) {
  using namespace arcade::screen::score_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::RoundClock_DrawFull);
  Arc arc(base);
  SetPosition(arc, 0xB0, 0xD0);
  arc.SetDW(3, kDigitAttribute);
  arc.SetDL(2, 1);
  call(addr::SpritePos_PackWithFlags);
  const uint8_t clock = vela::Load8(base, GA(kRoundClock));
  arc.SetA(0, Entries(base, kClockEntries));
  arc.SetDB(0, uint8_t(clock >> 4));
  call(addr::SpriteDigit_Put16);
  arc.SetDB(0, clock);
  call(addr::SpriteDigit_Put16);
}

PPC_FUNC(RoundClock_Draw) {
  using namespace arcade::screen::score_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::RoundClock_Draw);
  Arc arc(base);
  SetPosition(arc, 0xB0, 0xCF);
  call(addr::SpritePos_PackWithFlags);
  arc.SetDB(0, vela::Load8(base, GA(kRoundClock)));
  call(addr::SpriteBcd_PutByte16At516);
}

PPC_FUNC(RoundClock_DrawOrFixedCodes) {
  using namespace arcade::screen::score_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::RoundClock_DrawOrFixedCodes);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  if (vela::Load8(base, ram + 0x4E0) != 0) return;
  SetPosition(arc, 0xB0, 0xCF);
  call(addr::SpritePos_PackE000);
  arc.SetDB(0, vela::Load8(base, ram + 0x580));
  if (vela::Load8(base, ram + 0x393) != 0 && vela::Load8(base, ram + 0x398) == 0) {
    arc.SetA(0, Entries(base, kClockEntries));
    call(addr::SpriteCodes_Put347And348);
  } else {
    call(addr::SpriteBcd_PutByte16At516);
  }
}

// The counter +0x39B as one digit (9 for 10 and more) after its caption, typed at once and kept alive.
PPC_FUNC(Task_ShowCountWithText) {
  using namespace arcade::screen::score_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Task_ShowCountWithText);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  const uint8_t count = vela::Load8(base, ram + 0x39B);
  if (count != 0) {
    const uint32_t task = CurrentTask(base);
    vela::Store8(base, task + kTaskKeepAlive, 1);
    vela::Store8(base, task + kTaskHigh, 0);
    vela::Store8(base, task + kTaskDelay, 0);
    vela::Store8(base, task + kTaskNumber, vela::Load8(base, ram + 0x392) != 0 ? 13 : 12);
    call(addr::TextLayer_TypeText);
    arc.SetA(0, TextLayer(base) + 0x3AB0);  // row 117, column 12
    arc.SetDB(0, count >= 0x10 ? 9 : count);
    arc.SetDL(2, 0);
    arc.SetDW(3, 0);
    call(addr::TextLayerBcd_PutByte);
  }
  call(addr::Task_EndCurrent);
}

// The six leading places of both score displays blanked in the window, twelve marked longs each.
PPC_FUNC(ScoreDisplay_BlankLeading) {
  using namespace arcade::screen::score_detail;
  Caller call(ctx, base, addr::ScoreDisplay_BlankLeading);
  StackFrame<0x60> frame(ctx, base);
  for (uint32_t block : {kScoreSide0, kScoreSide1}) {
    uint32_t p = Entries(base, block);
    for (uint32_t i = 0; i < 12; ++i, p += 4) {
      call(addr::ArcadePosToCell, {p, 0});
      vela::Store32(base, p, 0);
    }
  }
}

}  // namespace guest
