// Writers into the arcade program's emulated video memory for the select and versus screens: cell rows
// named by a byte list, a fighter's palette with one of its pictures, and the two sides' name plates.
#include "guest/arcade/fight/dispatch.h"
#include "guest/arcade/fight/fight.h"
#include "guest/arcade/select_screen/routines.h"
#include "guest/core/call.h"
#include "guest/core/colour_merge.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace plates_detail {

using namespace arcade::fight;

inline constexpr uint32_t kRegion1 = 0x83E09CE8u, kRegionMask = 0xFFFFFF00u;
inline constexpr uint32_t kCellRows = 0x83B3C918u;  // the long holding the row bank
// A bank is 1024 / 32 = 32 rows, and a row is the 8 longs that VideoRam_WriteFromList merges.
inline constexpr uint32_t kRowBankA = 1024, kRowSize = 32;

inline constexpr uint32_t kLastPalette = 0x83C1338Cu;
inline constexpr uint8_t kPalettes = 10;
inline constexpr uint32_t kPictures = 0x83B3D440u, kPicturesAlt = 0x83B3D444u;
inline constexpr uint32_t kFixedPicture = 0x83B3D4D8u, kFixedPictureAlt = 0x83B3D4DCu;
inline constexpr uint32_t kPictureGroup = 10;
inline constexpr uint16_t kVariantMask = 0x000E, kFrameMask = 0x0006;
inline constexpr uint32_t kBackdropDirection = 0x4B2, kCameraX = 0xF88, kCameraY = 0xF8C;

// The plates. Index 0 is side 1, 1 side 2.
inline constexpr uint32_t kPlateCode[] = {0x83A21374u, 0x83A21378u};
inline constexpr uint32_t kPlateValue[] = {0x83BE5BD8u, 0x83BE5BE0u};
inline constexpr uint32_t kPlateRow[] = {0x83BE5BDCu, 0x83BE5BE4u};
inline constexpr uint32_t kPlateValues[] = {0x83A2CE28u, 0x83A2CDE8u}, kPlateValuesAlt[] = {0x83A2CE48u, 0x83A2CE08u};
inline constexpr uint32_t kForceSpecial[] = {0x83C133A8u, 0x83C133A9u};
inline constexpr uint32_t kPlateText[] = {0x1170, 0x1210};  // from the grid base long
inline constexpr uint32_t kGridBase = 0x83E09CC4u;
inline constexpr uint32_t kPlatePictures[] = {0x83B3EE2Cu, 0x83B3EE30u}, kPlateFixed[] = {0x83B3EE34u, 0x83B3EE38u};
inline constexpr uint32_t kPlatePosition = 0x83CA290Eu, kSkipDrawing = 0x83A2127Eu, kFightPath = 0x83A2127Fu;
inline constexpr uint16_t kRowHigh = 0xD2, kRowLow = 0xAF, kCellYHigh = 0x68, kCellYLow = 0xD8, kSide2CellX = 0x128;
inline constexpr uint32_t kSpecialCode = 16, kSubstituteFighter = 8;
inline constexpr uint32_t kSetUpFlags[] = {0x83C1338Eu, 0x83C1338Fu};
inline constexpr uint32_t kNoSubstitute = 0x83CA0A92u;
inline constexpr uint32_t kScreenCode = 0x83A2130Cu, kFightScreen = 3;
inline constexpr uint16_t kFightCellX[] = {0x10, 0xF0}, kFightCellY = 0xB0;

// The palette number also selects the drawing path: below 10 it leads to a picture from a table,
// and from 10 up to the one fixed picture.
inline bool InPalettes(uint8_t v) { return v < kPalettes; }

// A picture: three header words (D3.w, D4.w, D2.w) and its cell data after them in A1.
inline void LoadPictureHeader(uint8_t* base, Arc& arc, uint32_t picture) {
  arc.SetDW(3, vela::Load16(base, picture));
  arc.SetDW(4, vela::Load16(base, picture + 2));
  arc.SetDW(2, vela::Load16(base, picture + 4));
  // Three 2-byte words make a 6-byte header. D2, D3 and D4 are overwritten, so callers must first
  // save what they still need from them.
  arc.SetA(1, picture + 6);
}

