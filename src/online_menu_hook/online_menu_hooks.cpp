/*
 * Puts host-side text rewriting in front of the game's XML parser and keeps the help table in step
 * with the shortened menus. ParseXml picks a rewriter by the document's opening text; the rewriter
 * edits a host string and ParseReplacementText lets the game's parser read it from a temporary
 * guest block. A rewriter that returns false has parsed nothing, so the next candidate, and
 * finally the plain parse, can still run. LoadHelpText and ScreenMainText call the game's routine
 * first and then work on the table or on the result. MenuState carries what was edited and which
 * screen was last seen, for the log.
 */
#include "src/online_menu_hook/online_menu_hooks.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/vela/cvar.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/memory.h"
#include "src/player_match_hook/hook_log.h"
#include "src/online_menu_hook/lobby_script_edits.h"
#include "src/online_menu_hook/online_menu_edits.h"

namespace pugil::online_menu {
namespace {

constexpr const char* kSource = "src/online_menu_hook";

// A function-local static is built on first use, so the patches can be set during static
// initialisation of another module.
VezovTextPatches& Patches() {
  static VezovTextPatches patches;
  return patches;
}

// Flags are read at each document, so a change made before a load takes effect for it.
bool FlagOn(std::string_view name) { return vela::cvar::ParseBool(vela::cvar::GetFlagByName(name)); }

// Testing `patch` first matters because calling an empty std::function throws; an unset slot
// counts as no change.
bool Run(const std::function<bool(std::string&)>& patch, std::string& text) { return patch && patch(text); }

template <typename... Args>
void Log(const OnlineMenuImage& image, const char* routine, int line, fmt::format_string<Args...> format,
         Args&&... args) {
  player_match::HookLog(kSource, image.hooks_name, routine, line, format, std::forward<Args>(args)...);
}

// Gives 1 or 0 in the log, where fmt would print a bool as true or false.
int AsInt(bool value) { return value ? 1 : 0; }

// The first `limit` bytes of the guest text, stopping at its NUL.
std::string Head(const uint8_t* base, uint32_t address, uint32_t limit) {
  return vela::LoadCString(base, address, limit);
}

// Step 2 of the hook: a screen set, parsed here rewritten or as loaded.
void RewriteScreenSet(vela::PPCContext& ctx, uint8_t* base, const OnlineMenuImage& image, vela::PPCFunc* parse,
                      uint32_t text_address) {
  // Parses exactly once on either path, which is why it returns nothing: ParseXml doesn't parse
  // after it. ParseReplacementText leaves r4 alone when it returns false, so the parse at the end
  // still reads the loaded text.
  const std::string loaded = vela::LoadCString(base, text_address);
  const OnlineMenuEdits edits = ApplyOnlineMenuEdits(loaded);
  // The fighter patches work on top of the menu edits, so they see the shortened menus.
  std::string working = edits.present() ? *edits.text : loaded;
  bool moves = false, results = false, ending = false;
  if (FlagOn("pugil_enable_vezov_fighters")) {
    moves = Run(Patches().moves_screen, working);
    results = Run(Patches().results_screen, working);
    ending = Run(Patches().ending_screens, working);
    if (moves || results || ending) {
      Log(image, "ParseXml", __LINE__, "vezov fighter screens patched moves={} results={} ending={} guest={}", moves,
          results, ending, image.label);
    }
  }
  if ((moves || results || ending || edits.present()) && ParseReplacementText(ctx, base, working, parse)) {
    if (edits.present()) {
      // Recorded only after the replacement was really parsed, so the log reflects what the game
      // read. A screen set without menu edits leaves the earlier value standing.
      MenuState().multiplayer_edited = edits.multiplayer;
      LogMultiplayerItems(image);
      Log(image, "ParseXml", __LINE__, "online_match menu items find=1 custom={} create=1 guest={}",
          AsInt(!edits.player_match), image.label);
      Log(image, "ParseXml", __LINE__, "create_player_match players control removed={} guest={}",
          edits.create_player_match, image.label);
      Log(image, "ParseXml", __LINE__, "leaderboards menu entry removed main={} pause={} training_pause={} guest={}",
          edits.main_menu, edits.pause_regular, edits.pause_training, image.label);
    }
    return;
  }
  Log(image, "ParseXml", __LINE__, "multiplayer menu layout original guest={}", image.label);
  parse(ctx, base);
}

// Step 3: a script file. True when the rewritten text was parsed.
bool RewriteScripts(vela::PPCContext& ctx, uint8_t* base, const OnlineMenuImage& image, vela::PPCFunc* parse,
                    uint32_t text_address) {
  const std::string loaded = vela::LoadCString(base, text_address);
  const GameLobbyEdits lobby = EditGameLobbyScripts(loaded);
  // The lobby edits, the fighter patches and the versus-CPU insertions build on one another in
  // this string; only the fighter patches depend on the flag.
  std::string working = lobby.present() ? *lobby.text : loaded;
  bool moves = false, results = false;
  if (FlagOn("pugil_enable_vezov_fighters")) {
    moves = Run(Patches().moves_script, working);
    results = Run(Patches().results_script, working);
  }
  const VersusCpuEdits versus = AddVersusCpuControls(working);
  const bool versus_cpu = versus.buttons || versus.help;
  // With nothing changed the text isn't parsed here, and ParseXml goes on to its later steps.
  if (!(versus_cpu || moves || results || lobby.present())) return false;
  if (!ParseReplacementText(ctx, base, working, parse)) return false;
  if (lobby.present()) {
    Log(image, "ParseXml", __LINE__, "game_lobby actions removed gamer_card={} players_list={} slot_help={} guest={}",
        lobby.gamer_card, lobby.players_list, lobby.slot_help, image.label);
  }
  Log(image, "ParseXml", __LINE__, "scripts patched moves={} results={} versus_cpu={} guest={}", moves, results,
      versus_cpu, image.label);
  return true;
}

// Step 4: the element descriptors of the extra fighters.
bool RewriteDescriptors(vela::PPCContext& ctx, uint8_t* base, const OnlineMenuImage& image, vela::PPCFunc* parse,
                        uint32_t text_address) {
  static constexpr std::string_view kTag = "<UIElementDescriptors>";
  if (!FlagOn("pugil_enable_vezov_fighters")) return false;
  // Compares only the tag's own length and does so at offset 0, with no leading bytes allowed. The
  // full copy is made after this test, so other documents cost little.
  if (Head(base, text_address, uint32_t(kTag.size())) != kTag) return false;
  std::string working = vela::LoadCString(base, text_address);
  const bool grid = Run(Patches().results_grid, working);
  const bool animations = Run(Patches().results_animations, working);
  const bool ending = Run(Patches().ending_animations, working);
  // The three patchers have all run by now; the || joins their results and doesn't skip a later
  // patcher once one has succeeded.
  if (!(grid || animations || ending) || !ParseReplacementText(ctx, base, working, parse)) return false;
  Log(image, "ParseXml", __LINE__, "vezov fighter descriptors patched grid={} animations={} ending={} guest={}", grid,
      animations, ending, image.label);
  return true;
}

// Step 5: the game-flow state machine, with the intro skipped.
bool RewriteGameFlow(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* parse, uint32_t text_address) {
  if (!FlagOn("pugil_skip_intro")) return false;
  const std::string head = Head(base, text_address, 256);
  // 25 is the length of the tag sought. It may stand anywhere in the first 256 bytes, so a
  // declaration or comment can precede it.
  if (head.size() < 25 || head.find("<FSM name=\"gameflow_fsm\">") == std::string::npos) return false;
  const std::string loaded = vela::LoadCString(base, text_address);
  const std::optional<std::string> flow = RetargetGameFlowStart(loaded.data(), loaded.size());
  return flow && ParseReplacementText(ctx, base, *flow, parse);
}

// One screen's change to its help record. `expected_count` guards the indices in `kept`, which are
// valid only for a record with that many rows; `flag` names the HelpRowEdits member to set on
// success.
struct HelpTrim {
  std::string_view screen;
  uint32_t expected_count;
  std::vector<uint32_t> kept;  // rows kept, in their new order
  bool HelpRowEdits::*flag;
};

// Must agree with the screen editors. Rows count from 0 and menu items from 1: MultiplayerGame
// loses rows 1 and 3 for items 2 and 4, MainMenu row 2 for item 3, PauseMenu_Regular row 3 for
// item 4, and CreatePlayerMatch rows 6 and 7 for highlights L7 and L8.
const HelpTrim kHelpTrims[] = {
    {"MultiplayerGame", 4, {0, 2}, &HelpRowEdits::multiplayer},
    {"PlayerMatch", 3, {0, 2}, &HelpRowEdits::player_match},
    {"CreatePlayerMatch", 9, {0, 1, 2, 3, 4, 5, 8}, &HelpRowEdits::create_player_match},
    {"MainMenu", 6, {0, 1, 3, 4, 5}, &HelpRowEdits::main},
    {"PauseMenu_Regular", 6, {0, 1, 2, 4, 5}, &HelpRowEdits::pause},
    {"PauseMenu_Training", 8, {0, 1, 2, 3, 4, 6, 7}, &HelpRowEdits::training_pause},
};

// Byte offsets within a help record. The name hash is at 0, and twenty 4-byte rows from offset 12
// end at 92, the record size.
constexpr uint32_t kRecordCount = 4;
constexpr uint32_t kRecordMainText = 8;
constexpr uint32_t kRecordRows = 12;

// Returns 0 when the screen has no record, so callers must rule out 0 before comparing.
uint32_t MainTextOf(const uint8_t* base, uint32_t table, std::string_view screen) {
  const uint32_t record = FindHelpRecord(base, table, screen);
  return record == 0 ? 0 : vela::Load32(base, record + kRecordMainText);
}

}  // namespace

OnlineMenuState& MenuState() {
  static OnlineMenuState state;
  return state;
}

// Replaces the whole set: a slot left empty in `patches` drops the patcher that was there. Only
// documents parsed afterwards are affected.
void SetVezovTextPatches(VezovTextPatches patches) { Patches() = std::move(patches); }

uint32_t HelpNameHash(std::string_view name) {
  if (name.empty()) return 0;
  std::string upper(name);
  // Upper-cases ASCII letters only and independently of the locale, so "gameLobby" and "GAMELOBBY"
  // give the same hash.
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; });
  return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(upper.data()), uInt(upper.size())));
}

