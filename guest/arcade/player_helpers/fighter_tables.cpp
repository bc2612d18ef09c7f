// The per-fighter tables of the player helpers: the data-block patches of the rule bits, the companion
// object of type 0x8F, the eight rolled parameters, the random countdown step of a held blow, and the
// test whether the fighter's move of an attack kind may start.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/player_helpers/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace fighter_tables_detail {

// The game's tables.
constexpr uint32_t kPatchLists = 0x83B57E2Cu, kPatchRecords = 0x83B57E30u;  // longs
constexpr uint32_t kParameterRows = 0x83B57DE4u, kStepMasks = 0x83B3D674u;  // longs
constexpr uint32_t kCountdownSteps = 0x83A35648u, kKindMasks = 0x83A35670u;

// Player fields.
constexpr uint32_t kLevel = 0x58, kAttackKind = 0x186, kLinkWord = 0x1D4, kParameters = 0x1D8, kHeldBlow = 0x286;
constexpr uint32_t kSide = 0x381, kFighter = 0x39D, kExtraFighter = 0x3C1;
// Fields of the type-0x8F object.
constexpr uint32_t kActive = 0x00, kPose = 0x10, kType = 0x20, kOwner = 0x28, kOwnerSide = 0x46;

constexpr uint8_t kExtraSelector = 16, kPoseFirst = 12, kPoseSecond = 14, kCompanionType = 0x8F;
constexpr uint32_t kParameterCount = 8, kRowBytes = 32, kPatchBytes = 16, kPatchesAtMost = 8;
// One more than the highest selector, 35, which the fighter set-up uses for one form of the extra
// fighter.
constexpr uint32_t kSelectors = 36;

// The rule bit that patches a selector's data block (0: none).
constexpr uint8_t kPatchBits[kSelectors] = {
    48, 49, 0, 50, 51, 52, 53, 54, 0, 0, 0, 0, 0, 0, 55, 56, 57, 48,
    49, 0, 50, 51, 52, 53, 54, 0, 0, 0, 0, 0, 0, 55, 56, 0, 0, 57,
};

// Leaves the version bytes out, unlike the selectors of the fighter set-up, so tables read through
// it have no entries at id plus 17.
uint8_t Selector(uint8_t* base, uint32_t player) {
  return vela::Load8(base, player + kExtraFighter) != 0 ? kExtraSelector : vela::Load8(base, player + kFighter);
}

}  // namespace fighter_tables_detail

// Builds eight bytes at +0x1D8 in two passes over sixteen consecutive 32-byte rows. The first
// eight rows give a base value by level, the next eight a random adjustment that is added to it.
PPC_FUNC(Player_RollBytes1D8) {
  namespace d = fighter_tables_detail;
  Caller call(ctx, base, addr::Player_RollBytes1D8);
  Arc arc(base);
  const uint32_t player = arc.A(6), parameters = player + d::kParameters;
  uint32_t rows = vela::Load32(base, GA(d::kParameterRows));
  arc.SetDW(2, uint16_t(int16_t(int8_t(d::Selector(base, player))) * 2));
  // The table opens with one signed word per selector, the distance from the table's start to that
  // selector's rows.
  rows += uint32_t(int32_t(int16_t(vela::Load16(base, rows + uint32_t(int32_t(arc.DWs(2)))))));
  const uint16_t column = vela::Load16(base, player + d::kLevel);
  arc.SetDW(2, column);
  for (uint32_t i = 0; i < d::kParameterCount; ++i, rows += d::kRowBytes) {
    // The level is the column in a 32-byte row, so a value outside 0 to 31 would read from a
    // neighbouring row.
    vela::Store8(base, parameters + i, vela::Load8(base, rows + uint32_t(int32_t(int16_t(column)))));
  }
  // The row pointer is deliberately not reset: it already stands on the ninth row, the first of
  // the adjustments. Each parameter takes its own random draw.
  for (uint32_t i = 0; i < d::kParameterCount; ++i, rows += d::kRowBytes) {
    call(addr::Arcade_RandomByte);
    arc.SetDW(0, uint16_t(arc.DW(0) & 0x1F));
    const uint8_t sum = uint8_t(vela::Load8(base, parameters + i) + vela::Load8(base, rows + arc.DW(0)));
    // The sum is kept to 8 bits and read as signed, so the result is always 1 to 127. A base of 5
    // with 0xF8 (-8) gives -3 and is stored as 1; 100 plus 50 wraps to a negative value and also
    // becomes 1.
    vela::Store8(base, parameters + i, int8_t(sum) <= 0 ? 1 : sum);
  }
  arc.SetA(0, rows);
  arc.SetA(1, parameters);
}

PPC_FUNC(Obj_SpawnType8F) {
  namespace d = fighter_tables_detail;
  Caller call(ctx, base, addr::Obj_SpawnType8F);
  Arc arc(base);
  call(addr::Obj_AllocFromList6D8);
  // When no object is free, the routine leaves before anything is written through A4.
  if (arc.FR() == 0) return;
  const uint32_t player = arc.A(6), object = arc.A(4);
  vela::Store8(base, object + d::kActive, 1);
  vela::Store8(base, object + d::kType, d::kCompanionType);
  // The owner is kept as the low 16 bits of the player's address.
  vela::Store16(base, object + d::kOwner, uint16_t(player));
  vela::Store8(base, object + d::kOwnerSide, vela::Load8(base, player + d::kSide));
  vela::Store8(base, object + d::kPose, d::kPoseFirst);
  arc.SetFA(0);
  // The game tests the byte at the side index's offset from the new object itself.
  if (vela::Load8(base, object + d::kSide) != 0) vela::Store8(base, object + d::kPose, d::kPoseSecond);
}

