/*
 * Draws the Gameplay page by passing one row after another to the launcher's ui, with the player
 * settings store behind them. Plain rows give a key and a default; the extra-fighter, Infinite
 * Time and developer rows first look at the asset flags, the online setting or the environment to
 * decide what appears. Name fields are handled in full: the stored name is copied into a buffer,
 * an edit callback checks each edit and puts the stored name back on failure, and a changed buffer
 * goes to the store.
 */
#include "src/launcher/gameplay_page.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "launcher_kit/kit_imgui.h"
#include "launcher_kit/launcher_kit.h"
#include "launcher_kit/settings_store.h"
#include "src/launcher/online_page.h"
#include "src/launcher/page_context.h"
#include "src/settings.h"

namespace pugil {

namespace {

constexpr const char* kGorrathFixesHelp =
    "Experimental. Fixes three faults of the Pugilon Gorrath that the game's designer documented: the red "
    "fireball's start-up, the Rise Fist start-up and the Doom Rush escape after blockstun. Classic Gorrath and "
    "online matches stay as they were.";
constexpr const char* kNetplayTestHelp =
    "Developer: plays one Local Versus fight against another instance of the game over UDP. Host waits for a "
    "peer; Join connects to Peer Address. Both instances must be the same game version.";

// The last check result of each name field, kept while the program runs.
std::map<std::string, int32_t>& NameStatuses() {
  // Keyed by the field's settings key; a key not seen before gets 0, which is kPlayerNameOk.
  static std::map<std::string, int32_t> statuses;
  return statuses;
}

// What a name field's edit callback works with: the name as stored, and the check of the edited text.
struct NameEditScratch {
  std::string stored;
  int32_t status = kPlayerNameOk;
};

// Strips the space character alone, so tabs stay. The result points into the caller's text, which
// must outlive it; a text of spaces gives an empty view.
std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

void DrawVezovNote(lumo::Ui& ui, const lumo::SettingsStore& store) {
  const VezovFiles& files = VezovFilesReady();
  const char* note = VezovFightersNote(store.GetBool("pugil_enable_vezov_fighters", false), files.dark_tavor.load(),
                                       files.savage_dask.load());
  if (note) ui.InfoRow("Enable Dark Tavor and Savage Dask", note);
}

void DrawNameField(lumo::Ui& ui, lumo::SettingsStore& store, const PlayerNameRow& slot) {
  std::map<std::string, int32_t>& statuses = NameStatuses();
  NameEditScratch scratch{store.Get(slot.port_flag, ""), kPlayerNameOk};
  ui.Row(slot.label, "Up to 15 characters.");
  char buffer[64];
  // Leaves one byte of the 64 for the terminator: a 70-byte name is copied up to 63 bytes, a
  // shorter one whole.
  const size_t length = std::min(scratch.stored.size(), sizeof(buffer) - 1);
  std::memcpy(buffer, scratch.stored.data(), length);
  buffer[length] = '\0';
  // Every name field uses the same ##text label, so the settings key goes on the ID stack to keep
  // their ImGui state apart.
  ImGui::PushID(slot.port_flag);
  ImGui::SetNextItemWidth(-FLT_MIN);
  const bool open = lumo::kit::BeginTextField("##text", ui.scale);
  const bool changed = ImGui::InputTextWithHint("##text", lumo::Tr(slot.default_name), buffer, sizeof(buffer),
                                                ImGuiInputTextFlags_CallbackEdit, &PlayerNameEditCallback, &scratch);
  lumo::kit::EndTextField(open);
  if (changed) {
    store.Set(slot.port_flag, buffer);
    // The callback left its verdict in scratch, which is rebuilt each frame; the map carries it
    // over to later frames.
    statuses[slot.port_flag] = scratch.status;
  }
  ImGui::PopID();
  int32_t status = statuses[slot.port_flag];
  // With no remembered failure the stored name itself is checked, so a bad value already in the
  // store is reported without an edit. A stored name of three spaces trims to nothing and asks for
  // a name.
  if (status == kPlayerNameOk) {
    const std::string name = store.Get(slot.port_flag, "");
    const std::string_view trimmed = TrimSpaces(name);
    status = trimmed.empty() ? kPlayerNameEmpty : ValidatePlayerName(trimmed);
  }
  if (status != kPlayerNameOk) ui.Note(PlayerNameMessage(status));
}

}  // namespace

const char* PlayerNameMessage(int32_t status) {
  switch (status) {
    case kPlayerNameEmpty: return "Enter a name.";
    case kPlayerNameTooManyCharacters: return "Maximum 15 characters.";
    // Counted apart from characters, because ImGui text is UTF-8: eight two-byte letters are
    // within 15 characters but take 16 bytes.
    case kPlayerNameTooManyBytes: return "Name is too long for the game (15-byte limit).";
    case kPlayerNameBadCharacter: return "That name has a character that cannot be used.";
    default: return "";
  }
}

// Made on the first call and shared by reference. Each flag is atomic by itself, but nothing ties
// the three together, so a reader may see one change before another.
VezovFiles& VezovFilesReady() {
  static VezovFiles files;
  return files;
}

const char* VezovFightersNote(bool enabled, bool dark_tavor_ready, bool savage_dask_ready) {
  // Past this line at most one fighter is ready, and the ready one decides which name the text
  // gives: enabled with Dark Tavor ready and Savage Dask not reports Savage Dask.
  if (!enabled || (dark_tavor_ready && savage_dask_ready)) return nullptr;
  if (dark_tavor_ready) {
    return "Savage Dask is unavailable: required character files are missing or damaged. Reinstall this release.";
  }
  if (savage_dask_ready) {
    return "Dark Tavor is unavailable: required character files are missing or damaged. Reinstall this release.";
  }
  return "Dark Tavor and Savage Dask are unavailable: required character files are missing or damaged. Reinstall "
         "this release.";
}

bool DeveloperRowsEnabled() {
  const char* value = std::getenv("PUGIL_DEVELOPER");
  // Looks at the first character alone: "1" and "false" both turn the rows on, "0" and "01" leave
  // them off.
  return value && value[0] != '\0' && value[0] != '0';
}

int PlayerNameEditCallback(ImGuiInputTextCallbackData* data) {
  auto* scratch = static_cast<NameEditScratch*>(data->UserData);
  const std::string_view text(data->Buf, static_cast<size_t>(data->BufTextLen));
  // An empty text passes here so the player can clear the field before typing a new name;
  // DrawNameField does the asking for a name.
  scratch->status = text.empty() ? kPlayerNameOk : ValidatePlayerName(text);
  if (scratch->status != kPlayerNameOk) {
    // DeleteChars and InsertChars keep ImGui's text length and cursor in step with the buffer,
    // which a direct write to Buf would not.
    data->DeleteChars(0, data->BufTextLen);
    data->InsertChars(0, scratch->stored.data(), scratch->stored.data() + scratch->stored.size());
  }
  return 0;
}

void DrawGameplayPage(LauncherPageContext& /*page*/, lumo::Ui& ui) {
  lumo::SettingsStore* store = lumo::LauncherUi_Settings(ui);
  if (!store) return;
  NameStatuses();  // made on the first draw

  std::vector<lumo::ChoiceOption> languages;
  for (const GameLanguage& row : GameLanguageTable) languages.push_back({std::string(row.code), std::string(row.display_name)});
  ui.ComboRow("Language", "The language of the game's text. Applied when the game starts.", "pugil_language",
              "en-US", languages);
  ui.ToggleRow("Skip intro", "Start directly at the title screen", "pugil_skip_intro", false, "Off", "On");
  ui.ToggleRow("Frame rate in title", "Shows the game's frame rate in the window title: Pugilon | FPS: 60.00",
               "pugil_show_fps", true, "Off", "On");
  ui.ToggleRow("Render resolution in title", "Shows the game's render resolution in the window title",
               "pugil_show_render_resolution", false, "Off", "On");
  ui.ToggleRow("Frame counter", "Shows the game's frame rate in the corner. F2 switches it while playing.",
               "pugil_show_frame_counter", false, "Hidden", "Shown");
  ui.ToggleRow("Enable Gorrath",
               "Unlocks the original Gorrath on Character Select without the secret input sequence.",
               "pugil_enable_gorrath", false, "Off", "On");
  ui.ToggleRow("Gorrath bug fixes", kGorrathFixesHelp, "pugil_gorrath_bug_fixes", false, "Off", "On");
  if (VezovFilesReady().any_present.load()) {
    ui.ToggleRow("Enable Dark Tavor and Savage Dask",
                 "Adds Dark Tavor and Savage Dask as selectable fighters. The original roster stays available.",
                 "pugil_enable_vezov_fighters", false, "Off", "On");
    DrawVezovNote(ui, *store);
  } else {
    // Nothing to switch on and nothing to reinstall: one row says so, whatever the stored setting.
    ui.InfoRow("Dark Tavor and Savage Dask", kNoVezovFilesText);
  }

  // The online setting swaps the toggle for a notice; this code leaves the stored
  // pugil_infinite_time value as it was.
  if (OnlinePlayOn(*store)) {
    ui.InfoRow("Infinite Time", "Infinite Time is disabled while Online play is enabled.");
  } else {
    ui.ToggleRow("Infinite Time", "Prevents the fight timer from decreasing. F10 toggles it while playing.",
                 "pugil_infinite_time", false, "Off", "On");
  }

  if (DeveloperRowsEnabled()) {
    ui.ToggleRow("Netplay Determinism Test",
                 "Developer: runs rollback save/load/resimulation checks during Local Versus matches.",
                 "pugil_netplay_determinism_test", false, "Off", "On");
    ui.ChoiceRow("Netplay Test", kNetplayTestHelp, "pugil_netplay_role", "off",
                 {{"off", "Off"}, {"host", "Host"}, {"join", "Join"}}, 4);
    if (store->Get("pugil_netplay_role", "off") == "join") {
      ui.TextRow("Peer Address", "IPv4 address of the Host instance. Shown only when Join is selected.",
                 "pugil_netplay_peer_address", "127.0.0.1");
    }
  }

  if (ui.CollapsingSection("Local player names", true)) {
    ui.Note("Names shown in Local Match. Online Match uses your Online name.");
    for (const PlayerNameRow& slot : PlayerNameTable) DrawNameField(ui, *store, slot);
  }
}

}  // namespace pugil
