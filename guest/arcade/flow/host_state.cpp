// The host-side globals the arcade program's native services read, set once when the program starts, and
// the per-frame latches of the controllers, the plane scroll words and the mid-frame line handler.
#include "guest/arcade/flow/routines.h"
#include "guest/arcade/flow/state.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace host_state_detail {

using namespace arcade::flow;

// `SideRecord`s: four per-controller records and a pair beside them.
constexpr uint32_t kSideRecords = 0x83CD62F0u, kSideRecordPair = 0x83CD67D0u, kSideRecordSize = 156;
constexpr uint32_t kHeld = 0x08, kPressed = 0x10, kWord18 = 0x18, kWord1A = 0x1A, kIndex = 0x24;

constexpr uint32_t kServiceA = 0x83C1351Cu, kServiceB = 0x83C13518u;
struct FloatCopy {
  uint32_t to, from;
};
// Pairs of destination and source. The values are moved as raw 32-bit words, so no floating-point
// conversion can alter them; the last two entries share one source.
constexpr FloatCopy kDisplayFloats[] = {
    {0x83CD62A4u, 0x82006858u}, {0x83CD62A0u, 0x82000AE0u}, {0x83CD629Cu, 0x82000A30u}, {0x83CD6298u, 0x82000A30u}};
constexpr uint32_t kWord6294 = 0x83CD6294u, kDisplayWidth = 0x83CD6928u, kDisplayHeight = 0x83CD6924u;
constexpr uint32_t kRangeLongs[4] = {0x83C1352Cu, 0x83C13528u, 0x83C13524u, 0x83C13520u};
constexpr uint32_t kRangeValues[4] = {100000u, 0u, uint32_t(-100000), 0u};
constexpr uint32_t kTextOffsetX = 0x83CB1778u, kTextOffsetX2 = 0x83CB1780u, kTextOffsetXSource = 0x82004B84u;
constexpr uint32_t kTextOffsetY = 0x83CA6D74u, kTextOffsetY2 = 0x83CB177Cu, kTextOffsetYSource = 0x82006854u;
constexpr uint32_t kLong6948 = 0x83CD6948u, kLong693C = 0x83CD693Cu, kByte6CB2 = 0x83CA6CB2u;

constexpr uint32_t kEventRecords = 0x83C134F8u, kEventBytes = 0x83C13510u, kEventBytesB = 0x83C13514u;

// Per-frame latches.
constexpr uint32_t kHeldBoth = 0x83C13420u, kPressedBoth = 0x83C13428u;
constexpr uint32_t kSystemBits = 0x80, kSystemBitsPrevious = 0x81;
constexpr uint32_t kInput[2] = {0x88, 0x8C}, kInputPrevious[2] = {0x8A, 0x8E};
constexpr uint32_t kSplitFlag = 0x3F5, kLineHandler = 0x4E2, kSecondPlaneByte = 0xF80;
constexpr uint32_t kDelay0 = 0x10A6, kDelay1 = 0x10A8, kDelay2 = 0x10AA;
constexpr uint32_t kLineHandlers = 0x83A2D890u, kSplitSetUps = 0x83A2D920u;
constexpr uint32_t kSplitLine = 0x83CA6C3Cu;
constexpr int16_t kLastSplitLine = 223;
constexpr uint32_t kSavedA = 0x83C134B4u, kSavedD = 0x83C134D4u;

// Video scroll words.
constexpr uint32_t kPlaneScrollFirst = 0x83BE84E0u, kPlaneScrollSecond = 0x83BE84DCu;
constexpr uint32_t kSplitB1 = 0x83BE84B0u, kSplitB2 = 0x83BE84ACu, kSplitC1 = 0x83BE84B8u, kSplitC2 = 0x83BE84B4u;
constexpr uint32_t kSplitMode = 0x83BE84A0u, kSplitCopy = 0x83BE84A4u, kSplitCopySource = 0x83BE84C8u;

