// The online session search list and the saved-content start.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/rank_board/paging.h"
#include "guest/startup/session_search/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace session_search_detail {

using board_paging::Zero;

// Ten results of 64 bytes fill 0 to 639, which puts the flags at 640.
constexpr uint32_t kResultSize = 64, kResultCount = 10, kResultHost = 24;
constexpr uint32_t kSearchFlag = 640, kSearching = 641, kJoining = 642, kCleared = 644;
// Seventy pointers of 4 bytes run from 648 to 927, directly before the text buffers at 928.
constexpr uint32_t kTextPointers = 648, kTexts = 928, kTextSize = 17, kTextCount = 70;
constexpr uint32_t kSearchFlagWord = 0x83C31F68u;

// The search filter: one property per match setting, left out at the setting's leave-out value.
struct Property {
  // `setting` is the address of the word holding the match setting; `always` overrides the
  // comparison with `left_out`.
  uint32_t id, setting;
  int32_t left_out;
  bool always;
};
// One entry is left out at -1, so settings are compared as signed numbers. The last is sent
// whatever its value, so its 0 never decides anything.
constexpr Property kProperties[] = {
    {0x1000000Eu, 0x83A38658u, 2, false},  {0x10000009u, 0x83A38660u, 1, false},
    {0x1000008Fu, 0x83A3866Cu, 2, false},  {0x10000020u, 0x83A38674u, 2, false},
    {0x10000021u, 0x83A38678u, 2, false},  {0x1000000Bu, 0x83A3865Cu, -1, false},
    {0x1000000Au, 0x83A38668u, 2, false},  {0x1000000Fu, 0x83A38670u, 0, true},
};
// Within a property the id is at +0, the type byte at +8 and the value at +16.
constexpr uint32_t kPropertySize = 24, kTypeInteger = 1;
constexpr uint32_t kSearchRecordSize = 12;

constexpr uint32_t kContentUser = 0x83A38628u, kNoUser = 0xFFFFFFFFu;
constexpr uint32_t kUserRecords = 0x83C31DD8u, kUserRecordSize = 100;  // four users
// The nine text ids take 36 bytes from +4, so they end exactly where the user index begins at +40.
constexpr uint32_t kContentRequest = 0x83C31F78u, kRequestTexts = 4, kRequestUser = 40, kRequestThread = 44;
constexpr uint32_t kTextNames[] = {0x8200B810u, 0x8200B7F4u, 0x8200B7CCu, 0x8200B7ACu, 0x8200B788u,
                                   0x8200B768u, 0x8200B744u, 0x8200B728u, 0x8200B708u};
constexpr uint32_t kCallbackWords[] = {0x8481A2A8u, 0x8481A2ACu, 0x8481A2B0u};
constexpr uint32_t kContentName = 0x82008EB8u;

// A search and a join share one abandon call, and both flags are cleared after it whichever was
// set. With neither set, the online layer is not called.
void AbandonIfAny(Caller& call, uint8_t* base, uint32_t list) {
  if (vela::Load8(base, list + kSearching) == 0 && vela::Load8(base, list + kJoining) == 0) return;
  call(addr::Lobby_AbandonRequest);
  vela::Store8(base, list + kSearching, 0);
  vela::Store8(base, list + kJoining, 0);
}

}  // namespace session_search_detail

// Points the texts at their buffers, which the reset does not do, then takes the full reset, since
// the partial one would read flags that have no value yet.
PPC_FUNC(SessionSearch_Construct) {
  using namespace session_search_detail;
  Caller call(ctx, base, addr::SessionSearch_Construct);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t list = ctx.r3.u32;
  board_paging::PointTexts(base, list, kTextPointers, kTexts, kTextSize, kTextCount);
  call(addr::SessionSearch_Reset, {list, 1, 0});
}

// r3 = list, r4 = full reset, r5 = search flag.
PPC_FUNC(SessionSearch_Reset) {
  using namespace session_search_detail;
  Caller call(ctx, base, addr::SessionSearch_Reset);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t list = ctx.r3.u32;
  // A partial reset ignores r5 and keeps the results, the texts and the search flag.
  if (uint8_t(ctx.r4.u32) == 0) {
    AbandonIfAny(call, base, list);
    return;
  }
  const uint8_t flag = uint8_t(ctx.r5.u32);
  Zero(base, list + kTexts, kTextCount * kTextSize);
  Zero(base, list, kResultCount * kResultSize);
  vela::Store8(base, list + kSearchFlag, flag);
  // The list keeps the flag byte as given while the global word holds just 0 or 1: a flag of 4 is
  // stored as 4 and as 1.
  vela::Store32(base, GA(kSearchFlagWord), flag != 0 ? 1 : 0);
  vela::Store32(base, list + kCleared, 0);
  vela::Store8(base, list + kSearching, 0);
  vela::Store8(base, list + kJoining, 0);
}

