// The user services the lobby calls, as a console without the online service answers them: a user's
// sign-in information (an offline profile, no flags), the user's id (none), the user's name, a privilege
// (none held), the friend test (no friends) and the accepted invite. The port's online hooks answer the sign-in information and the id while its online service is in use.
#include "guest/console/kernel/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

// XamUserGetSigninInfo: r3 user, r4 flags, r5 the 40-byte record. The record is cleared; r3 = 0.
PPC_FUNC(Console_XamUserGetSigninInfo) {
  if (ctx.r5.u32 != 0) vela::GuestFill(base, ctx.r5.u32, 0, 40);
  ctx.r3.u64 = 0;
}

// XamUserGetXUID: r3 user, r4 address of the 8-byte id. No online id: 0 is written; r3 = 0.
PPC_FUNC(Console_XamUserGetXUID) {
  if (ctx.r4.u32 != 0) vela::Store64(base, ctx.r4.u32, 0);
  ctx.r3.u64 = 0;
}

// XamUserCheckPrivilege: r3 user, r4 the privilege, r5 address of the answer word. An offline profile holds no
// online privilege: 0 (not granted) is written; r3 = 0.
PPC_FUNC(Console_XamUserCheckPrivilege) {
  if (ctx.r5.u32 != 0) vela::Store32(base, ctx.r5.u32, 0);
  ctx.r3.u64 = 0;
}

// The SDK's friend test, XamUserAreUsersFriends: r3 user, r4 the user ids, r5 their count, r6 address of the
// answer word, r7 the overlapped request (0). The console's friends list is empty without the online service:
// 0 (not friends) is written; r3 = 0.
PPC_FUNC(Sdk_AreUsersFriends) {
  if (ctx.r6.u32 != 0) vela::Store32(base, ctx.r6.u32, 0);
  ctx.r3.u64 = 0;
}

// XamUserGetName: r3 user, r4 the name buffer, r5 its size. An offline profile has no online name: the buffer
// holds an empty text; r3 = 0.
PPC_FUNC(Console_XamUserGetName) {
  if (ctx.r4.u32 != 0 && ctx.r5.u32 != 0) vela::Store8(base, ctx.r4.u32, 0);
  ctx.r3.u64 = 0;
}

// XInviteGetAcceptedInfo: r3 user, r4 the 84-byte invite record. No invite can be accepted without the
// online service: r3 = ERROR_NOT_FOUND, nothing written.
PPC_FUNC(Console_XInviteGetAcceptedInfo) { ctx.r3.u64 = 1168; }

}  // namespace guest
