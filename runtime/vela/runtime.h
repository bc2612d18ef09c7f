// The runtime object: guest memory, the image's function table, the kernel state and the loaded executable, and
// the systems (graphics, audio, input) the application hands it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/vela/filesystem.h"
#include "runtime/vela/kernel/status.h"
#include "runtime/vela/ppc/image.h"

namespace vela {

namespace xex {
struct XexHeader;
}
namespace memory {
class Memory;
}
namespace system {
class KernelState;
class XThread;
}  // namespace system
namespace ui {
class WindowedAppContext;
class Window;
class ImGuiDrawer;
}  // namespace ui
namespace audio {
class AudioSystem;
}
namespace input {
class InputSystem;
}

class Runtime;

namespace runtime_detail {
// The image and patch loads read their files whole through this: the stream's every byte from its start to
// its end, or false when it cannot be sized or a read comes back short (never a part of the file taken as it).
bool ReadWholeStream(std::istream& in, std::vector<uint8_t>& out);
}  // namespace runtime_detail

// What starts the executable's code: the platform's C runtime start-up, which the launch places at the entry
// point the executable's header gives, before the guest main thread is made. It receives the guest base, the
// entry point and the launch command line (the executable's path as the game sees it, then its arguments), and
// answers false when it cannot be placed.
using EntryStartup =
    std::function<bool(uint8_t* base, uint32_t entry, const std::vector<std::string>& command_line)>;

// The graphics system the application creates (from the GPU plugin) and hands to the runtime.
class IGraphicsSystem {
 public:
  virtual ~IGraphicsSystem() = default;
  // Opens the title's shader cache under the cache folder (blocking: finish loading before returning). A system
  // without a shader cache ignores it.
  virtual void InitializeShaderStorage(const std::filesystem::path& cache_root, uint32_t title_id, bool blocking) {
    (void)cache_root;
    (void)title_id;
    (void)blocking;
  }
};

// What the application hands to Setup. The audio and input systems are made by the runtime through the
// factories; their owners are shared so that this header needs only their names.
struct RuntimeConfig {
  std::unique_ptr<IGraphicsSystem> graphics_system;  // may be empty
  std::string gpu_plugin;
  // Called with the function dispatcher the audio system posts its work through (the application context).
  std::function<std::shared_ptr<audio::AudioSystem>(ui::WindowedAppContext* dispatcher)> audio_factory;
  // Called with `headless` below.
  std::function<std::shared_ptr<input::InputSystem>(bool headless)> input_factory;
  // Called once the kernel state exists, before Setup returns.
  std::function<void(Runtime* runtime, system::KernelState* kernel_state)> kernel_initializer;
  // Handed to the input factory; false when a window takes the player's input.
  bool headless = false;
};

class Runtime {
 public:
  // The five folders: game files, user data, update data, cache, metadata. The game folder is the device
  // "game:" (and "d:") of the console's file system.
  Runtime(std::filesystem::path game_folder, std::filesystem::path user_data_folder,
          std::filesystem::path update_data_folder, std::filesystem::path cache_folder,
          std::filesystem::path metadata_folder);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Reserves guest memory, installs the image's function table into the indirect-call lookup (an image may be
  // null: a runtime that only reads the game files), creates the kernel state, takes the graphics system, makes
  // the audio and input systems and runs the kernel initialiser. The image's post-setup callback is the
  // application's to call once this succeeded. Returns a status (below 0x40000000 is success):
  // kStatusInvalidDeviceState when called twice, kStatusNoMemory when guest memory cannot be reserved.
  uint32_t Setup(const PPCImageInfo* image, RuntimeConfig config);

