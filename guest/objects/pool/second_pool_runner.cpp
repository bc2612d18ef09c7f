// The runner of the 16-record pool at work RAM +0x1900, which the block stack and the side props use, and the
// one-call culling step that lies among its handlers.
#include "guest/arcade/core/work_ram.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/pool/routines.h"
#include "guest/objects/pool/runner.h"

namespace guest {

namespace second_pool_detail {
// Ten entries (types 0 to 9) before the next table of the game's data.
inline constexpr objects::pool::TypeTable kObjectTypeHandlerTable1900{0x83A34B2Cu, 10};
}  // namespace second_pool_detail

PPC_FUNC(ObjPool_Run1900) {
  Caller call(ctx, base, addr::ObjPool_Run1900);
  StackFrame<0x60> frame(ctx, base);
  objects::pool::RunRecords(call, base, arcade::work_ram::kPool1900, second_pool_detail::kObjectTypeHandlerTable1900,
                            objects::pool::Clear::D0);
}

PPC_FUNC(CurObj_CullAndDispatchThunk) {
  Caller call(ctx, base, addr::CurObj_CullAndDispatchThunk);
  StackFrame<0x60> frame(ctx, base);
  call(addr::CurObj_CullAndDispatch);
}

}  // namespace guest
