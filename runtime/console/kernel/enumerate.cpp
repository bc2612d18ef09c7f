// XEnumerate, the one call that hands out every kind of enumerator's records (enumerator.h).
#include "guest/console/kernel/routines.h"
#include "runtime/console/kernel/enumerator.h"
#include "runtime/console/kernel/xam_overlapped.h"

namespace guest {

// XEnumerate: r3 enumerator handle, r4 buffer, r5 its size, r6 address for the number of records written or 0,
// r7 overlapped record or 0. Writes the enumerator's next batch; 6 for a handle that is not an enumerator (the
// record untouched). With a record the call answers 997 and the record holds the batch's result, its count and
// its extended error.
PPC_FUNC(Console_XEnumerate) {
  const uint32_t buffer = ctx.r4.u32, size = ctx.r5.u32, count_out = ctx.r6.u32, overlapped = ctx.r7.u32;
  const auto enumerator = console::LookupAs<console::Enumerator>(ctx.r3.u32);
  if (!enumerator) {
    ctx.r3.u64 = console::kErrorInvalidHandle;
    return;
  }
  const console::Enumerator::Batch batch = enumerator->Next(base, buffer, size);
  if (count_out) vela::Store32(base, count_out, batch.count);
  ctx.r3.u64 = console::FinishXamCall(base, overlapped, batch.result, batch.count, batch.extended_error);
}

}  // namespace guest