uint32_t FindHelpRecord(const uint8_t* base, uint32_t table, std::string_view name) {
  const uint32_t hash = HelpNameHash(name);
  // A linear scan in steps of 92 bytes, so record 2 is read at table + 184; the first match wins.
  for (uint32_t i = 0; i < kHelpRecordCount; ++i) {
    const uint32_t record = table + i * kHelpRecordSize;
    if (vela::Load32(base, record) == hash) return record;
  }
  return 0;
}

HelpRowEdits TrimHelpRows(uint8_t* base, uint32_t table) {
  HelpRowEdits edits;
  for (const HelpTrim& trim : kHelpTrims) {
    const uint32_t record = FindHelpRecord(base, table, trim.screen);
    // A record with another row count is left alone. This also makes a repeated call harmless:
    // once MultiplayerGame went from 4 rows to 2, it no longer matches, and its flag stays false
    // for that call.
    if (record == 0 || vela::Load32(base, record + kRecordCount) != trim.expected_count) continue;
    uint32_t rows[kHelpRowCapacity];
    // All twenty rows are read before any is written, so `kept` may list them in any order without
    // reading an overwritten slot.
    for (uint32_t i = 0; i < kHelpRowCapacity; ++i) rows[i] = vela::Load32(base, record + kRecordRows + 4 * i);
    for (uint32_t i = 0; i < kHelpRowCapacity; ++i) {
      // Closes the gap and clears the rest. For PlayerMatch, rows a, b, c become a, c and eighteen
      // zeros, and the count becomes 2.
      const uint32_t value = i < trim.kept.size() ? rows[trim.kept[i]] : 0;
      vela::Store32(base, record + kRecordRows + 4 * i, value);
    }
    vela::Store32(base, record + kRecordCount, uint32_t(trim.kept.size()));
    edits.*trim.flag = true;
  }
  return edits;
}

