#include "runtime/vela/runtime.h"

#include <fstream>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/kernel/xthread.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/memory.h"
#include "runtime/vela/cvar.h"
#include "runtime/vela/xex/delta_patch.h"
#include "runtime/vela/xex/image_loader.h"
#include "runtime/vela/xex/xex.h"

namespace vela {

VELA_CVAR_DEFINE_STRING(xex_console_key, "",
                        "Console key for an encrypted game executable, 32 hexadecimal digits (empty: none)", "Game");

namespace runtime_detail {

bool ReadWholeStream(std::istream& in, std::vector<uint8_t>& out) {
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (!in || size < 0) return false;
  out.resize(size_t(size));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(out.data()), std::streamsize(out.size()));
  return size_t(in.gcount()) == out.size();
}

bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  return ReadWholeStream(in, out);
}

// The load's status for an image or patch that cannot be built.
uint32_t StatusOf(xex::ImageError kind) {
  switch (kind) {
    case xex::ImageError::kNeedsKey:
      return kStatusAccessDenied;
    case xex::ImageError::kUnsupported:
      return kStatusInvalidImageFormat;
    case xex::ImageError::kMalformed:
    case xex::ImageError::kNone:
      break;
  }
  return kStatusFileCorruptError;
}

}  // namespace runtime_detail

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

  title_update_refusal_.clear();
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

  // The whole file, its header read again from it, and the image built from it before anything is placed.
  std::vector<uint8_t> file;
  if (!runtime_detail::ReadWholeFile(mapped.host_path, file)) {
    LogError("kernel", "Cannot load {}: {}: could not be read", virtual_path, mapped.host_path.string());
    return kStatusUnexpectedIoError;
  }
  read = xex::ParseHeader(file, mapped.host_path.string());
  if (!read.header) {
    LogError("kernel", "Cannot load {}: {}", virtual_path, read.error);
    return read.error_kind == xex::ReadError::kNotXex2 ? kStatusInvalidImageFormat : kStatusFileCorruptError;
  }
  const xex::XexHeader& parsed = *read.header;
  std::vector<uint8_t> key;
  if (!cvars::xex_console_key.empty()) {
    if (auto given = xex::ParseConsoleKey(cvars::xex_console_key)) {
      key = std::move(*given);
    } else {
      LogError("kernel", "The setting xex_console_key is not 32 hexadecimal digits; it is not used");
    }
  }
  xex::ImageResult built = xex::ExtractImage(parsed, file, mapped.host_path.string(), key);
  file = {};
  if (!built.error.empty()) {
    LogError("kernel", "Cannot load {}: {}", virtual_path, built.error);
    return runtime_detail::StatusOf(built.error_kind);
  }
  // The Title Update: a patch file beside the executable (default.xexp beside default.xex) is applied onto it,
  // and the executable it makes is the one loaded.
  std::optional<xex::XexHeader> loaded_header = std::move(read.header);
  std::filesystem::path patch_path = mapped.host_path;
  patch_path += "p";
  std::error_code ec;
  if (std::filesystem::is_regular_file(patch_path, ec)) {
    const uint32_t status = ApplyTitleUpdate(virtual_path, patch_path, key, loaded_header, built.image);
    if (status != kStatusSuccess) return status;
  }
  if (const uint32_t placed = PlaceImage(virtual_path, *loaded_header, built.image); placed != kStatusSuccess) {
    return placed;
  }

  auto module = std::make_shared<system::UserModule>(std::string(virtual_path), mapped.host_path,
                                                     std::move(*loaded_header));
  const xex::XexHeader& header = module->header();
  const uint32_t version = header.execution_info ? header.execution_info->version : 0;
  LogInfo("kernel", "Loaded {} ({}): title id {:08X}, version word {:08X}, image 0x{:08X} + 0x{:X}", virtual_path,
          mapped.host_path.string(), module->title_id(), version,
          header.image_base_address.value_or(header.load_address), header.image_size);
  kernel_state_->SetExecutableModule(std::move(module));
  return kStatusSuccess;
}

