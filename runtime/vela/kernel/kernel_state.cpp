#include "runtime/vela/kernel/kernel_state.h"

#include <atomic>
#include <utility>

#include "runtime/vela/kernel/status.h"

namespace vela::system {

namespace {
std::atomic<KernelState*> g_kernel_state{nullptr};
}

UserModule::UserModule(std::string virtual_path, std::filesystem::path host_path, xex::XexHeader header)
    : virtual_path_(std::move(virtual_path)), host_path_(std::move(host_path)), header_(std::move(header)) {}

std::string UserModule::name() const { return host_path_.filename().string(); }

uint32_t UserModule::GetOptHeader(uint32_t key, std::span<const uint8_t>* out_data) const {
  auto data = header_.GetOptionalHeaderData(key);
  if (out_data) *out_data = data ? *data : std::span<const uint8_t>();
  return data ? kStatusSuccess : kStatusNotFound;
}

KernelState::KernelState(memory::Memory* memory) : memory_(memory) {}

KernelState::~KernelState() {
  // A kernel state that goes away must not stay reachable.
  KernelState* self = this;
  g_kernel_state.compare_exchange_strong(self, nullptr);
}

uint32_t KernelState::title_id() const {
  std::lock_guard lock(mutex_);
  return executable_module_ ? executable_module_->title_id() : 0;
}

std::shared_ptr<UserModule> KernelState::GetExecutableModule() const {
  std::lock_guard lock(mutex_);
  return executable_module_;
}

void KernelState::SetExecutableModule(std::shared_ptr<UserModule> module) {
  std::lock_guard lock(mutex_);
  executable_module_ = std::move(module);
}

std::shared_ptr<input::InputSystem> KernelState::input_system() const {
  std::lock_guard lock(mutex_);
  return input_system_;
}

void KernelState::SetInputSystem(std::shared_ptr<input::InputSystem> input_system) {
  std::shared_ptr<input::InputSystem> previous;
  {
    std::lock_guard lock(mutex_);
    previous = std::exchange(input_system_, std::move(input_system));
  }
}

KernelState* kernel_state() { return g_kernel_state.load(); }

void SetKernelState(KernelState* state) { g_kernel_state.store(state); }

}  // namespace vela::system
