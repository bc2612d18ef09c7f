#include "src/launcher/play_page.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <filesystem>
#include <optional>
#include <utility>

#include "launcher_kit/kit_imgui.h"
#include "launcher_kit/pickers.h"
#include "runtime/vela/cvar.h"
#include "runtime/vela/logging.h"
#include "src/install/installer_texts.h"
#include "src/launcher/launcher_start.h"
#include "src/launcher/page_context.h"
#include "src/localization/ui_text.h"
#include "src/install/play_page_texts.h"
#include "src/settings.h"

namespace pugil {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSource = "src/launcher";

template <typename... Args>
void Log(spdlog::level::level_enum level, const char* function, fmt::format_string<Args...> format,
         Args&&... args) {
  vela::LogFrom("core", level, kSource, function, format, std::forward<Args>(args)...);
}

std::string Joined(const InstallMessage& message) {
  return message.detail.empty() ? message.title : message.title + ". " + message.detail;
}

// The install, on the task's thread; it works on its own copies of the path, the folder and the kind.
std::string RunInstall(lumo::Task& task, const std::shared_ptr<InstallOutcome>& outcome, const fs::path& package,
                       const fs::path& game_folder, InstallKind kind, bool make_folders) {
  InstallHooks hooks;
  hooks.make_missing_folders = make_folders;
  hooks.status = [&task](const char* text) {
    task.SetStatus(text ? text : "");
    task.done.store(0);
    task.total.store(0);
  };
  hooks.progress = [&task](uint64_t done, uint64_t total) {
    task.done.store(int64_t(done));
    task.total.store(int64_t(total));
    return !task.cancel_requested.load();
  };
  outcome->result = InstallFromPackage(package, game_folder, kind, hooks);
  if (outcome->result.code != InstallCode::Installed) return InstallResultText(outcome->result.code).title;
  outcome->status = CheckGameFiles(game_folder);
  return {};
}

}  // namespace

std::string ConfigFileNotice(const fs::path& file, const fs::path& game_folder, const fs::path& user_data_folder) {
  const std::optional<vela::cvar::ConfigReport> report = vela::cvar::GetConfigReport(file);
  if (!report || report->problems.empty()) return {};
  std::string text = file.filename().string() + " (" + file.string() + ")";
  bool touches_a_path = false;
  for (size_t i = 0; i < report->problems.size(); ++i) {
    const vela::cvar::ConfigProblem& problem = report->problems[i];
    touches_a_path = touches_a_path || problem.path;
    if (i >= kConfigProblemsNamed) continue;
    text += i == 0 ? " " : "; ";
    if (problem.line > 0) text += "line " + std::to_string(problem.line) + ": ";
    text += problem.text;
  }
  if (report->problems.size() > kConfigProblemsNamed) {
    const size_t more = report->problems.size() - kConfigProblemsNamed;
    text += fmt::format("; and {} more {} that set nothing (the log names each)", more, more == 1 ? "line" : "lines");
  }
  text += ".";
  if (!touches_a_path) return text;
  const auto shown = [](const fs::path& folder) { return folder.empty() ? std::string("none") : folder.string(); };
  text += " Folders used instead: the game files in " + shown(game_folder) + ", saves and settings in " +
          shown(user_data_folder) + ".";
  return text;
}

