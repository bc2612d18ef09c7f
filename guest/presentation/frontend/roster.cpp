// The character-select screen's HD layer: the grid of fighter cells, the two placeholder cells, both sides'
// portraits in their players' colours, a panel with its gauge and a badge per side, and the hidden boss's
// picture and cell. In an online match the side that is not the local player's is hidden.
#include <atomic>
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/frontend/frontend.h"
#include "guest/presentation/frontend/online_boss.h"
#include "guest/presentation/frontend/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_frontend {

std::atomic<OnlineBossQuery> g_online_boss_query{nullptr};

void SetOnlineBossQuery(OnlineBossQuery query) { g_online_boss_query.store(query); }

bool HiddenBossAvailable(const uint8_t* base) {
  constexpr uint8_t kOnlinePlay = 3;
  if (Byte(base, kGameModeByte) != kOnlinePlay) return true;
  const OnlineBossQuery query = g_online_boss_query.load();
  return query != nullptr && query();
}

constexpr uint32_t kPortraitPlaceholderArt = 0x83BE59E4u;
constexpr uint32_t kRosterCellX = 0x83A21380u, kRosterCellY = 0x83A21490u, kRosterCellKeepLit = 0x83A2D048u;
constexpr uint32_t kCellsPerMode = 17, kGridCells = 16;
constexpr uint32_t kSide1ColourSwitch = 0x83C1A2E1u, kSide1FixedColour = 8, kPairedMode = 2;
constexpr uint32_t kOnlineGateByte = 0x83A3876Eu, kNetLocalSide = 0x847D3A18u;
constexpr uint32_t kSidePanelArt[3] = {0x83BE58E4u, 0x83BE58E8u, 0x83BE58ECu};
constexpr uint32_t kSideBadgeArt[2] = {0x83BE58F0u, 0x83BE58F4u};
constexpr uint32_t kSideBadgeIconTable = 0x83BE58F8u;
constexpr uint32_t kSidePanelValue[2] = {0x83CD5219u, 0x83CD529Cu};
constexpr uint32_t kSideSelectByte[2] = {0x83CA6C9Cu, 0x83CA6C9Du};
constexpr uint8_t kBossCellSelected = 32;
constexpr uint32_t kBossCellKeepLit = 0x83C133D6u;
constexpr uint32_t kPanelShown[2] = {0x83C133D8u, 0x83C133D9u}, kPanelDimmed[2] = {0x83C133DCu, 0x83C133DDu};
constexpr uint32_t kBadgeShown[2] = {0x83C133E0u, 0x83C133E1u}, kBadgeIcon[2] = {0x83C133E4u, 0x83C133E5u};
constexpr uint32_t kBadgeRow[2] = {0x83C133E8u, 0x83C133E9u};
constexpr uint32_t kBadgeRowStep = 24, kBadgeRowTop = 145;
constexpr uint32_t kDimmedRosterCell = 0xFF444444u, kDimmedPanel = 0xFF888888u, kClear = 0;
constexpr uint32_t kRedrawFlag = 32;

constexpr uint32_t kPlaceholderY = 0x82000CDCu, kPortraitSize = 0x82000AD0u;
constexpr uint32_t kOrigin = 0x82000AA0u, kModeZeroPortraitY = 0x82000CD4u, kSide1PortraitX = 0x82000BF8u;
constexpr uint32_t kPlaceholderX[2] = {0x82000AD0u, 0x82000CD8u};
constexpr uint32_t kBossCellX = 0x82000BE0u, kBossCellY = 0x82000AD0u;
constexpr uint32_t kGaugeDivisor = 0x82000C28u, kGaugeEmpty = 0x82000C20u, kGaugeFull = 0x82000C18u;  // doubles
constexpr uint32_t kBadgeIconX[2] = {0x82000BFCu, 0x82000BE4u}, kBadgeIconW = 0x82000C00u, kBadgeIconH = 0x82000C04u;

// The panel's three quads and the badge's two fixed quads, per side.
constexpr QuadPlace kPanelQuads[2][3] = {
    {{0x82000AE8u, 0x82000C40u, 0x82000CDCu, 0x82000C44u},
     {0x82000C30u, 0x82000C34u, 0x82000C38u, 0x82000C3Cu},
     {0x82000C2Cu, 0x82000C34u, 0x82000CE0u, 0x82000C3Cu}},
    {{0x82000BF4u, 0x82000C40u, 0x82000CDCu, 0x82000C44u},
     {0x82000BF0u, 0x82000C34u, 0x82000C38u, 0x82000C3Cu},
     {0x82000BECu, 0x82000C34u, 0x82000CE0u, 0x82000C3Cu}}};
constexpr QuadPlace kBadgeQuads[2][2] = {
    {{0x82000C0Cu, 0x82000C10u, 0x82000CDCu, 0x82000C14u}, {0x82000C0Cu, 0x82000C08u, 0x82000CDCu, 0x82000C14u}},
    {{0x82000BE8u, 0x82000C10u, 0x82000CDCu, 0x82000C14u}, {0x82000BE8u, 0x82000C08u, 0x82000CDCu, 0x82000C14u}}};

