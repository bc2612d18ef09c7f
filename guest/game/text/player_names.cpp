// The names the versus and lobby screens show for a player position: a lobby player's name with or without a
// marker, a side's user name, a position's name and its wins-and-losses line in named text elements; and the
// side and active-user names reached through the executable's function pointers.
#include <cstdint>
#include <string>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/text/routines.h"
#include "guest/game/text/text_common.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_player_names_detail {

// The composed names (64 bytes each) and the marker texts each keeps once looked up.
constexpr uint32_t kNameSuffixText = 0x83C27A50u, kNamePrefixText = 0x83C27A98u, kNameBytes = 64;
constexpr uint32_t kMarkerKeyB = 0x820090BCu, kMarkerKeyA = 0x820090A8u;
struct Composition {
  uint32_t buffer;
  uint32_t cache_b;
  uint32_t cache_a;
  bool marker_first;
};
constexpr Composition kSuffixed = {kNameSuffixText, 0x83C27A48u, 0x83C27A44u, false};
constexpr Composition kPrefixed = {kNamePrefixText, 0x83C27A94u, 0x83C27A90u, true};

// Each signed-in user's name, 17 bytes a user, of which the user-name query fills at most 16.
constexpr uint32_t kLocalUserNames = 0x83C27518u, kLocalUserNameStride = 17, kUserNameBytes = 16;
constexpr uint32_t kUsers = 4;
constexpr uint32_t kSideUsers = 0x83A37C08u;
constexpr uint32_t kActiveUser = 0x83A38770u;
constexpr uint32_t kActiveUserName = 0x83C27BA8u;
constexpr uint32_t kUiRootShowsNames = 128;

// The per-position style spans of the shown names.
constexpr uint32_t kNameStyleSpans = 0x83C27AD8u, kSpanBytes = 24, kPositions = 8;
constexpr uint32_t kRatedMatch = 0x83C31F68u;
constexpr uint32_t kHiddenNameKey = 0x820090D0u, kRecordFormatKey = 0x820090E8u;
constexpr uint32_t kRecordBytes = 64, kRecordScratch = 512;

// The lobby's refusal.
constexpr uint32_t kLobbyError = 1, kLobbyErrorLevel = 300;

// The name of a lobby player, decorated in a decorated lobby with the marker that its per-user queries
// choose: the B marker first, else the A marker.
uint32_t DecoratedName(Caller& call, uint8_t* base, uint32_t player, const Composition& c) {
  namespace t = game_text;
  if (call(addr::LobbyPlayer_IsValid, {player}) == 0) return GA(t::kEmptyString);
  const uint32_t name = call(addr::LobbyPlayer_Field60, {player});
  if (name == 0) return GA(t::kEmptyString);
  if (call(addr::GameLobbyInLobby) == 0 || guest_values::Word(base, t::kLobbyDecorated) == 0) return name;
  const uint32_t buffer = GA(c.buffer);
  const std::string own = t::GuestText(base, name);
  t::PutText(base, buffer, own, kNameBytes);
  uint32_t cache = 0, key = 0;
  if ((call(addr::LobbyPlayer_ApplyUserOpB, {player}) & 0xFF) != 0) {
    cache = c.cache_b;
    key = kMarkerKeyB;
  } else if ((call(addr::LobbyPlayer_ApplyUserOpA, {player}) & 0xFF) != 0) {
    cache = c.cache_a;
    key = kMarkerKeyA;
  }
  if (cache != 0) {
    if (guest_values::Word(base, cache) == 0) guest_values::SetWord(base, cache, t::KeyText(call, key));
    const std::string marker = t::GuestText(base, guest_values::Word(base, cache));
    // A name and marker longer than the buffer are cut to what it holds.
    t::PutText(base, buffer, c.marker_first ? marker + own : own + marker, kNameBytes);
  }
  return buffer;
}