  // Finds the executable at a virtual path ("game:\default.xex"), reads and checks its XEX2 header, builds its
  // image (decrypted with the xex_console_key setting when it is encrypted, decompressed), applies the Title Update
  // patch when one lies beside it (the same name with "p" added: default.xexp), places the image at its load
  // address, checks its imports against the function table, and records it as the kernel state's executable
  // module (the patched one when a patch was applied). A failure leaves guest memory and the module loaded before
  // as they were; a patch that cannot be applied fails the load. Statuses: kStatusObjectNameNotFound (no such file),
  // kStatusObjectNameInvalid (a path that would leave its folder), kStatusObjectPathNotFound (unknown device),
  // kStatusInvalidImageFormat (not an XEX2 file), kStatusFileCorruptError (a cut or malformed header),
  // kStatusUnexpectedIoError (unreadable), kStatusInvalidDeviceState (before Setup), kStatusAccessDenied (an
  // encrypted image and no console key), and kStatusInvalidImageFormat also for an image other than the one the
  // image description was built for, a form the loader does not read, or a patch for another release.
  uint32_t LoadXexImage(std::string_view virtual_path);
  // Why the last LoadXexImage refused the Title Update beside the executable, as the loader tells it without the
  // file's name ("the patch data: block 1 of the chain ... does not match its digest"); empty when it refused none.
  const std::string& title_update_refusal() const { return title_update_refusal_; }

  // The guest's main thread at the executable's entry point, ready to be resumed; null while the runtime cannot
  // start guest threads, and when the entry start-up (below) cannot be placed.
  system::XThread* PrepareModuleLaunch();

  // The start-up PrepareModuleLaunch places at the entry point first; without one the thread starts at
  // whatever the function table holds there.
  void SetEntryStartup(EntryStartup startup) { entry_startup_ = std::move(startup); }

  bool is_set_up() const { return set_up_; }
  // The image description Setup received, when it received one.
  const std::optional<PPCImageInfo>& image() const { return image_; }

  memory::Memory* memory() const { return memory_.get(); }
  system::KernelState* kernel_state() const { return kernel_state_.get(); }
  IGraphicsSystem* graphics_system() const { return graphics_system_.get(); }
  audio::AudioSystem* audio_system() const { return audio_system_.get(); }
  input::InputSystem* input_system() const { return input_system_.get(); }
  const std::string& gpu_plugin() const { return gpu_plugin_; }

  const std::filesystem::path& game_folder() const { return game_folder_; }
  const std::filesystem::path& user_data_folder() const { return user_data_folder_; }
  const std::filesystem::path& update_data_folder() const { return update_data_folder_; }
  const std::filesystem::path& cache_folder() const { return cache_folder_; }
  const std::filesystem::path& metadata_folder() const { return metadata_folder_; }
  const filesystem::DeviceTable& devices() const { return devices_; }

  // Written by the application before Setup; not owned.
  ui::WindowedAppContext* app_context = nullptr;
  ui::Window* display_window = nullptr;
  ui::ImGuiDrawer* imgui_drawer = nullptr;

 private:
  uint32_t PlaceImage(std::string_view virtual_path, const xex::XexHeader& header, const std::vector<uint8_t>& image);
  // Applies the patch file at `patch_path` onto the executable's header and image, replacing both on success.
  uint32_t ApplyTitleUpdate(std::string_view virtual_path, const std::filesystem::path& patch_path,
                            const std::vector<uint8_t>& key, std::optional<xex::XexHeader>& header,
                            std::vector<uint8_t>& image);

  std::filesystem::path game_folder_;
  std::filesystem::path user_data_folder_;
  std::filesystem::path update_data_folder_;
  std::filesystem::path cache_folder_;
  std::filesystem::path metadata_folder_;
  filesystem::DeviceTable devices_;

  bool set_up_ = false;
  std::optional<PPCImageInfo> image_;
  std::unique_ptr<memory::Memory> memory_;
  std::unique_ptr<system::KernelState> kernel_state_;
  std::unique_ptr<IGraphicsSystem> graphics_system_;
  std::string gpu_plugin_;
  std::shared_ptr<audio::AudioSystem> audio_system_;
  std::shared_ptr<input::InputSystem> input_system_;
  EntryStartup entry_startup_;
  std::string title_update_refusal_;
};

}  // namespace vela