// The user-interface elements of a side's panel, found by name on the open screens (0: not there).
struct PanelElements {
  uint32_t panel, gauge, low_mark, full_mark;
};
constexpr uint32_t kElementNames[2][4] = {{0x82000CC8u, 0x82000CB0u, 0x82000C90u, 0x82000C78u},
                                          {0x82000CBCu, 0x82000CA4u, 0x82000C64u, 0x82000C48u}};

class RosterScreen {
 public:
  RosterScreen(Caller& call, uint8_t* base) : call_(call), base_(base) {}

  void Draw() {
    Grid();
    Placeholders();
    const bool hidden[2] = {Hidden(0), Hidden(1)};
    PortraitSide0(hidden[0]);
    FindElements();
    Panel(0);
    Badge(0);
    PortraitSide1(hidden[1]);
    Panel(1);
    Badge(1);
    Boss(hidden);
  }

 private:
  uint32_t LitOr(bool lit, uint32_t dimmed) const { return lit ? kWhite : dimmed; }

  // In an online match, every side but the local player's.
  bool Hidden(int side) {
    if (Byte(base_, kOnlineGateByte) == 0) return false;
    if (call_(addr::NetMatch_IsRunning) == 0) return false;
    return SWord(base_, kNetLocalSide) != side;
  }

  // The sixteen cells at the places of the game mode's row, dimmed where the hidden boss keeps them so.
  void Grid() {
    const bool boss = HiddenBossAvailable(base_);
    const int8_t mode = SByte(base_, kGameModeByte);
    // A mode outside 0 to 3 reads its row of places around the tables, as the game does.
    const double size = F(base_, kCellSize);
    for (uint32_t i = 0; i < kGridCells; ++i) {
      const uint32_t cell = 4u * kCellsPerMode * uint32_t(int32_t(mode)) + 4u * i;
      const uint32_t colour = LitOr(boss || Byte(base_, kRosterCellKeepLit + i) != 0, kDimmedRosterCell);
      DrawArt(call_, Word(base_, kFighterIconTable + 4 * i), double(float(SWord(base_, kRosterCellX + cell))),
              double(float(SWord(base_, kRosterCellY + cell))), size, size, colour, false);
    }
  }

  void Placeholders() {
    const uint32_t art = Word(base_, kProgressPlaceholderArt);
    if (Byte(base_, kGameModeByte) == 0 || art == 0) return;
    const uint32_t colour = LitOr(HiddenBossAvailable(base_), kDimmedRosterCell);
    const double size = F(base_, kCellSize);
    for (const uint32_t x : kPlaceholderX) {
      DrawArt(call_, art, F(base_, x), F(base_, kPlaceholderY), size, size, colour, false);
    }
  }

  QuadPlace PortraitPlace(int side) const {
    const uint32_t y = Byte(base_, kGameModeByte) == 0 ? kModeZeroPortraitY : kOrigin;
    return {side == 0 ? kOrigin : kSide1PortraitX, y, kPortraitSize, kPortraitSize};
  }

  // Side 0's portrait, mirrored; a hidden side 0 shows the placeholder art in its corner instead.
  void PortraitSide0(bool hidden) {
    if (!HasFighter(base_, 0)) return;
    const uint32_t placeholder = Word(base_, kPortraitPlaceholderArt);
    if (hidden && placeholder != 0) {
      const double origin = F(base_, kOrigin), size = F(base_, kPortraitSize);
      DrawArt(call_, placeholder, origin, origin, size, size, kWhite, false);
      return;
    }
    const int32_t fighter = SideFighter(base_, 0);
    if (fighter == kNoFighter) return;
    DrawPortrait(call_, base_, Entry(base_, kFighterArtTable, fighter),
                 ColourRecord(base_, fighter, PlayerColour(base_, 0)), PortraitPlace(0), true, kWhite,
                 OverlayRule::kAlways);
  }

  // Side 1's portrait; a hidden side 1 shows the placeholder art in its own place, under the overlay.
  void PortraitSide1(bool hidden) {
    if (!HasFighter(base_, 1)) return;
    const uint32_t placeholder = Word(base_, kPortraitPlaceholderArt);
    if (hidden && placeholder != 0) {
      DrawPortrait(call_, base_, placeholder, 0, PortraitPlace(1), false, kWhite, OverlayRule::kAlways);
      return;
    }
    const int32_t fighter = SideFighter(base_, 1);
    if (fighter == kNoFighter) return;
    int32_t colour = PlayerColour(base_, 1);
    if (Byte(base_, kGameModeByte) == kPairedMode && Byte(base_, kSide1ColourSwitch) == 0) colour = kSide1FixedColour;
    DrawPortrait(call_, base_, Entry(base_, kFighterArtTable, fighter),
                 ColourRecord(base_, fighter, colour), PortraitPlace(1), false, kWhite, OverlayRule::kAlways);
  }

