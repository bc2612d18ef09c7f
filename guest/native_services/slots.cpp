// What the character select runs beside its own screen: the slot monitor, which checks the storage slot
// table in a loop and shows a status text for each outcome, the side tasks it starts, and the step
// routines of the select screen's indicator records.
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/native_services/routines.h"
#include "guest/native_services/tasks.h"

namespace guest {

namespace slots_detail {

namespace field = native_tasks::field;
using guest_values::Constant;

// `SlotMonitorState` (16-bit signed words) and the status byte.
constexpr uint32_t kRounds = 0x83CA6D44u, kState = 0x83CA6D46u, kTimer = 0x83CA6D50u, kResume = 0x83CA6D52u;
constexpr uint32_t kStatus = 0x83C1A24Cu;
constexpr uint32_t kDebugWord = 0x83CD694Cu, kDebugBit = 0x20, kNoSlotText = 0x82007D20u;
constexpr uint32_t kBusyBit = 1;
constexpr int32_t kNotFinished = -1;
// The order matters, because DrawStatus uses the value less one as an index into the text table.
// kNone is 0 and has no entry there, while kUpdateFailed, 9, picks the ninth word.
enum Status : uint8_t { kNone, kAssigning, kAssigned, kUpdating, kAssignFailed, kNotReady, kEmpty, kNoEntry,
                        kUpdated, kUpdateFailed };

// The status texts: one list of 12-byte line records per status, the last with bit 7 of its flags clear.
constexpr uint32_t kStatusTexts = 0x83A36888u, kLineSize = 12, kLineX = 0, kLineY = 2, kLineFlags = 4;
constexpr uint32_t kLineText = 8, kLineStyle = 0x7F, kLineMore = 0x80, kTextDepth = 0x82005328u;
constexpr uint32_t kStatusSetting = 2;

// Reads the halfword as signed, so a stored 0xFFFF comes back as -1 and not as 65535.
int16_t Word(const uint8_t* base, uint32_t address) { return int16_t(vela::Load16(base, GA(address))); }
void SetWord(uint8_t* base, uint32_t address, int32_t v) { vela::Store16(base, GA(address), uint16_t(v)); }
void SetStatus(uint8_t* base, uint8_t status) { vela::Store8(base, GA(kStatus), status); }

// One Step runs one state and stores the number of the next, so the sequence lives between updates
// only in the guest words. A round goes 0, 1, 2, 3, 4 when SlotTable_StateIs2 returns nonzero, and
// 0, 1, 6, 7, 3, 4 when it returns 0 but the entry check passes. The other outcomes go by way of
// 5, 8 or 9.
struct Monitor {
  Caller& call;
  uint8_t* base;
  void Go(int32_t state) { SetWord(base, kState, state); }
  void Show(uint8_t status, int32_t state) {
    SetStatus(base, status);
    Go(state);
  }
  // Only the low 16 bits are stored, so the count wraps from 32767 to -32768.
  void EndRound() {
    SetWord(base, kRounds, Word(base, kRounds) + 1);
    Go(0);
  }
  // Only bit 0 of the result counts. States 1 and 6 take a clear bit as the empty case and need it
  // set to go on to the load or save.
  bool Busy() { return (call(addr::SlotTable_ScanBusy, {0}) & kBusyBit) != 0; }
  // The slot table's operations that take several frames: -1 while running.
  void Finish(uint32_t routine, uint8_t done, uint8_t failed) {
    // On -1 neither status nor state changes, so the next update calls the same routine again.
    // Zero selects the done status, any other value the failed one, and both lead to the closing
    // wait in state 3.
    const int32_t r = int32_t(call(routine, {0, 0}));
    if (r == kNotFinished) return;
    Show(r == 0 ? done : failed, 3);
  }
  // True once the timer has gone below zero. A timer of 1 therefore takes two calls: the first
  // stores 0 and returns false, the second stores -1 and returns true.
  bool CountDown() {
    const int32_t t = Word(base, kTimer) - 1;
    SetWord(base, kTimer, t);
    return t < 0;
  }
  void Step() {
    switch (Word(base, kState)) {
      case 0:
        Go(1);
        SetWord(base, kTimer, 1);
        SetStatus(base, kNone);
        break;
      case 1:
        if (!Busy()) {
          Show(kEmpty, 5);
        } else if (call(addr::SlotTable_StateIs2, {0, 0}) == 0) {
          Show(kNotReady, 6);
        } else {
          Show(kAssigning, 2);
        }
        break;
      case 2: Finish(addr::SlotTable_LoadFile, kAssigned, kAssignFailed); break;
      // Finished loads and saves meet here, whether they worked or not. The timer set now is
      // counted down over the next two updates, and the result text stays up until state 0 clears
      // the status.
      case 3:
        SetWord(base, kTimer, 1);
        Go(4);
        break;
      case 4:
        if (CountDown()) EndRound();
        break;
      // Clears the status set one update earlier, so the kEmpty text is drawn for a single update.
      // While the busy bit stays clear the monitor cycles through 5, 0 and 1 and shows the text in
      // one update out of three.
      case 5:
        SetStatus(base, kNone);
        if (Busy()) {
          // The bit has been set since the last update. State 9 waits two updates and then resumes
          // at state 1, without passing state 0 and without adding to the round count.
          SetWord(base, kTimer, 1);
          SetWord(base, kResume, 1);
          Go(9);
        } else {
          EndRound();
        }
        ShowNoSlot();
        break;
      case 6:
        // An update has passed since state 1 asked, so the bit is read again before the entry is
        // checked.
        if (!Busy()) {
          Show(kEmpty, 5);
        } else if (call(addr::SlotTable_CheckEntry, {0, 0}) == 0) {
          Show(kNoEntry, 8);
        } else {
          Show(kUpdating, 7);
        }
        ShowNoSlot();
        break;
      case 7: Finish(addr::SlotTable_SaveFile, kUpdated, kUpdateFailed); break;
      // The kNoEntry text has had its one update. With the bit clear the round is not ended here
      // but handed to state 5, which ends it or waits.
      case 8:
        if (Busy()) {
          SetStatus(base, kNone);
          EndRound();
        } else {
          Show(kEmpty, 5);
        }
        ShowNoSlot();
        break;
      case 9:
        if (CountDown()) {
          // CountDown has left -1 in the timer, so it is put back to 0 before the stored state is
          // resumed.
          SetWord(base, kTimer, 0);
          Go(Word(base, kResume));
        }
        break;
      default: break;
    }
  }
  void ShowNoSlot() {
    if ((vela::Load32(base, GA(kDebugWord)) & kDebugBit) == 0) return;
    call(addr::NativeObj_SetWindowText, {GA(kNoSlotText), 0, 176, 380, 30});
  }
  void DrawStatus(vela::PPCContext& ctx) {
    const uint8_t status = vela::Load8(base, GA(kStatus));
    // Besides skipping the drawing, this keeps the index below from wrapping, since status - 1
    // would be 0xFFFFFFFF for kNone.
    if (status == kNone) return;
    call(addr::ArcadeFloatTable_Get, {kStatusSetting});
    const double depth = Constant(base, kTextDepth);
    // The table address goes through GA, but the list pointer read from it is used as it is.
    // Status 3 reads the word at offset 8. The flag is tested after a line is queued, so a list
    // needs at least one record and must end in one with bit 7 clear.
    for (uint32_t line = vela::Load32(base, GA(kStatusTexts) + 4 * (uint32_t(status) - 1));; line += kLineSize) {
      const uint16_t flags = vela::Load16(base, line + kLineFlags);
      // Under the PowerPC calling convention a callee may overwrite these argument registers, so
      // each pass loads all of them again.
      ctx.f1.f64 = double(int16_t(vela::Load16(base, line + kLineX)));
      ctx.f2.f64 = double(int16_t(vela::Load16(base, line + kLineY)));
      ctx.f3.f64 = depth;
      ctx.r6.u64 = flags & kLineStyle;
      ctx.r7.u64 = vela::Load32(base, line + kLineText);
      call(addr::GlyphText_QueueString);
      if ((flags & kLineMore) == 0) break;
    }
    call(addr::ArcadeFloatTable_Get, {0});
    call(addr::GlyphText_DrawQueue);
  }
};

// The indicator records: V and W are 16-bit values of the select code, the side a byte of the record.
struct Indicator {
  uint8_t* base;
  uint32_t record;
  uint8_t side() const { return vela::Load8(base, record + field::kIndex); }
  // The record holds the address of the halfword, not its value, so each call sees what is stored
  // there at that moment.
  int16_t V() const { return int16_t(vela::Load16(base, vela::Load32(base, record + field::kParamA))); }
  int16_t W() const { return int16_t(vela::Load16(base, vela::Load32(base, record + field::kParamB))); }
  // True on the first call, which marks the record drawn and set up.
  bool FirstCall() const {
    // The step byte alone remembers the set-up: a new record must arrive with 0 here, and any
    // other value skips the set-up.
    if (vela::Load8(base, record + field::kStep) != 0) return false;
    vela::Store8(base, record + field::kVisible, 1);
    vela::Store8(base, record + field::kStep, 1);
    return true;
  }
  void Set(uint32_t offset, uint32_t constant) const {
    vela::StoreFloat(base, record + offset, vela::LoadFloat(base, GA(constant)));
  }
  // Takes an address that has already been through GA, whereas Set applies GA to its constant
  // itself.
  void SetFrom(uint32_t offset, uint32_t from) const { vela::StoreFloat(base, record + offset, vela::LoadFloat(base, from)); }
  void Image(uint16_t image) const { vela::Store16(base, record + field::kPicture, image); }
  void Tint(uint32_t constant) const {
    for (const uint32_t f : {field::kRed, field::kGreen, field::kBlue}) Set(f, constant);
  }
  void Drawn(bool drawn) const { vela::Store8(base, record + field::kVisible, drawn ? 1 : 0); }
};

constexpr uint32_t kFull = 0x82000A30u, kZero = 0x82000AA0u, kDim = 0x82000AD8u;
constexpr uint32_t kSidePositions = 0x83A368C8u, kFrameRows = 0x83A36908u, kFrameRowSize = 16;
constexpr uint16_t kSideMaskImage = 138, kTintImage = 145, kPositionImage0 = 141, kPositionImage = 148;
constexpr uint16_t kStaticImage = 109;
constexpr uint32_t kPosition0X = 0x82007CCCu, kPosition0Y = 0x82007CC8u, kPositionY = 0x82007CC4u;
constexpr uint32_t kPosition0YAlt = 0x82004B58u, kPositionYAlt = 0x82007CC0u;
constexpr uint32_t kFrameDepth = 0x82007CD4u, kFrameCorner0 = 0x82004A5Cu, kFrameCornerLow = 0x82007CD0u;
constexpr uint32_t kStaticX = 0x82004A54u, kStaticY = 0x82000ADCu;
constexpr uint8_t kFrameFlags = 8;

// A row is four floats: x, y, width and height. StepFrame uses row 0 for side 0 and rows 1 and 2
// for the other side; row 2 starts 32 bytes in.
void FrameRow(const Indicator& r, uint32_t row) {
  const uint32_t at = GA(kFrameRows) + kFrameRowSize * row;
  r.SetFrom(field::kX, at);
  r.SetFrom(field::kY, at + 4);
  r.SetFrom(field::kRectWidth, at + 8);
  r.SetFrom(field::kRectHeight, at + 12);
}

}  // namespace slots_detail

PPC_FUNC(SelectIndicator_StepSideMask) {
  namespace d = slots_detail;
  const d::Indicator r{base, ctx.r3.u32};
  if (r.FirstCall()) {
    vela::Store16(base, r.record + d::field::kWord62, 255);
    const uint32_t at = GA(d::kSidePositions) + 8 * r.side();
    r.SetFrom(d::field::kX, at);
    r.SetFrom(d::field::kY, at + 4);
    r.Image(d::kSideMaskImage);
    return;
  }
  const int16_t v = r.V();
  const uint32_t side = r.side();
  // V is a bit mask of sides, and a negative V marks none. The limit of 32 keeps the shift
  // defined. With V at 5 and W at 2, side 2 gets kFull, side 0 kDim and side 1 kZero.
  const bool marked = v >= 0 && side < 32 && ((uint32_t(int32_t(v)) >> side) & 1) != 0;
  r.Tint(!marked ? d::kZero : r.W() == int16_t(side) ? d::kFull : d::kDim);
}

PPC_FUNC(SelectIndicator_StepTint) {
  namespace d = slots_detail;
  const d::Indicator r{base, ctx.r3.u32};
  if (r.FirstCall()) {
    r.Image(uint16_t(d::kTintImage + r.side()));
    return;
  }
  const bool odd = (r.W() & 1) != 0;
  // Side 0 is lit on an even W and the other side on an odd one, and neither unless V is above
  // zero. With V at 1 and W at 3, side 1 gets kFull and side 0 kDim.
  r.Tint(r.V() > 0 && (r.side() == 0 ? !odd : odd) ? d::kFull : d::kDim);
}

PPC_FUNC(SelectIndicator_StepPosition) {
  namespace d = slots_detail;
  const d::Indicator r{base, ctx.r3.u32};
  const bool side0 = r.side() == 0;
  if (r.FirstCall()) {
    r.Image(side0 ? d::kPositionImage0 : d::kPositionImage);
    if (side0) r.Set(d::field::kX, d::kPosition0X);
    return;
  }
  // FirstCall marks the record visible only once, so visibility is stored on each later call, and
  // the record returns when V rises above zero.
  if (r.V() <= 0) {
    r.Drawn(false);
    return;
  }
  r.Drawn(true);
  const bool odd = (r.W() & 1) != 0;
  r.Set(d::field::kY, odd ? (side0 ? d::kPosition0YAlt : d::kPositionYAlt) : (side0 ? d::kPosition0Y : d::kPositionY));
}

PPC_FUNC(SelectIndicator_StepFrame) {
  namespace d = slots_detail;
  const d::Indicator r{base, ctx.r3.u32};
  const bool side0 = r.side() == 0;
  if (r.FirstCall()) {
    d::FrameRow(r, r.side());
    r.Set(d::field::kDepth, d::kFrameDepth);
    r.Set(d::field::kRectX, d::kZero);
    r.Set(d::field::kRectY, d::kZero);
    vela::Store8(base, r.record + d::field::kDrawFlags, d::kFrameFlags);
    for (uint32_t i = 0; i < 4; ++i) r.Set(d::field::kCorners + 4 * i, side0 ? d::kFrameCorner0 : d::kFull);
    // Side 0 leaves corners 4 to 7 with the values the record came with.
    if (!side0) {
      for (uint32_t i = 4; i < d::field::kCornerCount; ++i) r.Set(d::field::kCorners + 4 * i, d::kFrameCornerLow);
    }
    return;
  }
  // Side 0 is finished after its set-up; only the other side follows V and W.
  if (side0) return;
  if (r.V() <= 0) {
    r.Drawn(false);
    return;
  }
  r.Drawn(true);
  d::FrameRow(r, (r.W() & 1) != 0 ? 2 : 1);
}

PPC_FUNC(SelectIndicator_StepStatic) {
  namespace d = slots_detail;
  const d::Indicator r{base, ctx.r3.u32};
  if (!r.FirstCall()) return;
  r.Image(d::kStaticImage);
  r.Set(d::field::kX, d::kStaticX);
  r.Set(d::field::kY, d::kStaticY);
}

PPC_FUNC(SlotMonitor_Update) {
  Caller call(ctx, base, addr::SlotMonitor_Update);
  StackFrame<0x70> frame(ctx, base);
  slots_detail::Monitor monitor{call, base};
  // Stepping comes first so that a status set in this update is also drawn in it.
  monitor.Step();
  monitor.DrawStatus(ctx);
}

PPC_FUNC(NativeSvc_StartSideTasks) {
  namespace field = native_tasks::field;
  Caller call(ctx, base, addr::NativeSvc_StartSideTasks);
  StackFrame<0x60> frame(ctx, base);
  // The dispatch calls in the loop reuse r3 and r4, so both arguments are saved first.
  const uint32_t a = ctx.r3.u32, b = ctx.r4.u32;
  for (uint8_t side = 0; side < 2; ++side) {
    const uint32_t record = call(addr::NativeSvc_Dispatch, {0, 0, 0});
    if (record == 0) continue;
    vela::Store8(base, record + field::kVisible, 0);
    vela::Store32(base, record + field::kHandler, GA(addr::StateDisplayTask_Run));
    vela::Store8(base, record + field::kIndex, side);
    // The nonzero variant makes StateDisplayTask_Run draw text list 25 for index 0 and use the
    // second set of marker positions for index 1.
    vela::Store8(base, record + field::kVariant, 1);
    vela::Store32(base, record + field::kParamA, a);
    vela::Store32(base, record + field::kParamB, b);
  }
}

}  // namespace guest