uint32_t Runtime::ApplyTitleUpdate(std::string_view virtual_path, const std::filesystem::path& patch_path,
                                   const std::vector<uint8_t>& key, std::optional<xex::XexHeader>& header,
                                   std::vector<uint8_t>& image) {
  const std::string name = patch_path.string();
  // The player is told why the file was refused; the loader's texts begin with the file's name.
  auto refuse = [&](const std::string& why) {
    title_update_refusal_ = why.rfind(name + ": ", 0) == 0 ? why.substr(name.size() + 2) : why;
  };
  std::vector<uint8_t> file;
  if (!runtime_detail::ReadWholeFile(patch_path, file)) {
    LogError("kernel", "Cannot load {}: {}: could not be read", virtual_path, name);
    refuse("it could not be read");
    return kStatusUnexpectedIoError;
  }
  const xex::ReadResult read = xex::ParseHeader(file, name);
  if (!read.header) {
    LogError("kernel", "Cannot load {}: the Title Update {}", virtual_path, read.error);
    refuse(read.error);
    return read.error_kind == xex::ReadError::kNotXex2 ? kStatusInvalidImageFormat : kStatusFileCorruptError;
  }
  xex::PatchApplyResult patched = xex::ApplyDeltaPatch(*read.header, file, *header, image, name, key);
  if (!patched.header) {
    LogError("kernel", "Cannot load {}: the Title Update {}", virtual_path, patched.error);
    refuse(patched.error);
    return runtime_detail::StatusOf(patched.error_kind);
  }
  for (const std::string& note : patched.notes) LogWarn("kernel", "The Title Update {}", note);
  const uint32_t from = header->execution_info ? header->execution_info->version : 0;
  LogInfo("kernel", "Applied the Title Update {} onto {}: version word {:08X} to {:08X}", name, virtual_path, from,
          patched.header->execution_info->version);
  header = std::move(patched.header);
  image = std::move(patched.image);
  return kStatusSuccess;
}

uint32_t Runtime::PlaceImage(std::string_view virtual_path, const xex::XexHeader& header,
                            const std::vector<uint8_t>& image) {
  const uint64_t start = header.load_address;
  const uint64_t end = start + image.size();
  if (image_ && (header.load_address != image_->image_base || image.size() != image_->image_size)) {
    LogError("kernel",
             "Cannot load {}: its image (0x{:08X} + 0x{:X}) is not the one this program was built for "
             "(0x{:08X} + 0x{:X})",
             virtual_path, header.load_address, image.size(), image_->image_base, image_->image_size);
    return kStatusInvalidImageFormat;
  }
  const uint64_t table_end = uint64_t(kIndirectTableBase) + kIndirectTableSize;
  if (end > (uint64_t(1) << 32) || (start < table_end && end > kIndirectTableBase) || start == 0) {
    LogError("kernel", "Cannot load {}: its image (0x{:08X} + 0x{:X}) does not fit in guest memory", virtual_path,
             header.load_address, image.size());
    return kStatusFileCorruptError;
  }
  // Every import record must lie in the image before anything is placed.
  for (const xex::ImportLibrary& library : header.import_libraries) {
    for (uint32_t record : library.records) {
      if (record < start || uint64_t(record) + 4 > end) {
        LogError("kernel", "Cannot load {}: an import of {} at 0x{:08X} lies outside the image", virtual_path,
                 library.name, record);
        return kStatusFileCorruptError;
      }
    }
  }

  uint8_t* base = memory_->virtual_membase();
  std::copy(image.begin(), image.end(), base + start);

  // Imports: a call thunk is resolved when the function table puts a routine at its address; a data slot or a
  // thunk without one is logged once, and calls to it reach the unresolved-call path.
  std::set<std::pair<std::string, uint32_t>> logged;
  uint32_t thunks = 0;
  for (const xex::ImportLibrary& library : header.import_libraries) {
    for (uint32_t record : library.records) {
      const uint32_t word = xex::ReadBe32(image.data() + (record - header.load_address));
      const uint32_t kind = word >> 24;
      const uint32_t ordinal = word & 0xFFFFu;
      if (kind == 1 && LookupFunction(base, record)) {
        ++thunks;
        continue;
      }
      if (logged.emplace(library.name, ordinal).second) {
        LogWarn("kernel", "Import {} #{} at 0x{:08X} ({}) has no routine; calls to it are unresolved", library.name,
                ordinal, record, kind == 1 ? "thunk" : "data slot");
      }
    }
  }
  LogInfo("kernel", "Placed the image of {} at 0x{:08X} (0x{:X} bytes), {} import thunks resolved", virtual_path,
          header.load_address, image.size(), thunks);
  return kStatusSuccess;
}

system::XThread* Runtime::PrepareModuleLaunch() {
  if (!set_up_ || !kernel_state_) return nullptr;
  std::shared_ptr<system::UserModule> module = kernel_state_->GetExecutableModule();
  if (!module || !module->header().entry_point) {
    LogError("kernel", "No executable with an entry point is loaded");
    return nullptr;
  }
  const uint32_t entry = *module->header().entry_point;
  // Without its start-up the thread still starts at the entry as the image has it: a call there that finds no
  // routine ends the run as a failure.
  if (entry_startup_ && !entry_startup_(memory_->virtual_membase(), entry, {module->virtual_path()})) {
    LogWarn("kernel", "The start-up at the entry point 0x{:08X} cannot be placed", entry);
  }
  // The guest's main thread starts at the executable's entry point, suspended until the application resumes it.
  return system::XThread::Create(memory_.get(), entry, 0);
}

}  // namespace vela