// One side's plate (`side` 0 for side 1, which is mirrored and 4 bytes lower).
void DrawPlate(Caller& call, uint8_t* base, int side) {
  Arc arc(base);
  const Ram ram(arc, base);
  // The fighter arrives in D3.b and is read at once, because D3 is reused for the fill and the
  // picture lookup.
  const uint8_t fighter = arc.DB(3);
  const int32_t id = int8_t(fighter);
  vela::Store32(base, GA(kPlateCode[side]), uint32_t(id));
  const uint32_t values = ram.U16(ram::kRoundStartMode) != 0 ? kPlateValuesAlt[side] : kPlateValues[side];
  // The tables hold 16-bit words, so fighter 3 reads the word at byte 6.
  arc.SetDW(5, vela::Load16(base, GA(values) + uint32_t(2 * id)));
  const bool high = vela::Load8(base, GA(kPlatePosition)) != 0;
  vela::Store16(base, GA(kPlateRow[side]), high ? kRowHigh : kRowLow);
  arc.SetA(0, vela::Load32(base, GA(kGridBase)) + kPlateText[side]);
  vela::Store16(base, GA(kPlateValue[side]), arc.DW(5));
  const uint8_t v = ram.Player8(side, player::kPalette);
  // A forced special changes only the text and the code. The picture below still goes by the
  // palette number.
  if (!InPalettes(v) || vela::Load8(base, GA(kForceSpecial[side])) != 0) {
    call(addr::Grid_WriteFixedText);
    // Replaces the fighter id stored above, so the code reads 16 for a special plate.
    vela::Store32(base, GA(kPlateCode[side]), kSpecialCode);
  } else {
    call(addr::Grid_WriteIndexedText);
  }
  // The code, value, row and text are already written at this point; only the cell fill and the
  // picture are left out.
  if (vela::Load8(base, GA(kSkipDrawing)) != 0) return;
  // Side 2 has a fixed x, while side 1 takes it from D0.w. The camera offset is added to both.
  const uint16_t x = side == 1 ? kSide2CellX : arc.DW(0);
  arc.SetDW(0, uint16_t(x + ram.U16(kCameraX)));
  arc.SetDW(1, uint16_t((high ? kCellYHigh : kCellYLow) + ram.U16(kCameraY)));
  call(addr::VideoRam_CellAddress);
  if (side == 0) arc.SetA(0, arc.A(0) - 4);
  arc.SetDL(1, side == 0 ? 1 : 0);
  arc.SetDB(2, v);
  arc.SetDW(3, uint16_t(id));
  call(addr::VideoRam_FillBlock);
  uint32_t picture;
  if (InPalettes(v)) {
    arc.SetDW(3, uint16_t(2 * id));
    const uint32_t table = vela::Load32(base, GA(kPlatePictures[side]));
    // The table starts with signed 16-bit offsets measured from its own beginning, so fighter 3
    // uses the word at byte 6, and that offset plus the table address gives the picture.
    picture = table + uint32_t(int32_t(int16_t(vela::Load16(base, table + arc.DW(3)))));
  } else {
    picture = vela::Load32(base, GA(kPlateFixed[side]));
  }
  LoadPictureHeader(base, arc, picture);
  arc.SetDW(1, side == 0 ? 1 : 0);
  // The copy routine has to match the picture selected above: block copy for a table picture, word
  // copy for the fixed one.
  call(InPalettes(v) ? addr::Arcade_CopySwappedBlock : addr::Arcade_CopySwappedWords);
}

