// The kernel's view of the running title: the loaded executable module and the title's identity, its kernel
// objects, the system notifications it raises and the console overlapped requests it completes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "runtime/vela/kernel/achievement_manager.h"
#include "runtime/vela/kernel/object_table.h"
#include "runtime/vela/xex/xex.h"

namespace vela::memory {
class Memory;
}
namespace vela::input {
class InputSystem;
}

namespace vela::system {

// A module loaded from an executable file: its header and where it came from.
class UserModule {
 public:
  UserModule(std::string virtual_path, std::filesystem::path host_path, xex::XexHeader header);

  const std::string& virtual_path() const { return virtual_path_; }
  const std::filesystem::path& host_path() const { return host_path_; }
  // The file name of the module ("default.xex").
  std::string name() const;
  const xex::XexHeader& header() const { return header_; }
  uint32_t title_id() const { return header_.execution_info ? header_.execution_info->title_id : 0; }

  // Success and the optional header's data (big-endian, as in the file: for keys whose value sits in the directory
  // it is that 4-byte value) when the executable carries the key; kStatusNotFound and an empty span otherwise.
  uint32_t GetOptHeader(uint32_t key, std::span<const uint8_t>* out_data) const;

 private:
  std::string virtual_path_;
  std::filesystem::path host_path_;
  xex::XexHeader header_;
};

class KernelState {
 public:
  explicit KernelState(memory::Memory* memory);
  ~KernelState();
  KernelState(const KernelState&) = delete;
  KernelState& operator=(const KernelState&) = delete;

  memory::Memory* memory() const { return memory_; }

  // The title's id from the executable's execution info; 0 before an executable is loaded.
  uint32_t title_id() const;

  // The module reference of the executable; null before one is loaded. Dropping the reference releases it.
  std::shared_ptr<UserModule> GetExecutableModule() const;
  void SetExecutableModule(std::shared_ptr<UserModule> module);

  // Ends the title: marks it terminated, so guest code that checks may stop. This runtime cannot stop guest
  // threads from outside; the shell ends the process right after.
  void TerminateTitle() { terminated_ = true; }
  bool title_terminated() const { return terminated_; }

  // The handles of the title's kernel objects: the process's one table, whose handles the kernel state closes
  // when it goes.
  util::ObjectTable* object_table() { return ::vela::system::object_table(); }

  // The title's achievements and the player's unlocks.
  AchievementManager& achievement_manager() { return achievement_manager_; }

  // The runtime's input system, which the console's controller calls read; null when the runtime has none.
  std::shared_ptr<input::InputSystem> input_system() const;
  void SetInputSystem(std::shared_ptr<input::InputSystem> input_system);

  // Hands a system notification (id, data) to every notification listener of the title that asked for its area.
  void BroadcastNotification(uint32_t id, uint32_t data);

  // The console's overlapped request record (XOVERLAPPED, 28 bytes, big-endian words): +0 the result, which reads
  // 997 (ERROR_IO_PENDING) while the request runs; +4 the length; +24 the extended error.
  // Completes the request at once: result, length 0, and the result again as the extended error.
  void CompleteOverlappedImmediate(uint32_t overlapped, uint32_t result);
  // Marks the request pending and returns at once. A worker thread of the kernel then runs `before` (when given),
  // then `run`, which may block for seconds, completes the request with the result `run` returned, and then runs
  // `after` (when given). Requests are completed one at a time, in the order they were handed over; the kernel
  // state's destruction waits for those still queued.
  void CompleteOverlappedDeferred(std::function<uint32_t()> run, uint32_t overlapped, std::function<void()> before,
                                  std::function<void()> after);

 private:
  struct DeferredCompletion {
    std::function<uint32_t()> run;
    uint32_t overlapped = 0;
    std::function<void()> before;
    std::function<void()> after;
  };
  void RunDeferredCompletions();

  memory::Memory* memory_;
  mutable std::mutex mutex_;
  std::shared_ptr<UserModule> executable_module_;
  AchievementManager achievement_manager_;
  std::shared_ptr<input::InputSystem> input_system_;
  std::atomic<bool> terminated_{false};

  std::mutex deferred_mutex_;
  std::condition_variable deferred_cv_;
  std::deque<DeferredCompletion> deferred_;
  bool deferred_stop_ = false;
  std::thread deferred_worker_;
};

// The kernel state of the runtime that was set up last and still lives; null when there is none.
KernelState* kernel_state();
void SetKernelState(KernelState* state);

}  // namespace vela::system
