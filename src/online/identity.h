// The online identity of this installation: a secret token kept in "online_identity.ini" in the user-data folder,
// and the public friend code made from it. The instance lock "online_instance.lock" keeps a second instance on
// the same folder from signing in under the same friend code.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace pugil::online {

struct Identity {
  std::string token;        // 64 lower-case hexadecimal characters; empty when unusable
  std::string friend_code;  // "XXXX-XXXX"; empty when unusable
  bool temporary = false;   // made in memory only, never written
  std::string error;        // why there is no usable identity

  bool usable() const { return token.size() == 64 && friend_code.size() == 9; }
};

Identity IdentityFromToken(const std::string& token);
Identity ReadIdentityFile(const std::filesystem::path& file);
Identity LoadIdentityIfPresent(const std::filesystem::path& folder);
Identity LoadOrCreateIdentity(const std::filesystem::path& folder);
Identity MakeTemporaryIdentity();

// Holds the instance lock until destroyed. A forked copy of the process never keeps it (it closes its descriptor
// as it starts), so that the lock goes as soon as this process has gone.
class OnlineInstanceLock {
 public:
  explicit OnlineInstanceLock(int fd);
  ~OnlineInstanceLock();
  OnlineInstanceLock(const OnlineInstanceLock&) = delete;
  OnlineInstanceLock& operator=(const OnlineInstanceLock&) = delete;

 private:
  int fd_;
};

// Empty when another holder has the lock.
std::unique_ptr<OnlineInstanceLock> TryLockOnlineInstance(const std::filesystem::path& folder);

// The identity this process signs in with: the stored one while it holds the instance lock (taken into held,
// with up to 12 tries 250 ms apart), else a temporary one. wait is how the pause between tries is spent.
Identity ResolveIdentity(const std::filesystem::path& folder, std::unique_ptr<OnlineInstanceLock>& held,
                         const std::function<void(std::chrono::milliseconds)>& wait,
                         const std::function<void(const std::string&)>& log);

}  // namespace pugil::online