bool InLobby(Caller& call) { return call(addr::GameLobbyInLobby) != 0; }
bool UsesListedSession(const uint8_t* base) { return guest_values::Word(base, game_text::kUsesListedSession) != 0; }

}  // namespace game_player_names_detail

PPC_FUNC(LobbyPlayer_GetNameWithSuffix) {
  namespace d = game_player_names_detail;
  Caller call(ctx, base, addr::LobbyPlayer_GetNameWithSuffix);
  StackFrame<0x60> frame(ctx, base);
  ctx.r3.u64 = d::DecoratedName(call, base, ctx.r3.u32, d::kSuffixed);
}

PPC_FUNC(LobbyPlayer_GetNameWithPrefix) {
  namespace d = game_player_names_detail;
  Caller call(ctx, base, addr::LobbyPlayer_GetNameWithPrefix);
  StackFrame<0x60> frame(ctx, base);
  ctx.r3.u64 = d::DecoratedName(call, base, ctx.r3.u32, d::kPrefixed);
}

PPC_FUNC(VersusNative_GetSideName) {
  namespace d = game_player_names_detail;
  namespace t = game_text;
  Caller call(ctx, base, addr::VersusNative_GetSideName);
  StackFrame<0x60> frame(ctx, base);
  const int32_t n = ctx.r3.s32;
  vela::Store32(base, call(addr::GetGameGlobal847FAF4C) + d::kUiRootShowsNames, 1);
  uint32_t text = GA(t::kEmptyString);
  if (call(addr::LobbyNative_IsPositionOccupied, {S(n)}) != 0) {
    if (d::InLobby(call)) {
      if (n < int32_t(call(addr::GameLobby_PlayerCount))) {
        const uint32_t player = d::UsesListedSession(base)
                                    ? call(addr::SessionRef_ListQueryA, {GA(t::kListedSessionRef), S(n)})
                                    : call(addr::SessionRef_GetIndexed, {GA(t::kPlayerSessionRef), S(n)});
        text = call(addr::LobbyPlayer_GetNameWithSuffix, {player});
      }
    } else if (n == 0 || n == 1) {
      // A side without a signed-in user (the computer's) has no name slot: its name is the empty text.
      const int32_t user = guest_values::SignedWord(base, d::kSideUsers + 4 * uint32_t(n));
      if (user >= 0 && uint32_t(user) < d::kUsers) {
        const uint32_t slot = GA(d::kLocalUserNames) + d::kLocalUserNameStride * uint32_t(user);
        call(addr::Console_XamUserGetName, {uint32_t(user), slot, d::kUserNameBytes});
        text = slot;
      }
    }
  }
  ctx.r3.u64 = text;
}

PPC_FUNC(LobbyNative_GetPositionName) {
  namespace d = game_player_names_detail;
  namespace t = game_text;
  Caller call(ctx, base, addr::LobbyNative_GetPositionName);
  StackFrame<0x60> frame(ctx, base);
  const int32_t n = ctx.r3.s32;
  const auto refuse = [&] {
    call(addr::SetError, {d::kLobbyError, d::kLobbyErrorLevel});
    ctx.r3.u64 = GA(t::kEmptyString);
  };
  if (d::UsesListedSession(base)) return refuse();
  if (d::InLobby(call)) {
    if (n < 0 || n >= int32_t(d::kPositions)) return refuse();
    if (n >= int32_t(call(addr::GameLobby_EntryCount))) return refuse();
    const uint32_t slot = call(addr::SessionOrderSlots_At, {S(n)});
    ctx.r3.u64 = call(addr::SlotRecordCopy_GetName, {slot});
    return;
  }
  if (n != 0 && n != 1) return refuse();
  ctx.r3.u64 = call(addr::VersusNative_GetSideName, {S(n)});
}

