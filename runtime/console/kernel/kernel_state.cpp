/*
 * Keeps the host's picture of the system in one process-wide record behind a single mutex: memory,
 * folders, mounts, sign-in, pads, keystrokes and the clock source. Setters store into it and
 * getters return copies, so a caller holds no reference into guarded data. Guest paths resolve
 * through the game folder and the mounts in that record to host files. Thread-local slots have
 * their own table and lock, with the values kept in each thread. The mutex is not recursive, so a
 * function that holds it must not call another one that takes it.
 */
#include "runtime/console/kernel/kernel_state.h"

#include <dirent.h>
#include <strings.h>

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "runtime/console/kernel/imports.h"

namespace guest::console {

namespace {

struct State {
  std::mutex mutex;
  vela::memory::Memory* memory = nullptr;
  std::filesystem::path game_folder;
  std::function<uint64_t()> counter;
  uint32_t signin[4] = {1, 0, 0, 0};
  PadState pads[4];
  uint32_t packets[4] = {};
  Vibration vibration[4];
  std::deque<Keystroke> keys;
  std::map<std::string, std::filesystem::path> mounts;  // by lower-case name
};

// Folds only ASCII A to Z, whatever the host locale, so "Save" and "SAVE" share one mount key
// while other bytes stay as they are.
std::string LowerName(const std::string& name) {
  std::string out = name;
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return out;
}

// Built on first use, so code running during static initialization can call in as well.
State& S() {
  static State state;
  return state;
}

thread_local uint32_t t_last_error = 0;
thread_local int32_t t_hardware_thread = -1;

// Thread-local slots: which are allocated, and a generation per slot so that a value a thread set before the
// slot was freed is not read back after it is allocated again.
struct TlsTable {
  std::mutex mutex;
  bool used[kTlsSlots] = {};
  uint64_t generation[kTlsSlots] = {};
};
TlsTable& Tls() {
  static TlsTable table;
  return table;
}
// The generation is the one the slot had when the thread stored the value; 0 never matches an
// allocated slot.
struct TlsValue {
  uint64_t generation = 0;
  uint32_t value = 0;
};
thread_local TlsValue t_tls[kTlsSlots];

// The slot's generation while it is allocated, else 0.
uint64_t TlsGeneration(uint32_t index) {
  // A non-zero result also proves the index is below kTlsSlots, which lets callers index t_tls
  // without their own check.
  if (index >= kTlsSlots) return 0;
  auto& t = Tls();
  std::lock_guard lock(t.mutex);
  return t.used[index] ? t.generation[index] : 0;
}

}  // namespace

uint32_t AddObject(vela::system::object_ref<vela::system::XObject> object) {
  const uint32_t handle = vela::system::object_table()->AddHandle(object.get());
  if (handle == 0) SetLastError(kErrorNotEnoughMemory);
  return handle;
}

bool CloseObject(uint32_t handle) {
  if (!vela::system::object_table()->ReleaseHandle(handle)) return false;
  RemoveNotificationListener(handle);
  return true;
}

void SetLastError(uint32_t code) { t_last_error = code; }
uint32_t GetLastError() { return t_last_error; }

void AttachMemory(vela::memory::Memory* memory) {
  std::lock_guard lock(S().mutex);
  S().memory = memory;
}

vela::memory::Memory* AttachedMemory() {
  std::lock_guard lock(S().mutex);
  return S().memory;
}

void SetGameFolder(const std::filesystem::path& folder) {
  std::lock_guard lock(S().mutex);
  S().game_folder = folder;
}

std::filesystem::path GameFolder() {
  std::lock_guard lock(S().mutex);
  return S().game_folder;
}

bool MountDevice(const std::string& name, const std::filesystem::path& folder) {
  const std::string key = LowerName(name);
  // ResolveGuestPath tests for "game" before it looks at the mounts, so a mount of that name could
  // never be reached.
  if (key.empty() || key == "game" || folder.empty()) return false;
  std::lock_guard lock(S().mutex);
  // emplace leaves an existing entry alone, so a name must be unmounted before it can stand for
  // another folder.
  return S().mounts.emplace(key, folder).second;
}

bool UnmountDevice(const std::string& name) {
  std::lock_guard lock(S().mutex);
  return S().mounts.erase(LowerName(name)) != 0;
}

std::filesystem::path MountedFolder(const std::string& name) {
  std::lock_guard lock(S().mutex);
  const auto it = S().mounts.find(LowerName(name));
  return it != S().mounts.end() ? it->second : std::filesystem::path();
}

// Takes no lock itself, because GameFolder and MountedFolder each take the mutex. The output path
// is written only on success.
uint32_t ResolveGuestPath(const std::string& guest_path, std::filesystem::path* host_path) {
  const size_t colon = guest_path.find(':');
  if (colon == std::string::npos || colon == 0) return kErrorPathNotFound;
  const std::string device = guest_path.substr(0, colon);
  const std::filesystem::path root = LowerName(device) == "game" ? GameFolder() : MountedFolder(device);
  if (root.empty()) return kErrorPathNotFound;

  std::vector<std::string> segments;
  std::string segment;
  // Runs one step past the end and treats it as a separator, which flushes the last segment.
  // "game:\Media//a.txt" gives "Media" and "a.txt"; empty segments are dropped.
  for (size_t i = colon + 1; i <= guest_path.size(); ++i) {
    const char c = i < guest_path.size() ? guest_path[i] : '\\';
    if (c == '\\' || c == '/') {
      if (!segment.empty()) segments.push_back(segment);
      segment.clear();
    } else {
      segment.push_back(c);
    }
  }
  // A bare device such as "game:\" names no file.
  if (segments.empty()) return kErrorFileNotFound;
  std::filesystem::path path = root;
  for (const std::string& part : segments) {
    if (part == "." || part == "..") return kErrorPathNotFound;  // nothing outside the device's folder
    std::string found = part;
    // A parent that is missing or not a directory cannot be opened, so the segment keeps the
    // guest's spelling.
    if (DIR* dir = opendir(path.c_str())) {
      while (dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, part.c_str()) == 0) {
          found = entry->d_name;
          break;
        }
      }
      closedir(dir);
    }
    path /= found;
  }
  *host_path = path;
  return 0;
}

