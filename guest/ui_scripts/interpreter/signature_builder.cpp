// The built-in native signatures, ids 0 to 214, written into the signature records at start-up.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/interpreter/routines.h"
#include "guest/ui_scripts/natives/signature_rows.h"

namespace guest {

PPC_FUNC(BuildNativeSignatures) {
  using script_natives::kSignatureRows, script_natives::SignatureRow;
  Caller call(ctx, base, addr::BuildNativeSignatures);
  StackFrame<0x70> frame(ctx, base);
  uint32_t id = 0;
  for (const SignatureRow& row : kSignatureRows) {
    const uint32_t* k = row.kinds;
    frame.Arg<0>(k[5]);
    frame.Arg<1>(k[6]);
    frame.Arg<2>(k[7]);
    call(addr::NativeSignature_Set, {id++, row.result, row.count, k[0], k[1], k[2], k[3], k[4]});
  }
}

}  // namespace guest
