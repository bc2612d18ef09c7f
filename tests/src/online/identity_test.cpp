/*
 * Checks how an online identity comes about and who may use the stored one. A token of 64
 * lower-case hex characters is the root: the friend code is derived from it, and
 * online_identity.ini keeps it. ResolveIdentity ties the file to an instance lock held through the
 * caller's unique_ptr. Whoever holds the lock gets the stored identity, and a second instance, or
 * one without a known folder, gets a temporary one.
 */
#include "src/online/identity.h"

#include <openssl/sha.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/child_processes.h"
#include "tests/support/temp_folder.h"

namespace pugil::online {
namespace identity_test {

using pugil::testing::TempFolder;

const std::string kToken(64, 'a');
const std::string kOtherToken = std::string(63, '0') + "1";

// The friend code worked out with OpenSSL's SHA-256, apart from the system's own.
std::string IndependentFriendCode(const std::string& token) {
  // The fixed prefix is part of the hashed text, so changing it would change each friend code.
  const std::string salted = "pugil-player-id:" + token;
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(salted.data()), salted.size(), digest);
  // 32 characters, without I, O, 0 and 1, which are easily mixed up.
  const char* alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string code;
  for (int i = 0; i < 8; ++i) {
    if (i == 4) code += '-';
    // One digest byte gives one character: 37 % 32 is 5, which picks F. As 256 is a multiple of
    // 32, no character is favoured. The dash before the fifth gives the form XXXX-XXXX.
    code += alphabet[digest[i] % 32];
  }
  return code;
}

TEST(OnlineIdentityTest, FriendCodeFromTheToken) {
  for (const std::string& token : {kToken, kOtherToken, std::string("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef")}) {
    const Identity identity = IdentityFromToken(token);
    EXPECT_TRUE(identity.usable());
    EXPECT_EQ(identity.token, token);
    EXPECT_EQ(identity.friend_code, IndependentFriendCode(token));
    EXPECT_EQ(IdentityFromToken(token).friend_code, identity.friend_code);
  }
}

TEST(OnlineIdentityTest, FileReadingRules) {
  struct Case {
    const char* name;
    std::string content;
    std::string token;  // empty: damaged
  };
  // The first line that is valid as a whole wins. A blank around the key or after the value,
  // upper-case hex or a wrong length makes a line invalid; reading then goes on to the next line,
  // and the file is damaged if none is left.
  const Case cases[] = {
      {"written form", "; comment\ntoken=" + kToken + "\n", kToken},
      {"crlf", "token=" + kToken + "\r\n", kToken},
      {"no final line end", "token=" + kToken, kToken},
      {"first of two", "token=" + kOtherToken + "\ntoken=" + kToken + "\n", kOtherToken},
      {"bad lines skipped", "x\n\n=1\ntoken =" + kToken + "\n token=" + kToken + "\ntoken=" + std::string(64, 'A') +
                                "\ntoken=" + kOtherToken + "\n", kOtherToken},
      {"upper case only", "token=" + std::string(64, 'A') + "\n", ""},
      {"63 characters", "token=" + std::string(63, 'a') + "\n", ""},
      {"65 characters", "token=" + std::string(65, 'a') + "\n", ""},
      {"blank after value", "token=" + kToken + " \n", ""},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string file = folder.File("online_identity.ini");
    TempFolder::Write(file, c.content);
    const Identity identity = ReadIdentityFile(file);
    if (c.token.empty()) {
      EXPECT_FALSE(identity.usable());
      EXPECT_TRUE(identity.token.empty());
      // The message names the file because deleting it is left to the player.
      EXPECT_EQ(identity.error, file + " is damaged; delete it to make a new online identity");
      // A damaged file is left as it is, also by the loader.
      EXPECT_FALSE(LoadOrCreateIdentity(folder.path()).usable());
      EXPECT_EQ(TempFolder::Read(file), c.content);
    } else {
      EXPECT_EQ(identity.token, c.token);
      EXPECT_TRUE(identity.error.empty());
    }
  }
  TempFolder folder;
  // Reading a named file that is missing and looking for an identity in a folder without one give
  // different errors.
  EXPECT_EQ(ReadIdentityFile(folder / "missing.ini").error, "cannot read " + (folder / "missing.ini").string());
  EXPECT_EQ(LoadIdentityIfPresent(folder.path()).error, "no online identity yet");
}

TEST(OnlineIdentityTest, CreatedOnceOwnerOnlyAndReadBack) {
  TempFolder folder;
  // The test does not create this folder; LoadOrCreateIdentity has to.
  const std::filesystem::path user = folder / "user";
  const Identity created = LoadOrCreateIdentity(user);
  ASSERT_TRUE(created.usable()) << created.error;
  EXPECT_FALSE(created.temporary);
  const std::string file = (user / "online_identity.ini").string();
  EXPECT_EQ(TempFolder::Read(file),
            "; Online identity of this installation. Keep it private: anyone with this file can play as you.\n"
            "token=" + created.token + "\n");
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  // The mask drops the file type bits. 0600 leaves reading and writing to the owner, since the
  // token alone is enough to play as this player.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(LoadOrCreateIdentity(user).token, created.token);
  EXPECT_EQ(LoadIdentityIfPresent(user).friend_code, created.friend_code);
  // Nothing but the identity is left in the folder.
  size_t entries = 0;
  // A temporary file left over from writing the identity would show up here as a second entry.
  for (const auto& entry : std::filesystem::directory_iterator(user)) {
    ++entries;
    EXPECT_EQ(entry.path().filename(), "online_identity.ini");
  }
  EXPECT_EQ(entries, 1u);
}

TEST(OnlineIdentityTest, SecondInstanceWorksWithATemporaryIdentity) {
  TempFolder folder;
  // The lock lives as long as this pointer, so it must stay set while the second resolve runs.
  std::unique_ptr<OnlineInstanceLock> first;
  const Identity stored = ResolveIdentity(folder.path(), first, nullptr, nullptr);
  ASSERT_TRUE(first);
  ASSERT_TRUE(stored.usable());

  std::unique_ptr<OnlineInstanceLock> second;
  int waits = 0;
  std::chrono::milliseconds waited{0};
  std::vector<std::string> lines;
  const Identity temporary = ResolveIdentity(
      folder.path(), second,
      [&](std::chrono::milliseconds pause) {
        // The callback adds up the pauses instead of sleeping, so the test can check the whole
        // wait: 11 pauses making 2750 ms, 250 ms each on average.
        ++waits;
        waited += pause;
      },
      [&](const std::string& line) { lines.push_back(line); });
  EXPECT_FALSE(second);
  EXPECT_TRUE(temporary.usable());
  EXPECT_TRUE(temporary.temporary);
  EXPECT_NE(temporary.friend_code, stored.friend_code);
  EXPECT_EQ(waits, 11);
  EXPECT_EQ(waited, std::chrono::milliseconds(2750));
  EXPECT_EQ(lines, std::vector<std::string>{"online second instance on this user folder: temporary identity"});
  // The temporary identity has not replaced the stored one on disk.
  EXPECT_EQ(LoadIdentityIfPresent(folder.path()).token, stored.token);

  // Once the first lets go, the next resolve takes the lock and the stored identity.
  first.reset();
  const Identity after = ResolveIdentity(folder.path(), second, nullptr, nullptr);
  EXPECT_TRUE(second);
  EXPECT_EQ(after.token, stored.token);
}

// A forked copy of the program (SDL draws its message box in one) never keeps the instance lock: once the
// program lets go (or ends), the next instance takes it and its stored identity, while the copy still runs. Two
// locks of two folders, so that each is closed in the copy.
TEST(OnlineIdentityTest, AForkedCopyOfTheProgramNeverKeepsTheInstanceLock) {
  TempFolder folder;
  pugil::testing::ChildProcesses guard;
  std::unique_ptr<OnlineInstanceLock> first;
  std::unique_ptr<OnlineInstanceLock> second;
  const Identity stored = ResolveIdentity(folder.path() / "one", first, nullptr, nullptr);
  ResolveIdentity(folder.path() / "two", second, nullptr, nullptr);
  ASSERT_TRUE(first && second);
  // The pipe shows that the copy is really running: the read below blocks until the child has
  // written its byte. Without it the locks could be released before the child has got anywhere,
  // and the test would prove little.
  int ready[2] = {-1, -1};
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t copy = ::fork();
  if (copy == 0) {
    (void)!::write(ready[1], "x", 1);
    // The child stays here until it is killed, so it does not return into the test framework or
    // run the destructors of the parent's objects.
    for (;;) ::pause();
  }
  ASSERT_GT(copy, 0);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  // Released while the copy is still alive. A descriptor inherited through fork can keep a file
  // lock held after the parent closes its own, which is the case under test.
  first.reset();
  second.reset();
  std::unique_ptr<OnlineInstanceLock> next;
  const Identity after = ResolveIdentity(folder.path() / "one", next, nullptr, nullptr);
  EXPECT_TRUE(next) << "the forked copy keeps the lock";
  EXPECT_FALSE(after.temporary);
  EXPECT_EQ(after.token, stored.token);
  // The returned lock is a temporary and is let go at the end of this statement.
  EXPECT_TRUE(TryLockOnlineInstance(folder.path() / "two")) << "the forked copy keeps the second lock";
  ::kill(copy, SIGKILL);
  ::waitpid(copy, nullptr, 0);
}

// Before the program knows its user-data folder, nothing of the identity lands in the folder it was started from:
// the resolve gives a temporary identity and takes no lock; a plain load names why it has none.
TEST(OnlineIdentityTest, AnUnknownFolderWritesNothingWhereTheProgramWasStarted) {
  TempFolder folder;
  const std::filesystem::path before = std::filesystem::current_path();
  // An empty path joined with a file name is relative to the working directory, so a stray write
  // would land in this empty folder, where the last check finds it.
  std::filesystem::current_path(folder.path());
  std::unique_ptr<OnlineInstanceLock> held;
  std::vector<std::string> lines;
  const Identity temporary =
      ResolveIdentity({}, held, nullptr, [&](const std::string& line) { lines.push_back(line); });
  const Identity loaded = LoadOrCreateIdentity({});
  // The working directory belongs to the whole process, so it is put back before the checks and
  // before the temporary folder goes away.
  std::filesystem::current_path(before);
  EXPECT_TRUE(temporary.usable());
  EXPECT_TRUE(temporary.temporary);
  EXPECT_FALSE(held);
  EXPECT_EQ(lines, std::vector<std::string>{"online identity: no user-data folder is known yet: temporary identity"});
  EXPECT_FALSE(loaded.usable());
  EXPECT_FALSE(loaded.error.empty());
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace identity_test
}  // namespace pugil::online
