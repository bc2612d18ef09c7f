// The players in the sprite table's build: which player comes first, the fixed object and list drawn before
// each, the objects linked to and attached to a player, the two companions, and, with the area switch on, the
// players' own areas of the sprite table; and a player's body: its second image from the cell list it holds,
// and the player itself, whose screen position, frame offset and art records go to the native art layer with
// its art entries (handed to the network match's delayed entries while one runs) and its tiles.
#include "guest/arcade/sprites/art_entry.h"
#include "guest/arcade/sprites/draw_lists.h"

namespace guest {

namespace player_drawing_detail {

// When this is off, bodies and attached objects continue at the running entry pointer in A0. The
// companions use their own area either way.
constexpr uint32_t kAreaSwitch = 0x83E09DB0u;

// Work RAM.
constexpr uint32_t kPlayer1 = 0x700, kPlayer2 = 0xB00, kCompanion1 = 0x1100, kCompanion2 = 0x1200;
// These are offsets from A5, the start of work RAM, not from a player.
constexpr uint32_t kSecondFirst = 0x3A7, kFurtherSteps = 0x50C, kNothingDrawn = 0x2E;
constexpr uint16_t kPlayer1YFlags = 0, kPlayer2YFlags = 0x2000, kCompanionYFlags = 0x4000;

// The players' own areas: where a body's entries start and where its clear starts; the attached objects' area;
// the companions' area.
struct Body {
  uint32_t player;
  uint16_t y_flags;
  // Both are byte offsets from the grid base. Entries fill downwards, so `area` is the highest
  // slot and `clear_from` the lowest.
  uint32_t area, clear_from;
};
// From 0xAF0 down to 0x910 there are 61 slots of 8 bytes; player 2's area has the same size, 0x200
// higher.
constexpr Body kBody1{kPlayer1, kPlayer1YFlags, 0xAF0, 0x910};
constexpr Body kBody2{kPlayer2, kPlayer2YFlags, 0xCF0, 0xB10};
constexpr uint32_t kAttachedArea = 0x8F0, kCompanionArea = 0x5F0;
constexpr uint32_t kEntryBytes = 8;

// Object and player fields.
constexpr uint32_t kActive = 0x00, kVisible = 0x01, kFacing = 0x12, kAnimFrame = 0x1C, kArtSet = 0x34;
constexpr uint32_t kShiftX = 0x52, kPlacedHigh = 0x5A, kType = 0x20;
constexpr uint32_t kSecondImage = 0x14C, kAirborne = 0x181, kSecondEnabled = 0x1A2, kSecondOriginX = 0x1A4;
constexpr uint32_t kSecondOriginY = 0x1A6, kSecondCells = 0x1A8;
// The two linked fields hold 16-bit offsets from A5, not addresses, and 0 means no object.
constexpr uint32_t kLinkedA = 0x2D0, kLinkedB = 0x2C4, kSide = 0x381, kVersion = 0x382, kFighter = 0x39D;
constexpr uint32_t kAltVersion = 0x3B6, kExtraFighter = 0x3C1;
constexpr uint8_t kMarkedLinkedType = 0x9A, kPartArtType = 0x8F, kShadowType = 0x3C;

// An attached object's slot and the part its art entry names.
struct Slot {
  // Offset in the player of the word that holds the object's own offset from A5.
  uint32_t word;
  // Read only for objects of type kPartArtType, so its value in the frame-marker slot has no
  // effect.
  uint32_t part;
  bool shadow;       // a shadow object is drawn as its own art entry
  bool frame_marks;  // the fifth slot: frame markers for any type
};
// The order here is the drawing order, and so the order in which entries are taken from the table.
constexpr Slot kSlots[] = {{0x2C6, 3, true, false},
                           {0x2C8, 1, false, false},
                           {0x2CA, 2, false, false},
                           {0x2CC, 3, false, false},
                           {0x2CE, 0, false, true}};

// The ArtSwitches and their tables.
constexpr uint32_t kArtSwitch = 0x83A2127Du, kCellsAsWell = 0x83BE58E2u, kCompanionSwitch = 0x83BE58E3u;
constexpr uint32_t kSecondArt = 0x83BE5AD9u, kSecondArtOff = 0x83BE5ADAu;
constexpr uint32_t kCompanionOwnArt = 0x83A2126Cu, kArtFrames = 0x83BE5AC8u;
constexpr uint32_t kGameMode = 0x83CA294Fu, kRuleSet = 0x83A3876Du;

// The second image's frame bases and the art tiles by side and version.
constexpr uint32_t kSecondBaseRules = 0x83A21624u, kSecondBaseAlt = 0x83A219ECu, kSecondBase = 0x83A219E0u;
// Side adds 0x100 and the alternative version adds 0x11, which is 17, the same step as
// kAltSelector.
constexpr uint16_t kSecondTiles[2][2] = {{0xC1A3, 0xC1B4}, {0xC2A3, 0xC2B4}};  // [side][alternative version]

// What the player's drawing publishes by side.
constexpr uint32_t kScreenX = 0x83B852D8u, kScreenY = 0x83B852D0u, kFrameOffset = 0x83A21354u;
constexpr uint32_t kPlayerArtRecord = 0x83BE5BACu, kArtRecordBytes = 20;
constexpr uint32_t kRanges = 0x83A21678u, kRangesRules = 0x83A21810u, kRangeBytes = 12;
// Screen x 100 is published as 36, and screen y 80 as 160, since y is turned to count the other
// way.
constexpr int32_t kScreenXShift = 64, kScreenYFlip = 240;

// The network match's hand-over of the art entries.
constexpr uint32_t kOnlineArt = 0x83C24DC0u, kOnlineArtHeld = 0x847D3A1Cu, kOnlineLocalSide = 0x847D3A18u;

constexpr uint8_t kExtraArt = 16, kExtraWithoutVersion = 32, kAltSelector = 17, kModeOwnRules = 0, kModeVersus = 2;
constexpr int16_t kExtraTurnOffset = 30442;
// These bits are ORed onto x, so two entries for one image differ only in their top bits.
constexpr uint16_t kFirstX = 0xC000, kSecondX = 0xE000, kOnlineFirstX = 0xD000, kUnfacing = 0x8000;
constexpr uint16_t kArtTileSide0 = 0xCA00, kArtTileSide1 = 0xCB00;

// The sprite set-up: origin offsets, the budget of cells, and the stored little-endian cell lists.
constexpr uint32_t kOriginY = 0x83C1A00Cu, kOriginX = 0x83C1A010u, kTileBudget = 0x312;
constexpr uint32_t kOtherMapBase = 0x83E09CBCu, kOtherMapRebase = 0x73A00000u;
constexpr uint16_t kOtherMapMask = 0xE7FF, kOtherMapPattern = 0x678C;
// The first word of a cell list holds both form and count: 0x8005 means five cells in pair form.
constexpr uint16_t kCountBits = 0x7FFF, kPairForm = 0x8000, kPaletteBits = 0x1F, kSizeBits = 0xFF00;
constexpr uint16_t kSidePalette[2] = {0x0001, 0x0010};
// Two mirror bits shifted by 5 land on bits 5 and 6 of the attribute word, just above the palette
// bits.
constexpr uint32_t kFrameCells = 0x04, kFrameMirror = 0x13, kFrameYAdjust = 0x14, kMirrorShift = 5;

uint8_t Byte(uint8_t* base, uint32_t at) { return vela::Load8(base, at); }
// Takes an address that still has to go through GA, while Byte takes one that is ready to load
// from. The two are not interchangeable.
bool On(uint8_t* base, uint32_t guest_address) { return vela::Load8(base, GA(guest_address)) != 0; }
bool Shown(uint8_t* base, uint32_t object) {
  return Byte(base, object + kActive) != 0 && Byte(base, object + kVisible) != 0;
}

// The screen x of an art entry: the image's shift taken off when the player faces left, added when right.
uint16_t ShiftedX(uint8_t* base, uint32_t player, uint16_t x) {
  const uint16_t shift = vela::Load16(base, player + kShiftX);
  return Byte(base, player + kFacing) != 0 ? uint16_t(x - shift) : uint16_t(x + shift);
}

// A long stored little-endian in the other memory map is turned round once and rebased, in place.
void ConvertStoredAddress(Caller& call, uint8_t* base, uint32_t at) {
  // The test looks at the low half as stored, ignoring bits 11 and 12. The stored long 0x3412678C
  // matches, turns into 0x8C671234, and adding 0x73A00000 wraps to 0x00071234 on top of the map
  // base. A converted long is left alone only because it no longer matches, so the test must stay
  // in front.
  if ((vela::Load32(base, at) & kOtherMapMask) != kOtherMapPattern) return;
  call(addr::ByteSwap32InPlace, {at});
  vela::Store32(base, at, vela::Load32(base, at) + vela::Load32(base, GA(kOtherMapBase)) + kOtherMapRebase);
}

// A1 is left on the object, so a caller that still needs the player there must set it again.
void DrawObject(Caller& call, Arc& arc, uint32_t object) {
  arc.SetA(1, object);
  call(addr::Obj_DrawFrame);
}

// One player's block: its linked objects, then its body into its own area when the area switch is on, the
// area's unused entries cleared while no further logic steps are pending.
void DrawBody(Caller& call, uint8_t* base, Arc& arc, const Body& body) {
  arc.SetA(1, arc.A(5) + body.player);
  draw_list_detail::SetYFlags(base, body.y_flags);
  call(addr::Player_DrawLinkedObjects);
  const bool areas = On(base, kAreaSwitch);
  // Saved after the linked objects, so restoring it keeps their entries while the body takes no
  // slot from the running list.
  const uint32_t kept = arc.A(0);
  const uint32_t grid = draw_list_detail::GridBase(base);
  if (areas) arc.SetA(0, grid + body.area);
  call(addr::Player_DrawFromList1A8);
  call(addr::Player_DrawArt);
  if (!areas) return;
  if (vela::Load16(base, arc.A(5) + kFurtherSteps) == 0) {
    const uint32_t from = grid + body.clear_from;
    // A0 is now the next free slot, below everything just written. The clear runs from the low end
    // through that slot: with nothing drawn it covers 0x910 to 0xAF7, which is 0x1E8 bytes. The
    // extra entry size takes in the slot at A0 itself.
    call(addr::Console_memset, {from, 0, arc.A(0) - from + kEntryBytes});
  }
  arc.SetA(0, kept);
}

void DrawAttached(Caller& call, uint8_t* base, Arc& arc, const Body& body) {
  arc.SetA(1, arc.A(5) + body.player);
  // Set again here because the flags last set belong to whichever body was drawn second.
  draw_list_detail::SetYFlags(base, body.y_flags);
  call(addr::Player_DrawAttachedObjects);
}

// The art selector of a companion's side: 16 for an extra fighter, else the fighter id.
uint32_t CompanionSelector(uint8_t* base, uint32_t player) {
  return Byte(base, player + kExtraFighter) != 0 ? kExtraArt : Byte(base, player + kFighter);
}

void DrawCompanion(Caller& call, uint8_t* base, Arc& arc, uint32_t player, uint32_t companion) {
  // With the art switch on, a companion is left out when its player's selector is marked in the
  // own-art table.
  if (On(base, kArtSwitch) && vela::Load8(base, GA(kCompanionOwnArt) + CompanionSelector(base, player)) != 0) return;
  if (Shown(base, companion)) DrawObject(call, arc, companion);
}

// A player's art value and frame selector.
struct Art {
  // `art` indexes the per-art switch bytes, while `selector` picks the frame range and the low
  // bits of the tile. They can differ.
  uint32_t art, selector;
};

bool ExtraWithoutVersion(uint8_t* base, uint32_t player) {
  return Byte(base, player + kExtraFighter) != 0 && Byte(base, player + kVersion) == 0;
}

// Fighter 5 gives art 5 and selector 5, or selector 22 with the alternative version. When the
// selector comes out as 16, the art may become 32, but the selector stays 16, so range and tile do
// not follow the change.
Art ChooseArt(uint8_t* base, uint32_t player, uint32_t ram) {
  Art a;
  a.art =
      Byte(base, player + kExtraFighter) != 0 ? kExtraArt : uint32_t(int32_t(int8_t(Byte(base, player + kFighter))));
  a.selector = a.art + (Byte(base, player + kAltVersion) != 0 ? kAltSelector : 0);
  if (a.selector == kExtraArt) {
    const uint8_t mode = vela::Load8(base, GA(kGameMode));
    if (Byte(base, player + kVersion) == 0 && mode != kModeVersus) a.art = kExtraWithoutVersion;
    // In this mode one extra fighter without a version, on either side, is enough to give art 32,
    // even if the player being drawn has a version.
    if (mode == kModeOwnRules &&
        (ExtraWithoutVersion(base, ram + kPlayer1) || ExtraWithoutVersion(base, ram + kPlayer2)))
      a.art = kExtraWithoutVersion;
  }
  return a;
}

// A per-art byte; art 32 also counts the extra fighter's byte.
bool ArtByte(uint8_t* base, uint32_t table, uint32_t art) {
  // Art 32 looks at its own byte first and falls back to byte 16 only when that is zero.
  if (vela::Load8(base, GA(table) + art) != 0) return true;
  return art == kExtraWithoutVersion && vela::Load8(base, GA(table) + kExtraArt) != 0;
}

// The five art records of side `side`: record indexes of the frame over the art set's five bases.
void PublishArtRecords(uint8_t* base, uint32_t player, uint32_t frame, uint32_t side) {
  const uint32_t set = vela::Load32(base, player + kArtSet);
  if (set == 0) return;
  uint32_t v[5];
  // The set starts with five signed 16-bit offsets relative to the set itself, so 0xFFF0 means 16
  // bytes before it.
  for (uint32_t i = 0; i < 5; ++i) v[i] = set + uint32_t(int32_t(int16_t(vela::Load16(base, set + 2 * i))));
  if (v[0] == 0) return;
  // Each pair is a byte position in the frame and the size of one record. An index of 3 gives base
  // + 12 for the 4-byte records and base + 48 for the fourth.
  constexpr struct { uint32_t index, scale; } kRecords[5] = {{0x08, 4}, {0x09, 4}, {0x0A, 4}, {0x0C, 16}, {0x0D, 4}};
  const uint32_t out = GA(kPlayerArtRecord) + kArtRecordBytes * side;
  for (uint32_t i = 0; i < 5; ++i)
    vela::Store32(base, out + 4 * i, Byte(base, frame + kRecords[i].index) * kRecords[i].scale + v[i]);
}

// True only for the side that is not the local one, and only while the art value is exactly 1 and
// the held byte is zero. The low byte of the call's result is tested first.
bool OnlineHandOver(Caller& call, uint8_t* base, uint32_t side) {
  if ((call(addr::LogFrameTail) & 0xFF) == 0) return false;
  return vela::Load32(base, GA(kOnlineArt)) == 1 && vela::Load8(base, GA(kOnlineArtHeld)) == 0 &&
         vela::Load32(base, GA(kOnlineLocalSide)) != side;
}

}  // namespace player_drawing_detail

// Both bodies are finished before any attached object is drawn, and the lists 5D1 and 5D2 come
// last. Work RAM's kSecondFirst byte sets the player order for all of these steps, so one choice
// has to serve the whole routine.
PPC_FUNC(SpritePass_DrawPlayers) {
  namespace d = player_drawing_detail;
  Caller call(ctx, base, addr::SpritePass_DrawPlayers);
  Arc arc(base);
  call(addr::SpritePass_DrawList6E0);
  const bool second_first = vela::Load8(base, arc.A(5) + d::kSecondFirst) != 0;
  const d::Body& first = second_first ? d::kBody2 : d::kBody1;
  const d::Body& second = second_first ? d::kBody1 : d::kBody2;
  for (const d::Body* body : {&first, &second}) {
    // This compares addresses, so `first` and `second` must stay references to the constants;
    // copies would never match.
    const bool player2 = body == &d::kBody2;
    call(player2 ? addr::SpritePass_DrawFixedObjectB : addr::SpritePass_DrawFixedObjectA);
    call(player2 ? addr::DrawList_Run5D0 : addr::DrawList_Run5CF);
    d::DrawBody(call, base, arc, *body);
  }
  const bool areas = d::On(base, d::kAreaSwitch);
  const uint32_t kept = arc.A(0);
  // Both players share this area: A0 is set once, and the second player's objects follow the
  // first's. It is put back afterwards so that the closing lists continue the running table.
  if (areas) arc.SetA(0, draw_list_detail::GridBase(base) + d::kAttachedArea);
  d::DrawAttached(call, base, arc, first);
  d::DrawAttached(call, base, arc, second);
  if (areas) arc.SetA(0, kept);
  call(second_first ? addr::DrawList_Run5D2 : addr::DrawList_Run5D1);
  call(second_first ? addr::DrawList_Run5D1 : addr::DrawList_Run5D2);
}

// Expects the player in A1 and leaves it there, since DrawBody runs the next player routines
// without setting A1 again.
PPC_FUNC(Player_DrawLinkedObjects) {
  namespace d = player_drawing_detail;
  Caller call(ctx, base, addr::Player_DrawLinkedObjects);
  Arc arc(base);
  const uint32_t player = arc.A(1);
  if (!d::Shown(base, player)) return;
  const uint32_t ram = arc.A(5);
  if (const uint16_t w = vela::Load16(base, player + d::kLinkedA); w != 0) {
    const uint32_t object = ram + w;
    arc.SetA(1, object);
    // Only the visible byte is tested for a linked object; the active byte matters for the player
    // alone.
    if (d::Byte(base, object + d::kVisible) != 0) call(addr::Obj_DrawFrame);
  }
  arc.SetA(1, player);
  if (const uint16_t w = vela::Load16(base, player + d::kLinkedB); w != 0) {
    const uint32_t object = ram + w;
    arc.SetA(1, object);
    if (d::Byte(base, object + d::kVisible) != 0) {
      // Markers replace the normal drawing only for type 0x9A with the art switch on; other types
      // are drawn as usual.
      const bool marks = d::Byte(base, object + d::kType) == d::kMarkedLinkedType && d::On(base, d::kArtSwitch);
      call(marks ? addr::Obj_WriteFrameMarkers : addr::Obj_DrawFrame);
    }
  }
  arc.SetA(1, player);
}

PPC_FUNC(Player_DrawAttachedObjects) {
  namespace d = player_drawing_detail;
  Caller call(ctx, base, addr::Player_DrawAttachedObjects);
  Arc arc(base);
  const uint32_t player = arc.A(1);
  if (!d::Shown(base, player)) return;
  // Read once, so all five slots follow the same setting.
  const bool art = d::On(base, d::kArtSwitch);
  for (const d::Slot& slot : d::kSlots) {
    const uint16_t w = vela::Load16(base, player + slot.word);
    if (w == 0) continue;
    const uint32_t object = arc.A(5) + w;
    arc.SetA(1, object);
    if (d::Byte(base, object + d::kVisible) == 0) continue;
    const uint8_t type = d::Byte(base, object + d::kType);
    // Tested before the type, so this slot never reaches the part or shadow entries.
    if (slot.frame_marks) {
      call(art ? addr::Obj_WriteFrameMarkers : addr::Obj_DrawFrame);
    } else if (art && type == d::kPartArtType) {
      call(addr::Obj_WriteArtEntryByPart, {player, slot.part});
    } else if (art && type == d::kShadowType && slot.shadow) {
      call(addr::Obj_WriteArtEntryC3DE);
    } else {
      call(addr::Obj_DrawFrame);
    }
  }
  // The loop leaves A1 on the last object it looked at, so the player is put back.
  arc.SetA(1, player);
}

PPC_FUNC(SpritePass_DrawCompanions) {
  namespace d = player_drawing_detail;
  Caller call(ctx, base, addr::SpritePass_DrawCompanions);
  Arc arc(base);
  // With the art switch on, companions are drawn only if their own switch is on too.
  if (d::On(base, d::kArtSwitch) && !d::On(base, d::kCompanionSwitch)) return;
  const uint32_t kept = arc.A(0);
  const uint32_t ram = arc.A(5);
  // Used regardless of the area switch. Both companions share it, and A0 is restored at the end.
  arc.SetA(0, draw_list_detail::GridBase(base) + d::kCompanionArea);
  draw_list_detail::SetYFlags(base, d::kCompanionYFlags);
  d::DrawCompanion(call, base, arc, ram + d::kPlayer1, ram + d::kCompanion1);
  d::DrawCompanion(call, base, arc, ram + d::kPlayer2, ram + d::kCompanion2);
  arc.SetA(0, kept);
}

// Player_DrawFromList1A8: A1 the player. Every early return passes through the empty debug sink.
PPC_FUNC(Player_DrawFromList1A8) {
  namespace d = player_drawing_detail;
  Caller call(ctx, base, addr::Player_DrawFromList1A8);
  Arc arc(base);
  const uint32_t player = arc.A(1);
  const uint32_t ram = arc.A(5);
  auto leave = [&] { call.Tail(addr::DebugOutputSink); };
  if (!d::Shown(base, player) || d::Byte(base, ram + d::kNothingDrawn) != 0 ||
      d::Byte(base, player + d::kSecondEnabled) == 0 || d::Byte(base, player + d::kSecondImage) == 0)
    return leave();
  // Reduced to 0 or 1 because it indexes the tile and palette tables.
  const uint32_t side = d::Byte(base, player + d::kSide) != 0 ? 1 : 0;
  const bool alt = d::Byte(base, player + d::kAltVersion) != 0;
  if (d::On(base, d::kArtSwitch) && d::On(base, d::kSecondArt) && !d::On(base, d::kSecondArtOff)) {
    const bool facing = d::Byte(base, player + d::kFacing) != 0;
    // The rule set wins over the alternative version when picking the base.
    const uint32_t frames = d::On(base, d::kRuleSet) ? d::kSecondBaseRules : alt ? d::kSecondBaseAlt : d::kSecondBase;
    uint16_t offset = uint16_t(vela::Load32(base, player + d::kAnimFrame) - vela::Load32(base, GA(frames)));
    call(addr::Obj_DispatchByte25);
    const uint16_t x = d::ShiftedX(base, player, arc.DW(0)), y = arc.DW(1);
    if (!facing) offset = uint16_t(offset | d::kUnfacing);
    // A negative y skips the entry only; the cells below may still be drawn.
    if (int16_t(y) >= 0)
      art_entry_detail::WriteArtEntry(call, base, uint16_t(x | d::kSecondX), y, d::kSecondTiles[side][alt ? 1 : 0],
                                      offset);
    if (!d::On(base, d::kCellsAsWell)) return leave();
  }
  // The origins are stored negated, and the y adjustment and image shift are applied to them
  // further down.
  vela::Store16(base, GA(d::kOriginX), uint16_t(-vela::Load16(base, player + d::kSecondOriginX)));
  vela::Store16(base, GA(d::kOriginY), uint16_t(-vela::Load16(base, player + d::kSecondOriginY)));
  // Must come before the load into A2, or the list would be read through an address in the other
  // map.
  d::ConvertStoredAddress(call, base, player + d::kSecondCells);
  arc.SetA(2, vela::Load32(base, player + d::kSecondCells));
  call(addr::Obj_DispatchByte25);
  const uint32_t frame = vela::Load32(base, player + d::kAnimFrame);
  arc.SetA(6, frame);
  const uint16_t count_word = vela::Load16(base, arc.A(2));
  arc.SetDW(3, uint16_t(count_word & d::kCountBits));
  arc.SetA(2, arc.A(2) + 2);
  if (arc.DW(3) == 0) return leave();
  // All or nothing: with 10 cells left and 12 wanted the result is -2, so nothing is drawn and the
  // stored budget stays 10.
  const uint16_t left = uint16_t(vela::Load16(base, ram + d::kTileBudget) - arc.DW(3));
  arc.SetDW(6, left);
  if (int16_t(left) < 0) return leave();
  vela::Store16(base, ram + d::kTileBudget, left);
  // Tested after the budget has been stored, so leaving here still spends the cells.
  if (arc.DW(7) == 0) return leave();
  // The low five bits are replaced by the side's palette: 0x0403 becomes 0x0401 for side 0 and
  // 0x0410 for side 1.
  arc.SetDW(2, uint16_t((vela::Load16(base, arc.A(2)) & ~d::kPaletteBits) | d::kSidePalette[side]));
  arc.SetA(2, arc.A(2) + 2);
  // A nonzero high byte makes the list count as one cell from here on, although the budget was
  // charged the full count. D3 is then passed on as count minus one.
  if ((arc.DW(2) & d::kSizeBits) != 0) arc.SetDW(3, 1);
  arc.SetDW(3, uint16_t(arc.DW(3) - 1));
  arc.SetDW(4, vela::Load16(base, arc.A(2)));
  // Steps over the word just read and the four bytes after it, leaving A2 past the list's header.
  arc.SetA(2, arc.A(2) + 2 + 4);
  call(addr::Grid_LookUpCellEntry);
  // D4 held the word read before the look-up and is reused for the mirror bits only after that
  // call.
  arc.SetDW(4, uint16_t(d::Byte(base, frame + d::kFrameMirror) & 3));
  if (arc.DW(4) != 0) {
    arc.SetDW(2, uint16_t(arc.DW(2) ^ (arc.DW(4) << d::kMirrorShift)));
    vela::Store16(base, GA(d::kOriginY),
                  uint16_t(vela::Load16(base, GA(d::kOriginY)) + d::Byte(base, frame + d::kFrameYAdjust)));
  }
  vela::Store16(base, GA(d::kOriginX),
                uint16_t(vela::Load16(base, GA(d::kOriginX)) - vela::Load16(base, player + d::kShiftX)));
  d::ConvertStoredAddress(call, base, frame + d::kFrameCells);
  arc.SetA(6, vela::Load32(base, frame + d::kFrameCells));
  // A second exclusive-or, so mirroring asked for by both the frame and its cell list cancels out:
  // 0x20 ^ 0x20 is 0.
  arc.SetDW(2, uint16_t(arc.DW(2) ^ ((vela::Load16(base, arc.A(6) + 2) & 3) << d::kMirrorShift)));
  if ((count_word & d::kPairForm) != 0) {
    // The pair form goes on without the side palette set above.
    arc.SetDW(2, uint16_t(arc.DW(2) & ~d::kPaletteBits));
    call.Tail(addr::SpriteCells_DispatchPairs);
  } else {
    call.Tail(addr::SpriteCells_DispatchWords);
  }
}

// Player_DrawArt: A1 the player.
PPC_FUNC(Player_DrawArt) {
  namespace d = player_drawing_detail;
  Caller call(ctx, base, addr::Player_DrawArt);
  Arc arc(base);
  const uint32_t player = arc.A(1);
  const uint32_t ram = arc.A(5);
  if (!d::Shown(base, player) || d::Byte(base, ram + d::kNothingDrawn) != 0) return;
  // Used unreduced as an index into the per-side outputs, so the byte has to be 0 or 1.
  const uint32_t side = d::Byte(base, player + d::kSide);
  const d::Art a = d::ChooseArt(base, player, ram);
  const uint32_t frame = vela::Load32(base, player + d::kAnimFrame);
  // The art records, screen position and frame offset are published before the art switches are
  // tested, so they are kept up to date with the art off.
  d::PublishArtRecords(base, player, frame, side);
  call(addr::Obj_DispatchByte25);
  const uint32_t screen_x = GA(d::kScreenX) + 4 * side;
  vela::Store32(base, screen_x, uint32_t(int32_t(arc.DWs(0)) - d::kScreenXShift));
  vela::Store32(base, GA(d::kScreenY) + 4 * side, uint32_t(d::kScreenYFlip - int32_t(arc.DWs(1))));
  const bool rules = d::On(base, d::kRuleSet) && a.art != d::kExtraWithoutVersion;
  const uint32_t first = vela::Load32(base, GA(rules ? d::kRangesRules : d::kRanges) + d::kRangeBytes * a.selector);
  uint16_t offset = uint16_t(frame - first);
  // Stored before the facing flag is added, so the published value is the plain offset.
  vela::Store16(base, GA(d::kFrameOffset) + 4 * side, offset);
  // The companion switch tightens the test: while it is on, the art also needs its own-art byte.
  // The frame byte is required in either case.
  const bool entries = d::On(base, d::kArtSwitch) &&
                       (!d::On(base, d::kCompanionSwitch) || d::ArtByte(base, d::kCompanionOwnArt, a.art)) &&
                       d::ArtByte(base, d::kArtFrames, a.art);
  if (entries) {
    uint8_t facing = d::Byte(base, player + d::kFacing);
    const uint16_t x = d::ShiftedX(base, player, arc.DW(0)), y = arc.DW(1);
    const int32_t shift = int16_t(vela::Load16(base, player + d::kShiftX));
    // Applies to the published x the same shift that ShiftedX gave the entry. This happens even
    // when a negative y then stops the entry.
    vela::Store32(base, screen_x, vela::Load32(base, screen_x) + uint32_t(facing != 0 ? -shift : shift));
    // Done after the shift, so only the facing flag is turned and the position keeps the original
    // facing. The compare is signed, so offsets from 0x8000 up do not qualify.
    if (a.art == d::kExtraArt && int16_t(offset) >= d::kExtraTurnOffset) facing = uint8_t(1 - facing);
    if (facing == 0) offset = uint16_t(offset | d::kUnfacing);
    if (int16_t(y) >= 0) {
      const uint16_t tile = uint16_t((side == 0 ? d::kArtTileSide0 : d::kArtTileSide1) | a.selector);
      // Handed over, both entries carry the side's own tile. Written directly, the first uses the
      // side 0 tile for either player: side 1 with selector 3 gives 0xCA03, then 0xCB03.
      if (d::OnlineHandOver(call, base, side)) {
        call(addr::Obj_OnlineArtEntry, {1, uint16_t(x | d::kOnlineFirstX), y, tile, offset, side});
        call(addr::Obj_OnlineArtEntry, {0, uint16_t(x | d::kSecondX), y, tile, offset, side});
      } else {
        art_entry_detail::WriteArtEntry(call, base, uint16_t(x | d::kFirstX), y,
                                        uint16_t(d::kArtTileSide0 | a.selector), offset);
        art_entry_detail::WriteArtEntry(call, base, uint16_t(x | d::kSecondX), y, tile, offset);
      }
    }
    if (!d::On(base, d::kCellsAsWell)) return;
  }
  // Copied just before the ordinary drawing, so it is skipped when the art entries alone were
  // wanted.
  vela::Store8(base, player + d::kPlacedHigh, d::Byte(base, player + d::kAirborne));
  call.Tail(addr::Obj_DrawFrame);
}

}  // namespace guest