void LogMultiplayerItems(const OnlineMenuImage& image) {
  const int kept = MenuState().multiplayer_edited ? 0 : 1;
  Log(image, "LogMultiplayerItems", __LINE__, "multiplayer menu items local=1 online=1 ranked={} tournament={} guest={}",
      kept, kept, image.label);
}

bool ParseReplacementText(vela::PPCContext& ctx, uint8_t* base, const std::string& text, vela::PPCFunc* parse) {
  vela::system::KernelState* kernel = vela::system::kernel_state();
  if (kernel == nullptr || kernel->memory() == nullptr) return false;
  vela::memory::Memory& memory = *kernel->memory();
  // The loaded text's address and length are needed after the parse to translate the stop pointer,
  // so they are taken before r4 is changed.
  const uint32_t loaded = ctx.r4.u32;
  const uint32_t n = vela::GuestStrLen(base, loaded);
  // Keeps the size with its NUL within 32 bits: the largest length let through is 0xFFFFFFFE,
  // which gives 0xFFFFFFFF.
  if (text.size() >= 0xFFFFFFFFu) return false;
  const uint32_t size = uint32_t(text.size()) + 1;
  const uint32_t block = memory.SystemHeapAlloc(size, 32, 1);
  if (block == 0) return false;
  std::memcpy(vela::GuestPtr(base, block), text.c_str(), size);
  // From here on the call counts as handled. Every return of false lies above this line, which is
  // what lets callers fall back to the loaded text.
  ctx.r4.u64 = block;
  parse(ctx, base);
  const uint32_t stop = ctx.r3.u32;
  // A result outside the block, such as a null, is passed on unchanged. The unsigned difference is
  // taken only once `stop` is known not to lie below the block.
  if (stop >= block && stop - block < size) {
    // Measured from the end, because edits change the length before the stopping point. If a
    // 1000-byte text stops at offset 990, 10 bytes remain, and with 1200 loaded bytes the caller
    // gets loaded + 1190. Should more remain than were loaded, it gets the start of the loaded
    // text.
    const uint32_t rest = block + uint32_t(text.size()) - stop;
    ctx.r3.u64 = n >= rest ? loaded + (n - rest) : loaded;
  }
  // Freed only after r3 has been translated, so the caller doesn't receive a pointer into the
  // released block.
  memory.SystemHeapFree(block, nullptr);
  return true;
}