uint32_t SideRecord(uint32_t k) { return GA(kSideRecords) + kSideRecordSize * k; }
uint32_t PairRecord(uint32_t k) { return GA(kSideRecordPair) + kSideRecordSize * k; }
void CopyWord(uint8_t* base, uint32_t to, uint32_t from) { vela::Store16(base, to, vela::Load16(base, from)); }

// Both records end with 64 in the two words; the first gets them as copies from the second.
void SetSideWords(uint8_t* base, uint32_t first, uint32_t second) {
  vela::Store16(base, second + kWord18, 64);
  vela::Store16(base, second + kWord1A, 64);
  CopyWord(base, first + kWord18, second + kWord18);
  CopyWord(base, first + kWord1A, second + kWord1A);
}

// The work RAM words step up by 4 while the video words step down by 8. The first loop copies
// 0x5C, 0x60 and 0x64 to addresses ending in 84E0, 84D8 and 84D0; the second fills the words
// between them, 84DC, 84D4 and 84CC.
void LoadPlaneScroll(uint8_t* base) {
  const WorkRam ram(base);
  for (uint32_t i = 0; i < 3; ++i) SetGlobal16(base, kPlaneScrollFirst - 8 * i, ram.U16(0x5C + 4 * i));
  for (uint32_t i = 0; i < 3; ++i) SetGlobal16(base, kPlaneScrollSecond - 8 * i, ram.U16(0x5E + 4 * i));
}

void CopySplitWord(uint8_t* base) { SetGlobal16(base, kSplitCopy, vela::Load16(base, GA(kSplitCopySource))); }

}  // namespace host_state_detail

PPC_FUNC(Arcade_SetUpNativeState) {
  using namespace host_state_detail;
  Caller call(ctx, base, addr::Arcade_SetUpNativeState);
  StackFrame<0x60> frame(ctx, base);
  SetGlobal32(base, kServiceA, 49);
  SetGlobal32(base, kServiceB, 0);
  for (const FloatCopy& f : kDisplayFloats) SetGlobal32(base, f.to, Global32(base, f.from));
  SetGlobal16(base, kWord6294, 1);
  SetGlobal16(base, kDisplayWidth, 640);
  SetGlobal16(base, kDisplayHeight, 480);
  // The service words are read back from the globals, so both must be stored before this call. The
  // arguments come to 49, 0 and 1.
  call(addr::ArcadeSvc_StartUp, {Global32(base, kServiceA), Global32(base, kServiceB), 1});
  for (int i = 0; i < 4; ++i) SetGlobal32(base, kRangeLongs[i], kRangeValues[i]);
  call(addr::SoundSystem_Init);
  call(addr::SlotTable_Reset);
  SetGlobal32(base, kTextOffsetX, Global32(base, kTextOffsetXSource));
  SetGlobal32(base, kTextOffsetX2, Global32(base, kTextOffsetX));
  SetGlobal32(base, kTextOffsetY, Global32(base, kTextOffsetYSource));
  SetGlobal32(base, kTextOffsetY2, Global32(base, kTextOffsetY));
  SetGlobal32(base, kLong6948, 0);
  SetGlobal32(base, kLong693C, 1);
  SetSideWords(base, PairRecord(0), PairRecord(1));
  SetSideWords(base, SideRecord(0), SideRecord(1));
  SetSideWords(base, SideRecord(2), SideRecord(3));
  // The pair and the four records are numbered separately, each group from 0.
  for (uint32_t k = 0; k < 2; ++k) vela::Store32(base, PairRecord(k) + kIndex, k);
  for (uint32_t k = 0; k < 4; ++k) vela::Store32(base, SideRecord(k) + kIndex, k);
  SetGlobal8(base, kByte6CB2, 1);
  call(addr::EventFlag_ResetTable);
}

// Clears two 8-byte records and sets six neighbouring bytes to 1: four from `kEventBytes` and two
// from `kEventBytesB`.
PPC_FUNC(EventFlag_ResetTable) {
  using namespace host_state_detail;
  for (uint32_t n = 0; n < 2; ++n) {
    SetGlobal32(base, kEventRecords + 8 * n, 0);
    SetGlobal32(base, kEventRecords + 8 * n + 4, 0);
    SetGlobal8(base, kEventBytes + 2 * n, 1);
    SetGlobal8(base, kEventBytes + 2 * n + 1, 1);
    SetGlobal8(base, kEventBytesB + n, 1);
  }
}