  void FindElements() {
    const uint32_t root = call_(addr::GetGameGlobal847FAF4C);
    const uint32_t stack = root != 0 ? call_(addr::UIObject_GetField136, {root}) : 0;
    if (stack == 0) return;
    for (int side = 0; side < 2; ++side) {
      uint32_t* fields[4] = {&elements_[side].panel, &elements_[side].gauge, &elements_[side].low_mark,
                             &elements_[side].full_mark};
      for (int role = 0; role < 4; ++role) {
        const uint32_t hash = call_(addr::HashName, {GA(kElementNames[side][role])});
        *fields[role] = call_(addr::UIObject_FindChild, {stack, hash});
      }
    }
  }

  void SetColour(uint32_t element, uint32_t colour) { call_(addr::MakeColorVec4, {element, colour}); }
  void Redraw(uint32_t element) { call_(addr::SetFlagBits112, {element, kRedrawFlag}); }

  // The side's panel while the front end shows it this frame: three quads, its gauge filled and its marks
  // lit; otherwise its panel element made transparent.
  void Panel(int side) {
    const PanelElements& e = elements_[side];
    const uint32_t shown_at = GA(kPanelShown[side]);
    if (vela::Load8(base_, shown_at) == 0) {
      if (e.panel != 0) {
        SetColour(e.panel, kClear);
        Redraw(e.panel);
      }
      return;
    }
    const bool dimmed = Byte(base_, kPanelDimmed[side]) != 0;
    const uint32_t colour = LitOr(!dimmed, kDimmedPanel);
    for (int i = 0; i < 3; ++i) {
      DrawArt(call_, base_, Word(base_, kSidePanelArt[i]), kPanelQuads[side][i], colour, false);
    }
    if (e.panel != 0 && e.gauge != 0) {
      const double value = DivS(double(float(Byte(base_, kSidePanelValue[side]))), F(base_, kGaugeDivisor));
      if (!dimmed) {
        // A mark that is not on the screens is left alone.
        if (e.low_mark != 0) SetColour(e.low_mark, value != D(base_, kGaugeEmpty) ? colour : kClear);
        if (e.full_mark != 0) SetColour(e.full_mark, value == D(base_, kGaugeFull) ? colour : kClear);
        if (e.low_mark != 0) Redraw(e.low_mark);
        if (e.full_mark != 0) Redraw(e.full_mark);
      }
      call_(addr::UIObject_SetRangeValue, {e.gauge, 0, 0}, {value});
      SetColour(e.panel, colour);
      Redraw(e.panel);
    }
    vela::Store8(base_, shown_at, 0);
  }

  // The side's badge while the front end shows it, for a side that is not hidden and has not picked the
  // hidden boss: two fixed quads and the icon at its row.
  void Badge(int side) {
    const uint32_t shown_at = GA(kBadgeShown[side]);
    if (Hidden(side) || vela::Load8(base_, shown_at) == 0 || SWord(base_, kSideFighterId[side]) == kBossFighter) {
      return;
    }
    for (int i = 0; i < 2; ++i) DrawArt(call_, base_, Word(base_, kSideBadgeArt[i]), kBadgeQuads[side][i], kWhite, false);
    const uint32_t icon = Entry(base_, kSideBadgeIconTable, Byte(base_, kBadgeIcon[side]));
    const uint32_t row = Byte(base_, kBadgeRow[side]);
    DrawArt(call_, icon, F(base_, kBadgeIconX[side]), double(float(row * kBadgeRowStep + kBadgeRowTop)),
            F(base_, kBadgeIconW), F(base_, kBadgeIconH), kWhite, false);
    vela::Store8(base_, shown_at, 0);
  }

  // A side that picked the hidden boss shows its large picture; while either such side has the boss cell
  // selected, the boss's own cell is drawn too.
  void Boss(const bool (&hidden)[2]) {
    bool light = false;
    for (int side = 0; side < 2; ++side) {
      if (SWord(base_, kSideFighterId[side]) != kBossFighter || hidden[side]) continue;
      call_(addr::FighterPicture_DrawAtTop, {uint32_t(side)});
      if (Byte(base_, kSideSelectByte[side]) == kBossCellSelected) light = true;
    }
    if (!light) return;
    const uint32_t colour = LitOr(HiddenBossAvailable(base_) || Byte(base_, kBossCellKeepLit) != 0, kDimmedRosterCell);
    const double size = F(base_, kCellSize);
    DrawArt(call_, Word(base_, kFighterIconTable + 4u * kBossFighter), F(base_, kBossCellX), F(base_, kBossCellY),
            size, size, colour, false);
  }

  Caller& call_;
  uint8_t* base_;
  PanelElements elements_[2] = {};
};

}  // namespace presentation_frontend

PPC_FUNC(RosterCells_Draw) {
  Caller call(ctx, base, addr::RosterCells_Draw);
  StackFrame<0x60> frame(ctx, base);
  presentation_frontend::RosterScreen(call, base).Draw();
}

}  // namespace guest
