// The system's content install: a content package on the "game:" device copied onto the storage device, among
// the installed packages of the content folder.
#include <filesystem>

#include "guest/console/kernel/routines.h"
#include "runtime/console/kernel/xam_overlapped.h"

namespace vela::imports {

// XamContentInstall: r3 user, r4 device id, r5 package path, r6 overlapped record or 0. r3 = 0, 183 when the
// package is installed already, 1167 without the device, 2 for a package that is not there.
PPC_FUNC(__imp__XamContentInstall) {
  using namespace guest::console;
  const uint32_t overlapped = ctx.r6.u32;
  if (ctx.r4.u32 != kStorageDevice || !StorageDeviceAvailable()) {
    ctx.r3.u64 = FinishXamCall(base, overlapped, kErrorDeviceNotConnected);
    return;
  }
  std::filesystem::path package;
  const std::string path = ctx.r5.u32 ? vela::LoadCString(base, ctx.r5.u32, 260) : std::string();
  std::error_code ec;
  if (ResolveGuestPath(path, &package) != 0 || !std::filesystem::is_regular_file(package, ec)) {
    ctx.r3.u64 = FinishXamCall(base, overlapped, kErrorFileNotFound);
    return;
  }
  const std::filesystem::path folder = ContentFolder() / "installed";
  const std::filesystem::path target = folder / package.filename();
  if (std::filesystem::exists(target, ec)) {
    ctx.r3.u64 = FinishXamCall(base, overlapped, kErrorAlreadyExists);
    return;
  }
  std::filesystem::create_directories(folder, ec);
  std::filesystem::copy_file(package, target, ec);
  ctx.r3.u64 = FinishXamCall(base, overlapped, ec ? kErrorAccessDenied : 0);
}

}  // namespace vela::imports
