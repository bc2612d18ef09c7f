// The system's message box, as this host answers it when the port shows none (the port's in-game dialog stands
// in front of it): the box closes at once as when the player backs out of it.
#include "guest/console/kernel/routines.h"
#include "runtime/console/kernel/xam_overlapped.h"

namespace guest {

// XamShowMessageBoxUI: r3 user, r4 title, r5 text, r6 button count, r7 button array, r8 focused button, r9 flags,
// r10 result record, the overlapped record as the ninth argument (the word at r1+84). r3 = 997 with the record
// completed with 1223 (cancelled, the result record untouched); 87 for a user above 3, no button or more than
// three, no result record or no overlapped record.
PPC_FUNC(XamShowMessageBoxUI) {
  using namespace guest::console;
  constexpr uint32_t kErrorCancelled = 1223;
  const uint32_t overlapped = vela::Load32(base, ctx.r1.u32 + 84);
  const uint32_t count = ctx.r6.u32;
  if (ctx.r3.u32 > 3 || count < 1 || count > 3 || ctx.r10.u32 == 0 || overlapped == 0) {
    ctx.r3.u64 = kErrorInvalidParameter;
    return;
  }
  ctx.r3.u64 = FinishXamCall(base, overlapped, kErrorCancelled);
}

}  // namespace guest
