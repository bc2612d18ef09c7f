/*
 * Builds small packages, installs them into a temporary folder and checks the result code, the
 * texts shown to the player and the files on disk. The InstallerTest fixture sets the shared
 * expected sizes and title ID, and the package helpers produce files that meet them; a test then
 * spoils one property to reach one particular refusal. Failures of the system, such as a full disk
 * or a busy folder, are produced through the replaceable parts of InstallEnvironment. Where an
 * install must fail without harm, a Snapshot of the games folder taken before is compared with one
 * taken after.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "src/install/game_files.h"
#include "src/install/installer_texts.h"
#include "src/install/package_extractor.h"
#include "src/install/package_installer.h"
#include "tests/src/support/full_disk.h"
#include "tests/src/support/package_builder.h"

namespace pugil {
namespace {

namespace fs = std::filesystem;
using testing::FullDisk;
using testing::PackageBuilder;
using testing::ReadFile;
using testing::Snapshot;
using testing::TempDir;
using testing::WriteFile;

// The title ID the tests give the game (the program itself carries none).
constexpr uint32_t kGameTitleId = 0x4D5307E6;
constexpr uint64_t kXexSize = 4096;
// 819,323 bytes take 201 blocks, so the file is read in two runs, 170 blocks and then 31. The 123
// bytes at the end leave the last block partly filled.
constexpr uint64_t kFpgSize = 200 * 4096 + 123;  // more than one run of 170 blocks
constexpr uint64_t kXexpSize = 2048;

// The i / 251 term keeps the blocks apart. 4096 * 7 is a multiple of 256, so without that term
// each 4096-byte block would hold the same bytes and a misplaced block could not be told from the
// right one.
std::string Filler(size_t n, char seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = char(seed + i * 7 + i / 251);
  return s;
}

std::string Xex(uint32_t version = 0x00000103) { return testing::MakeXex(0x00040006, version, kXexSize); }
// The fill character changes the content but neither version nor size, which gives tests two
// acceptable updates they can tell apart.
std::string Xexp(uint32_t version = 0x00000203, char fill = 'p') {
  return testing::MakeXex(0x000005FF, version, kXexpSize, fill);
}

// By default this is a package the installer accepts, with files of 4096, 819,323 and 12 bytes.
// The order of the AddFile calls matters: tests reach the archive as entries[1] to change its size
// or name.
PackageBuilder GamePackage(const std::string& xex = Xex()) {
  PackageBuilder b;
  b.title_id = kGameTitleId;
  b.content_type = kArcadeGameContentType;
  b.AddFile("default.xex", xex);
  b.AddFile("zido_x360.fpg", Filler(kFpgSize, 'f'));
  const uint16_t media = b.AddFolder("media");
  b.AddFile("readme.txt", "game package", media);
  return b;
}

// The second file is there to show that it is not installed. The name of the first can be changed
// to test how the installer looks it up.
PackageBuilder TitleUpdatePackage(const std::string& xexp = Xexp(), const std::string& name = "default.xexp") {
  PackageBuilder b;
  b.title_id = kGameTitleId;
  b.content_type = kTitleUpdateContentType;
  b.AddFile(name, xexp);
  b.AddFile("notes.bin", "only default.xexp is installed");
  return b;
}

class InstallerTest : public ::testing::Test {
 protected:
  // Makes the games folder but not the game folder in it, because an install creates only the last
  // folder by itself. The retry wait is cut to one millisecond so that a rename failing ten times
  // does not slow the tests.
  void SetUp() override {
    ExpectedGameFiles expected;
    expected.xex_size = kXexSize;
    expected.fpg_size = kFpgSize;
    expected.xexp_size = kXexpSize;
    expected.title_id = kGameTitleId;
    SetExpectedGameFiles(expected);
    fs::create_directories(parent());
    env_.rename_retry_wait = std::chrono::milliseconds(1);
  }
  void TearDown() override { ResetExpectedGameFiles(); }

  fs::path parent() const { return dir_ / "games"; }
  fs::path game() const { return parent() / "game"; }
  // The installer unpacks here, beside the game folder, and then puts the result in place with a
  // rename, which needs both to be on the same file system.
  fs::path temp() const { return parent() / "game-install-temp"; }

  // The package file lies outside the games folder, so writing it does not disturb the snapshots.
  // Each call overwrites the one before.
  InstallResult Install(const PackageBuilder& b, InstallKind kind, const InstallHooks& hooks = {}) {
    const fs::path file = dir_ / "package.bin";
    b.Write(file);
    return InstallFromPackage(file, game(), kind, hooks, env_);
  }

  // A complete installed game, optionally with a Title Update file.
  void PutInstalledGame(const std::string& xexp = {}) {
    fs::create_directories(game());
    WriteFile(game() / "default.xex", Xex());
    // The seed differs from the one in GamePackage, so a snapshot shows whether the archive was
    // replaced by the package's.
    WriteFile(game() / "zido_x360.fpg", Filler(kFpgSize, 'o'));
    // In no package, so its presence tells whether the old folder is still there or was replaced
    // as a whole.
    WriteFile(game() / "saved.cfg", "player's own file");
    if (!xexp.empty()) WriteFile(game() / "default.xexp", xexp);
  }

  TempDir dir_;
  InstallEnvironment env_;
};

TEST_F(InstallerTest, GameThenTitleUpdateThenGameAgainKeepsTheUpdate) {
  std::vector<std::string> steps;
  // The two start out unequal, so the later comparison can only hold if the progress hook was
  // called and ended at its total.
  uint64_t last_done = 0, last_total = 1;
  InstallHooks hooks;
  hooks.status = [&](const char* text) { steps.emplace_back(text); };
  // Returning true lets the install go on; false would cancel it.
  hooks.progress = [&](uint64_t done, uint64_t total) {
    last_done = done;
    last_total = total;
    return true;
  };

  const PackageBuilder game_package = GamePackage();
  InstallResult r = Install(game_package, InstallKind::GamePackage, hooks);
  ASSERT_EQ(r.code, InstallCode::Installed) << r.detail;
  EXPECT_EQ(r.detail, "");
  EXPECT_EQ(r.title_id, kGameTitleId);
  // 4096 + 819,323 + 12 = 823,431 bytes. The media folder has an entry of its own but is not
  // counted among the three files.
  EXPECT_EQ(r.bytes, kXexSize + kFpgSize + 12);
  EXPECT_EQ(r.files, 3u);
  EXPECT_FALSE(r.title_update);
  EXPECT_EQ(steps, (std::vector<std::string>{"Reading package...", "Extracting game files...",
                                             "Verifying installation...", "Finishing..."}));
  EXPECT_EQ(last_done, last_total);
  EXPECT_EQ(ReadFile(game() / "media" / "readme.txt"), "game package");
  GameFilesStatus status = CheckGameFiles(game());
  EXPECT_EQ(status.state, Ready);
  EXPECT_EQ(status.image, 0);
  EXPECT_EQ(DescribeInstallSuccess(r, status.state).title, "Game package installed");
  EXPECT_EQ(DescribeInstallSuccess(r, status.state).detail, "Press Play to start the game.");
  // Nothing but the game folder is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(parent()), fs::directory_iterator()), 1);

  // The hooks append to the same vector, so the steps of the first install must go before the
  // second is compared.
  steps.clear();
  r = Install(TitleUpdatePackage(), InstallKind::TitleUpdate, hooks);
  ASSERT_EQ(r.code, InstallCode::Installed) << r.detail;
  EXPECT_TRUE(r.title_update);
  // Only default.xexp counts; notes.bin is neither installed nor added to the total.
  EXPECT_EQ(r.bytes, kXexpSize);
  EXPECT_EQ(r.files, 1u);
  EXPECT_EQ(steps, (std::vector<std::string>{"Reading package...", "Extracting the Title Update...",
                                             "Verifying the Title Update...", "Finishing..."}));
  status = CheckGameFiles(game());
  EXPECT_EQ(status.state, Ready);
  EXPECT_EQ(status.image, 1);
  EXPECT_EQ(status.xexp_version, "0.0.2.3");
  EXPECT_FALSE(fs::exists(game() / "notes.bin"));
  EXPECT_FALSE(fs::exists(game() / "default.xexp.previous"));
  EXPECT_EQ(DescribeInstallSuccess(r, status.state).title, "Title Update #1 installed");

  // The Title Update again, over itself.
  r = Install(TitleUpdatePackage(Xexp(0x00000203, 'q')), InstallKind::TitleUpdate);
  ASSERT_EQ(r.code, InstallCode::Installed) << r.detail;
  EXPECT_EQ(ReadFile(game() / "default.xexp"), Xexp(0x00000203, 'q'));
  // The replaced update is set aside under this name during the swap and must be gone once the
  // install has succeeded.
  EXPECT_FALSE(fs::exists(game() / "default.xexp.previous"));

  r = Install(game_package, InstallKind::GamePackage);
  ASSERT_EQ(r.code, InstallCode::Installed) << r.detail;
  status = CheckGameFiles(game());
  EXPECT_EQ(status.state, Ready);
  EXPECT_EQ(status.image, 1);
  // The game package contains no update and the game folder is replaced whole, so this file was
  // carried over. The 'q' bytes show that it is the one installed last.
  EXPECT_EQ(ReadFile(game() / "default.xexp"), Xexp(0x00000203, 'q'));
  EXPECT_EQ(std::distance(fs::directory_iterator(parent()), fs::directory_iterator()), 1);
}

TEST_F(InstallerTest, WithoutAKnownTitleIdThePackageIsJudgedByItsFiles) {
  ExpectedGameFiles expected = GetExpectedGameFiles();
  expected.title_id.reset();
  SetExpectedGameFiles(expected);
  PackageBuilder any_title = GamePackage();
  any_title.title_id = 0x12345678;
  InstallResult r = Install(any_title, InstallKind::GamePackage, InstallHooks{});
  EXPECT_EQ(r.code, InstallCode::Installed) << r.detail;
  PackageBuilder wrong_files = GamePackage(Xex(0x00000104));
  wrong_files.title_id = 0x12345678;
  r = Install(wrong_files, InstallKind::GamePackage, InstallHooks{});
  EXPECT_NE(r.code, InstallCode::Installed);
}

TEST_F(InstallerTest, RefusedPackagesChangeNothing) {
  PutInstalledGame(Xexp());
  // Taken with a game and an update in place, so that a changed, added or missing file after a
  // refusal shows.
  const auto before = Snapshot(dir_.path() / "games");
  PackageBuilder other_game = GamePackage();
  other_game.title_id = 0x12345678;
  PackageBuilder other_type = GamePackage();
  other_type.content_type = 0x00000001;
  PackageBuilder unsafe = GamePackage();
  // AUX is a reserved device name on Windows, even with an extension, and the installer refuses it
  // on this platform as well.
  unsafe.AddFile("aux.dat", "x");
  PackageBuilder layout = GamePackage();
  layout.block_flags = 0;
  PackageBuilder truncated = GamePackage();
  // Declares 2,457,969 bytes for the archive, three times what the package holds, so its data
  // would run past the end.
  truncated.entries[1].size = uint32_t(kFpgSize * 3);

  const struct {
    const char* what;
    PackageBuilder package;
    InstallKind kind;
    InstallCode code;
    const char* detail;
    const char* title;
  } cases[] = {
      {"another game", other_game, InstallKind::GamePackage, InstallCode::WrongPackage, "title ID 12345678",
       "Wrong package"},
      {"another content type", other_type, InstallKind::TitleUpdate, InstallCode::NotGamePackage,
       "content type 00000001", "Not the game package"},
      {"update offered as the game", TitleUpdatePackage(), InstallKind::GamePackage, InstallCode::IsTitleUpdatePackage,
       "", "This is a Title Update package"},
      {"game offered as the update", GamePackage(), InstallKind::TitleUpdate, InstallCode::IsGamePackage, "",
       "This is the Xbox Live Arcade game package"},
      {"unsafe name", unsafe, InstallKind::GamePackage, InstallCode::DamagedPackage, "unsafe entry name: aux.dat",
       "Damaged package"},
      {"read/write layout", layout, InstallKind::GamePackage, InstallCode::UnsupportedPackage,
       "read/write package layout", "Unsupported package"},
      {"size past the end", truncated, InstallKind::GamePackage, InstallCode::DamagedPackage,
       "package is truncated: zido_x360.fpg", "Damaged package"},
  };
  for (const auto& c : cases) {
    const InstallResult r = Install(c.package, c.kind);
    EXPECT_EQ(r.code, c.code) << c.what;
    EXPECT_EQ(r.detail, c.detail) << c.what;
    EXPECT_EQ(DescribeInstallResult(r).title, c.title) << c.what;
    // The title ID is filled in only when it is the reason for the refusal; the other cases leave
    // it at 0.
    EXPECT_EQ(r.title_id, c.code == InstallCode::WrongPackage ? 0x12345678u : 0u) << c.what;
    EXPECT_EQ(Snapshot(dir_.path() / "games"), before) << c.what;
  }

  // Long enough to read from, but without the header, so it is refused as no package at all rather
  // than as a damaged one.
  WriteFile(dir_ / "not-a-package", std::string(5000, 'z'));
  InstallResult r = InstallFromPackage(dir_ / "not-a-package", game(), InstallKind::GamePackage, {}, env_);
  EXPECT_EQ(r.code, InstallCode::NotXbox360Package);
  EXPECT_EQ(r.detail, "missing STFS header");
  r = InstallFromPackage(dir_ / "missing", game(), InstallKind::GamePackage, {}, env_);
  EXPECT_EQ(r.code, InstallCode::CannotOpenFile);
  EXPECT_EQ(DescribeInstallResult(r).title, "Could not open the file");
  EXPECT_EQ(Snapshot(dir_.path() / "games"), before);
}

TEST_F(InstallerTest, CancelLeavesTheGameFolderAsItWas) {
  PutInstalledGame(Xexp());
  const auto before = Snapshot(dir_.path() / "games");
  // Call 0 is the extractor's first, call 2 lies between two runs of the large file, and the last one is the
  // installer's own just before the swap.
  const int last_call = 1 /* first */ + 1 /* xex */ + 2 /* fpg runs */ + 1 /* readme */;
  // For the game package last_call is 1 + 1 + 2 + 1 = 5, the sixth call counted from 0. By then
  // the files are unpacked, so cancelling there shows that the finished temporary folder is
  // dropped too.
  for (const auto& [kind, stop_at] : std::vector<std::pair<InstallKind, int>>{{InstallKind::GamePackage, 0},
                                                                              {InstallKind::GamePackage, 2},
                                                                              {InstallKind::GamePackage, last_call},
                                                                              {InstallKind::TitleUpdate, 0},
                                                                              {InstallKind::TitleUpdate, 3}}) {
    int calls = 0;
    InstallHooks hooks;
    // Returns false on the call numbered stop_at alone and true on the ones before it.
    hooks.progress = [&](uint64_t, uint64_t) { return calls++ != stop_at; };
    const InstallResult r = Install(
        kind == InstallKind::GamePackage ? GamePackage() : TitleUpdatePackage(Xexp(0x00000203, 'n')), kind, hooks);
    EXPECT_EQ(r.code, InstallCode::Cancelled) << int(kind) << " at " << stop_at;
    // The refused call must be the last one; a higher count would mean that the installer went on
    // after being told to stop.
    EXPECT_EQ(calls, stop_at + 1);
    EXPECT_EQ(DescribeInstallResult(r).title, "Install cancelled");
    EXPECT_EQ(DescribeInstallResult(r).detail, "The game files were not changed.");
    EXPECT_EQ(Snapshot(dir_.path() / "games"), before) << int(kind) << " at " << stop_at;
  }
}

