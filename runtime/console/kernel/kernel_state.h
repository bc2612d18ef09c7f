// Host side of the console kernel stand-in: the handles of its objects (semaphores, events, files, threads and
// listeners, all of them the runtime's kernel object kinds), the calling thread's last error, the guest memory that
// allocations come from, the host folder that stands for "game:", and the controller and sign-in state the system
// reports.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "runtime/vela/kernel/object_table.h"

namespace vela::memory {
class Memory;
}

namespace guest::console {

// Win32-style codes the system API layer reports.
inline constexpr uint32_t kErrorFileNotFound = 2;
inline constexpr uint32_t kErrorPathNotFound = 3;
inline constexpr uint32_t kErrorAccessDenied = 5;
inline constexpr uint32_t kErrorInvalidHandle = 6;
inline constexpr uint32_t kErrorNotEnoughMemory = 8;
inline constexpr uint32_t kErrorInvalidParameter = 87;
inline constexpr uint32_t kErrorAlreadyExists = 183;
inline constexpr uint32_t kErrorTooManyPosts = 298;
// A wait's answers are the kernel objects' own.
inline constexpr uint32_t kWaitObject0 = vela::system::kWaitSuccess;
inline constexpr uint32_t kWaitTimeout = vela::system::kWaitTimeout;
inline constexpr uint32_t kWaitFailed = vela::system::kWaitFailed;
inline constexpr uint32_t kInfinite = 0xFFFFFFFFu;

// The system calls' handles live in the runtime's one handle table (vela::system::object_table()), beside the
// runtime's own: an event the game made is found by every hook and runtime service that is handed its handle.
// Gives an object a handle, which holds it from then on; 0, with ERROR_NOT_ENOUGH_MEMORY as the last error, when
// the table is full (a new object then goes away with the reference passed in).
uint32_t AddObject(vela::system::object_ref<vela::system::XObject> object);
// Makes a new object of kind T and gives it a handle, as AddObject.
template <typename T, typename... Args>
uint32_t AddNewObject(Args&&... args) {
  return AddObject(vela::system::object_ref<T>(new T(std::forward<Args>(args)...)));
}
// The object a handle names, held; null for a handle not open or one that names another kind than T (any kind
// for vela::system::XObject).
template <typename T>
vela::system::object_ref<T> LookupAs(uint32_t handle) {
  return vela::system::object_table()->LookupObject<T>(handle);
}
// Closes a handle (and its notification queue when it is a listener); false for a handle not open.
bool CloseObject(uint32_t handle);

// The calling thread's last error.
void SetLastError(uint32_t code);
uint32_t GetLastError();

// Guest memory that heap blocks, thread stacks and physical allocations come from. Without one, every
// allocation fails.
void AttachMemory(vela::memory::Memory* memory);
vela::memory::Memory* AttachedMemory();
// The memory-status record GlobalMemoryStatus fills: 32 bytes, its length in the word at +0 and the physical
// memory still available to the title, in bytes, in the word at +12.
inline constexpr uint32_t kMemoryStatusSize = 32;
inline constexpr uint32_t kMemoryStatusLength = 0;
inline constexpr uint32_t kMemoryStatusAvailablePhysical = 12;

// The host folder that stands for the "game:" device.
void SetGameFolder(const std::filesystem::path& folder);
std::filesystem::path GameFolder();
// The host path for a guest path on the "game:" device, found letter-case-blind segment by segment. Segments
// that are missing keep their spelling (for files about to be created). Returns 0, or the error to report:
// any other device, a parent segment or an empty name is refused.
uint32_t ResolveGuestPath(const std::string& guest_path, std::filesystem::path* host_path);

// Devices named by the content the game has open ("save:" and the like), each standing for a host folder while it
// is mounted. A name already mounted is refused; "game" is not a content device.
bool MountDevice(const std::string& name, const std::filesystem::path& folder);
bool UnmountDevice(const std::string& name);
// The host folder a mounted device stands for; empty for a name not mounted.
std::filesystem::path MountedFolder(const std::string& name);

// Save content on the one storage device of the system (id kStorageDevice): a host folder holds each user's
// contents. Without a folder there is no device. The device can be pulled (not connected) and given a capacity
// (the bytes all its contents may take; none by default).
inline constexpr uint32_t kStorageDevice = 1;
void SetContentFolder(const std::filesystem::path& folder);
std::filesystem::path ContentFolder();
void SetStorageDeviceConnected(bool connected);
bool StorageDeviceAvailable();  // a folder is set and the device connected
void SetStorageDeviceCapacity(uint64_t bytes);
uint64_t StorageDeviceCapacity();

// Back to no content folder, the device connected and without a capacity.
void ResetContent();

// The performance counter (50 MHz, like the console's time base); tests may put their own clock in place.
uint64_t PerformanceFrequency();
uint64_t PerformanceCounter();
void SetPerformanceCounterSource(std::function<uint64_t()> source);

// The kernel's millisecond tick count (the time stamp bundle's), 32 bits wide: milliseconds of the host's steady
// clock; tests may put their own clock in place. A reset puts the host's clock back.
uint32_t TickCount();
void SetTickCountSource(std::function<uint32_t()> source);

// The last title launch the game asked for (the path and the flags), kept for the host to act on once the game
// has returned; an empty path when none was asked for.
struct TitleLaunch {
  std::string path;
  uint32_t flags = 0;
};
TitleLaunch RequestedTitleLaunch();
void ForgetTitleLaunch();

// Sign-in state of users 0..3 (0 = not signed in, 1 = signed in locally). User 0 starts signed in.
void SetSigninState(uint32_t user, uint32_t state);
uint32_t SigninState(uint32_t user);

// Controller state the system reports for pads 0..3.
struct PadState {
  bool connected = false;
  uint16_t buttons = 0;
  uint8_t left_trigger = 0;
  uint8_t right_trigger = 0;
  int16_t left_x = 0, left_y = 0, right_x = 0, right_y = 0;
};
void SetPadState(uint32_t pad, const PadState& state);
PadState GetPadState(uint32_t pad, uint32_t* packet);
struct Vibration {
  uint16_t left = 0;
  uint16_t right = 0;
};
void SetVibration(uint32_t pad, Vibration vibration);
Vibration LastVibration(uint32_t pad);
struct Keystroke {
  uint16_t virtual_key = 0;
  uint16_t unicode = 0;
  uint16_t flags = 0;
  uint8_t user = 0;
  uint8_t hid_code = 0;
};
void PushKeystroke(const Keystroke& keystroke);
bool PopKeystroke(Keystroke* keystroke);

// The thread-local slots of the kernel's TLS calls: 64 slots, each with a value per thread (0 until the thread
// sets one). A freed and allocated-again slot reads 0 on every thread again.
inline constexpr uint32_t kTlsSlots = 64;
inline constexpr uint32_t kTlsOutOfIndexes = 0xFFFFFFFFu;
uint32_t TlsAlloc();                                  // the lowest free slot, or kTlsOutOfIndexes
bool TlsFree(uint32_t index);                         // false for a slot not allocated
bool TlsSetValue(uint32_t index, uint32_t value);     // the calling thread's value; false for a slot not allocated
uint32_t TlsGetValue(uint32_t index);                 // the calling thread's value; 0 for a slot not allocated

// The console hardware thread (0..5) the calling thread was bound to, or -1 while it was never bound.
int32_t CurrentHardwareThread();
void SetCurrentHardwareThread(int32_t hardware_thread);

// Forgets every range the virtual allocation handed out.
void ResetVirtualAllocations();

// Back to the starting state: every handle of the runtime's table closed, queues emptied, settings at their defaults.
void ResetKernel();

}  // namespace guest::console