void ParseXml(vela::PPCContext& ctx, uint8_t* base, const OnlineMenuImage& image, vela::PPCFunc* parse) {
  const uint32_t text = ctx.r4.u32;
  if (text == 0) {
    parse(ctx, base);
    return;
  }
  // Only eight bytes are read to find the first '<', so the tag may start at offset 0 to 7.
  const std::string head8 = Head(base, text, 8);
  const size_t first = head8.find('<');
  if (first != std::string::npos && Head(base, text + uint32_t(first), 13) == "<UIScreenSet>") {
    RewriteScreenSet(ctx, base, image, parse, text);
    return;
  }
  // The 9 below is the length of the scripts tag. Unlike the screen-set branch, this one and the
  // next two return only if the rewriter parsed the text.
  const std::string head128 = Head(base, text, 128);
  if (head128.size() >= 9 && head128.find("<scripts>") != std::string::npos &&
      RewriteScripts(ctx, base, image, parse, text)) {
    return;
  }
  if (RewriteDescriptors(ctx, base, image, parse, text)) return;
  if (RewriteGameFlow(ctx, base, parse, text)) return;
  // Reached when no rewrite applied or a replacement couldn't be placed in guest memory; r4 still
  // holds the loaded text.
  parse(ctx, base);
}

void LoadHelpText(vela::PPCContext& ctx, uint8_t* base, const OnlineMenuImage& image, vela::PPCFunc* replaced) {
  // The game's routine must run first, since it fills the table that is trimmed next.
  replaced(ctx, base);
  const HelpRowEdits edits = TrimHelpRows(base, image.help_table);
  Log(image, "LoadHelpText", __LINE__,
      "multiplayer menu help rows multiplayer={} player_match={} create_player_match={} guest={}", edits.multiplayer,
      edits.player_match, edits.create_player_match, image.label);
  Log(image, "LoadHelpText", __LINE__, "leaderboards menu help rows main={} pause={} training_pause={} guest={}",
      edits.main, edits.pause, edits.training_pause, image.label);
}

void ScreenMainText(vela::PPCContext& ctx, uint8_t* base, const OnlineMenuImage& image, vela::PPCFunc* replaced) {
  // The game's answer in r3 is read and never altered, so the caller gets the same result as
  // without the hook.
  replaced(ctx, base);
  const uint32_t shown = ctx.r3.u32;
  OnlineMenuState& state = MenuState();
  const uint32_t multiplayer = MainTextOf(base, image.help_table, "MultiplayerGame");
  // The shown screen is recognised by its main text: the value just returned is compared with the
  // one in the screen's record. Without the zero test, a missing record would match a query that
  // returned 0.
  const bool in_multiplayer = multiplayer != 0 && multiplayer == shown;
  // Logs only on a change, not on every query. For the multiplayer menu that means entering alone;
  // for the lobby below, both entering and leaving.
  if (in_multiplayer && !state.in_multiplayer_menu) {
    Log(image, "ScreenMainText", __LINE__, "multiplayer menu enter guest={}", image.label);
    LogMultiplayerItems(image);
  }
  state.in_multiplayer_menu = in_multiplayer;
  const uint32_t lobby = MainTextOf(base, image.help_table, "gameLobby");
  const bool in_lobby = lobby != 0 && lobby == shown;
  if (in_lobby != state.in_game_lobby) {
    Log(image, "ScreenMainText", __LINE__, "post_fight game_lobby {} guest={}", in_lobby ? "entered" : "left",
        image.label);
  }
  state.in_game_lobby = in_lobby;
}

}  // namespace pugil::online_menu