TEST_F(InstallerTest, FullDiskLeavesTheGameFolderAsItWas) {
  PutInstalledGame(Xexp());
  const auto before = Snapshot(dir_.path() / "games");

  // Room for 104,096 bytes: default.xex fits, and the archive runs out of space after 100,000 of
  // its 819,323 bytes.
  FullDisk full(kXexSize + 100000);
  env_.writer = &full;
  InstallResult r = Install(GamePackage(), InstallKind::GamePackage);
  EXPECT_EQ(r.code, InstallCode::WriteFailed);
  EXPECT_EQ(r.detail, "cannot write zido_x360.fpg");
  EXPECT_EQ(DescribeInstallResult(r).title, "Could not write the game files");
  EXPECT_EQ(Snapshot(dir_.path() / "games"), before);

  // The package fits, but the carried-over Title Update does not.
  FullDisk almost(kXexSize + kFpgSize + 12 + 100);
  // The limit is 823,531 bytes and the package takes 823,431. That leaves 100 for the installed
  // update of 2048 bytes, which has to be copied into the new folder before the swap.
  env_.writer = &almost;
  r = Install(GamePackage(), InstallKind::GamePackage);
  EXPECT_EQ(r.code, InstallCode::WriteFailed);
  // The ending comes from the system's error text, so it is built from the error code instead of
  // being written out.
  EXPECT_EQ(r.detail, "cannot keep default.xexp: " + std::make_error_code(std::errc::no_space_on_device).message());
  EXPECT_EQ(Snapshot(dir_.path() / "games"), before);
}

