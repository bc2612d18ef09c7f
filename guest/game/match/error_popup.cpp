// The game's error popup: the most severe error of the moment, the steps taken at the levels where the game
// session cannot go on, the popup's title and message texts by code, and its UI event.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/match/match_common.h"
#include "guest/game/match/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace match_error_popup_detail {

constexpr uint32_t kPopupCode = 0x83E37F70u, kPopupLevel = 0x83E37F74u;
constexpr uint32_t kTitleText = 0x83E37ED0u, kTitleSize = 128;
constexpr uint32_t kMessageText = 0x83E37CD0u, kMessageSize = 512;
constexpr uint32_t kPopupEvent = 0x8200D128u;
constexpr int32_t kSilentCode = 20, kDepartureCode = 75;

// The names of the title and message texts of each code; codes without a row show the default pair.
struct TextNames {
  int32_t code;
  uint32_t title, message;
};
constexpr TextNames kTexts[] = {
    {1, 0x8200D49Cu, 0x8200D484u},  {2, 0x8200D450u, 0x8200D438u},  {3, 0x8200D49Cu, 0x8200D468u},
    {7, 0x8200D1C4u, 0x8200D1A8u},  {8, 0x8200D1F8u, 0x8200D1DCu},  {9, 0x8200D41Cu, 0x8200D400u},
    {10, 0x8200D264u, 0x8200D248u}, {11, 0x8200D184u, 0x8200D160u}, {12, 0x8200D364u, 0x8200D348u},
    {13, 0x8200D334u, 0x8200D31Cu}, {14, 0x8200D304u, 0x8200D2E8u}, {15, 0x8200D2D0u, 0x8200D2B4u},
    {16, 0x8200D29Cu, 0x8200D27Cu}, {17, 0x8200D3E8u, 0x8200D3CCu}, {18, 0x8200D3A8u, 0x8200D380u},
    {19, 0x8200D228u, 0x8200D210u},
};
constexpr TextNames kDefaultTexts = {0, 0x8200D154u, 0x8200D140u};

TextNames NamesFor(int32_t code) {
  for (const TextNames& t : kTexts) {
    if (t.code == code) return t;
  }
  return kDefaultTexts;
}

// The text of the key named at `name` in the current language, copied into a buffer of `size` bytes as the
// C runtime's strncpy does; a text of `size` bytes or more keeps the buffer's last byte as its terminator.
void CopyText(Caller& call, uint8_t* base, uint32_t name, uint32_t buffer, uint32_t size) {
  const uint32_t id = call(addr::StringTable_FindId, {call(addr::HashName, {GA(name)})});
  const uint32_t text = call(addr::StringTable_GetText, {id});
  bool ended = false;
  for (uint32_t i = 0; i < size; ++i) {
    const uint8_t c = ended ? 0 : vela::Load8(base, text + i);
    ended = ended || c == 0;
    vela::Store8(base, buffer + i, c);
  }
  vela::Store8(base, buffer + size - 1, 0);
}

}  // namespace match_error_popup_detail

PPC_FUNC(SetError) {
  namespace d = match_error_popup_detail;
  namespace m = game_match;
  const int32_t code = ctx.r3.s32;
  const int32_t level = ctx.r4.s32;
  if (guest_values::SignedWord(base, d::kPopupLevel) >= level) return;
  Caller call(ctx, base, addr::SetError);
  StackFrame<0x60> frame(ctx, base);
  m::MatchCalls match(call);
  guest_values::SetWord(base, d::kPopupCode, uint32_t(code));
  guest_values::SetWord(base, d::kPopupLevel, uint32_t(level));
  if (level == int32_t(m::kLevelNotice) || code == d::kDepartureCode) {
    const uint32_t local = call(addr::Lobby_GetCurrentUserPlayer);
    if (!m::Low(call(addr::LobbyPlayer_Flag55, {local})) && call(addr::Lobby_SetLocalReady) != 0) {
      match.Error(1, m::kLevelFailure);
    }
  }
  if (level == int32_t(m::kLevelNotice)) call(addr::ErrorPopup_Update);
  if (level >= int32_t(m::kLevelFailure)) call(addr::GameLobby_LeaveSession);
  if (code == d::kSilentCode) return;
  if (code != 0) {
    const d::TextNames names = d::NamesFor(code);
    d::CopyText(call, base, names.title, GA(d::kTitleText), d::kTitleSize);
    d::CopyText(call, base, names.message, GA(d::kMessageText), d::kMessageSize);
  }
  match.PostEvent(d::kPopupEvent);
}

}  // namespace guest
