#include "src/online/identity.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <system_error>
#include <vector>

#include "src/online/random_hex.h"
#include "os/sha256.h"

namespace pugil::online {

namespace {

constexpr const char* kIdentityFile = "online_identity.ini";
constexpr const char* kLockFile = "online_instance.lock";
constexpr const char* kAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr int kLockTries = 12;

Identity Unusable(std::string error) {
  Identity identity;
  identity.error = std::move(error);
  return identity;
}

bool IsToken(const std::string& value) {
  return value.size() == 64 && value.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Writes the two lines owner-only (the token is a secret); false on any failure.
bool WriteIdentity(const std::filesystem::path& file, const std::string& token) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    return false;
  }
  const std::string text =
      "; Online identity of this installation. Keep it private: anyone with this file can play as you.\n"
      "token=" + token + "\n";
  size_t written = 0;
  bool ok = true;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n <= 0) {
      ok = false;
      break;
    }
    written += static_cast<size_t>(n);
  }
  ok = ::fsync(fd) == 0 && ok;
  return ::close(fd) == 0 && ok;
}

// The descriptors of the locks this process holds, for the fork handlers. The lock belongs to the open file, which
// a forked copy of the program (SDL draws its message box in one) would share until it ends: such a copy closes
// its descriptor at once, so that the lock goes with this process and never stays with a box left on the screen.
struct HeldLock {
  std::mutex mutex;  // held across a fork, so that the copy closes exactly the locks' descriptors
  std::vector<int> fds;
};
HeldLock& Held() {
  static HeldLock* held = new HeldLock();
  return *held;
}
void BeforeFork() { Held().mutex.lock(); }
void AfterForkInProgram() { Held().mutex.unlock(); }
void AfterForkInCopy() {
  HeldLock& held = Held();
  for (const int fd : held.fds) ::close(fd);
  held.fds.clear();
  held.mutex.unlock();
}

}  // namespace

Identity IdentityFromToken(const std::string& token) {
  Identity identity;
  identity.token = token;
  Sha256 sha;
  const std::string salted = "pugil-player-id:" + token;
  sha.Update(salted.data(), salted.size());
  const Sha256::Digest digest = sha.Finish();
  for (size_t i = 0; i < 8; ++i) {
    if (i == 4) {
      identity.friend_code += '-';
    }
    identity.friend_code += kAlphabet[digest[i] & 31];
  }
  return identity;
}

Identity ReadIdentityFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return Unusable("cannot read " + file.string());
  }
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    const size_t equals = line.find('=');
    if (equals == std::string::npos || line.compare(0, equals, "token") != 0 || equals != 5) {
      continue;
    }
    const std::string value = line.substr(equals + 1);
    if (IsToken(value)) {
      return IdentityFromToken(value);
    }
  }
  return Unusable(file.string() + " is damaged; delete it to make a new online identity");
}

Identity LoadIdentityIfPresent(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kIdentityFile;
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(file, ec);
  if (ec || !std::filesystem::exists(status)) {
    return Unusable("no online identity yet");
  }
  return ReadIdentityFile(file);
}

Identity LoadOrCreateIdentity(const std::filesystem::path& folder) {
  // An empty folder would be the working folder, wherever the program was started from.
  if (folder.empty()) return Unusable("no user-data folder is known for the online identity");
  const std::filesystem::path file = folder / kIdentityFile;
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    return ReadIdentityFile(file);
  }
  const std::string token = RandomHex(32);
  const std::string suffix = RandomHex(3);
  if (token.empty() || suffix.empty()) {
    return Unusable("the system random generator failed");
  }
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path temp = folder / (std::string(kIdentityFile) + ".new" + suffix);
  if (!WriteIdentity(temp, token)) {
    return Unusable("cannot write " + temp.string());
  }
  // A hard link never replaces an identity another instance stored meanwhile.
  std::filesystem::create_hard_link(temp, file, ec);
  if (ec) {
    std::error_code exists_error;
    const bool exists = std::filesystem::exists(file, exists_error);
    if (exists_error) {
      std::filesystem::remove(temp, ec);
      return Unusable("cannot check " + file.string());
    }
    if (!exists) {
      std::filesystem::rename(temp, file, ec);
    }
  }
  std::filesystem::remove(temp, ec);
  return ReadIdentityFile(file);
}

Identity MakeTemporaryIdentity() {
  const std::string token = RandomHex(32);
  if (token.empty()) {
    return Unusable("the system random generator failed");
  }
  Identity identity = IdentityFromToken(token);
  identity.temporary = true;
  return identity;
}

OnlineInstanceLock::OnlineInstanceLock(int fd) : fd_(fd) {
  static const bool fork_handlers = (Held(), ::pthread_atfork(&BeforeFork, &AfterForkInProgram, &AfterForkInCopy) == 0);
  (void)fork_handlers;
  const std::lock_guard lock(Held().mutex);
  Held().fds.push_back(fd_);
}

OnlineInstanceLock::~OnlineInstanceLock() {
  const std::lock_guard lock(Held().mutex);
  std::vector<int>& fds = Held().fds;
  fds.erase(std::remove(fds.begin(), fds.end(), fd_), fds.end());
  ::close(fd_);
}

std::unique_ptr<OnlineInstanceLock> TryLockOnlineInstance(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const int fd = ::open((folder / kLockFile).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    return nullptr;
  }
  // The lock belongs to the open file: a second open, in this process or another, cannot take it.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<OnlineInstanceLock>(fd);
}

Identity ResolveIdentity(const std::filesystem::path& folder, std::unique_ptr<OnlineInstanceLock>& held,
                         const std::function<void(std::chrono::milliseconds)>& wait,
                         const std::function<void(const std::string&)>& log) {
  if (folder.empty()) {
    if (log) log("online identity: no user-data folder is known yet: temporary identity");
    return MakeTemporaryIdentity();
  }
  if (held) {
    return LoadOrCreateIdentity(folder);
  }
  for (int attempt = 0; attempt < kLockTries; ++attempt) {
    held = TryLockOnlineInstance(folder);
    if (held) {
      return LoadOrCreateIdentity(folder);
    }
    if (attempt + 1 < kLockTries && wait) {
      wait(std::chrono::milliseconds(250));
    }
  }
  if (log) {
    log("online second instance on this user folder: temporary identity");
  }
  return MakeTemporaryIdentity();
}

}  // namespace pugil::online
