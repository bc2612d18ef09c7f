// Voice chat in a session: the lobby's table of talkers (local and remote, with what each local user has
// muted), the console's voice chat engine that it feeds, the voice chunks it sends and receives beside the
// lobby messages, the user interface's questions (talking now, muted by my user), the voice options of a
// user's profile, and the lobby's privilege check.
//
// The engine object is reached through its table of operations (its first word), by byte offset. While there
// is no engine object (its creation failed, or it was released) nothing is asked of it.
#include "generated/base/pugil_hd_port_pch.h"
#include "guest/console/live/routines.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"
#include "guest/network/lobby/routines.h"

namespace guest {
namespace voice_talkers {

inline constexpr uint32_t kTable = 0x847F9000u, kEntries = 32, kEntrySize = 40;
inline constexpr uint32_t kScratch = 0x847F8F98u, kScratchSize = 100;
inline constexpr uint32_t kLocalVoice = 0x847F8FFCu;  // + user
inline constexpr uint32_t kReceive = 0x847F9500u, kReceiveSize = 1024;
inline constexpr uint32_t kRegistered = 0x847F9900u;  // + user
inline constexpr uint32_t kEngine = 0x847F9904u;
inline constexpr uint32_t kTimer = 0x847F9908u;
inline constexpr uint32_t kPresentMask = 0x847F8B4Cu, kLiveMask = 0x847F8B54u;
inline constexpr uint32_t kTransport = 0x847D2408u;
inline constexpr uint32_t kOptionsSize = 0x847F8F90u, kOptions = 0x847F8B90u;
// Constants of the game's data.
inline constexpr uint32_t kModeList = 0x821500F0u, kHoldTime = 0x8200D9C8u, kZero = 0x82000AA0u;
// Entry fields.
inline constexpr uint32_t kState = 0, kId = 8, kTalking = 16, kMutes = 20;
inline constexpr uint32_t kMutedByUser = 0x1, kMutedByRemote = 0x2;
inline constexpr uint32_t kLocal = 0xFFFFFFFFu;
// Engine operations, by byte offset in its table.
inline constexpr uint32_t kRelease = 4, kStartLocal = 12, kStartRemote = 20, kRegisterLocal = 32, kUnregisterLocal = 36,
                          kRegisterRemote = 40, kUnregisterRemote = 44, kReadyMask = 72, kTakeLocal = 76,
                          kPlayback = 80, kSubmitRemote = 84;
inline constexpr uint32_t kUsers = 4, kChunkHeader = 16;
inline constexpr uint32_t kVoiceMuted = 0x1004000Cu, kVoiceThroughSpeakers = 0x1004000Du;
inline constexpr uint32_t kSettingSize = 40;

inline uint32_t Entry(uint32_t i) { return GA(kTable) + kEntrySize * i; }
inline uint32_t MuteWord(uint32_t entry, uint32_t user) { return entry + kMutes + 4 * user; }
inline uint32_t Engine(const uint8_t* base) { return vela::Load32(base, GA(kEngine)); }
inline bool Registered(const uint8_t* base, uint32_t user) { return vela::Load8(base, GA(kRegistered) + user) != 0; }
inline double Zero(const uint8_t* base) { return double(vela::LoadFloat(base, GA(kZero))); }

// An operation of the engine, r3 = the engine; 0 without one.
inline uint32_t EngineCall(Caller& call, const uint8_t* base, uint32_t offset, std::initializer_list<uint64_t> args) {
  const uint32_t engine = Engine(base);
  if (engine == 0) return 0;
  uint64_t ints[8] = {};
  size_t n = 0;
  for (const uint64_t a : args) ints[n++] = a;
  switch (n) {
    case 0:
      return call.Virtual(engine, offset / 4);
    case 1:
      return call.Virtual(engine, offset / 4, {ints[0]});
    case 2:
      return call.Virtual(engine, offset / 4, {ints[0], ints[1]});
    case 3:
      return call.Virtual(engine, offset / 4, {ints[0], ints[1], ints[2]});
    default:
      return call.Virtual(engine, offset / 4, {ints[0], ints[1], ints[2], ints[3]});
  }
}

// A record made free: not active, no id, not talking, no mute bits.
inline void ResetEntry(uint8_t* base, uint32_t entry) {
  vela::Store32(base, entry + kState, kLocal);
  vela::Store64(base, entry + kId, 0);
  vela::Store32(base, entry + kTalking, vela::Load32(base, GA(kZero)));
  for (uint32_t u = 0; u < kUsers; ++u) {
    const uint32_t word = MuteWord(entry, u);
    vela::Store32(base, word, vela::Load32(base, word) & ~(kMutedByUser | kMutedByRemote));
  }
}

inline uint32_t Find(Caller& call, uint64_t id) { return call(addr::RemoteTalker_Find, {id}); }

// The table entry of a talker for a local user's question: 0 for a user above 3 (the table is not looked at)
// or a talker without an entry.
inline uint32_t UserEntry(Caller& call, uint32_t user, uint64_t id) { return user >= kUsers ? 0 : Find(call, id); }

// Sets or clears the other side's mute of a user (0..3) for a talker in the table, and plays the talker for
// that user at -1 while either mute holds, else at 0.
inline void SetMutedByRemote(Caller& call, uint8_t* base, uint32_t user, uint64_t id, bool muted) {
  if (user >= kUsers) return;
  const uint32_t entry = Find(call, id);
  if (entry == 0) return;
  const uint32_t word = MuteWord(entry, user);
  const uint32_t old = vela::Load32(base, word);
  const uint32_t mutes = muted ? (old | kMutedByRemote) : (old & ~kMutedByRemote);
  vela::Store32(base, word, mutes);
  EngineCall(call, base, kPlayback, {id, user, S((mutes & (kMutedByUser | kMutedByRemote)) != 0 ? -1 : 0)});
}

}  // namespace voice_talkers

PPC_FUNC(RemoteTalker_Find) {
  const uint64_t id = ctx.r3.u64;
  ctx.r3.u64 = 0;
  for (uint32_t i = 0; i < voice_talkers::kEntries; ++i) {
    const uint32_t entry = voice_talkers::Entry(i);
    if (vela::Load64(base, entry + voice_talkers::kId) == id) {
      ctx.r3.u64 = entry;
      return;
    }
  }
}

// Empties the table; no local user stays registered or keeps its voice on.
PPC_FUNC(Talkers_Reset) {
  namespace vt = voice_talkers;
  for (uint32_t i = 0; i < vt::kEntries; ++i) vt::ResetEntry(base, vt::Entry(i));
  for (uint32_t u = 0; u < vt::kUsers; ++u) {
    vela::Store8(base, GA(vt::kRegistered) + u, 0);
    vela::Store8(base, GA(vt::kLocalVoice) + u, 0);
  }
}

// The engine's start parameters: at most 8 remote and 4 local talkers, one processing mode for each kind.
PPC_FUNC(Voice_CreateEngine) {
  Caller call(ctx, base, addr::Voice_CreateEngine);
  namespace vt = voice_talkers;
  StackFrame<0x60> frame(ctx, base, 48);
  const uint32_t params = frame.Local(0);
  call(addr::Talkers_Reset);
  vela::GuestFill(base, params, 0, 44);
  vela::Store32(base, params + 0, 8);
  vela::Store32(base, params + 4, 4);
  vela::Store32(base, params + 8, GA(vt::kModeList));
  vela::Store32(base, params + 12, GA(vt::kModeList));
  vela::Store32(base, params + 16, 1);
  vela::Store32(base, params + 20, 1);
  ctx.r3.u64 = S(int32_t(call(addr::Console_XHVCreateEngine, {params, 0, GA(vt::kEngine)})));
}

// The engine word is cleared with the release, so nothing later calls the released object.
PPC_FUNC(Voice_DestroyEngine) {
  Caller call(ctx, base, addr::Voice_DestroyEngine);
  namespace vt = voice_talkers;
  if (vt::Engine(base) != 0) {
    vt::EngineCall(call, base, vt::kRelease, {});
    vela::Store32(base, GA(vt::kEngine), 0);
  }
  call(addr::Talkers_Reset);
}

PPC_FUNC(RemoteTalker_Reserve) {
  namespace vt = voice_talkers;
  ctx.r3.u64 = 0;
  for (uint32_t i = 0; i < vt::kEntries; ++i) {
    const uint32_t entry = vt::Entry(i);
    if (vela::Load64(base, entry + vt::kId) == 0) {
      vt::ResetEntry(base, entry);
      ctx.r3.u64 = entry;
      return;
    }
  }
}

PPC_FUNC(Talker_ApplyMuteLists) {
  Caller call(ctx, base, addr::Talker_ApplyMuteLists);
  namespace vt = voice_talkers;
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t entry = ctx.r3.u32, on_list = frame.Local(0);
  const uint64_t id = vela::Load64(base, entry + vt::kId);
  for (uint32_t u = 0; u < vt::kUsers; ++u) {
    if (!vt::Registered(base, u)) continue;
    vela::Store32(base, on_list, 0);
    call(addr::Console_XUserMuteListQuery, {u, id, on_list});
    const uint32_t word = vt::MuteWord(entry, u);
    uint32_t mutes = vela::Load32(base, word);
    mutes = vela::Load32(base, on_list) != 0 ? (mutes | vt::kMutedByUser) : (mutes & ~vt::kMutedByUser);
    vela::Store32(base, word, mutes);
    const int32_t level = (mutes & (vt::kMutedByUser | vt::kMutedByRemote)) != 0 ? -1 : 0;
    vt::EngineCall(call, base, vt::kPlayback, {id, u, S(level)});
  }
}

PPC_FUNC(RemoteTalker_ForEachActive) {
  Caller call(ctx, base, addr::RemoteTalker_ForEachActive);
  namespace vt = voice_talkers;
  for (uint32_t i = 0; i < vt::kEntries; ++i) {
    const uint32_t entry = vt::Entry(i);
    if (vela::Load64(base, entry + vt::kId) != 0 && int32_t(vela::Load32(base, entry + vt::kState)) >= 0)
      call(addr::Talker_ApplyMuteLists, {entry});
  }
}

PPC_FUNC(Talker_SetMutedByRemote) {
  Caller call(ctx, base, addr::Talker_SetMutedByRemote);
  voice_talkers::SetMutedByRemote(call, base, ctx.r3.u32, ctx.r4.u64, true);
}

PPC_FUNC(RemoteTalker_Unmute) {
  Caller call(ctx, base, addr::RemoteTalker_Unmute);
  voice_talkers::SetMutedByRemote(call, base, ctx.r3.u32, ctx.r4.u64, false);
}

PPC_FUNC(RemoteTalker_CollectFor) {
  namespace vt = voice_talkers;
  const uint32_t user = ctx.r3.u32, ids = ctx.r4.u32, count = ctx.r5.u32;
  if (count == 0 || ids == 0) return;
  const uint8_t capacity = vela::Load8(base, count);
  vela::Store8(base, count, 0);
  if (user >= vt::kUsers || !vt::Registered(base, user)) return;
  uint8_t n = 0;
  for (uint32_t i = 0; i < vt::kEntries && n < capacity; ++i) {
    const uint32_t entry = vt::Entry(i);
    const uint64_t id = vela::Load64(base, entry + vt::kId);
    if (id == 0 || int32_t(vela::Load32(base, entry + vt::kState)) < 0) continue;
    if ((vela::Load32(base, vt::MuteWord(entry, user)) & vt::kMutedByUser) == 0) continue;
    vela::Store64(base, ids + 8 * n, id);
    ++n;
    vela::Store8(base, count, n);
  }
}

PPC_FUNC(Talker_SetLocalVoice) {
  namespace vt = voice_talkers;
  const uint32_t user = ctx.r3.u32;
  if (user >= vt::kUsers || !vt::Registered(base, user)) return;
  const uint8_t on = ctx.r4.u32 != 0 ? 1 : 0;
  vela::Store8(base, GA(vt::kLocalVoice) + user, on);
  ctx.r3.u64 = on;
}

PPC_FUNC(Talker_AddRemoteTalkers) {
  Caller call(ctx, base, addr::Talker_AddRemoteTalkers);
  namespace vt = voice_talkers;
  const uint32_t slot = ctx.r3.u32, ids = ctx.r4.u32;
  const int32_t count = int32_t(ctx.r5.u32);
  if (slot >= 8 || count <= 0 || ids == 0) return;
  for (int32_t k = 0; k < count; ++k) {
    const uint64_t id = vela::Load64(base, ids + 8 * uint32_t(k));
    if (vt::Find(call, id) != 0) continue;
    vt::EngineCall(call, base, vt::kRegisterRemote, {id, 0, 0, 0});
    vt::EngineCall(call, base, vt::kStartRemote, {id, GA(vt::kModeList), 1});
    const uint32_t entry = call(addr::RemoteTalker_Reserve);
    if (entry == 0) continue;  // a full table: the engine has the talker, the table does not
    vela::Store32(base, entry + vt::kState, slot);
    vela::Store64(base, entry + vt::kId, id);
    call(addr::Talker_ApplyMuteLists, {entry});
  }
}

PPC_FUNC(RemoteTalker_Remove) {
  Caller call(ctx, base, addr::RemoteTalker_Remove);
  namespace vt = voice_talkers;
  const uint64_t id = ctx.r3.u64;
  vt::EngineCall(call, base, vt::kUnregisterRemote, {id});
  const uint32_t entry = vt::Find(call, id);
  if (entry != 0) vt::ResetEntry(base, entry);
}

PPC_FUNC(RemoteTalker_RemoveList) {
  Caller call(ctx, base, addr::RemoteTalker_RemoveList);
  const uint32_t ids = ctx.r3.u32;
  const int32_t count = int32_t(ctx.r4.u32);
  if (count <= 0 || ids == 0) return;
  for (int32_t k = 0; k < count; ++k) call(addr::RemoteTalker_Remove, {vela::Load64(base, ids + 8 * uint32_t(k))});
}

PPC_FUNC(RemoteTalker_RemoveByState) {
  Caller call(ctx, base, addr::RemoteTalker_RemoveByState);
  namespace vt = voice_talkers;
  const uint32_t state = ctx.r3.u32;
  for (uint32_t i = 0; i < vt::kEntries; ++i) {
    const uint32_t entry = vt::Entry(i);
    const uint64_t id = vela::Load64(base, entry + vt::kId);
    if (id != 0 && vela::Load32(base, entry + vt::kState) == state) call(addr::RemoteTalker_Remove, {id});
  }
}

PPC_FUNC(RemoteTalker_IsHeard) {
  Caller call(ctx, base, addr::RemoteTalker_IsHeard);
  namespace vt = voice_talkers;
  const uint32_t user = ctx.r3.u32;
  const uint64_t id = ctx.r4.u64;
  const uint32_t entry = vt::UserEntry(call, user, id);
  ctx.r3.u64 = 0;
  if (entry == 0) return;
  const bool muted = (vela::Load32(base, vt::MuteWord(entry, user)) & (vt::kMutedByUser | vt::kMutedByRemote)) != 0;
  const bool talking = double(vela::LoadFloat(base, entry + vt::kTalking)) > vt::Zero(base);
  ctx.r3.u64 = !muted && talking ? 1 : 0;
}

PPC_FUNC(Talker_IsTalking) {
  Caller call(ctx, base, addr::Talker_IsTalking);
  namespace vt = voice_talkers;
  const uint32_t user = ctx.r3.u32;
  const uint64_t id = ctx.r4.u64;
  const uint32_t entry = vt::UserEntry(call, user, id);
  ctx.r3.u64 = 0;
  if (entry == 0) return;
  const uint32_t heard = call(addr::RemoteTalker_IsHeard, {user, id});
  if (vela::Load32(base, entry + vt::kState) == vt::kLocal && heard == 1) {
    ctx.r3.u64 = vela::Load8(base, GA(vt::kLocalVoice) + user);
    return;
  }
  ctx.r3.u64 = heard;
}

PPC_FUNC(Talker_IsMutedByUser) {
  Caller call(ctx, base, addr::Talker_IsMutedByUser);
  namespace vt = voice_talkers;
  const uint32_t user = ctx.r3.u32;
  const uint64_t id = ctx.r4.u64;
  const uint32_t entry = vt::UserEntry(call, user, id);
  ctx.r3.u64 = 0;
  if (entry != 0) ctx.r3.u64 = vela::Load32(base, vt::MuteWord(entry, user)) & vt::kMutedByUser;
}

PPC_FUNC(Talkers_UpdateLocal) {
  Caller call(ctx, base, addr::Talkers_UpdateLocal);
  namespace vt = voice_talkers;
  ctx.r3.u64 = 0;
  if (vt::Engine(base) == 0) return;
  const uint32_t both = vela::Load32(base, GA(vt::kPresentMask)) & vela::Load32(base, GA(vt::kLiveMask));
  uint32_t changed = 0;
  for (uint32_t u = 0; u < vt::kUsers; ++u) {
    const bool on_live = (both & (1u << u)) != 0;
    const bool registered = vt::Registered(base, u);
    if (on_live && !registered) {
      changed = 1;
      const uint32_t entry = call(addr::RemoteTalker_Reserve);
      // With every entry taken the user has none (nothing is written at address 0).
      if (entry != 0) {
        vela::Store32(base, entry + vt::kState, vt::kLocal);
        const uint32_t record = call(addr::LocalUser_GetRecord, {u});
        vela::Store64(base, entry + vt::kId, vela::Load64(base, record + 8));
      }
      if (int32_t(vt::EngineCall(call, base, vt::kRegisterLocal, {u})) < 0) continue;
      vt::EngineCall(call, base, vt::kStartLocal, {u, GA(vt::kModeList), 1});
      vela::Store8(base, GA(vt::kLocalVoice) + u, 0);
      vela::Store8(base, GA(vt::kRegistered) + u, 1);
      call(addr::RemoteTalker_ForEachActive);
    } else if (!on_live && registered) {
      changed = 1;
      vt::EngineCall(call, base, vt::kUnregisterLocal, {u});
      vela::Store8(base, GA(vt::kRegistered) + u, 0);
    }
  }
  ctx.r3.u64 = changed;
}

// Runs the talking timers down, sends the local users' voice as chunks {XUID, 16-bit size, 6 bytes, data} into
// the buffer r3 (r4 its size word: the room on entry, the bytes written on return), and submits the chunks that
// came from the other consoles. Received chunks are checked against the bytes that arrived.
PPC_FUNC(Voice_Exchange) {
  Caller call(ctx, base, addr::Voice_Exchange);
  namespace vt = voice_talkers;
  StackFrame<0x60> frame(ctx, base, 32);
  const uint32_t out = ctx.r3.u32, size_word = ctx.r4.u32;
  const uint32_t xuid = frame.Local(0), taken = frame.Local(8), packets = frame.Local(12);
  const double zero = vt::Zero(base);
  const double hold = double(vela::LoadFloat(base, GA(vt::kHoldTime)));

  call(addr::Timer_ElapsedSeconds, {GA(vt::kTimer)});
  const double elapsed = call.F1();
  for (uint32_t i = 0; i < vt::kEntries; ++i) {
    const uint32_t timer = vt::Entry(i) + vt::kTalking;
    const double t = double(vela::LoadFloat(base, timer));
    if (t > zero) vela::StoreFloat(base, timer, float(SubS(t, elapsed)));
  }
  call(addr::Timer_LapSeconds, {GA(vt::kTimer)});

  const auto set_talking = [&](uint64_t id) {
    const uint32_t entry = vt::Find(call, id);
    if (entry != 0) vela::StoreFloat(base, entry + vt::kTalking, float(hold));
  };

  if (out != 0 && size_word != 0) {
    int32_t room = int32_t(vela::Load32(base, size_word));
    uint32_t position = out;
    for (uint32_t u = 0; u < vt::kUsers; ++u) {
      if (!vt::Registered(base, u)) continue;
      call(addr::Console_XamUserGetXUID, {u, xuid});
      const uint64_t id = vela::Load64(base, xuid);
      while (room > int32_t(vt::kChunkHeader) && (vt::EngineCall(call, base, vt::kReadyMask, {}) & (1u << u)) != 0) {
        set_talking(id);
        if (vela::Load8(base, GA(vt::kLocalVoice) + u) == 0) {
          vela::Store32(base, taken, vt::kScratchSize);
          // Voice of a user whose voice is off is taken and dropped; an engine that gives nothing ends the loop.
          if (vt::EngineCall(call, base, vt::kTakeLocal, {u, GA(vt::kScratch), taken, packets}) != 0) break;
          continue;
        }
        vela::Store32(base, taken, uint32_t(room) - vt::kChunkHeader);
        if (vt::EngineCall(call, base, vt::kTakeLocal, {u, position + vt::kChunkHeader, taken, packets}) != 0) break;
        const uint32_t size = vela::Load32(base, taken) & 0xFFu;
        vela::Store64(base, position, id);
        vela::Store16(base, position + 8, uint16_t(size));
        position += size + vt::kChunkHeader;
        room -= int32_t(size + vt::kChunkHeader);
      }
    }
    vela::Store32(base, size_word, vela::Load32(base, size_word) - uint32_t(room));
  }

  const uint32_t receive = GA(vt::kReceive);
  uint32_t received =
      call(addr::NetSideChannel_ReadIncoming, {vela::Load32(base, GA(vt::kTransport)), receive, vt::kReceiveSize});
  if (received > vt::kReceiveSize) received = vt::kReceiveSize;
  uint32_t at = 0;
  while (received - at > vt::kChunkHeader) {
    const uint32_t chunk = receive + at;
    const uint32_t size = vela::Load16(base, chunk + 8);
    if (size > received - at - vt::kChunkHeader) break;
    const uint64_t id = vela::Load64(base, chunk);
    vela::Store32(base, taken, size);
    vt::EngineCall(call, base, vt::kSubmitRemote, {id, chunk + vt::kChunkHeader, taken});
    set_talking(id);
    at += size + vt::kChunkHeader;
  }
}

// The voice options of a user's profile (the console's profile settings read, a kernel import): the
// voice-muted setting mutes or unmutes the user's own record in the table. The answer's size is asked for once.
PPC_FUNC(Lobby_ReadVoiceOptions) {
  Caller call(ctx, base, addr::Lobby_ReadVoiceOptions);
  namespace vt = voice_talkers;
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t user = ctx.r3.u32, ids = frame.Local(0);
  vela::Store32(base, ids, vt::kVoiceMuted);
  vela::Store32(base, ids + 4, vt::kVoiceThroughSpeakers);
  const uint32_t size_word = GA(vt::kOptionsSize), answer = GA(vt::kOptions);
  if (vela::Load32(base, size_word) == 0) {
    if (call(addr::XamUserReadProfileSettings, {0, user, 2, ids, size_word, answer, 0}) != 122) return;
    const uint32_t size = vela::Load32(base, size_word);
    if (size == 0 || size >= 256) return;
  }
  if (call(addr::XamUserReadProfileSettings, {0, user, 2, ids, size_word, answer, 0}) != 0) return;
  const uint32_t count = vela::Load32(base, answer), settings = vela::Load32(base, answer + 4);
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t setting = settings + vt::kSettingSize * k;
    const uint32_t source = vela::Load32(base, setting);
    if (vela::Load8(base, setting + 24) != 1 || source == 0 || source == 3 ||
        vela::Load32(base, setting + 16) != vt::kVoiceMuted)
      continue;
    const uint32_t record = call(addr::LocalUser_GetRecord, {user});
    if (record == 0) continue;
    const uint64_t id = vela::Load64(base, record + 8);
    if (id == 0) continue;
    if (vela::Load32(base, setting + 32) != 0) {
      call(addr::Talker_SetMutedByRemote, {user, id});
    } else {
      call(addr::RemoteTalker_Unmute, {user, id});
    }
  }
}

// 1 when the user (0..3) has the privilege: the console answers the check and grants it.
PPC_FUNC(Lobby_CheckPrivilege) {
  Caller call(ctx, base, addr::Lobby_CheckPrivilege);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t user = ctx.r3.u32, privilege = ctx.r4.u32, granted = frame.Local(0);
  ctx.r3.u64 = 0;
  if (user >= voice_talkers::kUsers) return;
  vela::Store32(base, granted, 0);
  const uint32_t answer = call(addr::Console_XamUserCheckPrivilege, {user, privilege, granted});
  ctx.r3.u64 = answer == 0 && vela::Load32(base, granted) != 0 ? 1 : 0;
}

}  // namespace guest
