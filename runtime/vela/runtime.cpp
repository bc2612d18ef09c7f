#include "runtime/vela/runtime.h"

#include <system_error>

#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/kernel/xthread.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/memory.h"
#include "runtime/vela/xex/xex.h"

namespace vela {

Runtime::Runtime(std::filesystem::path game_folder, std::filesystem::path user_data_folder,
                 std::filesystem::path update_data_folder, std::filesystem::path cache_folder,
                 std::filesystem::path metadata_folder)
    : game_folder_(std::move(game_folder)),
      user_data_folder_(std::move(user_data_folder)),
      update_data_folder_(std::move(update_data_folder)),
      cache_folder_(std::move(cache_folder)),
      metadata_folder_(std::move(metadata_folder)) {
  // The console reaches the title's own files through "game:" and, in older titles, the disc drive "d:".
  if (!game_folder_.empty()) {
    devices_.Mount("game:", game_folder_);
    devices_.Mount("d:", game_folder_);
  }
}

Runtime::~Runtime() {
  if (kernel_state_ && system::kernel_state() == kernel_state_.get()) system::SetKernelState(nullptr);
  // The systems go before the kernel state and the guest memory they may still point into.
  if (kernel_state_) kernel_state_->SetInputSystem(nullptr);
  input_system_.reset();
  audio_system_.reset();
  graphics_system_.reset();
  kernel_state_.reset();
  memory_.reset();
}

uint32_t Runtime::Setup(const PPCImageInfo* image, RuntimeConfig config) {
  if (set_up_) {
    LogError("kernel", "Runtime::Setup called on a runtime that is already set up");
    return kStatusInvalidDeviceState;
  }

  auto memory = std::make_unique<memory::Memory>();
  if (!memory->Initialize()) {
    LogError("kernel", "Cannot reserve the guest memory");
    return kStatusNoMemory;
  }
  if (image) {
    // The session logs of game launches are told apart from launcher-only ones by this line: a runtime set up
    // without the game's image (the launcher reading achievements) does not write it.
    LogInfo("kernel", "Guest memory arena mapped ({} MiB reserved)", vela::kGuestReservationSize >> 20);
    image_ = *image;
    if (image->function_table) {
      const InstallResult installed = InstallFunctionTable(memory->virtual_membase(), image->function_table);
      LogInfo("kernel", "Function table: {} routines installed", installed.installed);
      if (installed.skipped) {
        LogWarn("kernel", "Function table: {} entries lie outside the guest code range and were skipped",
                installed.skipped);
      }
    } else {
      LogWarn("kernel", "The image description has no function table");
    }
  }

  memory_ = std::move(memory);
  kernel_state_ = std::make_unique<system::KernelState>(memory_.get());
  system::SetKernelState(kernel_state_.get());
  graphics_system_ = std::move(config.graphics_system);
  gpu_plugin_ = std::move(config.gpu_plugin);
  if (config.audio_factory) audio_system_ = config.audio_factory(app_context);
  if (config.input_factory) input_system_ = config.input_factory(config.headless);
  // The console's controller calls find the input system through the kernel state.
  kernel_state_->SetInputSystem(input_system_);
  set_up_ = true;
  if (config.kernel_initializer) config.kernel_initializer(this, kernel_state_.get());
  return kStatusSuccess;
}

uint32_t Runtime::LoadXexImage(std::string_view virtual_path) {
  if (!set_up_) {
    LogError("kernel", "Cannot load {} before the runtime is set up", virtual_path);
    return kStatusInvalidDeviceState;
  }

  const filesystem::MappedPath mapped = devices_.Resolve(virtual_path);
  switch (mapped.error) {
    case filesystem::PathError::kNone:
      break;
    case filesystem::PathError::kRefused:
      LogError("kernel", "Cannot load {}: {}", virtual_path, mapped.message);
      return kStatusObjectNameInvalid;
    case filesystem::PathError::kNoDevice:
    case filesystem::PathError::kUnknownDevice:
      LogError("kernel", "Cannot load {}: {}", virtual_path, mapped.message);
      return kStatusObjectPathNotFound;
  }

  xex::ReadResult read = xex::ReadHeaderFile(mapped.host_path);
  if (!read.header) {
    LogError("kernel", "Cannot load {}: {}", virtual_path, read.error);
    switch (read.error_kind) {
      case xex::ReadError::kNotFound:
        return kStatusObjectNameNotFound;
      case xex::ReadError::kNotXex2:
        return kStatusInvalidImageFormat;
      case xex::ReadError::kMalformed:
        return kStatusFileCorruptError;
      case xex::ReadError::kReadFailed:
      case xex::ReadError::kNone:
        break;
    }
    return kStatusUnexpectedIoError;
  }

  auto module = std::make_shared<system::UserModule>(std::string(virtual_path), mapped.host_path,
                                                     std::move(*read.header));
  const xex::XexHeader& header = module->header();
  const uint32_t version = header.execution_info ? header.execution_info->version : 0;
  LogInfo("kernel", "Loaded {} ({}): title id {:08X}, version word {:08X}, image 0x{:08X} + 0x{:X}", virtual_path,
          mapped.host_path.string(), module->title_id(), version,
          header.image_base_address.value_or(header.load_address), header.image_size);
  kernel_state_->SetExecutableModule(std::move(module));
  return kStatusSuccess;
}

system::XThread* Runtime::PrepareModuleLaunch() {
  if (!set_up_ || !kernel_state_) return nullptr;
  std::shared_ptr<system::UserModule> module = kernel_state_->GetExecutableModule();
  if (!module || !module->header().entry_point) {
    LogError("kernel", "No executable with an entry point is loaded");
    return nullptr;
  }
  // The guest's main thread starts at the executable's entry point, suspended until the application resumes it.
  return system::XThread::Create(memory_.get(), *module->header().entry_point, 0);
}

}  // namespace vela