TEST_F(InstallerTest, FreeSpaceNeedsThePackageAndAMargin) {
  const PackageBuilder package = GamePackage();
  const uint64_t needed = kXexSize + kFpgSize + 12;
  // One byte less than the package plus the margin of 64 MiB: 823,431 + 67,108,864 - 1 =
  // 67,932,294.
  uint64_t available = needed + 67108864 - 1;
  fs::path asked;
  // Reads the variable by reference, so raising it later changes the answer without setting a new
  // hook. The folder asked about is kept for the check below.
  env_.available_space = [&](const fs::path& folder) -> std::optional<uint64_t> {
    asked = folder;
    return available;
  };
  InstallResult r = Install(package, InstallKind::GamePackage);
  EXPECT_EQ(r.code, InstallCode::NotEnoughSpace);
  EXPECT_EQ(r.detail, "needs " + std::to_string(needed) + " bytes, " + std::to_string(available) + " available");
  // The game folder does not exist yet, so the question goes to the folder that will hold it and
  // the temporary folder.
  EXPECT_EQ(asked, parent());
  EXPECT_FALSE(fs::exists(game()));
  EXPECT_FALSE(fs::exists(temp()));

  // Now exactly the needed amount is free, which is enough.
  available += 1;
  EXPECT_EQ(Install(package, InstallKind::GamePackage).code, InstallCode::Installed);

  env_.available_space = [](const fs::path&) { return std::nullopt; };  // unknown: no check
  EXPECT_EQ(Install(package, InstallKind::GamePackage).code, InstallCode::Installed);
}

