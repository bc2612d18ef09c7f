// The launcher's Play page: the state of the game files, installs of the game package and the Title Update from
// the player's own copies on a background task, removing the Title Update, and the check the kit runs before it
// lets Play through.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "launcher_kit/launcher_kit.h"
#include "launcher_kit/task.h"
#include "src/install/game_files.h"
#include "src/install/package_installer.h"

namespace pugil {

struct LauncherPageContext;

// The title of the files' card while the last run's failure is told under it, in place of "Ready to play".
inline constexpr const char* kLastRunFailedHeadline = "The last run failed";

// Shared by the page and its install task. The task writes it; the page reads it only after the task was joined.
struct InstallOutcome {
  InstallResult result;
  GameFilesStatus status;  // the game files after a successful install; PackageIncomplete until then
};

// What the Play page says of a configuration file whose last load left lines, or the whole file, unused: the file,
// each line and why, and the folders the program uses (`game_folder`, `user_data_folder`); empty when the file was
// used whole or never loaded.
// The folders are named only when a problem may have left a folder (or the log file) of the file unused; at most
// kConfigProblemsNamed problems are named, then how many more there are (the log names each).
inline constexpr size_t kConfigProblemsNamed = 3;
std::string ConfigFileNotice(const std::filesystem::path& file, const std::filesystem::path& game_folder,
                             const std::filesystem::path& user_data_folder);

// What named the folder of a folder flag ("--game_data_root", "the environment variable VELA_GAME_DATA_ROOT",
// "game_data_root in pugil_hd_port.toml"), or empty when the program chose it.
std::string FolderNamedBy(std::string_view flag);
// The word on a game folder that was given and does not exist: that Install Game makes it, or, when the folder it
// lies in is missing too, that Install Game asks first; empty when it exists or was not given (`named_by` empty).
std::string GameFolderNotice(const std::filesystem::path& game_folder, std::string_view named_by);
// The word on a user-data folder that was given and cannot be made (saves and settings are then not kept); empty
// when it exists, can be made, or was not given.
std::string UserDataFolderNotice(const std::filesystem::path& user_data_folder, std::string_view named_by);
// The title of the files' card while an install runs: what it installs.
const char* InstallingTitle(InstallKind kind);
// The question before an install into a game folder whose folder does not exist: it names the folders the install
// would make and lets the player go back; `make` runs when the player agrees.
lumo::Prompt MissingFoldersPrompt(const MissingFolders& missing, std::function<void()> make);

// The kit's play check for these facts. `repeated_in_frame`: the check already ran in this frame, which happens
// only when Play was requested; only then is the Online page asked to show its connection test.
struct PlayCheckAnswer {
  lumo::PlayCheck check;
  bool show_connection_test = false;
};
PlayCheckAnswer DecidePlay(bool install_running, bool files_ready, bool needs_connection_test,
                           bool repeated_in_frame, int online_page);

class PlayPage {
 public:
  // The context (owned by the dialog) holds the game folder and receives the game-files status.
  explicit PlayPage(LauncherPageContext& context);
  // Cancels a running install and waits for it.
  ~PlayPage();
  PlayPage(const PlayPage&) = delete;
  PlayPage& operator=(const PlayPage&) = delete;

  // Stores a new status with its Play page texts.
  void SetGameFilesStatus(const GameFilesStatus& status);

  void Draw(lumo::Ui& ui);
  // The sidebar's dot: the files are not ready.
  bool Badge() const;

  // Asks for a package with the file picker and starts its install. Nothing while an install runs.
  void BrowseAndInstall(InstallKind kind, lumo::Launcher& launcher);
  // Collects an install that has ended: the files' new status, the log lines, the footer and page messages.
  void PollInstall(lumo::Launcher& launcher);
  // The Remove Title Update button: asks "Remove the Title Update?" first, opening on the choice that keeps it.
  void RemoveTitleUpdateClicked(lumo::Launcher& launcher);
  // Removes the Title Update, as the question's Remove Title Update does.
  void RemoveTitleUpdateConfirmed(lumo::Launcher& launcher);

  // The play check of the kit, for the current ImGui frame.
  lumo::PlayCheck CheckPlay(int online_page);

  bool install_running() const { return install_task_.state.load() == lumo::TaskState::Running; }
  const std::string& install_message() const { return install_message_; }
  const std::string& install_detail() const { return install_detail_; }
  const std::string& help_text() const { return help_text_; }
  const std::string& headline() const { return headline_; }
  const std::string& detail() const { return detail_; }
  lumo::Task& install_task() { return install_task_; }
  // What the page tells about the last game run when it failed (empty when it did not).
  std::string last_run_failure;
  // The last start's Title Update was refused for `why` (the loader's words): from now on the note follows the
  // files, sending the player to Remove Title Update while one is installed and saying it is removed once not.
  void SetRefusedTitleUpdate(std::string why);
  // Stops a running install and waits until it has ended; its temporary folder is then gone.
  void CancelInstall();

  // Whether the Online page wants a connection test before online play (the Online page answers it); the check
  // asks the Online page to show the test through `show_connection_test`.
  std::function<bool()> needs_connection_test;
  std::function<void()> show_connection_test;
  // Runs before an install or a removal changes the game files (what holds the old files lets go of them).
  std::function<void()> before_files_change;
  // Runs on the install's thread before the package is read (tests hold an install there while they look at it).
  std::function<void()> on_install_thread;

 private:
  LauncherPageContext& context_;
  std::string help_text_;
  // The help paragraph would only repeat the note under the package row.
  bool HelpRepeatsThePackageNote() const;
  std::string headline_;
  std::string detail_;
  std::string install_message_;
  std::string install_detail_;
  std::shared_ptr<InstallOutcome> install_outcome_;
  std::optional<std::string> refused_title_update_;
  int last_check_frame_ = -1;
  // The keyboard's focus on the package row: the identities of its two buttons and of the running install's
  // Cancel as last drawn, the kind being installed, and the button that takes the focus when next drawn (empty
  // for none) with whether its ring shows.
  ImGuiID game_button_id_ = 0;
  ImGuiID title_update_button_id_ = 0;
  ImGuiID cancel_id_ = 0;
  InstallKind running_kind_ = InstallKind::GamePackage;
  std::string focus_button_;
  bool focus_button_ring_ = false;
  // The game folder whose missing folders the player agreed to have made (empty for none).
  std::filesystem::path make_folders_agreed_;
  // The words on the given folders, worked out once per status (they look at the disk).
  std::optional<std::string> folder_notices_;
  // Where the keyboard's focus goes when an install ends: where the footer then points.
  void MoveFocusAfterInstall(lumo::Launcher& launcher, const InstallResult& result, int32_t state);
  // Last: destroyed first, so a running install ends before the outcome and the texts go.
  lumo::Task install_task_;
};

}  // namespace pugil