// Turns the held bits of the first two controller records into the input words of the two sides,
// keeping the last frame's values beside them so that changes can be found.
PPC_FUNC(Fight_LatchInput) {
  using namespace host_state_detail;
  Caller call(ctx, base, addr::Fight_LatchInput);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t side[2] = {SideRecord(0), SideRecord(1)};
  SetGlobal32(base, kPressedBoth, vela::Load32(base, side[0] + kPressed) | vela::Load32(base, side[1] + kPressed));
  SetGlobal32(base, kHeldBoth, vela::Load32(base, side[0] + kHeld) | vela::Load32(base, side[1] + kHeld));
  {
    const WorkRam ram(base);
    // The old byte has to be saved before the new one is stored, or the two would always be equal.
    ram.Set8(kSystemBitsPrevious, ram.U8(kSystemBits));
    uint8_t bits = 0;
    // Bit 15 of the held buttons becomes 0x10 for the first controller and 0x20 for the second.
    // With both held the byte is 0x30.
    if (vela::Load32(base, side[0] + kHeld) & 0x8000) bits |= 0x10;
    if (vela::Load32(base, side[1] + kHeld) & 0x8000) bits |= 0x20;
    ram.Set8(kSystemBits, bits);
    // This copy must come before the mapping calls, which are given the addresses of the current
    // input words.
    for (int s = 0; s < 2; ++s) ram.Set16(kInputPrevious[s], ram.U16(kInput[s]));
  }
  for (uint32_t s = 0; s < 2; ++s)
    call(addr::Input_MapButtonBits, {WorkRam(base).at(kInput[s]), vela::Load32(base, side[s] + kHeld) & 0xFFFF});
  // A separate loop, so both words have been through the first mapping before either gets the
  // second. Each word is loaded again right before its call.
  for (uint32_t s = 0; s < 2; ++s) {
    const WorkRam ram(base);
    call(addr::Input_MapSideButtons, {ram.at(kInput[s]), ram.U16(kInput[s]), s});
  }
}

// Derives the frame's scroll words from the position words, keeps a copy for the line handlers,
// and then either loads the video words directly or leaves that to a split set-up routine.
PPC_FUNC(Fight_LatchScroll) {
  using namespace host_state_detail;
  Caller call(ctx, base, addr::Fight_LatchScroll);
  StackFrame<0x60> frame(ctx, base);
  const WorkRam ram(base);
  Arc arc(base);
  // 0xFFC0 is -64 in 16 bits: a position of 0x0050 becomes 0x0010, and 0x0010 becomes 0xFFD0.
  arc.SetDW(1, 0xFFC0);
  for (uint32_t i = 0; i < 3; ++i) {
    arc.SetDW(0, uint16_t(ram.U16(0x30 + 4 * i) + arc.DW(1)));
    ram.Set16(0x5C + 4 * i, arc.DW(0));
  }
  constexpr struct {
    uint16_t k;
    uint32_t from, to;
  } kSecondWords[] = {{1, 0x32, 0x5E}, {3, 0x36, 0x62}, {7, 0x3A, 0x66}, {3, 0x46, 0x70}};
  // These words are subtracted from a constant, so they run in the opposite direction to their
  // source: a word 0x32 of 5 gives 1 - 5, or 0xFFFC.
  for (const auto& w : kSecondWords) {
    arc.SetDW(0, uint16_t(w.k - ram.U16(w.from)));
    ram.Set16(w.to, arc.DW(0));
  }
  arc.SetFA(0);
  ram.Set8(kSplitFlag, ram.U8(kSecondPlaneByte));
  arc.SetFR(int8_t(ram.U8(kSplitFlag)));
  // The words 0x5C to 0x66 are copied to 0x72 to 0x7C, so this must follow both loops above.
  // `LineHandler_LoadScrollB` and `LineHandler_LoadScrollC` read from the copy.
  for (uint32_t i = 0; i < 6; ++i) ram.Set16(0x72 + 2 * i, ram.U16(0x5C + 2 * i));
  // The older word is moved first. In the other order the newest value would land in both places
  // and a frame of delay would be lost.
  ram.Set16(kDelay2, ram.U16(kDelay1));
  ram.Set16(kDelay1, ram.U16(kDelay0));
  if (ram.U8(kSplitFlag) != 0) {
    // The same number selects the set-up here and the handler in `Fight_DispatchLineHandler`, so
    // entries of the two tables must stay paired.
    arc.SetDW(0, uint16_t(2 * ram.U16(kLineHandler)));
    arcade::DispatchAt(call, base, kSplitSetUps, arcade::WordSelectorOffset(arc));
    return;
  }
  LoadPlaneScroll(base);
}