TEST_F(InstallerTest, HugeDeclaredSizeIsRefusedByTheSpaceCheck) {
  // 262,144 entries that all name the same 16 MiB of data declare 4 TiB in a 32 MiB package.
  PackageBuilder b;
  b.title_id = kGameTitleId;
  // A 4096-byte table block holds 64 entries of 64 bytes, so 4096 table blocks have room for the
  // 262,144 entries added below.
  b.table_blocks = 4096;
  const uint32_t first = b.NextFreeBlock();
  b.PlaceData(first, std::string(16 << 20, 'h'));
  for (int i = 0; i < 4096 * 64; ++i) {
    testing::PackageEntry e;
    e.name = "f" + std::to_string(i);
    // The data is placed once and shared by all entries, which keeps the package small while the
    // declared total grows with each entry.
    e.first_block = first;
    e.size = 16 << 20;
    b.Add(e);
  }
  // 262,144 * 16,777,216 = 4,398,046,511,104. The first factor is widened because the product does
  // not fit in 32 bits.
  const uint64_t needed = uint64_t(4096) * 64 * (16 << 20);
  std::error_code ec;
  // The space hook is not set here, so the real disk is asked. On a disk with that much room the
  // check would pass and the install would begin to unpack 4 TiB.
  if (fs::space(parent(), ec).available >= needed + 67108864) GTEST_SKIP() << "this disk holds 4 TiB";
  const InstallResult r = Install(b, InstallKind::GamePackage);
  EXPECT_EQ(r.code, InstallCode::NotEnoughSpace);
  // Only the start of the text is compared, since the free space named after it depends on the
  // machine.
  EXPECT_EQ(r.detail.rfind("needs " + std::to_string(needed) + " bytes, ", 0), 0u) << r.detail;
  EXPECT_FALSE(fs::exists(temp()));
}

TEST_F(InstallerTest, FailingRenamesPutTheOldFilesBack) {
  PutInstalledGame(Xexp());
  const auto before = Snapshot(dir_.path() / "games");
  // Counts tries by the two file names, as "from>to", without their folders.
  std::map<std::string, int> attempts;
  std::pair<fs::path, fs::path> failing;  // the one rename (from, to) that keeps failing
  // Counts the try first, so failed ones are included. Only the exact pair in failing is refused;
  // other renames really happen, which lets the installer put the old files back.
  env_.rename = [&](const fs::path& from, const fs::path& to) -> std::error_code {
    ++attempts[from.filename().string() + ">" + to.filename().string()];
    if (std::make_pair(from, to) == failing) return std::make_error_code(std::errc::device_or_resource_busy);
    std::error_code ec;
    fs::rename(from, to, ec);
    return ec;
  };

  failing = {temp(), game()};  // the unpacked folder cannot take the game folder's place
  InstallResult r = Install(GamePackage(), InstallKind::GamePackage);
  EXPECT_EQ(r.code, InstallCode::WriteFailed);
  EXPECT_EQ(r.detail, "cannot activate " + game().string());
  EXPECT_EQ(attempts["game>game-install-backup"], 1);
  // The game folder is moved aside once, the new one is tried ten times, and then the old one is
  // moved back once.
  EXPECT_EQ(attempts["game-install-temp>game"], 10);
  EXPECT_EQ(attempts["game-install-backup>game"], 1);
  EXPECT_EQ(Snapshot(dir_.path() / "games"), before);

  attempts.clear();
  failing = {game(), parent() / "game-install-backup"};  // the game folder cannot be moved aside
  r = Install(GamePackage(), InstallKind::GamePackage);
  EXPECT_EQ(r.code, InstallCode::WriteFailed);
  EXPECT_EQ(r.detail, "cannot move aside " + game().string());
  // A single pair of names means that the installer gave up at the first step: with the old folder
  // still in place it must neither bring in the new one nor undo anything.
  EXPECT_EQ(attempts.size(), 1u);
  EXPECT_EQ(Snapshot(dir_.path() / "games"), before);

  attempts.clear();
  // A Title Update swaps one file instead of the folder, with the same three steps: old file
  // aside, new file in, and on failure the old one back.
  failing = {temp() / "default.xexp", game() / "default.xexp"};  // the new Title Update cannot be put in place
  r = Install(TitleUpdatePackage(Xexp(0x00000203, 'n')), InstallKind::TitleUpdate);
  EXPECT_EQ(r.code, InstallCode::WriteFailed);
  EXPECT_EQ(r.detail, "cannot activate " + (game() / "default.xexp").string());
  EXPECT_EQ(attempts["default.xexp>default.xexp.previous"], 1);
  // Both names are the same because the file keeps its name on the way from the temporary folder
  // to the game folder.
  EXPECT_EQ(attempts["default.xexp>default.xexp"], 10);
  EXPECT_EQ(attempts["default.xexp.previous>default.xexp"], 1);
  EXPECT_EQ(Snapshot(dir_.path() / "games"), before);

  failing = {game() / "default.xexp", game() / "default.xexp.previous"};  // the old Title Update cannot be moved aside
  r = Install(TitleUpdatePackage(Xexp(0x00000203, 'n')), InstallKind::TitleUpdate);
  EXPECT_EQ(r.code, InstallCode::WriteFailed);
  EXPECT_EQ(r.detail, "cannot move aside " + (game() / "default.xexp").string());
  EXPECT_EQ(Snapshot(dir_.path() / "games"), before);
}