uint64_t PerformanceFrequency() { return 50000000ull; }

uint64_t PerformanceCounter() {
  std::function<uint64_t()> source;
  {
    std::lock_guard lock(S().mutex);
    // Copied out so that the source runs without the mutex and may itself call functions here that
    // take it.
    source = S().counter;
  }
  if (source) return source();
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  // One tick at 50 MHz is 20 ns: a second, 1,000,000,000 ns, gives 50,000,000 ticks, matching
  // PerformanceFrequency.
  return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 20);
}

void SetPerformanceCounterSource(std::function<uint64_t()> source) {
  std::lock_guard lock(S().mutex);
  S().counter = std::move(source);
}

void SetSigninState(uint32_t user, uint32_t state) {
  std::lock_guard lock(S().mutex);
  if (user < 4) S().signin[user] = state;
}

uint32_t SigninState(uint32_t user) {
  std::lock_guard lock(S().mutex);
  return user < 4 ? S().signin[user] : 0;
}

void SetPadState(uint32_t pad, const PadState& state) {
  std::lock_guard lock(S().mutex);
  if (pad >= 4) return;
  S().pads[pad] = state;
  // Counts every report, even one equal to the last; a pad out of range changes nothing.
  ++S().packets[pad];
}

PadState GetPadState(uint32_t pad, uint32_t* packet) {
  std::lock_guard lock(S().mutex);
  if (pad >= 4) return {};
  // Read under the same lock as the state, so the number belongs to the state returned. It is left
  // unwritten for a pad out of range.
  if (packet) *packet = S().packets[pad];
  return S().pads[pad];
}

void SetVibration(uint32_t pad, Vibration vibration) {
  std::lock_guard lock(S().mutex);
  if (pad < 4) S().vibration[pad] = vibration;
}

Vibration LastVibration(uint32_t pad) {
  std::lock_guard lock(S().mutex);
  return pad < 4 ? S().vibration[pad] : Vibration{};
}

void PushKeystroke(const Keystroke& keystroke) {
  std::lock_guard lock(S().mutex);
  S().keys.push_back(keystroke);
}

bool PopKeystroke(Keystroke* keystroke) {
  std::lock_guard lock(S().mutex);
  if (S().keys.empty()) return false;
  *keystroke = S().keys.front();
  S().keys.pop_front();
  return true;
}

uint32_t TlsAlloc() {
  auto& t = Tls();
  std::lock_guard lock(t.mutex);
  for (uint32_t i = 0; i < kTlsSlots; ++i) {
    if (t.used[i]) continue;
    t.used[i] = true;
    // Goes up on allocation, so the first use of a slot has generation 1 and 0 can mean "not
    // allocated".
    ++t.generation[i];
    return i;
  }
  return kTlsOutOfIndexes;
}

bool TlsFree(uint32_t index) {
  if (index >= kTlsSlots) return false;
  auto& t = Tls();
  std::lock_guard lock(t.mutex);
  if (!t.used[index]) return false;
  t.used[index] = false;
  return true;
}

bool TlsSetValue(uint32_t index, uint32_t value) {
  const uint64_t generation = TlsGeneration(index);
  if (generation == 0) return false;
  t_tls[index] = TlsValue{generation, value};
  return true;
}

uint32_t TlsGetValue(uint32_t index) {
  const uint64_t generation = TlsGeneration(index);
  // A value stored under generation 1 reads as 0 once the slot has been freed and allocated again
  // as generation 2.
  if (generation == 0 || t_tls[index].generation != generation) return 0;
  return t_tls[index].value;
}

int32_t CurrentHardwareThread() { return t_hardware_thread; }
void SetCurrentHardwareThread(int32_t hardware_thread) { t_hardware_thread = hardware_thread; }

// The game folder and attached memory stay set. Of the per-thread data, only the calling thread's
// last error is cleared.
void ResetKernel() {
  vela::system::object_table()->Clear();
  {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.counter = nullptr;
    // Must agree with the initial values in State: user 0 signed in, the others not.
    s.signin[0] = 1;
    for (int i = 1; i < 4; ++i) s.signin[i] = 0;
    for (int i = 0; i < 4; ++i) {
      s.pads[i] = {};
      s.packets[i] = 0;
      s.vibration[i] = {};
    }
    s.keys.clear();
    s.mounts.clear();
  }
  ResetContent();
  ResetNotifications();
  ResetVirtualAllocations();
  {
    auto& t = Tls();
    std::lock_guard lock(t.mutex);
    // The generations are kept: starting again from 0 would let values that threads stored before
    // the reset match a newly allocated slot.
    for (bool& used : t.used) used = false;
  }
  CurrentVideoMode() = VideoMode{};
  SetTickCountSource(nullptr);
  ForgetTitleLaunch();
  t_last_error = 0;
}

}  // namespace guest::console
