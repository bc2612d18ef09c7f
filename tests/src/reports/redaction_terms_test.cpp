#include "src/reports/redaction_terms.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/online/identity.h"
#include "src/reports/redaction_pass.h"
#include "os/sha256.h"
#include "tests/src/support/scoped_env.h"
#include "tests/src/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using pugil::testing::ScopedEnv;
using pugil::testing::TempDir;
using pugil::testing::WriteFile;
using Strings = std::vector<std::string>;

// Every variable the collection reads, set to the given values and the rest unset, and a hostname file.
class TermsTest : public ::testing::Test {
 protected:
  void Environment(const std::vector<std::pair<const char*, std::optional<std::string>>>& values) {
    static const char* kNames[] = {"USERNAME", "USER", "LOGNAME", "COMPUTERNAME", "USERDOMAIN", "HOSTNAME",
                                   "USERPROFILE", "HOME"};
    env_.clear();
    for (const char* name : kNames) {
      std::optional<std::string> value;
      for (const auto& [key, set] : values) {
        if (std::string(key) == name) value = set;
      }
      env_.push_back(std::make_unique<ScopedEnv>(name, value));
    }
  }
  void SetUp() override {
    Environment({});
    pugil::SetHostnameFileForTesting(dir_.path() / "hostname");
  }
  void TearDown() override { pugil::SetHostnameFileForTesting("/etc/hostname"); }

  pugil::RedactionTerms Collect(const fs::path& user_data = {}) {
    return pugil::CollectRedactionTerms({}, user_data, "", {});
  }

  TempDir dir_;
  std::vector<std::unique_ptr<ScopedEnv>> env_;
};

TEST_F(TermsTest, AddingDropsEmptyAndRepeatedTerms) {
  Strings list;
  for (const char* term : {"Alice", "", "alice", "Alice"}) pugil::AddRedactionTerm(list, term);
  EXPECT_EQ(list, (Strings{"Alice", "alice"}));
}

TEST_F(TermsTest, NamesFromTheEnvironmentAndTheHostnameFile) {
  Environment({{"USERNAME", "sam"}, {"USER", "sam"}, {"LOGNAME", ""}, {"COMPUTERNAME", "sam"}, {"USERDOMAIN", "WORK"}});
  WriteFile(dir_.path() / "hostname", "box\r\nsecond\n");
  const pugil::RedactionTerms terms = Collect();
  EXPECT_EQ(terms.user_names, (Strings{"sam"}));
  EXPECT_EQ(terms.computer_names, (Strings{"sam", "WORK", "box"}));
}

TEST_F(TermsTest, HomeFoldersGiveTheirLastComponentAsAUserName) {
  struct Case {
    std::optional<std::string> home;
    Strings user_names;
    Strings home_folders;
  };
  const Case cases[] = {{"C:\\Users\\Alice\\", {"Alice"}, {"C:\\Users\\Alice\\"}},
                        {"/home/bob", {"bob"}, {"/home/bob"}},
                        {"alice", {"alice"}, {"alice"}},
                        {"C:\\", {"C:"}, {"C:\\"}},
                        {"/", {}, {"/"}},
                        {"", {}, {}}};
  for (const Case& c : cases) {
    Environment({{"HOME", c.home}});
    const pugil::RedactionTerms terms = Collect();
    EXPECT_EQ(terms.user_names, c.user_names) << c.home.value_or("-");
    EXPECT_EQ(terms.home_folders, c.home_folders) << c.home.value_or("-");
  }
}

// A home reached through a link: the folder it leads to is a home folder too, after the home as written, and its
// last component a user name; a log line that names the real folder then carries neither.
TEST_F(TermsTest, AHomeReachedThroughALinkAddsTheFolderItLeadsTo) {
  const fs::path real = dir_.path() / "storage" / "u-zqbob-1";
  fs::create_directories(real);
  fs::create_directories(dir_.path() / "homes");
  const fs::path link = dir_.path() / "homes" / "zqbob";
  fs::create_directory_symlink(real, link);
  const std::string real_folder = fs::canonical(real).string();
  for (const std::string& home : {link.string(), link.string() + "/"}) {
    Environment({{"HOME", home}});
    const pugil::RedactionTerms terms = Collect();
    EXPECT_EQ(terms.home_folders, (Strings{home, real_folder})) << home;
    EXPECT_EQ(terms.user_names, (Strings{"zqbob", "u-zqbob-1"})) << home;
    const std::string line = "saved " + real_folder + "/save.dat and " + link.string() + "/x";
    const std::string out = pugil::RedactLogText(line, terms);
    EXPECT_EQ(out, "saved <home>/save.dat and <home>/x") << home;
  }
  // A home that is no link, or that does not exist, adds nothing.
  Environment({{"HOME", real_folder}});
  EXPECT_EQ(Collect().home_folders, (Strings{real_folder}));
  Environment({{"HOME", (dir_.path() / "missing").string()}});
  EXPECT_EQ(Collect().home_folders, (Strings{(dir_.path() / "missing").string()}));
}

TEST_F(TermsTest, FoldersNamesAndTheOnlineIdentity) {
  const std::string token(64, 'a');
  WriteFile(dir_.path() / "user" / "online_identity.ini", "token=" + token + "\n");
  const pugil::RedactionTerms terms =
      pugil::CollectRedactionTerms({dir_.path() / "game", dir_.path() / "bin"}, dir_.path() / "user", "Player",
                                   {"Ann", "", "Ann", "Bo"});
  EXPECT_EQ(terms.install_folders, (Strings{(dir_.path() / "game").string(), (dir_.path() / "bin").string(),
                                            (dir_.path() / "user").string()}));
  EXPECT_EQ(terms.player_names, (Strings{"Player", "Ann", "Bo"}));
  EXPECT_EQ(terms.secrets, (Strings{token, pugil::Sha256Hex("pugil-token:" + token)}));
  EXPECT_EQ(terms.own_friend_codes, (Strings{pugil::online::IdentityFromToken(token).friend_code}));
}

TEST_F(TermsTest, DamagedOrMissingIdentityAddsNoSecretAndCreatesNoFile) {
  for (const std::string& content : {"token=" + std::string(63, 'a'), "token=" + std::string(65, 'a'), std::string()}) {
    const fs::path folder = dir_.path() / "damaged";
    WriteFile(folder / "online_identity.ini", content);
    const pugil::RedactionTerms terms = Collect(folder);
    EXPECT_TRUE(terms.secrets.empty()) << content;
    EXPECT_TRUE(terms.own_friend_codes.empty()) << content;
  }
  const fs::path empty = dir_.path() / "none";
  EXPECT_TRUE(Collect(empty).secrets.empty());
  EXPECT_FALSE(fs::exists(empty / "online_identity.ini"));
}

}  // namespace
