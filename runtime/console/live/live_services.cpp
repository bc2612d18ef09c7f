// The console's live services the game's lobby uses, as this system has them: the title's achievements come
// from the runtime's achievement manager (a write unlocks them there, which tells the achievement toast), the
// friends list of the console is empty (the port's friends are its online service's own), and leaderboards are
// not offered: their enumerations and reads start and then fail with the console's error codes.
//
// The console's mute list is empty, voice chat is not offered (the engine is not created), and the profile
// settings a title asks for are answered as never set (source 0, value 0), so the title keeps its defaults.
//
// An enumeration hands out fixed-size records; with an overlapped record (XOVERLAPPED: result +0, length +4,
// extended error +24) the call answers 997 (pending) and the record is complete when the guest next polls it.
#include <cstring>
#include <vector>

#include "guest/console/live/routines.h"
#include "runtime/console/kernel/enumerator.h"
#include "runtime/console/kernel/kernel_state.h"
#include "runtime/console/kernel/xam_overlapped.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/kernel/xobject.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::live_services {

inline constexpr uint32_t kNoMoreFiles = 18, kInsufficientBuffer = 122,
                          kFunctionFailed = 1627, kInvalidParameter = 87;
// The extended error of a leaderboard request: not supported here.
inline constexpr uint32_t kStatsNotSupported = 0x80070032u;
inline constexpr uint32_t kAchievementRecordSize = 36, kFriendRecordSize = 196, kEarnedFlag = 0x00020000u;
// The size of the results block a statistics request asks for: its header and one view of no rows per spec.
inline constexpr uint32_t kStatsHeaderSize = 8, kStatsViewSize = 16;

// An enumerator: its records, handed out in order, or a leaderboard request that fails when enumerated.
class LiveEnumerator final : public console::Enumerator {
 public:
  LiveEnumerator(uint32_t record_size, std::vector<std::vector<uint8_t>> records, bool fails)
      : record_size_(record_size), records_(std::move(records)), fails_(fails) {}

  // The next records that fit; 18 (no more files) once every record was handed out.
  Batch Next(uint8_t* base, uint32_t buffer, uint32_t size) override {
    if (fails_) return {kFunctionFailed, kStatsNotSupported, 0};
    uint32_t count = 0;
    while (next_ < records_.size() && size >= record_size_) {
      const auto& record = records_[next_++];
      vela::GuestWrite(base, buffer + count * record_size_, record.data(), uint32_t(record.size()));
      size -= record_size_;
      ++count;
    }
    if (count == 0) return {kNoMoreFiles, kNoMoreFiles, 0};
    return {0, 0, count};
  }

 private:
  ~LiveEnumerator() override = default;

  uint32_t record_size_;
  std::vector<std::vector<uint8_t>> records_;
  size_t next_ = 0;
  bool fails_;
};

// Gives a new enumerator its handle, stored at `handle_word`; the size word gets the buffer size it needs.
uint32_t Create(uint8_t* base, uint32_t size_word, uint32_t handle_word, uint32_t record_size, uint32_t buffer_size,
                std::vector<std::vector<uint8_t>> records, bool fails) {
  const uint32_t handle = console::AddNewObject<LiveEnumerator>(record_size, std::move(records), fails);
  if (handle == 0) return console::kErrorNotEnoughMemory;
  if (size_word != 0) vela::Store32(base, size_word, buffer_size);
  vela::Store32(base, handle_word, handle);
  return 0;
}

vela::system::AchievementManager* Achievements() {
  vela::system::KernelState* kernel = vela::system::kernel_state();
  return kernel ? &kernel->achievement_manager() : nullptr;
}

}  // namespace guest::live_services