PPC_FUNC(SessionSearch_Start) {
  using namespace session_search_detail;
  Caller call(ctx, base, addr::SessionSearch_Start);
  constexpr uint32_t kProps = sizeof(kProperties) / sizeof(kProperties[0]);
  // The 12-byte record is padded to 16, where the properties begin; eight of them at 24 bytes
  // bring the locals to 208 bytes.
  StackFrame<0x60> frame(ctx, base, kSearchRecordSize + 4 + kProps * kPropertySize);
  const uint32_t list = ctx.r3.u32;
  // Looks at the search flag alone; a join flag that is set stays set.
  board_paging::AbandonOutstanding(call, base, list + kSearching);
  const uint32_t record = frame.Local(0), properties = frame.Local(16);
  // Has to precede the stores into the record, which would otherwise be cleared again.
  call(addr::SmallRecord_Clear, {record});
  vela::Store32(base, record + 4, properties);
  uint32_t count = 0;
  for (const Property& p : kProperties) {
    const int32_t value = int32_t(vela::Load32(base, GA(p.setting)));
    if (!p.always && value == p.left_out) continue;
    // The count moves on only for a property that is sent, so the array has no gaps: if the first
    // setting is left out, the second takes slot 0.
    const uint32_t at = properties + kPropertySize * count++;
    // The slot is stack memory and the stores below cover only part of its 24 bytes.
    Zero(base, at, kPropertySize);
    vela::Store32(base, at, p.id);
    vela::Store8(base, at + 8, kTypeInteger);
    vela::Store32(base, at + 16, uint32_t(value));
  }
  // Between 1 and 8, as the last property is always sent, so it fits the byte.
  vela::Store8(base, record + 8, uint8_t(count));
  call(addr::Lobby_SearchSessions, {1, vela::Load8(base, list + kSearchFlag) != 0 ? 1u : 0u, record});
  vela::Store8(base, list + kSearching, 1);
}

// A result of 0 means the join was started and marks the list as joining; any other value leaves
// the flag alone. The caller gets the result unchanged.
PPC_FUNC(SessionSearch_Join) {
  using namespace session_search_detail;
  Caller call(ctx, base, addr::SessionSearch_Join);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t list = ctx.r3.u32;
  const uint32_t result = call(addr::Lobby_JoinSearchResult, {ctx.r4.u32});
  if (result == 0) vela::Store8(base, list + kJoining, 1);
  ctx.r3.u64 = result;
}

// Reading the flag also clears it, so one join is reported once: a second call returns 0 until
// SessionSearch_Join sets it again.
PPC_FUNC(SessionSearch_TakeJoinFlag) {
  using namespace session_search_detail;
  const uint32_t flag = ctx.r3.u32 + kJoining;
  const bool joining = vela::Load8(base, flag) != 0;
  if (joining) vela::Store8(base, flag, 0);
  ctx.r3.u64 = joining ? 1 : 0;
}

// r3 = list, r4 = result: a result past the ten reads the id its number names after them, as the game does.
PPC_FUNC(SessionSearch_ShowGamerCard) {
  using namespace session_search_detail;
  Caller call(ctx, base, addr::SessionSearch_ShowGamerCard);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t list = ctx.r3.u32, result = ctx.r4.u32;
  // The host's 64-bit id lies 24 bytes into the result.
  call(addr::Live_ShowGamerCard, {vela::Load64(base, list + kResultSize * result + kResultHost)});
}

// r3 = user (0 to 3). A user index past the four records, current or given, takes the record its number names
// after them, as the game does; -1 is no current user.
PPC_FUNC(UserContent_Start) {
  using namespace session_search_detail;
  Caller call(ctx, base, addr::UserContent_Start);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t user = ctx.r3.u32;
  const uint32_t current = vela::Load32(base, GA(kContentUser));
  // The test for no user comes first because -1 must not be used as a record index. A current user
  // whose record starts with a non-zero word is kept; otherwise the given user takes over.
  if (current == kNoUser ||
      vela::Load32(base, GA(kUserRecords) + kUserRecordSize * current) == 0) {
    vela::Store32(base, GA(kContentUser), user);
  }
  const uint32_t request = GA(kContentRequest);
  // A non-zero thread word leaves the request as it is, though the current user may already have
  // changed above.
  if (vela::Load32(base, request + kRequestThread) != 0) return;
  // Nine matches the name table; a tenth id would land on the request's user index.
  for (uint32_t i = 0; i < 9; ++i) {
    const uint32_t id = call(addr::StringTable_FindId, {call(addr::HashName, {GA(kTextNames[i])})});
    vela::Store32(base, request + kRequestTexts + 4 * i, id);
  }
  const uint32_t callbacks[] = {addr::UserContent_CallbackA, addr::UserContent_CallbackB, addr::UserContent_CallbackC};
  for (uint32_t i = 0; i < 3; ++i) vela::Store32(base, GA(kCallbackWords[i]), GA(callbacks[i]));
  // The request carries the given user, even when another one was kept as current. The ids,
  // callbacks and user are all in place before the thread is started with them.
  vela::Store32(base, request + kRequestUser, user);
  call(addr::ContentThread_Start,
       {request, GA(kContentName), GA(kUserRecords) + kUserRecordSize * user, kUserRecordSize});
}

}  // namespace guest