TEST_F(InstallerTest, RenameWithRetryTriesTenTimes) {
  int calls = 0;
  env_.rename = [&](const fs::path&, const fs::path&) -> std::error_code {
    // Fails on calls 1, 2 and 3 and succeeds on call 4. The hook touches no files, so the paths
    // "a" and "b" need not exist.
    return ++calls < 4 ? std::make_error_code(std::errc::permission_denied) : std::error_code();
  };
  EXPECT_TRUE(RenameWithRetry("a", "b", env_));
  EXPECT_EQ(calls, 4);
  // Starting far below 4 makes each try fail. Ten tries take the counter from -100 to -90, so a
  // different number of tries would show.
  calls = -100;
  EXPECT_FALSE(RenameWithRetry("a", "b", env_));
  EXPECT_EQ(calls, -90);
}

TEST_F(InstallerTest, GameFolderChecks) {
  // No usable folder: nothing is created.
  for (const fs::path& folder : {fs::path(), fs::path("/")}) {
    const fs::path file = dir_ / "package.bin";
    GamePackage().Write(file);
    const InstallResult r = InstallFromPackage(file, folder, InstallKind::GamePackage, {}, env_);
    EXPECT_EQ(r.code, InstallCode::NoGameFolder) << folder;
    EXPECT_EQ(r.detail, "");
  }
  // This is where the temporary folder for "/" would be, so it shows that the path was refused
  // before anything was created.
  EXPECT_FALSE(fs::exists("/game-install-temp"));

  // A trailing separator is dropped.
  GamePackage().Write(dir_ / "package.bin");
  InstallResult r = InstallFromPackage(dir_ / "package.bin", game().string() + "/", InstallKind::GamePackage, {}, env_);
  EXPECT_EQ(r.code, InstallCode::Installed) << r.detail;
  EXPECT_TRUE(fs::exists(game() / "default.xex"));
  // The parent path of "game/" is "game" itself, so with the separator kept the temporary folder
  // would end up inside the game folder.
  EXPECT_FALSE(fs::exists(game() / "game-install-temp"));

  // A folder of unrelated files is not replaced; an empty one is.
  fs::remove_all(game());
  fs::create_directories(game());
  WriteFile(game() / "letter.txt", "mine");
  r = Install(GamePackage(), InstallKind::GamePackage);
  EXPECT_EQ(r.code, InstallCode::GameFolderNotEmpty);
  EXPECT_EQ(r.detail, game().string());
  // The update is refused with the same code as the game package, although it would add only one
  // file.
  EXPECT_EQ(r.code, Install(TitleUpdatePackage(), InstallKind::TitleUpdate).code);
  EXPECT_EQ(ReadFile(game() / "letter.txt"), "mine");
  // With the letter gone the folder is empty, and the same package is now accepted.
  fs::remove(game() / "letter.txt");
  EXPECT_EQ(Install(GamePackage(), InstallKind::GamePackage).code, InstallCode::Installed);

  // A link in place of the game folder is not followed.
  fs::remove_all(game());
  fs::create_directories(dir_ / "elsewhere");
  fs::create_directory_symlink(dir_ / "elsewhere", game());
  EXPECT_EQ(Install(GamePackage(), InstallKind::GamePackage).code, InstallCode::GameFolderNotEmpty);
  // Shows that nothing was written through the link into the folder it points to.
  EXPECT_TRUE(fs::is_empty(dir_ / "elsewhere"));
  // A plain file is not a folder the installer may replace.
  EXPECT_FALSE(IsReplaceableGameFolder(dir_ / "package.bin"));
}