std::string FolderNamedBy(std::string_view flag) {
  std::string variable = "VELA_";
  for (char c : flag) variable.push_back(c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
  switch (vela::cvar::GetFlagSource(flag)) {
    case vela::cvar::FlagSource::kCommandLine: return "--" + std::string(flag);
    case vela::cvar::FlagSource::kEnvironment: return "the environment variable " + variable;
    case vela::cvar::FlagSource::kConfigFile: return std::string(flag) + " in pugil_hd_port.toml";
    case vela::cvar::FlagSource::kProgram: break;
  }
  return {};
}

std::string GameFolderNotice(const fs::path& game_folder, std::string_view named_by) {
  if (named_by.empty() || game_folder.empty()) return {};
  const MissingFolders missing = FindMissingFolders(game_folder);
  if (missing.missing.empty()) return {};
  const std::string folder = "The game folder " + game_folder.string() + " (named by " + std::string(named_by) + ")";
  if (!missing.problem.empty()) return folder + " does not exist and cannot be made: " + missing.problem + ".";
  if (missing.missing.size() == 1) return folder + " does not exist yet: Install Game makes it.";
  return folder + " does not exist, nor does " + missing.missing.front().string() +
         ". If it is on a drive that is not connected, connect it and start again; Install Game asks before it makes "
         "these folders.";
}

std::string UserDataFolderNotice(const fs::path& user_data_folder, std::string_view named_by) {
  if (named_by.empty() || user_data_folder.empty()) return {};
  const MissingFolders missing = FindMissingFolders(user_data_folder);
  if (missing.problem.empty()) return {};
  return "Saves and settings cannot be kept: the folder " + user_data_folder.string() + " (named by " +
         std::string(named_by) + (missing.missing.empty() ? ") cannot be written: " : ") cannot be made there: ") +
         missing.problem + ".";
}

const char* InstallingTitle(InstallKind kind) {
  return kind == InstallKind::TitleUpdate ? "Installing the Title Update" : "Installing game files";
}

lumo::Prompt MissingFoldersPrompt(const MissingFolders& missing, std::function<void()> make) {
  lumo::Prompt prompt;
  prompt.title = "Make the missing folders?";
  const fs::path& game = missing.missing.back();
  std::string made;
  for (size_t i = 0; i + 1 < missing.missing.size(); ++i) made += (i ? ", " : "") + missing.missing[i].string();
  prompt.lines = {
      "The game folder " + game.string() + " is not there, and neither is " + missing.missing.front().string() +
          ". If it is on a drive that is not connected, connect it and choose Back.",
      "Make Folders makes " + made + " and the game folder, then asks for the package."};
  prompt.buttons.push_back({"Back", false, false, {}});
  prompt.buttons.push_back({"Make Folders", false, false, std::move(make), true});
  return prompt;
}

PlayCheckAnswer DecidePlay(bool install_running, bool files_ready, bool needs_connection_test,
                           bool repeated_in_frame, int online_page) {
  PlayCheckAnswer answer;
  if (install_running) {
    answer.check = {false, "Wait for the install to finish.", 0};
  } else if (!files_ready) {
    answer.check = {false, "The game files are not ready: see the Play page.", 0};
  } else if (needs_connection_test) {
    answer.show_connection_test = repeated_in_frame;
    // The kit translates the footer text itself.
    answer.check = {false, "Run the Connection test on the Online page before playing online.", online_page};
  }
  return answer;
}

PlayPage::PlayPage(LauncherPageContext& context) : context_(context) {}

PlayPage::~PlayPage() = default;  // the task's destructor cancels the install and waits for it

void PlayPage::SetGameFilesStatus(const GameFilesStatus& status) {
  context_.game_files = status;
  context_.game_files_ready = status.state == Ready;
  folder_notices_.reset();
  help_text_ = PlayPageHelpText(status, true);
  const PlayStatusLines lines = PlayPageStatusLines(status, true);
  headline_ = lines.headline;
  detail_ = lines.detail;
  if (refused_title_update_) {
    last_run_failure =
        RefusedTitleUpdateNote(*refused_title_update_, PlayPageButtons(status, true).removes_title_update);
  }
}

void PlayPage::SetRefusedTitleUpdate(std::string why) {
  refused_title_update_ = std::move(why);
  SetGameFilesStatus(context_.game_files);
}

bool PlayPage::Badge() const { return !context_.game_files_ready; }

bool PlayPage::HelpRepeatsThePackageNote() const {
  // With no game package installed the help says what the note under the package row says in full.
  return context_.game_files.state == PackageIncomplete && !context_.game_folder.empty();
}

void PlayPage::Draw(lumo::Ui& ui) {
  const lumo::Theme& theme = ui.launcher.config.theme;
  const bool running = install_running();

  // 1. The files, or the install in progress.
  if (running) {
    ui.StatusCard(lumo::StatusKind::Busy,
InstallingTitle(running_kind_), nullptr, std::max(0.0f, install_task_.Progress()));
  } else {
    // Files that look ready but failed the last time are not called ready: the note under the card says why.
    const bool failed_last_time = context_.game_files_ready && !last_run_failure.empty();
    ui.StatusCard(context_.game_files_ready && !failed_last_time ? lumo::StatusKind::Ok : lumo::StatusKind::Warning,
                  failed_last_time ? kLastRunFailedHeadline : headline_.c_str(),
                  detail_.empty() ? nullptr : detail_.c_str(), -1.0f);
  }

  // 2. Online play wants its connection test first.
  if (context_.game_files_ready && needs_connection_test && needs_connection_test()) {
    ImGui::PushStyleColor(ImGuiCol_Text, theme.warning);
    lumo::kit::TextWrapped(LocalizeUiText("Run the Connection test on the Online page before playing online."));
    ImGui::PopStyleColor();
  }

  // The last game run failed: the player is told so when the launcher comes back.
  if (!last_run_failure.empty()) {
    ImGui::PushStyleColor(ImGuiCol_Text, theme.warning);
    lumo::kit::TextWrapped(last_run_failure.c_str());
    ImGui::PopStyleColor();
  }

  // A settings file with lines that could not be read: which ones, until a save has mended the file.
  if (context_.settings) {
    const std::string notice = context_.settings->UnreadableLinesNotice();
    if (!notice.empty()) {
      ImGui::PushStyleColor(ImGuiCol_Text, theme.warning);
      lumo::kit::TextWrapped(notice.c_str());
      ImGui::PopStyleColor();
    }
  }

  // The configuration file beside the program, or lines of it, that could not be used: which, and the folders
  // used instead.
  if (context_.settings) {
    const std::string notice =
        ConfigFileNotice(context_.settings->shipped_config_path(), context_.game_folder, context_.user_data_folder);
    if (!notice.empty()) {
      ImGui::PushStyleColor(ImGuiCol_Text, theme.warning);
      lumo::kit::TextWrapped(notice.c_str());
      ImGui::PopStyleColor();
    }
  }

  // A given game folder that does not exist, a given user-data folder that cannot be made.
  if (!folder_notices_) {
    std::string words = GameFolderNotice(context_.game_folder, FolderNamedBy("game_data_root"));
    const std::string user = UserDataFolderNotice(context_.user_data_folder, FolderNamedBy("user_data_root"));
    folder_notices_ = words.empty() || user.empty() ? words + user : words + " " + user;
  }
  if (!folder_notices_->empty()) {
    ImGui::PushStyleColor(ImGuiCol_Text, theme.warning);
    lumo::kit::TextWrapped(folder_notices_->c_str());
    ImGui::PopStyleColor();
  }

  // 3. The last install's failure, or what to do.
  if (!install_message_.empty()) {
    ui.Spacing(4);
    ImGui::PushStyleColor(ImGuiCol_Text, theme.warning);
    lumo::kit::TextWrapped(LocalizeUiTextString(install_message_).c_str());
    ImGui::PopStyleColor();
    ui.Note(install_detail_.c_str());
    ui.Spacing(4);
  } else if (!running && !context_.game_files_ready && !HelpRepeatsThePackageNote()) {
    ui.Note(help_text_.c_str());
  }

  // 4. The package row.
  std::string note;
  if (!context_.game_folder.empty()) {
    ui.Row("Game package", nullptr);
    ImGuiContext& g = *ImGui::GetCurrentContext();
    // Their identities only: ImGui's GetID would also keep a button that is not drawn alive, and the install
    // button Enter pressed would then stay active through the install, so that no key could use its Cancel.
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    game_button_id_ = window->GetIDNoKeepAlive("###game_package");
    title_update_button_id_ = window->GetIDNoKeepAlive("###title_update");
    // The install buttons make room for the install's progress and Cancel: the keyboard's focus goes to Cancel.
    const bool focus_on_buttons = g.NavId != 0 && (g.NavId == game_button_id_ || g.NavId == title_update_button_id_);
    if (ui.TaskProgress(install_task_)) {
      cancel_id_ = ImGui::GetItemID();
      if (focus_on_buttons) ImGui::SetFocusID(cancel_id_, ImGui::GetCurrentWindow());
    } else {
      const PlayButtons buttons = PlayPageButtons(context_.game_files, true);
      // A reinstall and a removal are plain buttons; what the files still lack has the accent. Each button keeps
      // its identity, and the keyboard's focus, when an install or a removal changes its label.
      const auto button = [this, &theme, &g](const std::string& label, bool plain, const char* id) {
        lumo::kit::AccentColors colors(theme, !plain);
        const bool pressed = ImGui::Button(lumo::StableLabel(label.c_str(), id).c_str(), ImVec2(-FLT_MIN, 0.0f));
        if (focus_button_ == id) {
          focus_button_.clear();
          ImGui::SetFocusID(ImGui::GetItemID(), ImGui::GetCurrentWindow());
          g.NavDisableHighlight = !focus_button_ring_;
        }
        return pressed;
      };
      const bool install_clicked = button(buttons.install_label, buttons.reinstall, "game_package");
      const bool title_update_clicked =
          buttons.title_update_enabled &&
          button(buttons.title_update_label, buttons.removes_title_update, "title_update");
      if (install_clicked) {
        BrowseAndInstall(InstallKind::GamePackage, ui.launcher);
      } else if (title_update_clicked) {
        if (buttons.removes_title_update) {
          RemoveTitleUpdateClicked(ui.launcher);
        } else {
          BrowseAndInstall(InstallKind::TitleUpdate, ui.launcher);
        }
      }
    }
    ui.EndRows();
    const std::optional<uint32_t> title_id = GetExpectedGameFiles().title_id;
    if (title_id) note = fmt::format("Title ID: {:08X}. ", *title_id);
    // The buttons are named as they read now: with the game installed, its button reinstalls it.
    const PlayButtons buttons = PlayPageButtons(context_.game_files, true);
    note += PlayPagePackageNote(buttons);
  } else {
    note = "No game folder was given: start the game with --game_data_root.";
  }

  // 5. The note and the start-up row.
  ui.Note(note.c_str());
  ui.StartupRow("pugil_launcher");
  ui.EndRows();
}

void PlayPage::BrowseAndInstall(InstallKind kind, lumo::Launcher& launcher) {
  PollInstall(launcher);
  if (install_running()) return;
  // A game folder whose folder is missing is more likely on a drive that is not connected than a place to make:
  // the player is asked before the install makes more than the game folder itself.
  const MissingFolders missing = FindMissingFolders(context_.game_folder);
  const bool agreed = !make_folders_agreed_.empty() && make_folders_agreed_ == context_.game_folder;
  if (missing.missing.size() > 1 && missing.problem.empty() && !agreed) {
    launcher.ShowPrompt(MissingFoldersPrompt(missing, [this, kind, &launcher] {
      make_folders_agreed_ = context_.game_folder;
      BrowseAndInstall(kind, launcher);
    }));
    return;
  }
  const std::string title = kind == InstallKind::TitleUpdate ? "Select the Pugilon Title Update #1 package"
                                                             : "Select the Pugilon Xbox Live Arcade package";
  const std::string chosen = lumo::PickFile(LocalizeUiText(title.c_str()), {{"Xbox 360 package", "*"}});
  if (chosen.empty()) {
    // A cancelled picker says nothing; one that could not be shown at all tells the player why nothing happens.
    if (lumo::FilePickerFailed()) {
      const std::string text = lumo::FilePickerFailedText();
      Log(spdlog::level::warn, "pugil::(anonymous namespace)::LauncherDialog::BrowseAndInstall", "{}", text);
      launcher.ShowStatus(text, 8.0);
    }
    return;
  }
  install_message_.clear();
  install_detail_.clear();
  if (before_files_change) before_files_change();
  auto outcome = std::make_shared<InstallOutcome>();
  install_outcome_ = outcome;
  const fs::path package = fs::u8path(chosen);
  const fs::path game_folder = context_.game_folder;
  running_kind_ = kind;
  const bool make_folders = agreed;
  const bool started = install_task_.Start(
      LocalizeUiText("Reading package..."),
      [outcome, package, game_folder, kind, make_folders, first = on_install_thread](lumo::Task& task) {
        if (first) first();
        return RunInstall(task, outcome, package, game_folder, kind, make_folders);
      });
  if (started) {
    Log(spdlog::level::info, "pugil::(anonymous namespace)::LauncherDialog::BrowseAndInstall",
        "Installing game files from {}", chosen);
  } else {
    install_outcome_.reset();
  }
}

void PlayPage::PollInstall(lumo::Launcher& launcher) {
  const char* fn = "pugil::(anonymous namespace)::LauncherDialog::PollInstall";
  if (install_task_.Finish() == 0) return;
  const std::shared_ptr<InstallOutcome> outcome = std::move(install_outcome_);  // leaves the member empty
  if (!outcome) return;
  const InstallResult& result = outcome->result;
  const InstallMessage message = result.code == InstallCode::Installed
                                     ? DescribeInstallSuccess(result, outcome->status.state)
                                     : DescribeInstallResult(result);
  if (result.code == InstallCode::Cancelled) {
    Log(spdlog::level::info, fn, "Game install cancelled");
    launcher.ShowStatus(Joined(message), 6.0);
  } else if (result.code != InstallCode::Installed) {
    Log(spdlog::level::warn, fn, "Game install failed: {} ({})", message.title, result.detail);
    install_message_ = message.title;
    install_detail_ = message.detail;
    launcher.ShowStatus(std::string(LocalizeUiText("Install failed: ")) + install_message_, 8.0);
  } else {
    SetGameFilesStatus(outcome->status);
    Log(spdlog::level::info, fn, "{} installed: {} files, {} bytes", result.title_update ? "Title Update" : "Game files",
        result.files, result.bytes);
    Log(spdlog::level::info, fn, "{}", DescribeGameFiles(outcome->status));
    launcher.ShowStatus(Joined(message), 6.0);
  }
  MoveFocusAfterInstall(launcher, result, outcome->status.state);
}

void PlayPage::MoveFocusAfterInstall(lumo::Launcher& launcher, const InstallResult& result, int32_t state) {
  // Only a focus still on the package row moves: one the player took elsewhere during the install stays there.
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  const ImGuiID focus = g.NavId;
  if (focus != 0 && focus != cancel_id_ && focus != game_button_id_ && focus != title_update_button_id_) return;
  if (result.code == InstallCode::Installed && state == Ready) {
    // "Press Play to start the game."
    launcher.FocusPlay();
    return;
  }
  focus_button_ring_ = focus != 0 && !g.NavDisableHighlight;
  if (result.code == InstallCode::Installed && (state == PackageIncomplete || state == TitleUpdateOnly)) {
    // "Now install the Xbox Live Arcade game package the same way."
    focus_button_ = "game_package";
  } else {
    // A failed or cancelled install: the button that started it, to try again.
    focus_button_ = running_kind_ == InstallKind::TitleUpdate ? "title_update" : "game_package";
  }
}

void PlayPage::CancelInstall() {
  if (!install_running()) return;
  Log(spdlog::level::info, "pugil::(anonymous namespace)::LauncherDialog::CancelInstall",
      "The program is ending: the running install is cancelled");
  install_task_.Cancel();
}

void PlayPage::RemoveTitleUpdateClicked(lumo::Launcher& launcher) {
  // Its file comes back only from its package, which the player may no longer have: the question opens on Back.
  lumo::Prompt prompt;
  prompt.title = "Remove the Title Update?";
  prompt.lines = {std::string(LocalizeUiText("The game goes back to version ")) + kReleaseGameVersion +
                  LocalizeUiText(". The Title Update's file, default.xexp, is deleted from the game folder: it can "
                                 "be installed again only from its package.")};
  prompt.buttons.push_back({"Back", false, false, {}});
  prompt.buttons.push_back(
      {"Remove Title Update", false, false, [this, &launcher] { RemoveTitleUpdateConfirmed(launcher); }, true});
  launcher.ShowPrompt(std::move(prompt));
}

void PlayPage::RemoveTitleUpdateConfirmed(lumo::Launcher& launcher) {
  if (before_files_change) before_files_change();
  const TitleUpdateRemoval removal = RemoveTitleUpdate(context_.game_folder);
  install_message_.clear();
  install_detail_.clear();
  SetGameFilesStatus(removal.after);
  const InstallMessage message = DescribeTitleUpdateRemoval(removal);
  Log(spdlog::level::info, "pugil::(anonymous namespace)::LauncherDialog::RemoveTitleUpdateClicked", "{}",
      message.title);
  launcher.ShowStatus(Joined(message), 6.0);
}

lumo::PlayCheck PlayPage::CheckPlay(int online_page) {
  const int frame = ImGui::GetFrameCount();
  const int previous = last_check_frame_;
  last_check_frame_ = frame;
  const bool needs_test = needs_connection_test && needs_connection_test();
  PlayCheckAnswer answer =
      DecidePlay(install_running(), context_.game_files_ready, needs_test, previous == frame, online_page);
  if (answer.show_connection_test && show_connection_test) show_connection_test();
  return answer.check;
}

}  // namespace pugil
