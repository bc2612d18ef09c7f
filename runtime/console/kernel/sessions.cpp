// The console's session calls the lobby's commands make, as a console without the online service answers
// them: the call is accepted and its overlapped record completed at once with success, and the caller sees
// 997 (ERROR_IO_PENDING) as from a call that runs on. Without a record the call answers 0. The port's
// online hooks stand in front of these and answer from the online service while it is in use.
#include "guest/console/kernel/routines.h"
#include "runtime/console/kernel/xam_overlapped.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::session_detail {

void Accept(vela::PPCContext& ctx, uint8_t* base, uint32_t record) {
  ctx.r3.u64 = console::FinishXamCall(base, record, 0);
}

}  // namespace guest::session_detail

namespace guest {

// XSessionDelete: r3 session handle, r4 the overlapped record.
PPC_FUNC(Console_XSessionDelete) { session_detail::Accept(ctx, base, ctx.r4.u32); }

// XSessionLeaveLocal: r3 session handle, r4 user count, r5 the user indexes, r6 the overlapped record.
PPC_FUNC(Console_XSessionLeaveLocal) { session_detail::Accept(ctx, base, ctx.r6.u32); }

// XSessionLeaveRemote: r3 session handle, r4 player count, r5 the XUIDs, r6 the overlapped record.
PPC_FUNC(Console_XSessionLeaveRemote) { session_detail::Accept(ctx, base, ctx.r6.u32); }

// XSessionEnd: r3 session handle, r4 the overlapped record.
PPC_FUNC(Console_XSessionEnd) { session_detail::Accept(ctx, base, ctx.r4.u32); }

// XSessionMigrateHost: r3 session handle, r4 user index (254: none), r5 the session information, r6 the
// overlapped record.
PPC_FUNC(Console_XSessionMigrateHost) { session_detail::Accept(ctx, base, ctx.r6.u32); }

// XSessionStart: r3 session handle, r4 flags, r5 the overlapped record.
PPC_FUNC(Console_XSessionStart) { session_detail::Accept(ctx, base, ctx.r5.u32); }

}  // namespace guest

namespace guest {

// XSessionJoinLocal: r3 session handle, r4 user count, r5 the user indexes, r6 the private-slot flags, r7 the
// overlapped record.
PPC_FUNC(Console_XSessionJoinLocal) { session_detail::Accept(ctx, base, ctx.r7.u32); }

// XSessionJoinRemote: r3 session handle, r4 player count, r5 the XUIDs, r6 the private-slot flags, r7 the
// overlapped record.
PPC_FUNC(Console_XSessionJoinRemote) { session_detail::Accept(ctx, base, ctx.r7.u32); }

}  // namespace guest

namespace guest {

namespace session_detail {

constexpr uint32_t kInsufficientBuffer = 122;
constexpr uint32_t kHeaderSize = 8;  // the results header: count, address of the results array
// The ninth to eleventh arguments on the caller's stack.
constexpr uint32_t kSizeArgument = 0x54, kResultsArgument = 0x5C, kOverlappedArgument = 0x64;

}  // namespace session_detail

// XSessionSearchEx: r3 procedure, r4 user, r5 most results, r6 users, r7 property count, r8 context count,
// r9 properties, r10 contexts; on the stack the size word, the results buffer and the overlapped record.
// Without the online service no session is found: a size query answers 122 with the header's size, a search
// writes an empty header and completes at once.
PPC_FUNC(Console_XSessionSearchEx) {
  using namespace session_detail;
  const uint32_t stack = ctx.r1.u32;
  const uint32_t size = vela::Load32(base, stack + kSizeArgument);
  const uint32_t results = vela::Load32(base, stack + kResultsArgument);
  if (results == 0 || size == 0 || vela::Load32(base, size) < kHeaderSize) {
    if (size != 0) vela::Store32(base, size, kHeaderSize);
    ctx.r3.u64 = kInsufficientBuffer;
    return;
  }
  vela::Store32(base, results, 0);
  vela::Store32(base, results + 4, results + kHeaderSize);
  Accept(ctx, base, vela::Load32(base, stack + kOverlappedArgument));
}

}  // namespace guest

namespace guest {

// XSessionCreate: r3 flags, r4 user, r5 public slots, r6 private slots, r7 address of the 8-byte nonce, r8 the
// 60-byte session information, r9 the overlapped record, r10 address of the handle. The session is made:
// the handle, a nonce of 1 and, for a host (flag 0x01), zeroed session information; the record completes at
// once. The session's handle is a kernel handle (of an event nobody waits on), so the handle close the game
// makes once the session is deleted closes it; with the handle table full the call answers 8.
PPC_FUNC(Console_XSessionCreate) {
  using namespace session_detail;
  const uint32_t nonce = ctx.r7.u32, info = ctx.r8.u32, handle = ctx.r10.u32;
  if (handle != 0) {
    const uint32_t session = console::AddNewObject<vela::system::XEvent>(true, false);
    if (session == 0) {
      ctx.r3.u64 = console::kErrorNotEnoughMemory;
      return;
    }
    vela::Store32(base, handle, session);
  }
  if (nonce != 0) vela::Store64(base, nonce, 1);
  if (info != 0 && (ctx.r3.u32 & 0x01) != 0) vela::GuestFill(base, info, 0, 60);
  Accept(ctx, base, ctx.r9.u32);
}

// The user-context setter: r3 user, r4 context id, r5 value. Kept by nobody here; r3 = 0.
PPC_FUNC(Console_XUserSetContext) { ctx.r3.u64 = 0; }

}  // namespace guest

namespace guest {

// XSessionWriteStats: r3 session handle, r4 the 64-bit player id, r5 view count, r6 the views, r7 the
// overlapped record or 0. Nothing keeps the statistics without the online service; the write is accepted
// (completed at once with a record, r3 = 0 without one).
PPC_FUNC(Console_XSessionWriteStats) { session_detail::Accept(ctx, base, ctx.r7.u32); }

}  // namespace guest

namespace guest {

namespace session_detail {

constexpr uint32_t kFunctionFailed = 1627;             // ERROR_FUNCTION_FAILED
constexpr uint32_t kArbitrationUnavailable = 0x80070032u;  // HRESULT of ERROR_NOT_SUPPORTED
constexpr uint32_t kRegistrantsHeader = 8;             // the results: registrant count, address of the entries

}  // namespace session_detail

// XSessionArbitrationRegister: r3 session handle, r4 flags, r5 address of the 8-byte arbitration nonce, r6
// address of the results size, r7 the results buffer, r8 the overlapped record. Arbitration is a service of
// the online service, which an offline console does not reach: a size query (no buffer, or a size below the
// header) answers 122 with the header's size; a registration writes an empty header and fails through its
// record (1627, extended 0x80070032), so the caller keeps its players and frees its buffer.
PPC_FUNC(Console_XSessionArbitrationRegister) {
  using namespace session_detail;
  const uint32_t size = ctx.r6.u32, results = ctx.r7.u32, overlapped = ctx.r8.u32;
  if (results == 0 || size == 0 || vela::Load32(base, size) < kRegistrantsHeader) {
    if (size != 0) vela::Store32(base, size, kRegistrantsHeader);
    ctx.r3.u64 = kInsufficientBuffer;
    return;
  }
  vela::Store32(base, results, 0);
  vela::Store32(base, results + 4, results + kRegistrantsHeader);
  ctx.r3.u64 = console::FinishXamCall(base, overlapped, kFunctionFailed, 0, kArbitrationUnavailable);
}

}  // namespace guest
