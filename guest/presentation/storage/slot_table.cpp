// The storage slot table: eight units, what each holds, and the event handler that keeps the table up to date
// as units are attached, mounted, removed or finish a request; the picture shown on a unit's display.
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/storage/storage.h"

namespace guest {

namespace presentation_storage::slot_detail {

using namespace ::guest::presentation_storage;

// Codes 1, 2, 11 and 12 settle a unit's outstanding work, so the handler also clears its pending
// bit. Code 18 only opens a record as attached and not yet probed.
constexpr uint32_t kEventMounted = 1, kEventRemoved = 2, kEventRequestDone = 11, kEventWriteDone = 12,
                   kEventAttached = 18;
constexpr uint32_t kSettingsBlockByte23 = 0x83CD516Fu;
constexpr uint32_t kClearedWords[] = {0x83B73B84u};
constexpr uint32_t kClearedBytes = 0x83B7396Cu, kClearedWordA = 0x83B73968u, kClearedWordB = 0x83B73964u;
constexpr uint32_t kDefaultCapacity = 122;

uint32_t Field(const uint8_t* base, uint32_t unit, uint32_t offset) {
  return vela::Load32(base, Record(unit) + offset);
}
void SetField(uint8_t* base, uint32_t unit, uint32_t offset, uint32_t value) {
  vela::Store32(base, Record(unit) + offset, value);
}

// The result is read as signed because absence is the negative code kFileAbsent, while 0 means the
// file is there. Callers leave the stored file state alone on other values.
int32_t FileQuery(Caller& call, uint32_t unit, uint32_t file) {
  return int32_t(call(addr::Stub_Args2Ret0, {unit, Descriptor(file)}));
}

// Both answers are overwritten together, so callers run this only after a zero status, when the
// unit can be asked.
void QueryUnit(Caller& call, uint8_t* base, uint32_t unit) {
  SetField(base, unit, kFreeSpace, call(addr::Stub_Args2Ret0, {unit, 0}));
  SetField(base, unit, kQuery1, call(addr::Stub_Args2Ret0, {unit, 1}));
}

// The status is stored first, and a nonzero one ends the work there: file states, free space and
// the mounted unit keep their earlier values. On zero, both files are looked up, the figures
// refreshed, and the unit becomes the mounted one with the idle picture on its display.
void Mounted(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t unit, uint32_t status) {
  SetField(base, unit, kKind, kKindMounted);
  SetField(base, unit, kStatus, status);
  // A mount that reports kRemoved turns the kind just set back to absent, so SlotTable_UnitBit
  // gives no bit for the unit.
  if (int32_t(status) == kRemoved) SetField(base, unit, kKind, kKindAbsent);
  if (status != 0) return;
  const int32_t file0 = FileQuery(call, unit, 0);
  if (file0 == kFileAbsent) {
    SetField(base, unit, kFile0State, kFileStateAbsent);
    ClearFileInformation(base, Record(unit));
  } else if (file0 == 0) {
    SetField(base, unit, kFile0State, kFileStatePresent);
    // The guest stack frame lives only inside this branch, so the information has to be copied
    // into the record before the block ends.
    StackFrame<0x50> frame(ctx, base, 32);
    const uint32_t information = frame.Local(0);
    if (call(addr::Stub_Args3Ret0, {unit, Descriptor(0), information}) == 0) {
      CopyFileInformation(base, Record(unit), information);
    } else {
      ClearFileInformation(base, Record(unit));
    }
  }
  const int32_t file1 = FileQuery(call, unit, 1);
  if (file1 == kFileAbsent) SetField(base, unit, kFile1State, kFileStateAbsent);
  else if (file1 == 0) SetField(base, unit, kFile1State, kFileStatePresent);
  QueryUnit(call, base, unit);
  SetWord(base, kMountedUnit, unit);
  // All units share one picture buffer, so the pattern must be unpacked before the picture is
  // shown.
  call(addr::SlotTable_UnpackPicture, {GA(kIdlePattern)});
  call(addr::SlotTable_ShowPicture, {unit});
}

// Capacity, the kSecond value and the handle stay in the record; the rest returns to the state of
// an absent unit.
void Removed(uint8_t* base, uint32_t unit) {
  SetField(base, unit, kKind, kKindAbsent);
  SetField(base, unit, kStatus, uint32_t(kRemoved));
  SetField(base, unit, kFile0State, kFileStateAbsent);
  SetField(base, unit, kFile1State, kFileStateAbsent);
  SetField(base, unit, kFreeSpace, 0);
  SetField(base, unit, kQuery1, 0);
  ClearFileInformation(base, Record(unit));
  // Losing some other unit must not disturb the mounted one, so the mounted unit and the busy word
  // are reset only on a match.
  if (SignedWord(base, kMountedUnit) == int32_t(unit)) {
    SetWord(base, kMountedUnit, 0xFFFFFFFFu);
    SetWord(base, kBusy, 0);
  }
  if (unit == 0) vela::Store8(base, GA(kSettingsBlockByte23), 0);
}

// A successful write can only bring files into being here: a query of 0 marks a file present, and
// other results never mark it absent. Free space is then read again, since the write may have used
// some.
void WriteDone(Caller& call, uint8_t* base, uint32_t unit, uint32_t status) {
  SetField(base, unit, kStatus, status);
  if (status != 0) return;
  if (FileQuery(call, unit, 0) == 0) SetField(base, unit, kFile0State, kFileStatePresent);
  if (FileQuery(call, unit, 1) == 0) SetField(base, unit, kFile1State, kFileStatePresent);
  QueryUnit(call, base, unit);
}

}  // namespace presentation_storage::slot_detail

// Gives -1 as soon as one unit is attached and still has the status kNotProbed, otherwise 1.
// Absent units carry that status after SlotTable_Init too, so the kind has to be tested as well.
PPC_FUNC(SlotTable_ScanBusy) {
  using namespace presentation_storage::slot_detail;
  for (uint32_t u = 0; u < kUnits; ++u) {
    if (Field(base, u, kKind) == kKindAttached && Field(base, u, kStatus) == kNotProbed) {
      ctx.r3.s64 = -1;
      return;
    }
  }
  ctx.r3.u64 = 1;
}

PPC_FUNC(SlotTable_UnitBit) {
  using namespace presentation_storage::slot_detail;
  // The game keeps its units 0 to 7; another index reads the record its number names, and its bit is the
  // shift the console makes (none past bit 31).
  const uint32_t u = ctx.r3.u32;
  // Unit 5, mounted with status 0, gives 0x20. A failed status still gives the bit; only
  // kNotProbed holds it back, as -1 for an attached unit and 0 for a mounted one.
  const uint32_t kind = Field(base, u, kKind), status = Field(base, u, kStatus);
  const uint32_t shift = u & 63;
  if (kind == kKindAttached && status == kNotProbed) ctx.r3.s64 = -1;
  else if ((kind == kKindAttached || kind == kKindMounted) && status != kNotProbed) ctx.r3.u64 = shift < 32 ? 1u << shift : 0;
  else ctx.r3.u64 = 0;
}

PPC_FUNC(SlotTable_StateIs2) {
  using namespace presentation_storage::slot_detail;
  const uint32_t file = ctx.r3.u32, u = ctx.r4.u32;
  // The two file states are neighbouring words, so file 0 reads offset 20 and file 1 offset 24.
  ctx.r3.u64 = Field(base, u, kFile0State + 4 * file) == kFileStatePresent ? 1 : 0;
}

PPC_FUNC(SlotTable_CheckEntry) {
  using namespace presentation_storage::slot_detail;
  const uint32_t file = ctx.r3.u32, u = ctx.r4.u32;
  if (Field(base, u, kFile0State + 4 * file) == kFileStatePresent) {
    ctx.r3.u64 = 1;
    return;
  }
  // A file not yet present needs its full size free; an exact fit passes. A present file was
  // accepted above without looking at the space.
  ctx.r3.u64 = vela::Load32(base, GA(kFileNeeds) + 4 * file) <= Field(base, u, kFreeSpace) ? 1 : 0;
}

PPC_FUNC(SlotTable_UnpackPicture) {
  using namespace presentation_storage::slot_detail;
  const uint32_t pattern = ctx.r3.u32, picture = GA(kUnitPicture);
  for (uint32_t i = 0; i < kPatternBytes; ++i) {
    const uint8_t bits = vela::Load8(base, pattern + i);
    // Each bit becomes one byte, highest bit first: 0xA0 unpacks to 8, 0, 8, 0, 0, 0, 0, 0. The
    // 192 pattern bytes thus fill 1536 picture bytes.
    for (uint32_t b = 0; b < 8; ++b) vela::Store8(base, picture + 8 * i + b, (bits & (0x80u >> b)) ? 8 : 0);
  }
}

PPC_FUNC(SlotTable_ShowPicture) {
  using namespace presentation_storage::slot_detail;
  Caller call(ctx, base, addr::SlotTable_ShowPicture);
  StackFrame<0x60> frame(ctx, base);
  // The unit is taken out of r3 before the first call, because calls use that register for
  // arguments and results.
  const uint32_t u = ctx.r3.u32;
  const uint32_t entry = vela::Load32(base, GA(kDisplayEntries) + 4 * u);
  if (call(addr::Stub_Args1Ret0, {entry}) == 0) return;
  const uint32_t mode = call(addr::Stub_Args1Ret0, {entry}) == 1 ? 3 : 0;
  call(addr::Stub_Args3Ret0, {entry, GA(kUnitPicture), mode});
}

PPC_FUNC(SlotTable_OnUnitEvent) {
  using namespace presentation_storage::slot_detail;
  Caller call(ctx, base, addr::SlotTable_OnUnitEvent);
  StackFrame<0x70> frame(ctx, base);
  const uint32_t u = ctx.r3.u32, code = ctx.r4.u32, first = ctx.r5.u32, second = ctx.r6.u32;
  // The unit comes from the storage service, not from the game: an event of a unit the table has no record of
  // changes nothing.
  if (u < kUnits) {
    switch (code) {
      case kEventMounted: Mounted(call, ctx, base, u, first); break;
      case kEventRemoved: Removed(base, u); break;
      // Only the status changes, which is enough for SlotTable_ScanBusy to stop counting an
      // attached unit as unprobed.
      case kEventRequestDone: SetField(base, u, kStatus, first); break;
      case kEventWriteDone: WriteDone(call, base, u, first); break;
      case kEventAttached:
        SetField(base, u, kKind, kKindAttached);
        SetField(base, u, kStatus, kNotProbed);
        SetField(base, u, kCapacity, first);
        SetField(base, u, kSecond, second);
        // Zero is neither kFileStateAbsent nor kFileStatePresent: the files are unknown until a
        // mount or write looks them up.
        for (uint32_t f : {kFile0State, kFile1State, kFreeSpace, kQuery1}) SetField(base, u, f, 0);
        break;
      default: break;
    }
    if (code == kEventMounted || code == kEventRemoved || code == kEventRequestDone || code == kEventWriteDone) {
      // For unit 3 the mask is 0x08 ^ 0xFF = 0xF7, which drops bit 3, keeps the other units' bits
      // and clears everything above bit 7.
      SetWord(base, kPendingMask, Word(base, kPendingMask) & ((1u << u) ^ 0xFFu));
    }
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(SlotTable_RegisterEventHandler) {
  using namespace presentation_storage::slot_detail;
  Caller call(ctx, base, addr::SlotTable_RegisterEventHandler);
  StackFrame<0x60> frame(ctx, base);
  call(addr::Stub_Args1, {GACode(addr::SlotTable_OnUnitEvent)});
}

PPC_FUNC(SlotTable_Init) {
  using namespace presentation_storage::slot_detail;
  Caller call(ctx, base, addr::SlotTable_Init);
  StackFrame<0x60> frame(ctx, base);
  // All ones stands for no mounted unit, since 0 is a valid unit number.
  SetWord(base, kMountedUnit, 0xFFFFFFFFu);
  SetWord(base, kBusy, 0);
  SetWord(base, kPendingMask, 0);
  for (uint32_t w : {kPhase, kSpare, kLastDone, kLastHadData, kLastUnit}) SetWord(base, w, 0);
  for (uint32_t w : kClearedWords) SetWord(base, w, 0);
  for (uint32_t u = 0; u < kUnits; ++u) {
    SetField(base, u, kHandle, 0);
    SetField(base, u, kKind, kKindAbsent);
    SetField(base, u, kStatus, kNotProbed);
    SetField(base, u, kCapacity, kDefaultCapacity);
    for (uint32_t f : {kSecond, kFile0State, kFile1State, kFreeSpace, kQuery1}) SetField(base, u, f, 0);
    ClearFileInformation(base, Record(u));
  }
  // The registration routine is passed as a code address only after the records are filled, so
  // events find a complete table.
  call(addr::Stub_Args4Ret0, {kDefaultCapacity, 255, 0, GACode(addr::SlotTable_RegisterEventHandler)});
  vela::GuestFill(base, GA(kClearedBytes), 0, 4);
  SetWord(base, kClearedWordA, 0);
  SetWord(base, kClearedWordB, 0);
}

}  // namespace guest