PPC_FUNC(LobbyNative_ShowPositionName) {
  namespace d = game_player_names_detail;
  namespace t = game_text;
  Caller call(ctx, base, addr::LobbyNative_ShowPositionName);
  StackFrame<0x60> frame(ctx, base);
  const int32_t n = ctx.r3.s32;
  const uint32_t element_name = ctx.r4.u32;
  uint32_t text;
  if (guest_values::Word(base, d::kRatedMatch) == 1 && int32_t(call(addr::LobbyNative_GetLocalPosition)) != n) {
    const uint32_t id = t::KeyId(call, GA(d::kHiddenNameKey));
    text = id == t::kNotFound ? GA(t::kEmptyString) : call(addr::StringTable_GetText, {id});
  } else {
    text = call(addr::VersusNative_GetSideName, {S(n)});
  }
  // A position past the eight span records gets no span and is shown unstyled.
  uint32_t style = 0;
  if (n >= 0 && n < int32_t(d::kPositions)) {
    const uint32_t span = GA(d::kNameStyleSpans) + d::kSpanBytes * uint32_t(n);
    vela::Store32(base, span, 0);
    vela::Store32(base, span + 4, uint32_t(t::GuestText(base, text).size()));
    vela::Store32(base, span + 8, 0xFFFFFFFFu);
    vela::Store32(base, span + 12, 0xFFFFFFFFu);
    if (guest_values::Word(base, t::kLobbyDecorated) != 0) style = span;
  }
  const uint32_t element = call(addr::UI_FindElementLogged, {element_name});
  if (element == 0) return;
  call(addr::UIText_SetStyleId, {element, style});
  call(addr::UIText_SetText, {element, text, 0});
}

PPC_FUNC(LobbyNative_ShowPositionRecord) {
  namespace d = game_player_names_detail;
  namespace t = game_text;
  Caller call(ctx, base, addr::LobbyNative_ShowPositionRecord);
  // The line is formatted into a scratch area larger than the shown 64 bytes and cut to them.
  StackFrame<0x60> frame(ctx, base, d::kRecordScratch);
  const int32_t n = ctx.r3.s32;
  const uint32_t element_name = ctx.r4.u32;
  const uint32_t id = t::KeyId(call, GA(d::kRecordFormatKey));
  if (id == t::kNotFound) return;
  const uint32_t format = call(addr::StringTable_GetText, {id});
  const uint32_t wins = call(addr::LobbyNative_GetPositionWins, {S(n)});
  const uint32_t losses = call(addr::LobbyNative_GetPositionLosses, {S(n)});
  const uint32_t line = frame.Local(0);
  call(addr::FormatString, {line, format, wins, losses});
  vela::Store8(base, line + d::kRecordBytes - 1, 0);
  const uint32_t element = call(addr::UI_FindElementLogged, {element_name});
  if (element == 0) return;
  call(addr::DebugOutputSink, {line});
  call(addr::UIText_SetTextPlain, {element, line});
}

PPC_FUNC(VersusSideName_Get) {
  Caller call(ctx, base, addr::VersusSideName_Get);
  StackFrame<0x60> frame(ctx, base);
  ctx.r3.u64 = call(addr::VersusNative_GetSideName, {ctx.r3.u64});
}

PPC_FUNC(VersusSideName_GetAlt) {
  Caller call(ctx, base, addr::VersusSideName_GetAlt);
  StackFrame<0x60> frame(ctx, base);
  ctx.r3.u64 = call(addr::SideName_Compose, {ctx.r3.u64});
}

PPC_FUNC(ActiveUser_GetName) {
  namespace d = game_player_names_detail;
  Caller call(ctx, base, addr::ActiveUser_GetName);
  StackFrame<0x60> frame(ctx, base);
  const int32_t user = guest_values::SignedWord(base, d::kActiveUser);
  const uint32_t buffer = GA(d::kActiveUserName);
  if (user == -1) {
    vela::Store8(base, buffer, 0);
  } else {
    call(addr::Console_XamUserGetName, {S(user), buffer, d::kUserNameBytes});
  }
  ctx.r3.u64 = buffer;
}

}  // namespace guest