namespace guest {

// XFriendsCreateEnumerator: r3 user, r4 first friend, r5 most friends, r6 size word, r7 handle word. The
// console's friends list is empty here.
PPC_FUNC(Console_XFriendsCreateEnumerator) {
  namespace ls = live_services;
  const uint32_t most = ctx.r5.u32;
  if (ctx.r3.u32 >= 4 || ctx.r7.u32 == 0) {
    ctx.r3.u64 = ls::kInvalidParameter;
    return;
  }
  ctx.r3.u64 = ls::Create(base, ctx.r6.u32, ctx.r7.u32, ls::kFriendRecordSize, most * ls::kFriendRecordSize, {}, false);
}

// XUserCreateAchievementEnumerator: r3 title (0 = this one), r4 user, r5 player id (0 = the user), r6 details,
// r7 first index, r8 count, r9 size word, r10 handle word. The records are the title's achievements from the
// given index: +0 id, +32 flags (earned: 0x00020000).
PPC_FUNC(Console_XUserCreateAchievementEnumerator) {
  namespace ls = live_services;
  const uint32_t user = ctx.r4.u32, first = ctx.r7.u32, count = ctx.r8.u32;
  vela::system::AchievementManager* manager = ls::Achievements();
  if (user >= 4 || ctx.r10.u32 == 0 || manager == nullptr) {
    ctx.r3.u64 = manager == nullptr ? ls::kFunctionFailed : ls::kInvalidParameter;
    return;
  }
  std::vector<std::vector<uint8_t>> records;
  const auto defined = manager->ListAchievements();
  for (size_t i = first; i < defined.size() && records.size() < count; ++i) {
    std::vector<uint8_t> record(ls::kAchievementRecordSize, 0);
    const uint32_t id = defined[i].id;
    const uint32_t flags = manager->IsUnlocked(id) ? ls::kEarnedFlag : 0;
    for (int b = 0; b < 4; ++b) {
      record[b] = uint8_t(id >> (24 - 8 * b));
      record[32 + b] = uint8_t(flags >> (24 - 8 * b));
    }
    records.push_back(std::move(record));
  }
  ctx.r3.u64 = ls::Create(base, ctx.r9.u32, ctx.r10.u32, ls::kAchievementRecordSize, count * ls::kAchievementRecordSize,
                          std::move(records), false);
}

// The statistics enumerators, by rank (r3 title, r4 first rank, r5 rows, r6 spec count, r7 specs, r8 size word,
// r9 handle word) and around a player (r4 the player's id): they start, and their enumeration fails.
PPC_FUNC(Console_XUserCreateStatsEnumeratorByRank) {
  namespace ls = live_services;
  const uint32_t specs = ctx.r6.u32;
  ctx.r3.u64 = ls::Create(base, ctx.r8.u32, ctx.r9.u32, 1, ls::kStatsHeaderSize + ls::kStatsViewSize * specs, {}, true);
}

PPC_FUNC(Console_XUserCreateStatsEnumeratorByXuid) { Console_XUserCreateStatsEnumeratorByRank(ctx, base); }

// XUserReadStats: r3 title, r4 id count, r5 ids, r6 spec count, r7 specs, r8 size word, r9 results buffer,
// r10 overlapped. Without a buffer the size is named (122, insufficient buffer); the read itself fails.
PPC_FUNC(Console_XUserReadStats) {
  namespace ls = live_services;
  const uint32_t size_word = ctx.r8.u32, buffer = ctx.r9.u32, overlapped = ctx.r10.u32;
  if (buffer == 0) {
    if (size_word != 0) vela::Store32(base, size_word, ls::kStatsHeaderSize + ls::kStatsViewSize * ctx.r6.u32);
    ctx.r3.u64 = ls::kInsufficientBuffer;
    return;
  }
  ctx.r3.u64 = console::FinishXamCall(base, overlapped, ls::kFunctionFailed, 0, ls::kStatsNotSupported);
}

// XUserWriteAchievements: r3 count, r4 records {user, achievement id}, r5 overlapped. Each achievement is
// unlocked in the achievement manager; one that is unlocked already stays so. Without the manager the write fails.
PPC_FUNC(Console_XUserWriteAchievements) {
  namespace ls = live_services;
  const uint32_t count = ctx.r3.u32, records = ctx.r4.u32, overlapped = ctx.r5.u32;
  vela::system::AchievementManager* manager = ls::Achievements();
  uint32_t result = manager == nullptr ? ls::kFunctionFailed : 0;
  if (manager != nullptr) {
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t id = vela::Load32(base, records + 8 * i + 4);
      if (!manager->GetAchievement(id)) result = ls::kInvalidParameter;
      manager->Unlock(id);
    }
  }
  ctx.r3.u64 = console::FinishXamCall(base, overlapped, result);
}

}  // namespace guest

