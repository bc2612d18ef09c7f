// A newly opened session's nine 32-bit properties copied into the game-lobby information block, with the
// lobby error raised once when the set is not exactly the expected one.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/lobby/lobby_common.h"
#include "guest/game/lobby/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_lobby_session_properties_detail {

// The session information record: the match setting this console asked for and the property holder
// {+4 first property, +8 byte count}.
constexpr uint32_t kInfoAskedSetting = 16, kInfoHolder = 24, kHolderProperties = 4, kHolderCount = 8;

// Each property the session carries and the information block word it goes to.
struct PropertyWord {
  uint32_t id;
  uint32_t offset;
};
constexpr PropertyWord kWords[] = {{0x1000000Eu, game_lobby::kInfoSessionWord},
                                   {0x1000000Du, game_lobby::kInfoWord04},
                                   {0x1000000Bu, game_lobby::kInfoWord08},
                                   {0x10000009u, game_lobby::kInfoCapacity},
                                   {0x1000000Au, game_lobby::kInfoMatchSetting},
                                   {0x1000008Fu, game_lobby::kInfoWord18},
                                   {0x1000000Fu, game_lobby::kInfoUsesListedSession},
                                   {0x10000020u, game_lobby::kInfoWord20},
                                   {0x10000021u, game_lobby::kInfoWord24}};
constexpr uint32_t kExpected = sizeof(kWords) / sizeof(kWords[0]);
// The setting this console asked for: the session must carry the same value.
constexpr uint32_t kAskedSettingId = 0x1000000Au;

const PropertyWord* Find(uint32_t id) {
  for (const PropertyWord& w : kWords) {
    if (w.id == id) return &w;
  }
  return nullptr;
}

}  // namespace game_lobby_session_properties_detail

// r3 = the session information record.
PPC_FUNC(GameLobby_CheckSessionProperties) {
  namespace d = game_lobby_session_properties_detail;
  namespace l = game_lobby;
  const uint32_t info = ctx.r3.u32;
  const uint32_t block = GA(l::GameLobbyInfo);
  vela::Store32(base, block + l::kInfoMatchSetting, vela::Load32(base, info + d::kInfoAskedSetting));
  const uint32_t holder = vela::Load32(base, info + d::kInfoHolder);
  const uint32_t properties = vela::Load32(base, holder + d::kHolderProperties);
  const uint32_t count = vela::Load8(base, holder + d::kHolderCount);
  bool fault = false;
  uint32_t matched = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t p = properties + l::kPropertySize * i;
    const d::PropertyWord* word = d::Find(vela::Load32(base, p + l::kPropertyId));
    if (word == nullptr) continue;
    if (vela::Load8(base, p + l::kPropertyType) != l::kTypeInt32) {
      fault = true;
      continue;
    }
    const uint32_t value = vela::Load32(base, p + l::kPropertyValue);
    if (word->id == d::kAskedSettingId && value != vela::Load32(base, block + word->offset)) {
      fault = true;
      continue;
    }
    vela::Store32(base, block + word->offset, value);
    ++matched;
  }
  if (matched != d::kExpected) fault = true;
  if (fault) {
    Caller call(ctx, base, addr::GameLobby_CheckSessionProperties);
    StackFrame<0x50> frame(ctx, base);
    l::LobbyCalls(call).Error(1, l::kLevelFatal);
  }
  vela::Store32(base, block + l::kInfoCheckEnd, 0xFFFFFFFFu);
}

}  // namespace guest
