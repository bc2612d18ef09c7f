// The arcade program's match set-up services: the rule record of the chosen mode copied into the work RAM
// and the match rule state, the option fields cleared before a fight, the presentation tables and native
// objects pointed at the arcade program's memory, and the random task a fight set-up requests.
#include "guest/arcade/flow/state.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/native_services/routines.h"

namespace guest {

namespace setup_detail {

using arcade::flow::WorkRam;

// Work RAM fields of the match set-up.
constexpr uint32_t kModeOffset = 0x380, kRuleFlag = 0x462, kByte3F7 = 0x3F7;
// The switch and the row selector are read as signed bytes below.
constexpr uint32_t kTaskSwitch = 0x4FD, kRowSelector = 0x49C, kTaskShown = 0x39E;
constexpr uint32_t kRuleTablePointer = 0x83B58754u;
constexpr uint16_t kFlaggedModeOffset = 0x000C;

// For the regions, the first number is an offset into the work RAM and the second a full guest
// address; what moves is a masked 32-bit long.
struct ByteCopy {
  uint32_t to, from;
};

// `GameOptionRecord` and the fields cleared before a fight.
constexpr uint32_t GameOptionRecord = 0x83CD5128u;
constexpr uint32_t kOptionBytes[] = {0x09, 0x10}, kOptionWords[] = {0x14, 0x16}, kOptionLastByte = 0x11;

// The random task's parameter tables (game data) and its task numbers.
constexpr uint32_t kParameterRows = 0x83A37808u, kFixedRow = 0x83A37820u;
// The mask leaves the even values 0 to 30, the byte offsets of sixteen half-words. That fills one
// row of 32 bytes, which is why the row shift is 5.
constexpr uint16_t kRowEntryMask = 0x1E, kTask24 = 0x2400, kTask18 = 0x1800;
constexpr uint32_t kRuleBitNoShow = 28, kRowShift = 5;

// Callers pass the tested byte or half-word already sign-extended, so a value with its top bit set
// is recorded as negative.
void ArcadeTest(Arc& arc, int32_t value) {
  arc.SetFA(0);
  arc.SetFR(value);
}

// The presentation tables (`PresentationTables`): start-up templates (`PresentationTemplates`) copied over
// the live words.
struct WordCopy {
  // Both addresses are guest addresses, and the length counts 32-bit words, so 16 means 64 bytes.
  uint32_t from, to, words;
};
// One eight-word template fills four separate destinations. The 16-word block at 0x83BE8900 ends
// right where the one at 0x83BE8940 starts, so these lengths cannot grow freely.
constexpr WordCopy kFirstCopies[] = {
    {0x83BEDEA0u, 0x83BE8740u, 8}, {0x83BEDEA0u, 0x83BE8940u, 8}, {0x83BEE740u, 0x83BE8900u, 16},
    {0x83BEE7C8u, 0x83BE8C00u, 16}, {0x83BEDEA0u, 0x83BE8B40u, 8}, {0x83BEDEA0u, 0x83BE8D40u, 8},
};
// Kept out of the arrays because two small services below repeat just these copies on their own.
constexpr WordCopy kPointerPair{0x83BEE7C0u, 0x83BE8D00u, 2}, kTableWord0{0x83BEDE48u, 0x83BE8700u, 1};
constexpr WordCopy kLaterCopies[] = {{0x83BEDE50u, 0x83BE861Cu, 16}, {0x83BEDE90u, 0x83BE8508u, 4}};

void CopyWords(uint8_t* base, const WordCopy& c) {
  for (uint32_t i = 0; i < c.words; ++i) vela::Store32(base, GA(c.to) + 4 * i, vela::Load32(base, GA(c.from) + 4 * i));
}

// Native objects given the memory they show: the object's number and the address (a long of the region
// pointers, or a fixed buffer).
struct ObjectAddress {
  uint32_t object;
  uint32_t address;
  // When true, the address names a long that holds the real address; when false, it is the address
  // itself.
  bool indirect;
};
constexpr ObjectAddress kFirstObjects[] = {{4, 0x83E09EC8u, true}, {5, 0x83E09ED0u, true}, {6, 0x83E09ECCu, true}};
constexpr ObjectAddress kLaterObjects[] = {{7, 0x83DDE150u, false}, {8, 0x83DD7950u, false},
                                           {9, 0x83E09F1Cu, true},  {10, 0x83E09F24u, true},
                                           {11, 0x83E09F2Cu, true}, {12, 0x83E09ED4u, true}};

// An indirect address is followed at the moment of the call, so the region pointers have to be
// filled in beforehand. Object 7 gets 0x83DDE150 itself, while object 4 gets whatever long is
// stored at 0x83E09EC8.
void StartObject(Caller& call, uint8_t* base, const ObjectAddress& o) {
  const uint32_t address = o.indirect ? vela::Load32(base, GA(o.address)) : GA(o.address);
  call(addr::NativeObj_Dispatch2048Thunk, {o.object, address, 1});
}

// `ArcadeRegionPointers` and the work RAM longs that receive the video regions.
constexpr uint32_t kWorkRamPointer = 0x83E09CC0u, kPlayerOne = 0x700;
constexpr ByteCopy kRegions[] = {
    {0xB0, 0x83E09D00u}, {0xB4, 0x83E09D08u}, {0xB8, 0x83E09D10u}, {0xBC, 0x83E09CC8u}, {0xC0, 0x83E09CE8u}};
// Clears the low eight bits, rounding a region down to a 256-byte boundary: 0x12345678 becomes
// 0x12345600.
constexpr uint32_t kRegionAlign = 0xFFFFFF00u;
constexpr uint32_t kWord849C = 0x83BE849Cu, kWords2CC = 0x83C1A2CCu, kWords2CCCount = 4;

}  // namespace setup_detail

// Leaves the address of the rule record in A0. The mode is itself a byte offset into the table,
// where a half-word gives the record's offset from the table's start. If mode 4 finds 0x0040 at
// table + 4, the record is at table + 0x40.
PPC_FUNC(Arcade_SelectRuleRecord) {
  using namespace setup_detail;
  Arc arc(base);
  const WorkRam ram(base);
  const uint32_t table = vela::Load32(base, GA(kRuleTablePointer));
  arc.SetA(0, table);
  arc.SetFA(0);
  arc.SetDW(0, ram.U16(kModeOffset));
  arc.SetFR(arc.DWs(0));
  // The rule flag counts only for mode 0, where it redirects the lookup to the entry at offset
  // 0x0C; a nonzero mode ignores it.
  if (arc.DW(0) == 0) {
    const int8_t flag = int8_t(ram.U8(kRuleFlag));
    ArcadeTest(arc, flag);
    if (flag != 0) arc.SetDW(0, kFlaggedModeOffset);
  }
  // D0 changes meaning here, from the offset of the table entry to the offset of the record. Both
  // are sign-extended before being added.
  arc.SetDW(0, vela::Load16(base, table + uint32_t(int32_t(arc.DWs(0)))));
  arc.SetA(0, table + uint32_t(int32_t(arc.DWs(0))));
}

PPC_FUNC(Arcade_ResetMatchBytes3F7) {
  Caller call(ctx, base, addr::Arcade_ResetMatchBytes3F7);
  StackFrame<0x60> frame(ctx, base);
  setup_detail::WorkRam(base).Set8(setup_detail::kByte3F7, 0);
  // The selection has to come before the copy, because it is what puts the record's address in A0.
  call(addr::Arcade_SelectRuleRecord);
  call(addr::Arcade_CopyRuleRecord);
}

// Expects the region pointers and the work RAM pointer to be set already: the indirect objects,
// A5, A6 and the five region longs are all derived from them.
PPC_FUNC(NativeSvc_SetUpArcadePresentation) {
  using namespace setup_detail;
  Caller call(ctx, base, addr::NativeSvc_SetUpArcadePresentation);
  StackFrame<0x60> frame(ctx, base);
  for (const WordCopy& c : kFirstCopies) CopyWords(base, c);
  for (const ObjectAddress& o : kFirstObjects) StartObject(call, base, o);
  CopyWords(base, kPointerPair);
  CopyWords(base, kTableWord0);
  for (const WordCopy& c : kLaterCopies) CopyWords(base, c);
  for (const ObjectAddress& o : kLaterObjects) StartObject(call, base, o);
  Arc arc(base);
  const uint32_t work_ram = vela::Load32(base, GA(kWorkRamPointer));
  arc.SetA(5, work_ram);
  arc.SetA(6, work_ram + kPlayerOne);
  // The regions are stored inside the work RAM, each rounded down, while the source pointers keep
  // their low bits.
  for (const ByteCopy& r : kRegions) vela::Store32(base, work_ram + r.to, vela::Load32(base, GA(r.from)) & kRegionAlign);
  vela::Store16(base, GA(kWord849C), 0);
  for (uint32_t i = 0; i < kWords2CCCount; ++i) vela::Store32(base, GA(kWords2CC) + 4 * i, 0xFFFFFFFFu);
  call(addr::NativeObj_ResetAll);
  call(addr::NativeObj_MeasureCopySpeed);
}

PPC_FUNC(NativeSvc_RestoreTableWord0) { setup_detail::CopyWords(base, setup_detail::kTableWord0); }

PPC_FUNC(NativeSvc_SetPointerPair) { setup_detail::CopyWords(base, setup_detail::kPointerPair); }

// Clears three bytes (0x09, 0x10, 0x11) and two half-words (0x14, 0x16) and leaves the rest of the
// record as it was.
PPC_FUNC(NativeSvc_ClearOptionFields) {
  using namespace setup_detail;
  const uint32_t record = GA(GameOptionRecord);
  for (const uint32_t b : kOptionBytes) vela::Store8(base, record + b, 0);
  for (const uint32_t w : kOptionWords) vela::Store16(base, record + w, 0);
  vela::Store8(base, record + kOptionLastByte, 0);
}

// Chooses a parameter at random, puts it in D1 and the task number in D0, then requests the task.
// With the switch set, only mode 0 requests one, from the fixed row; with it clear, the mode
// selects a table and the row selector a row in it.
PPC_FUNC(Arcade_RequestRandomTask) {
  using namespace setup_detail;
  Caller call(ctx, base, addr::Arcade_RequestRandomTask);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const WorkRam ram(base);
  const int8_t task_switch = int8_t(ram.U8(kTaskSwitch));
  ArcadeTest(arc, task_switch);
  const int16_t mode = int16_t(ram.U16(kModeOffset));
  if (task_switch != 0) {
    ArcadeTest(arc, mode);
    if (mode != 0) {
      ram.Set8(kTaskShown, 0);
      return;
    }
    // When the rule bit is set, the shown byte keeps its earlier value; it is not cleared.
    if (call(addr::RuleFlags_TestBit, {kRuleBitNoShow}) == 0) ram.Set8(kTaskShown, 1);
    call(addr::Arcade_RandomByte);
    arc.SetDW(0, uint16_t(arc.DW(0) & kRowEntryMask));
    // The masked random value is already a byte offset: a random 0x2B gives 0x0A, the sixth
    // half-word of the row.
    arc.SetDW(1, vela::Load16(base, GA(kFixedRow) + arc.DW(0)));
    arc.SetDW(0, kTask24);
    call(addr::Task_Request);
    return;
  }
  ram.Set8(kTaskShown, 1);
  arc.SetA(0, GA(kParameterRows));
  arc.SetDW(0, uint16_t(mode));
  // Modes advance in steps of two and the pointers are four bytes wide, hence the doubling: mode 2
  // reads the second pointer, at byte 4.
  arc.SetA(0, vela::Load32(base, arc.A(0) + uint32_t(2 * int32_t(mode))));
  // The selector is signed, and multiplying avoids shifting a negative number. Selector 3 gives
  // byte offset 96.
  const int16_t row = int16_t(int16_t(int8_t(ram.U8(kRowSelector))) * (1 << kRowShift));
  arc.SetDW(2, uint16_t(row));
  // The row offset in D2 and the table address in A0 are both used after this call, so the random
  // routine must leave them alone.
  call(addr::Arcade_RandomByte);
  arc.SetDW(0, uint16_t((arc.DW(0) & kRowEntryMask) + arc.DW(2)));
  arc.SetDW(1, vela::Load16(base, arc.A(0) + uint32_t(int32_t(arc.DWs(0)))));
  call(addr::Arcade_AdjustTaskParameter);
  // The mode is read again after the calls, and this fresh value, not the one that chose the
  // table, decides the task number.
  const int16_t mode_now = int16_t(ram.U16(kModeOffset));
  ArcadeTest(arc, mode_now);
  arc.SetDW(0, mode_now != 0 ? kTask18 : kTask24);
  call(addr::Task_Request);
}

}  // namespace guest