PPC_FUNC(Fight_RunLineHandler) {
  using namespace host_state_detail;
  Caller call(ctx, base, addr::Fight_RunLineHandler);
  StackFrame<0x60> frame(ctx, base);
  const int16_t line = int16_t(vela::Load16(base, GA(kSplitLine)));
  if (line <= 0 || line > kLastSplitLine) return;
  Arc arc(base);
  // The handler runs in the middle of other guest code, so D0 to D7 and A0 to A6 are put back
  // afterwards. They are saved in fixed globals, not on the stack: a second run started inside the
  // handler would overwrite the first one's values.
  for (int n = 0; n < 8; ++n) vela::Store32(base, GA(kSavedD) + 4 * n, arc.DL(n));
  for (int n = 0; n < 7; ++n) vela::Store32(base, GA(kSavedA) + 4 * n, arc.A(n));
  call(addr::Fight_DispatchLineHandler);
  for (int n = 0; n < 8; ++n) arc.SetDL(n, vela::Load32(base, GA(kSavedD) + 4 * n));
  for (int n = 0; n < 7; ++n) arc.SetA(n, vela::Load32(base, GA(kSavedA) + 4 * n));
}

PPC_FUNC(Fight_DispatchLineHandler) {
  using namespace host_state_detail;
  Caller call(ctx, base, addr::Fight_DispatchLineHandler);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arc.SetDW(0, WorkRam(base).U16(kLineHandler));
  arc.SetDW(0, uint16_t(arc.DW(0) + arc.DW(0)));
  arcade::DispatchAt(call, base, kLineHandlers, arcade::WordSelectorOffset(arc));
}

PPC_FUNC(LineHandler_LoadPlaneScroll) { host_state_detail::LoadPlaneScroll(base); }

// Has the same effect as `LineHandler_LoadPlaneScroll`, reached through a call with its own stack
// frame.
PPC_FUNC(LineHandler_LoadPlaneScrollEntry) {
  Caller call(ctx, base, addr::LineHandler_LoadPlaneScrollEntry);
  StackFrame<0x60> frame(ctx, base);
  call(addr::LineHandler_LoadPlaneScroll);
}

// Words 0x76 and 0x78 are the copies of 0x60 and 0x62 made by `Fight_LatchScroll`, so the values
// are those of the last latch even if the originals have changed since.
PPC_FUNC(LineHandler_LoadScrollB) {
  using namespace host_state_detail;
  const WorkRam ram(base);
  SetGlobal16(base, kSplitB1, ram.U16(0x76));
  SetGlobal16(base, kSplitB2, ram.U16(0x78));
  SetGlobal16(base, kSplitMode, 0x3540);
  CopySplitWord(base);
}

PPC_FUNC(LineHandler_LoadScrollC) {
  using namespace host_state_detail;
  const WorkRam ram(base);
  Arc arc(base);
  SetGlobal16(base, kSplitC1, ram.U16(0x7A));
  // The sum is cut to 9 bits when it is stored: 0x1F8 + 16 is 0x208 and becomes 0x008. D0 keeps
  // the uncut sum.
  arc.SetDW(0, uint16_t(ram.U16(0x7C) + 16));
  SetGlobal16(base, kSplitC2, arc.DW(0) & 0x1FF);
  CopySplitWord(base);
}

}  // namespace guest
