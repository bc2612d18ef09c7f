// The console C runtime's start-up and exit at the executable's entry point.
//
// The console's start-up first runs initialisers of the C runtime itself; nothing of them is known and this
// runtime keeps no state they would set up, so none run here. The game's own dynamic initialisers follow,
// through the initialiser table, which the executable's data holds: its place follows the running image through
// the data rules (GA), and its words are code addresses of the running image. The start-up then calls GameMain
// with the launch command line as argc and argv: argv[0] is the executable's path as the game sees it, the
// arguments follow, and argv[argc] is 0. The vector and its strings lie in the start-up's own frame on the main
// thread's stack, which outlives GameMain and the exit functions.
//
// When GameMain returns, the exit functions the initialisers registered run, the last registered first, and the
// title ends: the runtime's kernel marks the title terminated (it has no title-termination call that stops the
// process from inside), and the main thread ends with GameMain's result in r3. A GameMain that no routine stands
// for goes to the unresolved-call path like any other miss, which returns to the start-up; the exit processing
// runs then too, as it does after every return from GameMain, and the thread ends with the r3 the miss left.
#include "runtime/console/crt_startup/crt_startup.h"

#include <mutex>

#include "guest/console/crt_startup/routines.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "runtime/console/crt_exit/exit_list.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::console_startup {
namespace {

constexpr uint32_t kEmptySlot = 0xFFFFFFFFu;

struct Placement {
  std::mutex lock;
  uint32_t entry = 0;
  std::vector<std::string> command_line;
};

Placement& Placed() {
  static Placement placement;
  return placement;
}

std::vector<std::string> CommandLine() {
  Placement& placed = Placed();
  const std::lock_guard<std::mutex> hold(placed.lock);
  return placed.command_line;
}

// Writes argv (at `vector`) and its strings (right after it) into guest memory; returns argc.
uint32_t WriteArguments(uint8_t* base, uint32_t vector, const std::vector<std::string>& command_line) {
  const uint32_t count = uint32_t(command_line.size());
  uint32_t text = vector + 4 * (count + 1);
  for (uint32_t i = 0; i < count; ++i) {
    const std::string& argument = command_line[i];
    vela::Store32(base, vector + 4 * i, text);
    vela::GuestWrite(base, text, argument.data(), uint32_t(argument.size()));
    vela::Store8(base, text + uint32_t(argument.size()), 0);
    text += uint32_t(argument.size()) + 1;
  }
  vela::Store32(base, vector + 4 * count, 0);
  return count;
}

}  // namespace

uint32_t ArgumentBytes(const std::vector<std::string>& command_line) {
  uint64_t bytes = 4 * (uint64_t(command_line.size()) + 1);
  for (const std::string& argument : command_line) bytes += argument.size() + 1;
  return bytes > kArgumentRoom ? kArgumentRoom + 1 : uint32_t(bytes);
}

bool PlaceCrtStartup(uint8_t* base, uint32_t entry, const std::vector<std::string>& command_line) {
  if (!vela::IsGuestCodeAddress(entry)) {
    vela::LogError("kernel", "The entry point 0x{:08X} is not a code address; the C runtime start-up is not placed",
                   entry);
    return false;
  }
  if (command_line.empty() || ArgumentBytes(command_line) > kArgumentRoom) {
    vela::LogError("kernel", "The launch command line ({} entries) does not fit the C runtime start-up's {} bytes",
                   command_line.size(), kArgumentRoom);
    return false;
  }
  {
    Placement& placed = Placed();
    const std::lock_guard<std::mutex> hold(placed.lock);
    placed.entry = entry;
    placed.command_line = command_line;
  }
  if (vela::PPCFunc* replaced = vela::RegisterHook(base, entry, &Console_CrtStartup);
      replaced != nullptr && replaced != &Console_CrtStartup) {
    vela::LogWarn("kernel", "The C runtime start-up replaces the routine at the entry point 0x{:08X}", entry);
  }
  vela::LogInfo("kernel", "C runtime start-up placed at 0x{:08X} with {} ({} arguments)", entry, command_line[0],
                command_line.size() - 1);
  return true;
}

uint32_t CrtStartupEntry() {
  Placement& placed = Placed();
  const std::lock_guard<std::mutex> hold(placed.lock);
  return placed.entry;
}

}  // namespace guest::console_startup

namespace guest {

PPC_FUNC(Console_CrtStartup) {
  namespace cs = console_startup;
  const std::vector<std::string> command_line = cs::CommandLine();
  Caller call(ctx, base, InImage(cs::CrtStartupEntry()));
  StackFrame<0x50> frame(ctx, base, cs::ArgumentBytes(command_line));

  // The dynamic initialisers of the game's globals, in the table's address order.
  const uint32_t table = GA(cs::kInitialiserTable);
  for (uint32_t slot = 0; slot < cs::kInitialiserSlots; ++slot) {
    const uint32_t initialiser = vela::Load32(base, table + 4 * slot);
    if (initialiser == 0 || initialiser == cs::kEmptySlot) continue;
    call.At(initialiser);
  }

  const uint32_t vector = frame.Local(0);
  const uint32_t count = cs::WriteArguments(base, vector, command_line);
  call(addr::GameMain, {count, vector});
  const uint64_t result = ctx.r3.u64;

  console_exit::RunExitFunctions(ctx, base);
  if (vela::system::KernelState* kernel = vela::system::kernel_state()) kernel->TerminateTitle();
  ctx.r3.u64 = result;
}

}  // namespace guest