// The plate of one side at fight set-up, with the substitute plate for a computer-side extra fighter.
void DrawFightPlate(Caller& call, uint8_t* base, int side) {
  Arc arc(base);
  const Ram ram(arc, base);
  const int other = 1 - side;
  arc.SetDW(0, kFightCellX[side]);
  arc.SetDW(1, kFightCellY);
  call(addr::VideoRam_CellAddress);
  arc.SetDB(3, ram.Player8(side, player::kFighter));
  vela::Store32(base, GA(kPlateCode[side]), arc.DL(3));
  arc.SetDB(2, ram.Player8(side, player::kPalette));
  arc.SetDL(1, side == 0 ? 1 : 0);
  const bool computer = ram.Player8(side, player::kSideActive) == 0;
  // Applies to an unplayed side whose stored fighter is 0 with the extra flag set. The
  // kNoSubstitute byte can prevent it only in game mode 0.
  if (computer && ram.Player8(side, player::kFighter) == 0 && ram.Player8(side, player::kExtraFighter) != 0 &&
      (GameMode(base) != 0 || vela::Load8(base, GA(kNoSubstitute)) == 0)) {
    if (vela::Load8(base, GA(kSetUpFlags[1])) == 0 && vela::Load8(base, GA(kSetUpFlags[0])) == 0) {
      arc.SetDB(3, kSubstituteFighter);
      arc.SetDB(2, 0);
    }
    // If the opponent already is fighter 8 in palette 0, this side takes palette 1, so the two do
    // not share a palette.
    if (ram.Player8(other, player::kFighter) == kSubstituteFighter && ram.Player8(other, player::kPalette) == 0) {
      arc.SetDB(2, 1);
    }
  }
  // With this byte at 0 only the palette record is loaded, and the plate code keeps the value
  // stored above.
  if (vela::Load8(base, GA(kFightPath)) == 0) {
    call(addr::Palette_LoadRecord);
    return;
  }
  if (ram.Player8(side, player::kExtraFighter) == 0) return;
  if (ram.Player8(side, player::kSideActive) != 0 || vela::Load8(base, GA(kSetUpFlags[side])) != 0) {
    vela::Store32(base, GA(kPlateCode[side]), kSpecialCode);
    // D1 is the reverse of the side value set earlier: 0 for side 1 and 1 for side 2.
    arc.SetDL(1, side == 0 ? 0 : 1);
    call(addr::Grid_WriteFixedText);
  } else {
    vela::Store32(base, GA(kPlateCode[side]), kSubstituteFighter);
  }
}

}  // namespace plates_detail

// Reads three-byte entries of bank, source row and destination row until a first byte with bit 7
// set. The entry 1, 2, 3 merges the row at 1024 + 64 bytes into the region at 96 bytes.
PPC_FUNC(VideoRam_WriteFromList) {
  using namespace plates_detail;
  Arc arc(base);
  uint32_t list = arc.A(0);
  const uint32_t region = vela::Load32(base, GA(kRegion1)) & kRegionMask;
  for (;;) {
    // The registers are cleared on each pass because the list supplies only low bytes, while the
    // offsets are computed from whole longs.
    arc.SetDL(0, 0);
    arc.SetDL(1, 0);
    arc.SetDL(2, 0);
    arc.SetFA(0);
    const uint8_t a = vela::Load8(base, list++);
    arc.SetDB(0, a);
    arc.SetFR(int8_t(a));
    // Tested before the other two bytes are read, so the end mark is a single byte and A0 finally
    // points just past it.
    if (a & 0x80) break;
    arc.SetDB(1, vela::Load8(base, list++));
    arc.SetDB(2, vela::Load8(base, list++));
    arc.SetDL(0, uint32_t(a) * kRowBankA);
    arc.SetDL(1, arc.DL(1) * kRowSize);
    arc.SetDL(2, arc.DL(2) * kRowSize);
    uint32_t source = vela::Load32(base, GA(kCellRows)) + arc.DL(0) + arc.DL(1);
    uint32_t dest = region + arc.DL(2);
    MergeColourLongs(base, source, dest, 8);
    arc.SetA(1, source);
    arc.SetA(2, dest);
  }
  arc.SetA(0, list);
}

