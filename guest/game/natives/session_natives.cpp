// The session option, search filter and ranking-list natives: presets and cyclers of the options of a
// session the player hosts and of the filters of a custom search, the custom search's start and its result
// rows, and the ranking list's paging, selection and gamer cards.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/natives/natives.h"
#include "guest/game/natives/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_session_natives_detail {

// Gives game scripts small operations over two arrays of guest words, the hosted session's options
// and the custom search's filters, and over two list objects that hold search results and
// rankings. Presets and cyclers read a word, step it and write it back, so the arrays in guest
// memory are the only state kept here. The list natives first call for the object's instance, then
// pass it on or read a word at a fixed offset in it. Arguments arrive in r3 and results leave
// there.
constexpr uint32_t kSessionOptions = 0x83A3862Cu, kSearchFilters = 0x83A38658u;
constexpr uint32_t kOptionCount = 10;
constexpr uint32_t kSlotCount = 3, kPrivateSlots = 4;
// The presets differ in slot count (index 3: 2, 6 or 8) and in option 7, which only the last one
// sets. All three put the private slots (index 4) at 0, which fits any of these slot counts.
constexpr uint32_t kPresetA[kOptionCount] = {0, 2, 3, 2, 0, 1, 0, 0, 0, 0};
constexpr uint32_t kPresetB[kOptionCount] = {0, 2, 3, 6, 0, 1, 0, 0, 0, 0};
constexpr uint32_t kPresetC[kOptionCount] = {0, 2, 3, 8, 0, 1, 0, 1, 0, 0};
constexpr uint32_t kCustomSearchResults = 644;
constexpr uint32_t kResultRows = 10;
constexpr uint32_t kRankingSelection = 408;

uint32_t Option(const uint8_t* base, uint32_t n) { return guest_values::Word(base, kSessionOptions + 4 * n); }
void SetOption(uint8_t* base, uint32_t n, uint32_t v) { guest_values::SetWord(base, kSessionOptions + 4 * n, v); }
int32_t Filter(const uint8_t* base, uint32_t n) { return guest_values::SignedWord(base, kSearchFilters + 4 * n); }
void SetFilter(uint8_t* base, uint32_t n, int32_t v) {
  guest_values::SetWord(base, kSearchFilters + 4 * n, uint32_t(v));
}

// Overwrites all ten options, so earlier cycling and private slot choices are lost.
void ApplyPreset(uint8_t* base, const uint32_t (&preset)[kOptionCount]) {
  for (uint32_t n = 0; n < kOptionCount; ++n) SetOption(base, n, preset[n]);
}

// A filter stepped down through 2, 1, 0 and round to 2 again.
void StepDownFromTwo(uint8_t* base, uint32_t n) {
  const int32_t v = Filter(base, n);
  // Only exactly 0 wraps. A value above 2 simply steps down into the range, so 5 becomes 4.
  SetFilter(base, n, v == 0 ? 2 : WrapSub(v, 1));
}

}  // namespace game_session_natives_detail

PPC_FUNC(SessionOptions_PresetB) {
  game_session_natives_detail::ApplyPreset(base, game_session_natives_detail::kPresetB);
}
PPC_FUNC(SessionOptions_ApplyPresetA) {
  game_session_natives_detail::ApplyPreset(base, game_session_natives_detail::kPresetA);
}
PPC_FUNC(SessionOptions_PresetC) {
  game_session_natives_detail::ApplyPreset(base, game_session_natives_detail::kPresetC);
}

PPC_FUNC(SessionOptions_CycleOption0) {
  namespace d = game_session_natives_detail;
  // The compare is signed and made after the step: 0 gives 1, while 1 gives 2 and so returns to 0.
  const int32_t next = WrapAdd(int32_t(d::Option(base, 0)), 1);
  d::SetOption(base, 0, next > 1 ? 0 : uint32_t(next));
}

PPC_FUNC(SessionOptions_CycleOption0Relay) {
  Caller call(ctx, base, addr::SessionOptions_CycleOption0Relay);
  // Nothing is left to do after the hand-over, so this relay opens no stack frame of its own.
  call.Tail(addr::SessionOptions_CycleOption0);
}