// An install makes no more than the game folder itself unless the player agreed: a game folder on a drive that is
// not connected must not become folders (and 382 MB) on the system disk.
TEST_F(InstallerTest, OnlyTheGameFolderItselfIsMadeUnlessThePlayerAgreed) {
  // Four levels are missing below dir_, so making the game folder alone is not enough.
  const fs::path unmounted = dir_ / "media" / "usb" / "pugil" / "game";
  const fs::path file = dir_ / "package.bin";
  for (const InstallKind kind : {InstallKind::GamePackage, InstallKind::TitleUpdate}) {
    SCOPED_TRACE(int(kind));
    (kind == InstallKind::GamePackage ? GamePackage() : TitleUpdatePackage()).Write(file);
    const InstallResult r = InstallFromPackage(file, unmounted, kind, {}, env_);
    EXPECT_EQ(r.code, InstallCode::GameFolderPlaceMissing);
    // The detail names the folder that should hold the game folder, not the game folder itself.
    EXPECT_EQ(r.detail, unmounted.parent_path().string());
    EXPECT_FALSE(fs::exists(dir_ / "media")) << "nothing was made";
  }
  const MissingFolders missing = FindMissingFolders(unmounted);
  EXPECT_EQ(missing.existing, dir_.path());
  // Listed from the outermost folder inwards, which is the order in which they have to be made.
  // The game folder comes last.
  EXPECT_EQ(missing.missing, (std::vector<fs::path>{dir_ / "media", dir_ / "media/usb", dir_ / "media/usb/pugil",
                                                   unmounted}));
  EXPECT_EQ(missing.problem, "");

  // The game folder itself is made where its folder is there; every missing folder once the player agreed.
  GamePackage().Write(file);
  // Needs no consent, because SetUp has already made the games folder around it.
  EXPECT_EQ(InstallFromPackage(file, game(), InstallKind::GamePackage, {}, env_).code, InstallCode::Installed);
  InstallHooks agreed;
  agreed.make_missing_folders = true;
  const InstallResult r = InstallFromPackage(file, unmounted, InstallKind::GamePackage, agreed, env_);
  EXPECT_EQ(r.code, InstallCode::Installed) << r.detail;
  EXPECT_TRUE(fs::exists(unmounted / "default.xex"));
  EXPECT_TRUE(FindMissingFolders(unmounted).missing.empty());

  // Where they could not be made, the reason names the place.
  WriteFile(dir_ / "plain", "a file");
  EXPECT_EQ(FindMissingFolders(dir_ / "plain" / "game").problem, (dir_ / "plain").string() + " is not a folder");
  // Root may write regardless of the permission bits, so the folder would not count as locked for
  // it.
  if (::geteuid() != 0) {
    fs::create_directories(dir_ / "locked");
    fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    // The problem names the nearest folder that exists, since that is where the first missing one
    // would have to be made.
    EXPECT_EQ(FindMissingFolders(dir_ / "locked" / "a" / "game").problem,
              (dir_ / "locked").string() + " is not writable (Permission denied)");
    fs::permissions(dir_ / "locked", fs::perms::owner_all);
  }
}