// Leaves the step in D3. It stays 0 when the object in A4 has no held blow or when the draw misses
// the mask of its level; otherwise it comes from a byte table by fighter.
PPC_FUNC(Obj_RandomCountdownStep) {
  namespace d = fighter_tables_detail;
  Caller call(ctx, base, addr::Obj_RandomCountdownStep);
  Arc arc(base);
  const uint32_t object = arc.A(4);
  arc.SetDL(3, 0);
  arc.SetFA(0);
  if (vela::Load8(base, object + d::kHeldBlow) == 0) return;
  const uint32_t masks = vela::Load32(base, GA(d::kStepMasks));
  const uint32_t mask = vela::Load32(base, masks + uint32_t(int32_t(int16_t(vela::Load16(base, object + d::kLevel)))) * 4u);
  arc.SetDL(2, mask);
  call(addr::Arcade_RandomByte);
  arc.SetDW(0, uint16_t(arc.DW(0) & 0x1F));
  // The draw selects one bit of the mask: 0x0000000F passes for draws 0 to 3, which is 4 chances
  // in 32.
  if ((mask & (1u << arc.DW(0))) == 0) return;
  // The whole of D0 is written here, not just its low byte, because the table lookup below indexes
  // with D0.w.
  arc.SetDL(0, vela::Load8(base, object + d::kFighter));
  arc.SetFA(0);
  if (vela::Load8(base, arc.A(6) + d::kExtraFighter) != 0) arc.SetDB(0, d::kExtraSelector);
  arc.SetDB(3, vela::Load8(base, GA(d::kCountdownSteps) + arc.DW(0)));
}

// Takes the kind in D1 and answers in D0 with the flags set. The fighter's mask word has one bit
// per kind; a clear bit answers 0, a set bit answers the player's word at +0x1D4, which can itself
// be 0. The extra fighter has no mask here and is answered by a routine of its own.
PPC_FUNC(Player_AttackKindAllowed) {
  namespace d = fighter_tables_detail;
  Caller call(ctx, base, addr::Player_AttackKindAllowed);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  // Only the low byte of D0 is replaced before the word is doubled into a table offset, so the
  // second byte has to be zero on entry.
  arc.SetDB(0, vela::Load8(base, player + d::kFighter));
  arc.SetDW(0, uint16_t(arc.DW(0) + arc.DW(0)));
  arc.SetFA(0);
  if (vela::Load8(base, player + d::kExtraFighter) != 0) {
    call.Tail(addr::Player_FirstWord1D4Or2AE);
    return;
  }
  const uint16_t mask = vela::Load16(base, GA(d::kKindMasks) + uint32_t(int32_t(arc.DWs(0))));
  arc.SetDW(0, mask);
  // Kinds are stored as 0 and 2, so halving turns them into bit numbers 0 and 1.
  arc.SetDW(1, uint16_t(arc.DW(1) >> 1));
  if ((uint32_t(arc.DL(0)) & (1u << (arc.DB(1) & 31u))) == 0) {
    call.Tail(addr::Arcade_ClearD0);
    return;
  }
  const uint16_t answer = vela::Load16(base, player + d::kLinkWord);
  arc.SetDW(0, answer);
  arcade::SetResultFlags(arc, answer, arcade::Size::Word);
}

PPC_FUNC(Player_AttackButtonAllowed) {
  namespace d = fighter_tables_detail;
  Caller call(ctx, base, addr::Player_AttackButtonAllowed);
  Arc arc(base);
  // Relies on the kind byte that the attack button reader stored at +0x186, so that reader has to
  // run first for the answer to concern the current press.
  arc.SetDB(1, vela::Load8(base, arc.A(6) + d::kAttackKind));
  call.Tail(addr::Player_AttackKindAllowed);
}

// Called with the console's own arguments: r3 = the fighter's selector, r4 = its data block.
PPC_FUNC(FighterData_ApplyRulePatches) {
  namespace d = fighter_tables_detail;
  Caller call(ctx, base, addr::FighterData_ApplyRulePatches);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t selector = ctx.r3.u32, block = ctx.r4.u32;
  // The range test has to come first, as it keeps the selector inside the array read after it.
  if (selector >= d::kSelectors || d::kPatchBits[selector] == 0) return;
  if (call(addr::RuleFlags_TestBit, {d::kPatchBits[selector]}) == 0) return;
  // Each selector owns eight bytes of record numbers, which is also why the loop stops after eight
  // patches.
  const uint32_t list = vela::Load32(base, GA(d::kPatchLists)) + selector * 8u;
  const uint32_t records = vela::Load32(base, GA(d::kPatchRecords));
  uint32_t source = records + vela::Load16(base, records + selector * 2u);
  // The word at offset 6 of the block is a signed distance from the block to its 16-byte records,
  // with the lowest bit masked off: 0x0121 counts as 0x0120.
  const uint32_t target = block + uint32_t(int32_t(int16_t(vela::Load16(base, block + 6))) & ~1);
  // The source moves on by 16 bytes each time whatever the record number is, so the replacement
  // records lie packed in the order of the list.
  for (uint32_t i = 0; i < d::kPatchesAtMost; ++i, source += d::kPatchBytes) {
    const int8_t record = int8_t(vela::Load8(base, list + i));
    // Zero ends the list, so record 0 cannot be patched.
    if (record == 0) break;
    // Record number 3 is overwritten whole, at 48 bytes past the start of the records. The number
    // is signed, so a negative one lands before that start.
    vela::GuestCopy(base, target + uint32_t(int32_t(record) * int32_t(d::kPatchBytes)), source, d::kPatchBytes);
  }
}

}  // namespace guest