PPC_FUNC(SessionOptions_IncOption1) {
  namespace d = game_session_natives_detail;
  const int32_t next = WrapAdd(int32_t(d::Option(base, 1)), 1);
  // Runs 1, 2, 3 and back to 1. Zero is not part of the cycle, and a stored value above 3 also
  // restarts at 1.
  d::SetOption(base, 1, next > 3 ? 1 : uint32_t(next));
}

PPC_FUNC(SessionOptions_DecOption1) {
  namespace d = game_session_natives_detail;
  const int32_t next = WrapSub(int32_t(d::Option(base, 1)), 1);
  // The reverse cycle: 3, 2, 1, then 3 again. A stored 0 steps to -1 and also lands on 3.
  d::SetOption(base, 1, next <= 0 ? 3 : uint32_t(next));
}

PPC_FUNC(SearchFilters_CycleFilter0Base) {
  namespace d = game_session_natives_detail;
  const int32_t v = d::Filter(base, 0);
  // Toggles between 0 and 1; a larger value counts down by one per call until it gets there.
  d::SetFilter(base, 0, v != 0 ? WrapSub(v, 1) : 1);
}

PPC_FUNC(SearchFilters_CycleFilter0) {
  Caller call(ctx, base, addr::SearchFilters_CycleFilter0);
  call.Tail(addr::SearchFilters_CycleFilter0Base);
}

PPC_FUNC(SearchFilters_CycleFilter5) { game_session_natives_detail::StepDownFromTwo(base, 5); }
PPC_FUNC(SearchFilters_CycleFilter8) { game_session_natives_detail::StepDownFromTwo(base, 8); }
PPC_FUNC(SearchFilters_CycleFilter4) { game_session_natives_detail::StepDownFromTwo(base, 4); }

PPC_FUNC(SearchFilters_CycleFilter1) {
  namespace d = game_session_natives_detail;
  const int32_t v = d::Filter(base, 1);
  // Six states: -1, 0, 1, 2, 3, 4, then -1 again. Reset puts this filter at -1.
  d::SetFilter(base, 1, v == 4 ? -1 : WrapAdd(v, 1));
}

PPC_FUNC(SearchFilters_StartSearch) {
  Caller call(ctx, base, addr::SearchFilters_StartSearch);
  StackFrame<0x60> frame(ctx, base);
  call(addr::CustomSearch_Start, {call(addr::ListTableB_Instance)});
}

PPC_FUNC(SearchResults_Count) {
  Caller call(ctx, base, addr::SearchResults_Count);
  StackFrame<0x60> frame(ctx, base);
  ctx.r3.u64 = vela::Load32(base, call(addr::ListTableB_Instance) + game_session_natives_detail::kCustomSearchResults);
}

PPC_FUNC(SearchFilters_Reset) {
  namespace d = game_session_natives_detail;
  // Filters 0, 3, 4 and 6 keep their values. Since filter 6 may still be set, filter 2 gets 1, the
  // start value shared by both of its ranges.
  d::SetFilter(base, 2, 1);
  d::SetFilter(base, 5, 2);
  d::SetFilter(base, 7, 2);
  d::SetFilter(base, 8, 2);
  d::SetFilter(base, 1, -1);
}

PPC_FUNC(SearchResults_ShowRows) {
  namespace d = game_session_natives_detail;
  Caller call(ctx, base, addr::SearchResults_ShowRows);
  StackFrame<0x60> frame(ctx, base);
  const int32_t results = int32_t(call(addr::SearchResults_Count));
  // All ten rows are notified, so rows filled by an earlier search are switched off too. With 3
  // results, rows 0 to 2 get 1 and rows 3 to 9 get 0; with more than ten, every row gets 1.
  for (int32_t row = 0; row < int32_t(d::kResultRows); ++row)
    call(addr::TopScreen_FirstSlotNotify, {uint32_t(row), row < results ? 1u : 0u});
}