TEST_F(InstallerTest, WorkspaceIsOwnerOnlyAndLeftoversAreCleared) {
  fs::create_directories(temp() / "old");
  WriteFile(temp() / "old" / "junk", "left by an interrupted install");
  fs::create_directories(parent() / "game-install-backup");
  WriteFile(parent() / "game-install-backup" / "default.xex", "old backup");
  PutInstalledGame();
  // Adds group rights that the temporary folder must not have, so the two permission checks below
  // cannot both pass by accident.
  fs::permissions(game(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);

  fs::perms seen = fs::perms::unknown;
  InstallHooks hooks;
  // The temporary folder exists only while the install runs, so its rights are read from inside
  // the hook, at the step where unpacking is announced.
  hooks.status = [&](const char* text) {
    if (std::string(text) == "Extracting game files...") seen = fs::status(temp()).permissions();
  };
  const InstallResult r = Install(GamePackage(), InstallKind::GamePackage, hooks);
  ASSERT_EQ(r.code, InstallCode::Installed) << r.detail;
  // Unpacking happens with rights for the owner alone, although the folder to be replaced lets the
  // group read; those rights are applied to the result later.
  EXPECT_EQ(seen, fs::perms::owner_all);
  EXPECT_FALSE(fs::exists(temp()));
  EXPECT_FALSE(fs::exists(parent() / "game-install-backup"));
  EXPECT_FALSE(fs::exists(game() / "saved.cfg"));  // the old folder was replaced as a whole
  // The new game folder keeps the rights of the one it replaced.
  EXPECT_EQ(fs::status(game()).permissions(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

// A program ended during an install (killed, the power gone) leaves the temporary folder with a partial file: the
// next start takes it away, and nothing else.
TEST_F(InstallerTest, ALeftoverTemporaryFolderIsRemovedAtStartAndNothingElse) {
  fs::create_directories(temp() / "media");
  WriteFile(temp() / "zido_x360.fpg", Filler(5000, 'x'));
  fs::create_directories(parent() / "game-install-backup");
  // Must survive the cleanup. The swap moves the old game folder here before the new one takes its
  // place, so after an interruption between the two renames this may be the only copy of the
  // previous files.
  WriteFile(parent() / "game-install-backup" / "default.xex", "the previous game files");
  PutInstalledGame();
  const auto before = Snapshot(game());
  EXPECT_TRUE(RemoveLeftoverInstallTemp(game()));
  EXPECT_FALSE(fs::exists(temp()));
  EXPECT_EQ(Snapshot(game()), before);
  EXPECT_EQ(ReadFile(parent() / "game-install-backup" / "default.xex"), "the previous game files");
  // The result tells whether something was removed, so a second call returns false.
  EXPECT_FALSE(RemoveLeftoverInstallTemp(game())) << "nothing left to remove";

  // Given with a trailing separator, the same folder; a link in its place goes, what it points to stays.
  fs::create_directories(dir_ / "elsewhere");
  WriteFile(dir_ / "elsewhere" / "keep", "not the installer's");
  fs::create_directory_symlink(dir_ / "elsewhere", temp());
  EXPECT_TRUE(RemoveLeftoverInstallTemp(game().string() + "/"));
  // Looks at the link itself. Plain fs::exists would follow it and answer for the folder it points
  // to.
  EXPECT_FALSE(fs::exists(fs::symlink_status(temp())));
  EXPECT_EQ(ReadFile(dir_ / "elsewhere" / "keep"), "not the installer's");

  // Neither an empty path nor the root can be a game folder, so there is no temporary folder to
  // look for.
  EXPECT_FALSE(RemoveLeftoverInstallTemp(""));
  EXPECT_FALSE(RemoveLeftoverInstallTemp("/"));
}

TEST_F(InstallerTest, TitleUpdateContentChecks) {
  PutInstalledGame();
  const auto before = Snapshot(dir_.path() / "games");
  InstallResult r = Install(TitleUpdatePackage(Xexp(0x00000204)), InstallKind::TitleUpdate);
  EXPECT_EQ(r.code, InstallCode::TitleUpdateUnsupported);
  EXPECT_EQ(r.title_update_version, "0.0.2.4");
  EXPECT_EQ(r.detail, "default.xexp for version 0.0.2.4");
  EXPECT_EQ(DescribeInstallResult(r).detail,
            "This port supports Pugilon Title Update #1, which updates the game to version 0.0.2.3."
            "\nDetected game version: 0.0.2.4\nExpected game version: 0.0.2.3");

  // The size is right but the bytes have no readable header, so the version appears as a question
  // mark.
  r = Install(TitleUpdatePackage(std::string(kXexpSize, 'j')), InstallKind::TitleUpdate);
  EXPECT_EQ(r.code, InstallCode::TitleUpdateUnsupported);
  EXPECT_EQ(r.detail, "default.xexp for version ?");

  // The content is the supported update; only the name keeps it from being found.
  r = Install(TitleUpdatePackage(Xexp(), "other.bin"), InstallKind::TitleUpdate);
  EXPECT_EQ(r.code, InstallCode::TitleUpdateUnsupported);
  EXPECT_EQ(r.detail, "no default.xexp in the package");
  EXPECT_EQ(Snapshot(dir_.path() / "games"), before);

  // With a known checksum, a patch of the right size and version but other bytes is refused.
  ExpectedGameFiles expected = GetExpectedGameFiles();
  WriteFile(dir_ / "reference.xexp", Xexp());
  // The checksum is taken from an update with the default fill. The one with 'k' has the same size
  // and version, so only the checksum can tell them apart.
  expected.xexp_crc32 = FileCrc32(dir_ / "reference.xexp");
  SetExpectedGameFiles(expected);
  r = Install(TitleUpdatePackage(Xexp(0x00000203, 'k')), InstallKind::TitleUpdate);
  EXPECT_EQ(r.code, InstallCode::TitleUpdateUnsupported);
  EXPECT_EQ(r.detail, "default.xexp for version 0.0.2.3");
  EXPECT_EQ(Snapshot(dir_.path() / "games"), before);

  // The name in the package may differ in letter case.
  r = Install(TitleUpdatePackage(Xexp(), "DEFAULT.XEXP"), InstallKind::TitleUpdate);
  EXPECT_EQ(r.code, InstallCode::Installed) << r.detail;
  // The installed file has the lower-case name whatever the package called it, and it passes
  // because its bytes match the checksum still set above.
  EXPECT_EQ(ReadFile(game() / "default.xexp"), Xexp());
}

// No game folder exists at this point. The update is accepted on its own, and the resulting state
// makes the success text ask for the game package instead of offering Play.
TEST_F(InstallerTest, TitleUpdateIntoAnEmptyPlaceAsksForTheGame) {
  const InstallResult r = Install(TitleUpdatePackage(), InstallKind::TitleUpdate);
  ASSERT_EQ(r.code, InstallCode::Installed) << r.detail;
  const GameFilesStatus status = CheckGameFiles(game());
  EXPECT_EQ(status.state, TitleUpdateOnly);
  EXPECT_EQ(DescribeInstallSuccess(r, status.state).detail,
            "Now install the Xbox Live Arcade game package the same way.");
  // The game package then joins the kept update.
  EXPECT_EQ(Install(GamePackage(), InstallKind::GamePackage).code, InstallCode::Installed);
  // Image 1 shows that the update put there first was carried into the new game folder.
  EXPECT_EQ(CheckGameFiles(game()).image, 1);
}

TEST_F(InstallerTest, UnpackedGameFilesAreVerified) {
  PutInstalledGame();
  const auto before = Snapshot(dir_.path() / "games");
  // The version is known only after unpacking, so this refusal comes late and the unpacked files
  // have to be thrown away.
  InstallResult r = Install(GamePackage(Xex(0x00000104)), InstallKind::GamePackage);
  EXPECT_EQ(r.code, InstallCode::WrongGameVersion);
  EXPECT_EQ(r.game_version, "0.0.1.4");
  EXPECT_EQ(DescribeInstallResult(r).detail,
            "This port requires the supported Pugilon Xbox Live Arcade release, game version 0.0.1.3."
            "\nDetected game version: 0.0.1.4\nExpected game version: 0.0.1.3");

  PackageBuilder no_archive = GamePackage();
  // Renames the archive inside the package. The executable is still right, so the missing archive
  // is what gets reported.
  no_archive.entries[1].name = "other.fpg";
  r = Install(no_archive, InstallKind::GamePackage);
  EXPECT_EQ(r.code, InstallCode::GameFilesMissing);
  EXPECT_EQ(Snapshot(dir_.path() / "games"), before);
  EXPECT_FALSE(fs::exists(temp()));
}

TEST_F(InstallerTest, AnExecutableOfTheSupportedVersionNamesWhatElseDiffers) {
  PutInstalledGame();
  const auto before = Snapshot(dir_.path() / "games");
  InstallResult r = Install(GamePackage(Xex() + "tail"), InstallKind::GamePackage);
  ASSERT_EQ(r.code, InstallCode::WrongGameVersion);
  EXPECT_EQ(r.executable_difference, ExecutableDifference::Size);
  EXPECT_EQ(r.detail, "default.xex is " + std::to_string(kXexSize + 4) + " bytes, the supported release has " +
                          std::to_string(kXexSize));
  EXPECT_EQ(r.file_size, kXexSize + 4);
  InstallMessage message = DescribeInstallResult(r);
  EXPECT_EQ(message.title, "Game executable incomplete or damaged");
  EXPECT_EQ(message.detail,
            "This port requires the supported Pugilon Xbox Live Arcade release, game version 0.0.1.3."
            "\nThe package's default.xex is game version 0.0.1.3, but it has " +
                std::to_string(kXexSize + 4) + " bytes, and the supported release has " + std::to_string(kXexSize) +
                " bytes.");
  EXPECT_EQ(Snapshot(dir_.path() / "games"), before);

  ExpectedGameFiles expected = GetExpectedGameFiles();
  // Size and version of the next package are right, so this made-up checksum is the only thing
  // left that can differ.
  expected.xex_crc32 = 0x12345678;
  SetExpectedGameFiles(expected);
  r = Install(GamePackage(), InstallKind::GamePackage);
  ASSERT_EQ(r.code, InstallCode::WrongGameVersion);
  EXPECT_EQ(r.executable_difference, ExecutableDifference::Checksum);
  // The computed checksum is not spelled out in the test; only the text around it and the expected
  // value are compared.
  EXPECT_EQ(r.detail.rfind("default.xex has CRC32 ", 0), 0u) << r.detail;
  EXPECT_NE(r.detail.find(", the supported release has 12345678"), std::string::npos) << r.detail;
  message = DescribeInstallResult(r);
  EXPECT_EQ(message.title, "Different copy of the game");
  EXPECT_NE(message.detail.find("but its checksum is not the supported release's."), std::string::npos);

  // A real version difference keeps naming both versions, and the detail says so too.
  r = Install(GamePackage(Xex(0x00000104)), InstallKind::GamePackage);
  // The wrong checksum is still expected here, so a file that differs in both is described by its
  // version.
  EXPECT_EQ(r.executable_difference, ExecutableDifference::Version);
  EXPECT_EQ(r.detail, "default.xex is version 0.0.1.4, the supported release is 0.0.1.3");
}

// A Title Update package whose default.xexp is for the supported version but cut short: it is called incomplete or
// damaged, with its size and the supported one, and nothing is installed.
TEST_F(InstallerTest, ATitleUpdateCutShortIsCalledIncompleteWithItsSize) {
  PutInstalledGame();
  const auto before = Snapshot(dir_.path() / "games");
  // Keeps the first 1024 of 2048 bytes. The header is in that part, so the version can still be
  // read and the update is recognised as the supported one, cut short.
  const std::string cut = Xexp().substr(0, kXexpSize / 2);
  InstallResult r = Install(TitleUpdatePackage(cut), InstallKind::TitleUpdate);
  ASSERT_EQ(r.code, InstallCode::TitleUpdateUnsupported);
  EXPECT_EQ(r.title_update_version, "0.0.2.3");
  EXPECT_EQ(r.file_size, kXexpSize / 2);
  const InstallMessage message = DescribeInstallResult(r);
  EXPECT_EQ(message.title, "Title Update incomplete or damaged");
  EXPECT_EQ(message.detail, "The package's default.xexp is for game version 0.0.2.3, but it has " +
                                std::to_string(kXexpSize / 2) + " bytes, and the supported Title Update #1 has " +
                                std::to_string(kXexpSize) + " bytes.");
  EXPECT_EQ(Snapshot(dir_.path() / "games"), before);

  // Of the supported size and still not the supported file (its checksum differs): damaged, without sizes.
  ExpectedGameFiles expected = GetExpectedGameFiles();
  expected.xexp_crc32 = 0x12345678;
  SetExpectedGameFiles(expected);
  r = Install(TitleUpdatePackage(), InstallKind::TitleUpdate);
  ASSERT_EQ(r.code, InstallCode::TitleUpdateUnsupported);
  // Naming two equal sizes would explain nothing, so this wording speaks of the content instead.
  EXPECT_EQ(DescribeInstallResult(r).detail,
            "The package's default.xexp is for game version 0.0.2.3, but its content is not that of the supported "
            "Title Update #1.");
  // Another version keeps naming both versions.
  r = Install(TitleUpdatePackage(Xexp(0x00000299)), InstallKind::TitleUpdate);
  // 0x299 reads as 0.0.2.153. The checksum set above does not match either, but the version comes
  // first and the title is not the one for a damaged file.
  EXPECT_EQ(DescribeInstallResult(r).title, "Unsupported Title Update");
}

TEST_F(InstallerTest, ReinstallDropsAnUnsupportedTitleUpdate) {
  PutInstalledGame(Xexp(0x00000299));
  // Makes sure the installed update really counts as unsupported; otherwise its absence below
  // would prove nothing.
  ASSERT_EQ(CheckGameFiles(game()).state, UnsupportedTitleUpdate);
  const InstallResult r = Install(GamePackage(), InstallKind::GamePackage);
  ASSERT_EQ(r.code, InstallCode::Installed) << r.detail;
  // A supported update would be carried over. Keeping this one would leave the game unusable even
  // after a fresh install.
  EXPECT_FALSE(fs::exists(game() / "default.xexp"));
  EXPECT_EQ(CheckGameFiles(game()).state, Ready);
}

TEST_F(InstallerTest, RemoveTitleUpdate) {
  PutInstalledGame();
  // Without an update there is nothing to delete, and the call reports that instead of failing.
  TitleUpdateRemoval removal = RemoveTitleUpdate(game());
  EXPECT_FALSE(removal.removed);
  EXPECT_EQ(DescribeTitleUpdateRemoval(removal).title, "Title Update #1 not installed");

  WriteFile(game() / "default.xexp", Xexp());
  ASSERT_EQ(CheckGameFiles(game()).image, 1);
  removal = RemoveTitleUpdate(game());
  EXPECT_TRUE(removal.removed);
  // The removal carries a new check of the folder made after the file was deleted, from which the
  // caller can see that the release alone is ready.
  EXPECT_EQ(removal.after.state, Ready);
  EXPECT_EQ(removal.after.image, 0);
  EXPECT_FALSE(fs::exists(game() / "default.xexp"));
  EXPECT_EQ(DescribeTitleUpdateRemoval(removal).detail,
            "The game is back to version 0.0.1.3. Use Install Title Update to reinstall it.");
}

}  // namespace
}  // namespace pugil
