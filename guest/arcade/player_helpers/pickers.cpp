// The pickers of an attack's count byte +0x1A from the per-rule step-count tables: one walk over a table of
// members that differ in the index byte, the table slot, whether the rule set chooses the slot's half, and how
// the row is chosen.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/player_helpers/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace step_count_detail {

// Chooses one count byte for a player's attack and stores it at +0x1A. Every entry point calls the
// same walk with its own address, which selects a descriptor from a constant table. The walk
// derives a column from player fields, picks a row through a slot pointer, and reads the byte at
// row plus column. One entry can finish earlier, when a flag for the player's side is set.
constexpr uint32_t kRuleSetByte = 0x83A3876Du;
// Each array holds four-byte pointers indexed by slot. They start 0x128 bytes apart, which leaves
// 74 slots in the first, enough for slot 50, the highest used here.
constexpr uint32_t kClassicSlots = 0x83B41A98u, kNeoformSlots = 0x83B41BC0u;  // `StepCountTables`
constexpr uint32_t kSideFlags = 0x83C19C40u;
constexpr uint32_t kCount = 0x1A, kAltIndex90 = 0x90, kAltIndexA0 = 0xA0, kAltIndexB4 = 0xB4, kByteC0 = 0xC0;
constexpr uint32_t kStrength = 0x187, kSide = 0x381, kVersion = 0x382, kFighter = 0x39D;
constexpr uint8_t kSideFlagCount = 10;
// Rows follow one another behind the slot's pointer, so row 1 starts at +4 and row 2 at +8.
constexpr uint32_t kRowBytes = 4;

// Where the column comes from. Strength halves the byte at +0x187; Alt90ByVersion does the same
// until the version byte is set, then takes +0x90 unhalved; AltB4OrA0 halves +0xB4 with the
// version byte set and +0xA0 without it.
enum class Index : uint8_t { Strength, Alt90ByVersion, AltB4OrA0 };
// What moves the read off row 0. D2.b must be exactly 6 for row 1 or 8 for row 2, and other values
// stay on row 0; ByByteC0 takes row 1 for a non-zero byte at +0xC0.
enum class Rows : uint8_t { Row0, ByD2, ByD2Row1Only, ByByteC0 };

struct Member {
  // Guest address of the entry point, used as the search key.
  uint32_t self;
  Index index;
  uint32_t slot;
  bool row0_by_rules;    // row 0 read from the half the rule set chooses
  bool rows_by_rules;    // rows 1 and 2 likewise
  Rows rows;
  bool side_flag;        // a set per-side flag gives the count 10 at once
  // Zero means no such slot, so slot 0 cannot serve as the alternative.
  uint32_t other_fighter_slot;  // non-zero: a fighter id other than 0 reads this slot's row 0
};

constexpr Member kMembers[] = {
    {addr::Player_PickTableBySide, Index::Strength, 0, false, true, Rows::ByD2, true, 0},
    {addr::Player_PickTableByRulesG, Index::Alt90ByVersion, 1, true, true, Rows::Row0, false, 0},
    {addr::Player_PickTableByRulesB, Index::Strength, 2, true, true, Rows::Row0, false, 0},
    {addr::Player_PickTableByRulesC, Index::Strength, 3, true, true, Rows::Row0, false, 0},
    {addr::Player_PickTableByRules, Index::Strength, 4, true, true, Rows::Row0, false, 0},
    {addr::Player_PickTableByRulesE, Index::Strength, 5, true, true, Rows::ByByteC0, false, 0},
    {addr::Player_PickTableByRulesF, Index::AltB4OrA0, 6, true, true, Rows::Row0, false, 0},
    {addr::Player_PickTableByRulesD, Index::Strength, 7, true, true, Rows::ByD2, false, 0},
    {addr::Player_PickTableByFighter, Index::Strength, 44, false, false, Rows::ByD2Row1Only, false, 46},
    {addr::Player_PickTableByVersion, Index::Alt90ByVersion, 45, false, false, Rows::Row0, false, 0},
    {addr::Player_PickTableFixed, Index::Strength, 48, false, false, Rows::Row0, false, 0},
    {addr::Player_PickTableFixedE, Index::Strength, 49, false, false, Rows::ByByteC0, false, 0},
    {addr::Player_PickTableFixedF, Index::AltB4OrA0, 50, false, false, Rows::Row0, false, 0},
};

// Reads the pointer from the second array only when the caller allows the rule set to choose and
// its byte is non-zero.
uint32_t SlotPointer(uint8_t* base, uint32_t slot, bool by_rules) {
  const bool neoform = by_rules && vela::Load8(base, GA(kRuleSetByte)) != 0;
  return vela::Load32(base, GA(neoform ? kNeoformSlots : kClassicSlots) + 4 * slot);
}