PPC_FUNC(RankingList_Reset) {
  Caller call(ctx, base, addr::RankingList_Reset);
  StackFrame<0x60> frame(ctx, base);
  // Taken before the instance call, because r3 also carries that call's result. Only the low byte
  // counts.
  const uint8_t flag = uint8_t(ctx.r3.u32);
  call(addr::RankingList_Clear, {call(addr::ListTableA_Instance), flag});
}

PPC_FUNC(RankingList_GetPageRows) {
  Caller call(ctx, base, addr::RankingList_GetPageRows);
  StackFrame<0x60> frame(ctx, base);
  ctx.r3.u64 = call(addr::RankingList_PageRows, {call(addr::ListTableA_Instance)});
}

PPC_FUNC(RankingList_ShowGamerCard) {
  Caller call(ctx, base, addr::RankingList_ShowGamerCard);
  StackFrame<0x60> frame(ctx, base);
  // The row must be saved first, as the instance call returns its result in the same register.
  const uint32_t row = ctx.r3.u32;
  call(addr::RankingList_ShowRowGamerCard, {call(addr::ListTableA_Instance), row});
}

PPC_FUNC(RankingList_NextPage) {
  Caller call(ctx, base, addr::RankingList_NextPage);
  StackFrame<0x60> frame(ctx, base);
  // The paging routine's result is handed back to the script unchanged.
  ctx.r3.u64 = call(addr::RankingList_PageDown, {call(addr::ListTableA_Instance)});
}

PPC_FUNC(RankingList_PreviousPage) {
  Caller call(ctx, base, addr::RankingList_PreviousPage);
  StackFrame<0x60> frame(ctx, base);
  ctx.r3.u64 = call(addr::RankingList_PageUp, {call(addr::ListTableA_Instance)});
}

PPC_FUNC(RankingList_GetSelection) {
  Caller call(ctx, base, addr::RankingList_GetSelection);
  StackFrame<0x60> frame(ctx, base);
  ctx.r3.u64 = vela::Load32(base, call(addr::ListTableA_Instance) + game_session_natives_detail::kRankingSelection);
}

// The private slots, clamped to 0 .. slot count - 1.
PPC_FUNC(SessionOptions_SetPrivateSlots) {
  namespace d = game_session_natives_detail;
  Caller call(ctx, base, addr::SessionOptions_SetPrivateSlots);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t requested = ctx.r3.u32;
  // At least one slot always stays outside the private ones: a slot count of 6 allows at most 5.
  const uint32_t last = d::Option(base, d::kSlotCount) - 1;
  d::SetOption(base, d::kPrivateSlots, call(addr::Arcade_ClampInt, {requested, 0, S(int32_t(last))}));
}

PPC_FUNC(SessionOptions_CyclePrivateSlots) {
  namespace d = game_session_natives_detail;
  Caller call(ctx, base, addr::SessionOptions_CyclePrivateSlots);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t next = d::Option(base, d::kPrivateSlots) + 1;
  // With 6 slots, 5 private ones step to 6, which equals the count and becomes 0. Going through
  // the setter also covers a private count left too high after the slot count shrank: 5 of 2 asks
  // for 6 and is clamped to 1.
  call(addr::SessionOptions_SetPrivateSlots, {next == d::Option(base, d::kSlotCount) ? 0u : next});
}

// Filter 2 runs 1 to 6, or 1, 4 to 8 while filter 6 is set.
PPC_FUNC(SearchFilters_CycleFilter2) {
  namespace d = game_session_natives_detail;
  Caller call(ctx, base, addr::SearchFilters_CycleFilter2);
  StackFrame<0x60> frame(ctx, base);
  const int32_t v = d::Filter(base, 2);
  if (d::Filter(base, 6) != 0) {
    // The clamp's lower bound skips 2 and 3: from 1 the step gives 2, which is raised to 4. After
    // that it runs 5, 6, 7, 8 and returns to 1.
    d::SetFilter(base, 2, v == 8 ? 1 : int32_t(call(addr::Arcade_ClampInt, {S(WrapAdd(v, 1)), 4, 8})));
  } else {
    d::SetFilter(base, 2, v == 6 ? 1 : WrapAdd(v, 1));
  }
}

}  // namespace guest