PPC_FUNC(Palette_UpdateFromRegisters) {
  using namespace plates_detail;
  Caller call(ctx, base, addr::Palette_UpdateFromRegisters);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  arc.SetDW(3, uint16_t(int16_t(arc.DBs(3))));
  // D1 and D2 trade places before the fill, so the palette tested from here on is the one that
  // came in as D1.
  const uint32_t d1 = arc.DL(1);
  arc.SetDL(1, arc.DL(2));
  arc.SetDL(2, d1);
  vela::Store16(base, GA(kLastPalette), uint16_t(int16_t(arc.DBs(2))));
  call(addr::VideoRam_FillBlock);
  const bool alt = ram.U8(kBackdropDirection) != 0;
  if (InPalettes(arc.DB(2))) {
    arc.SetDL(2, arc.DL(1));
    // Each fighter has 10 bytes of offsets, which is five pictures of one word: fighter 3 starts
    // at byte 30.
    arc.SetDW(3, uint16_t(kPictureGroup * arc.DW(3)));
    call(addr::Arcade_RandomByte);
    arc.SetDW(0, arc.DW(0) & kVariantMask);
    arc.SetDB(1, ram.U8(ram::kLogicCounter));
    arc.SetDW(1, arc.DW(1) & kFrameMask);
    // Both masks leave even numbers, so the sum is a word offset from 0 to 20. The loop brings it
    // below 10: 14 + 6 = 20 becomes 10 and then 0, and 8 + 6 = 14 becomes 4.
    uint16_t variant = uint16_t(arc.DW(0) + arc.DW(1));
    while (variant >= kPalettes) variant = uint16_t(variant - kPalettes);
    arc.SetDW(0, variant);
    arc.SetDW(3, uint16_t(arc.DW(3) + variant));
    // Saved now because D2 is used for the offset on the next lines and then for the third header
    // word.
    arc.SetDW(1, arc.DW(2));
    const uint32_t table = vela::Load32(base, GA(alt ? kPicturesAlt : kPictures));
    arc.SetDW(2, vela::Load16(base, table + arc.DW(3)));
    LoadPictureHeader(base, arc, table + uint32_t(int32_t(arc.DWs(2))));
    call(addr::Arcade_CopySwappedBlock);
    return;
  }
  LoadPictureHeader(base, arc, vela::Load32(base, GA(alt ? kFixedPictureAlt : kFixedPicture)));
  call(addr::Arcade_CopySwappedWords);
}

PPC_FUNC(NamePlate_DrawSide2) {
  Caller call(ctx, base, addr::NamePlate_DrawSide2);
  StackFrame<0x60> frame(ctx, base);
  plates_detail::DrawPlate(call, base, 1);
}

PPC_FUNC(NamePlate_DrawSide1) {
  Caller call(ctx, base, addr::NamePlate_DrawSide1);
  StackFrame<0x60> frame(ctx, base);
  plates_detail::DrawPlate(call, base, 0);
}

PPC_FUNC(NamePlate_DrawSide2Call) { arcade::Forward(ctx, base, addr::NamePlate_DrawSide2Call, addr::NamePlate_DrawSide2); }

PPC_FUNC(NamePlate_DrawSide1Call) { arcade::Forward(ctx, base, addr::NamePlate_DrawSide1Call, addr::NamePlate_DrawSide1); }

PPC_FUNC(NamePlate_DrawBySide) {
  Caller call(ctx, base, addr::NamePlate_DrawBySide);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  if (arc.DW(0) != 0) {
    call(addr::NamePlate_DrawSide2);
  } else {
    // DrawPlate reads side 1's x from D0.w, so this path passes in 0.
    arc.SetDW(0, 0);
    call(addr::NamePlate_DrawSide1);
  }
}

PPC_FUNC(NamePlate_DrawBothForFight) {
  using namespace plates_detail;
  Caller call(ctx, base, addr::NamePlate_DrawBothForFight);
  StackFrame<0x60> frame(ctx, base);
  vela::Store32(base, GA(kScreenCode), kFightScreen);
  // DrawFightPlate tests the other side's stored record, not the registers, and does not write
  // that record itself, so a substitute picked for one side is not seen by the other.
  DrawFightPlate(call, base, 1);
  DrawFightPlate(call, base, 0);
}

}  // namespace guest