namespace guest {

// XUserMuteListQuery: r3 user, r4 player id, r5 address of the answer (a BOOL). Nobody is on a mute list here.
PPC_FUNC(Console_XUserMuteListQuery) {
  if (ctx.r3.u32 >= 4 || ctx.r5.u32 == 0) {
    ctx.r3.u64 = live_services::kInvalidParameter;
    return;
  }
  vela::Store32(base, ctx.r5.u32, 0);
  ctx.r3.u64 = 0;
}

// XUserSetProperty: r3 user, r4 property id, r5 size, r6 data. The session's properties are the port's online
// service's business here; the call is taken and answers 0 (87 for a user above 3 or no data).
PPC_FUNC(Console_XUserSetProperty) {
  ctx.r3.u64 = ctx.r3.u32 >= 4 || ctx.r6.u32 == 0 ? live_services::kInvalidParameter : 0;
}

// XamShowGamerCardUIForXUID: r3 user, r4 player id. The console's gamer card is not offered; the call answers
// 0 as the system interface does once it has been shown and closed (87 for a user above 3).
PPC_FUNC(Console_XamShowGamerCardUI) { ctx.r3.u64 = ctx.r3.u32 >= 4 ? live_services::kInvalidParameter : 0; }

// XamShowPlayerReviewUI: r3 user, r4 player id. The review screen is not offered either; answered as the
// gamer card.
PPC_FUNC(Console_XamShowPlayerReviewUI) { ctx.r3.u64 = ctx.r3.u32 >= 4 ? live_services::kInvalidParameter : 0; }

// XHVCreateEngine: r3 start parameters, r4 worker-thread handle word (or 0), r5 engine word. Voice chat is not
// offered: the creation fails (E_FAIL) and the engine word is left as it is.
PPC_FUNC(Console_XHVCreateEngine) { ctx.r3.u64 = uint64_t(int64_t(int32_t(0x80004005u))); }

}  // namespace guest

namespace guest::live_services {
// The profile settings a title asks for (user, setting count, setting ids, size word, answer, overlapped).
void ReadProfileSettings(vela::PPCContext& ctx, uint8_t* base, uint32_t user, uint32_t count, uint32_t ids,
                         uint32_t size_word, uint32_t answer, uint32_t overlapped);
}  // namespace guest::live_services

namespace vela::imports {

// XamUserReadProfileSettings: r3 title, r4 user, r5 number of setting ids, r6 the ids, r7 size word, r8 answer
// (or 0), r9 overlapped (or 0). The answer is {count, address of the settings} followed by 40-byte settings
// (+0 source, +16 id, +24 type, +32 value); a size word below what the answer needs gets that size and 122.
PPC_FUNC(__imp__XamUserReadProfileSettings) {
  guest::live_services::ReadProfileSettings(ctx, base, ctx.r4.u32, ctx.r5.u32, ctx.r6.u32, ctx.r7.u32, ctx.r8.u32,
                                            ctx.r9.u32);
}

// XamUserReadProfileSettingsByXuid: r3 title, r4 user, r5 number of players, r6 their ids, r7 number of setting
// ids, r8 the ids, r9 size word, r10 answer, ninth argument the overlapped. Answered as for the user's own
// settings, for the one player.
PPC_FUNC(__imp__XamUserReadProfileSettingsByXuid) {
  const uint32_t overlapped = vela::Load32(base, ctx.r1.u32 + 0x54);
  guest::live_services::ReadProfileSettings(ctx, base, ctx.r4.u32, ctx.r7.u32, ctx.r8.u32, ctx.r9.u32, ctx.r10.u32,
                                            overlapped);
}

// The gamer picture read: r3 the key, r4 small, r5 texture memory, r6 pitch, r7 height, r8 overlapped. Gamer
// pictures are not offered: the read fails at once (ERROR_FUNCTION_FAILED).
PPC_FUNC(__imp__XamReadTileToTexture) { ctx.r3.u64 = guest::live_services::kFunctionFailed; }

}  // namespace vela::imports

namespace guest::live_services {

void ReadProfileSettings(vela::PPCContext& ctx, uint8_t* base, uint32_t user, uint32_t count, uint32_t ids,
                         uint32_t size_word, uint32_t answer, uint32_t overlapped) {
  namespace ls = guest::live_services;
  constexpr uint32_t kSetting = 40, kMostSettings = 64;
  if (user >= 4 || count == 0 || count > kMostSettings || ids == 0 || size_word == 0) {
    ctx.r3.u64 = ls::kInvalidParameter;
    return;
  }
  const uint32_t needed = 8 + kSetting * count;
  if (answer == 0 || vela::Load32(base, size_word) < needed) {
    vela::Store32(base, size_word, needed);
    ctx.r3.u64 = ls::kInsufficientBuffer;
    return;
  }
  vela::GuestFill(base, answer, 0, needed);
  vela::Store32(base, answer, count);
  vela::Store32(base, answer + 4, answer + 8);
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t setting = answer + 8 + kSetting * k;
    vela::Store32(base, setting + 16, vela::Load32(base, ids + 4 * k));
    vela::Store8(base, setting + 24, 1);
  }
  ctx.r3.u64 = console::FinishXamCall(base, overlapped, 0);
}

}  // namespace guest::live_services
