// The console C runtime's exit list: registration by the game's code, and the run at program exit.
#include "runtime/console/crt_exit/exit_list.h"

#include <array>
#include <mutex>

#include "guest/console/crt_exit/routines.h"
#include "runtime/vela/ppc/call.h"

namespace guest::console_exit {
namespace {

// Guest threads may build a static object on first use while another registers, so the list is locked.
struct ExitList {
  std::mutex lock;
  std::array<uint32_t, kMostExitFunctions> routines{};
  size_t count = 0;
};

ExitList& List() {
  static ExitList list;
  return list;
}

// The last registered routine, taken off the list; 0 when the list is empty.
uint32_t PopLast() {
  ExitList& list = List();
  const std::lock_guard<std::mutex> hold(list.lock);
  return list.count == 0 ? 0 : list.routines[--list.count];
}

}  // namespace

void RunExitFunctions(vela::PPCContext& ctx, uint8_t* base) {
  for (uint32_t routine = PopLast(); routine != 0; routine = PopLast()) {
    vela::Call(ctx, base, routine, addr::Console_atexit + 4);
  }
}

size_t ExitFunctionCount() {
  ExitList& list = List();
  const std::lock_guard<std::mutex> hold(list.lock);
  return list.count;
}

void ClearExitFunctions() {
  ExitList& list = List();
  const std::lock_guard<std::mutex> hold(list.lock);
  list.count = 0;
}

}  // namespace guest::console_exit

namespace guest {

// atexit(routine r3) -> r3 = 0 when registered, -1 when the list is full. A null routine is refused with -1
// as well: the exit would otherwise call address 0.
PPC_FUNC(Console_atexit) {
  const uint32_t routine = ctx.r3.u32;
  console_exit::ExitList& list = console_exit::List();
  const std::lock_guard<std::mutex> hold(list.lock);
  if (routine == 0 || list.count == list.routines.size()) {
    ctx.r3.u64 = ~uint64_t(0);
    return;
  }
  list.routines[list.count++] = routine;
  ctx.r3.u64 = 0;
}

}  // namespace guest