void Pick(uint8_t* base, uint32_t self) {
  // Stays null without a match, so a new entry point needs its own row in kMembers before it can
  // call this.
  const Member* m = nullptr;
  for (const Member& candidate : kMembers)
    if (candidate.self == self) m = &candidate;
  Arc arc(base);
  const uint32_t player = arc.A(6);
  if (m->side_flag) {
    // The side byte is sign-extended before it indexes the flags.
    const int8_t side = int8_t(vela::Load8(base, player + kSide));
    const uint8_t flag = vela::Load8(base, GA(kSideFlags) + uint32_t(int32_t(side)));
    arcade::SetResultFlags(arc, flag, arcade::Size::Byte);
    if (flag != 0) {
      vela::Store8(base, player + kCount, kSideFlagCount);
      return;
    }
  }
  // Clears the upper bytes of D0, because only the low byte is set below while the final read uses
  // the whole low word as the column.
  arc.SetDL(0, 0);
  const bool version = vela::Load8(base, player + kVersion) != 0;
  uint8_t index = uint8_t(vela::Load8(base, player + kStrength) >> 1);
  if (m->index == Index::Alt90ByVersion && version) index = vela::Load8(base, player + kAltIndex90);
  if (m->index == Index::AltB4OrA0) index = uint8_t(vela::Load8(base, player + (version ? kAltIndexB4 : kAltIndexA0)) >> 1);
  if (m->index != Index::Strength) arcade::SetResultFlags(arc, vela::Load8(base, player + kVersion), arcade::Size::Byte);
  arc.SetDB(0, index);
  // Row 0 may come from a different array than rows 1 and 2. For the by-side entry with the rule
  // byte set, D2.b 5 reads the first array, while D2.b 6 and strength 4 read the second array's
  // slot 0 at 4 + 2 = 6 bytes in.
  uint32_t table = SlotPointer(base, m->slot, m->row0_by_rules);
  const uint8_t row_choice = arc.DB(2);
  switch (m->rows) {
    case Rows::ByD2:
      if (row_choice == 6) table = SlotPointer(base, m->slot, m->rows_by_rules) + kRowBytes;
      if (row_choice == 8) table = SlotPointer(base, m->slot, m->rows_by_rules) + 2 * kRowBytes;
      break;
    case Rows::ByD2Row1Only:
      if (row_choice == 6) table = SlotPointer(base, m->slot, m->rows_by_rules) + kRowBytes;
      break;
    case Rows::ByByteC0:
      if (vela::Load8(base, player + kByteC0) != 0) table = SlotPointer(base, m->slot, m->rows_by_rules) + kRowBytes;
      break;
    case Rows::Row0:
      break;
  }
  // Comes after the row choice and replaces it, so D2.b has no effect for a non-zero fighter id.
  if (m->other_fighter_slot != 0 && vela::Load8(base, player + kFighter) != 0) {
    table = SlotPointer(base, m->other_fighter_slot, false);
  }
  arc.SetA(0, table);
  vela::Store8(base, player + kCount, vela::Load8(base, table + uint32_t(int32_t(arc.DWs(0)))));
}

}  // namespace step_count_detail

// The address passed by each of these entry points must match its self value in kMembers.
PPC_FUNC(Player_PickTableBySide) { step_count_detail::Pick(base, addr::Player_PickTableBySide); }
PPC_FUNC(Player_PickTableByRulesG) { step_count_detail::Pick(base, addr::Player_PickTableByRulesG); }
PPC_FUNC(Player_PickTableByRulesB) { step_count_detail::Pick(base, addr::Player_PickTableByRulesB); }
PPC_FUNC(Player_PickTableByRulesC) { step_count_detail::Pick(base, addr::Player_PickTableByRulesC); }
PPC_FUNC(Player_PickTableByRules) { step_count_detail::Pick(base, addr::Player_PickTableByRules); }
PPC_FUNC(Player_PickTableByRulesE) { step_count_detail::Pick(base, addr::Player_PickTableByRulesE); }
PPC_FUNC(Player_PickTableByRulesF) { step_count_detail::Pick(base, addr::Player_PickTableByRulesF); }
PPC_FUNC(Player_PickTableByRulesD) { step_count_detail::Pick(base, addr::Player_PickTableByRulesD); }
PPC_FUNC(Player_PickTableByFighter) { step_count_detail::Pick(base, addr::Player_PickTableByFighter); }
PPC_FUNC(Player_PickTableByVersion) { step_count_detail::Pick(base, addr::Player_PickTableByVersion); }
PPC_FUNC(Player_PickTableFixed) { step_count_detail::Pick(base, addr::Player_PickTableFixed); }
PPC_FUNC(Player_PickTableFixedE) { step_count_detail::Pick(base, addr::Player_PickTableFixedE); }
PPC_FUNC(Player_PickTableFixedF) { step_count_detail::Pick(base, addr::Player_PickTableFixedF); }

}  // namespace guest
