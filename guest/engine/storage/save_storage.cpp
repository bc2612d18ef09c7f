// The save storage manager: its construction, the storage device the player chooses (the system's selector,
// the game's message boxes when none is chosen or the chosen one has gone), and the worker threads every
// operation runs on.
#include <cstdint>
#include <vector>

#include "guest/console/crt_format/routines.h"
#include "guest/console/crt_string/routines.h"
#include "guest/console/crt_thread/routines.h"
#include "guest/console/kernel/routines.h"
#include "guest/core/image.h"
#include "guest/engine/storage/routines.h"
#include "guest/engine/storage/storage_common.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace storage {

namespace select_detail {

constexpr uint32_t kSelectorFlagsAskAgain = 512;
constexpr uint32_t kMessageBoxResultSize = 16;
// The console convention for variable arguments: the caller's argument save area holds one 8-byte slot per
// argument register from r1 + 16 (r3) on.
constexpr uint32_t kArgSlot0 = 16;
constexpr uint32_t kArgSlotSize = 8;

// The id is read from the manager record at `id_offset`, not passed directly. The wide text that
// comes back belongs to the caller: MessageBox releases it through FreeTexts and treats 0 as a
// failure.
uint32_t StringText(Worker& w, uint32_t record, uint32_t id_offset) {
  const uint32_t text = w.call(addr::StringTable_GetText, {vela::Load32(w.base, record + id_offset)});
  return w.call(addr::Text_ToWide, {text});
}

void FreeTexts(Worker& w, const std::vector<uint32_t>& texts) {
  for (uint32_t t : texts) w.call(addr::Mem_Free, {t});
}

// Settled is one byte per user, so user 2 has record + 346. It is set once the user has a device
// or has chosen to go on without one.
uint32_t SettledSlot(const uint8_t* base, uint32_t record) { return record + kSettled + UserOf(base, record); }

// Only the not-connected code counts as disconnected; any other state passes. A zero id is
// rejected before the system is asked.
bool Connected(Worker& w, uint32_t device) { return device != 0 && DeviceState(w, device) != kDeviceNotConnected; }

}  // namespace select_detail

// As a function-local static, the mutex is constructed on first use, even if several threads
// arrive together. It is not recursive, so nothing may call StartWorker or EndWorker while holding
// it.
std::mutex& BusyMutex() {
  static std::mutex mutex;
  return mutex;
}

void Sleep(Worker& w) { w.call(addr::Console_Sleep, {kPollMilliseconds, 0}); }

// Only 997 starts the polling; any other first answer, 996 included, is returned unchanged. Once
// polling, both 997 and 996 mean another round, and at least one sleep comes before the first
// query.
uint32_t WaitPolling(Worker& w, uint32_t record, uint32_t status) {
  if (status != kIoPending) return status;
  do {
    Sleep(w);
    status = w.call(addr::XGetOverlappedResult, {record + kOverlapped, 0, 0});
  } while (status == kIoPending || status == kIoIncomplete);
  return status;
}

uint32_t DeviceState(Worker& w, uint32_t device) { return w.call(addr::XamContentGetDeviceState, {device, 0}); }

uint32_t DeviceOf(const uint8_t* base, uint32_t record) { return vela::Load32(base, DeviceSlot(base, record)); }

int32_t MessageBox(Worker& w, uint32_t record, uint32_t title, uint32_t text, std::initializer_list<uint32_t> buttons,
                   uint32_t style, uint32_t* pressed) {
  // The 16 bytes in front of the result hold one 4-byte pointer per button, so there is room for
  // at most four buttons.
  StackFrame<0x60> frame(w.ctx, w.base, 16 + select_detail::kMessageBoxResultSize);
  const uint32_t button_array = frame.Local(0);
  const uint32_t result = frame.Local(16);
  for (;;) {
    std::vector<uint32_t> made;
    for (uint32_t id : buttons) {
      const uint32_t t = select_detail::StringText(w, record, id);
      if (t == 0) {
        select_detail::FreeTexts(w, made);
        return kFailed;
      }
      // `made` holds only button texts at this stage, so its size is also the index of the button
      // being stored.
      vela::Store32(w.base, button_array + 4 * uint32_t(made.size()), t);
      made.push_back(t);
    }
    ClearOverlapped(w.base, record);
    const uint32_t title_text = select_detail::StringText(w, record, title);
    if (title_text != 0) made.push_back(title_text);
    // A missing title skips making the body text, so one test of `body_text` covers both failures.
    const uint32_t body_text = title_text != 0 ? select_detail::StringText(w, record, text) : 0;
    if (body_text == 0) {
      select_detail::FreeTexts(w, made);
      return kFailed;
    }
    made.push_back(body_text);
    // The eight arguments in the call's list fill r3 to r10. The overlapped address is the ninth
    // and goes into the frame's stack argument area, so it must be stored before the call.
    frame.Arg<0>(record + kOverlapped);
    uint32_t status = w.call(addr::XamShowMessageBoxUI, {UserOf(w.base, record), title_text, body_text,
                                                          uint32_t(buttons.size()), button_array, 0, style, result});
    select_detail::FreeTexts(w, made);
    // The dialog cannot be shown yet. The texts of this try are already freed, so the next round
    // makes them all again.
    if (status == kAccessDenied) {
      Sleep(w);
      continue;
    }
    status = WaitPolling(w, record, status);
    if (status == 0 && pressed) *pressed = vela::Load32(w.base, result);
    return int32_t(status);
  }
}

// Returns 0 when the question is closed, which does not prove there is a device: a signed-out
// user, a settled user and a player who declines all give 0 too. Callers that need a device must
// check for one afterwards, as SaveStorage_EnsureDevice does.
int32_t SaveStorage_SelectDevice(Worker& w, uint32_t record, uint32_t force) {
  uint8_t* base = w.base;
  const uint32_t user = UserOf(base, record);
  if (w.call(addr::Console_XamUserGetSigninState, {user}) == 0) return 0;
  uint32_t flags = 0;
  if (force == 1 || (DeviceOf(base, record) != 0 && DeviceState(w, DeviceOf(base, record)) == kDeviceNotConnected)) {
    // Clearing the settled byte is what lets a forced request, or one whose device has gone, get
    // past the early return below.
    vela::Store8(base, select_detail::SettledSlot(base, record), 0);
    flags = select_detail::kSelectorFlagsAskAgain;
  }
  if (vela::Load8(base, select_detail::SettledSlot(base, record)) != 0) return 0;
  StackFrame<0x60> frame(w.ctx, base, 16);
  const uint32_t timer = frame.Local(0);
  for (;;) {
    // The selector writes its choice straight into this slot. Zeroing it first means an old id
    // cannot be taken for a new choice when the selector ends without one.
    vela::Store32(base, DeviceSlot(base, record), 0);
    ClearOverlapped(base, record);
    // The event word lies inside the overlapped record (offset 60 within 48 to 75), so the event
    // must be stored after the clearing, not before.
    vela::Store32(base, record + kEvent, w.call(addr::Console_CreateEvent, {0, 0, 0, 0}));
    w.call(addr::XContentCalculateSize, {vela::Load32(base, record + kRequestSize), 0});
    // The size is taken as the full 64 bits of r3, because the call's own return value is only
    // used as 32 bits here.
    const uint64_t bytes = w.ctx.r3.u64;
    uint32_t status;
    for (;;) {
      status = w.call(addr::XamShowDeviceSelectorUI,
                      {user, kSavedGame, flags, bytes, DeviceSlot(base, record), record + kOverlapped});
      if (status != kAccessDenied) break;
      Sleep(w);
    }
    status = WaitPolling(w, record, status);
    w.call(addr::Console_CloseHandle, {vela::Load32(base, record + kEvent)});
    if (status == 0 && DeviceOf(base, record) != 0) {
      vela::Store8(base, select_detail::SettledSlot(base, record), 1);
      return 0;
    }
    // No device: a moment's pause, then the game's own question.
    w.call(addr::Timer_Start, {timer});
    for (;;) {
      w.call(addr::Timer_ElapsedSeconds, {timer});
      if (!(w.ctx.f1.f64 < double(vela::LoadFloat(base, GA(kSaveStorageWaitSeconds))))) break;
      Sleep(w);
    }
    uint32_t pressed = 0;
    const int32_t box = MessageBox(w, record, kStrNoDeviceTitle, kStrNoDeviceText,
                                   {kStrNoDeviceButton0, kStrNoDeviceButton1}, 2, &pressed);
    if (box == kFailed) return kFailed;
    // Only button 1 of a completed box ends the loop. Button 0, or a box that ended with another
    // status, brings the selector up again.
    if (box == 0 && pressed == 1) {
      vela::Store8(base, select_detail::SettledSlot(base, record), 1);  // the player goes on without saving
      return 0;
    }
  }
}

uint32_t SaveStorage_EnsureDevice(Worker& w, uint32_t record) {
  const uint32_t device = DeviceOf(w.base, record);
  if (select_detail::Connected(w, device)) return 1;
  // A user who never had a device gets no device-lost box and goes straight to the selection.
  if (device != 0) {
    uint32_t pressed = 0;
    if (MessageBox(w, record, kStrLostTitle, kStrLostText, {kStrOkButton}, 2, &pressed) == kFailed) return 0;
  }
  SaveStorage_SelectDevice(w, record, 0);
  // The device is looked up again because the selection's result does not tell. For example, a
  // user who settled without a device has id 0: the selection returns 0 at once and this answers
  // 0.
  return select_detail::Connected(w, DeviceOf(w.base, record)) ? 1 : 0;
}

int32_t StartWorker(uint8_t* base, Caller& call, uint32_t record, uint32_t entry, uint32_t parameter) {
  if (vela::Load32(base, record + kBusy) != 0) return kBusyResult;
  // Held until the handle is stored. A worker that finishes at once waits in EndWorker for this
  // lock, so its clearing of the busy word comes after the store.
  std::lock_guard lock(BusyMutex());
  const uint32_t thread = call(addr::Console_CreateThread, {0, kWorkerStack, GA(entry), parameter, 0, 0});
  vela::Store32(base, record + kBusy, thread);
  return 0;
}

void EndWorker(Worker& w, uint32_t record, uint32_t done, int32_t result) {
  {
    // The inner scope releases the lock before the completion routine runs. With the busy word
    // already 0, that routine can start the next worker without deadlocking.
    std::lock_guard lock(BusyMutex());
    vela::Store32(w.base, record + kBusy, 0);
  }
  const uint32_t callback = vela::Load32(w.base, GA(done));
  if (callback != 0) w.call.At(callback, {uint32_t(result)});
  // Set after the callback, which runs on the same context and may change r3. The result is
  // sign-extended, so -1 fills all 64 bits.
  w.ctx.r3.u64 = uint64_t(int64_t(result));
}

}  // namespace storage

PPC_FUNC(SaveStorage_FormatRootName) {
  namespace s = storage;
  Caller call(ctx, base, addr::SaveStorage_FormatRootName);
  const uint32_t destination = ctx.r3.u32, format = ctx.r4.u32;
  const uint32_t save_area = ctx.r1.u32 + storage::select_detail::kArgSlot0;
  // Register r goes to slot r - 3, so r5 lands at r1 + 32, which is the list start handed to the
  // formatter. The address must come from the caller's r1, before StackFrame makes its own frame.
  for (int r = 5; r <= 10; ++r) vela::Store64(base, save_area + storage::select_detail::kArgSlotSize * uint32_t(r - 3), ctx.gpr(r).u64);
  StackFrame<0x60> frame(ctx, base);
  call(addr::Console_vsnprintf, {destination, s::kRootNameSize, format, save_area + 2 * storage::select_detail::kArgSlotSize});
}

PPC_FUNC(SaveStorage_Construct) {
  namespace s = storage;
  Caller call(ctx, base, addr::SaveStorage_Construct);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t record = ctx.r3.u32;
  // The first record constructed stays the manager; a later call returns its own record untouched.
  if (vela::Load32(base, GA(s::kSaveStorageInstance)) != 0) {
    ctx.r3.u64 = record;
    return;
  }
  vela::Store32(base, GA(s::kSaveStorageInstance), record);
  // Sets the ten words at offsets 0 to 36, the string ids among them, to all ones.
  for (uint32_t offset = 0; offset <= s::kStrCorruptText; offset += 4) vela::Store32(base, record + offset, 0xFFFFFFFFu);
  vela::Store32(base, record + s::kUser, 0);
  vela::Store32(base, record + s::kBusy, 0);
  vela::GuestFill(base, record + s::kRootName, 0, s::kRootNameSize);
  vela::GuestFill(base, record + s::kList, 0, s::kListBytes);
  // One fill of 24 bytes clears the four settled bytes, the four device ids and the list count.
  vela::GuestFill(base, record + s::kSettled, 0, s::kList - s::kSettled);
  vela::GuestFill(base, record + s::kOverlapped, 0, s::kOverlappedSize);
  call(addr::SaveStorage_FormatRootName, {record + s::kRootName, GA(s::kSaveStorageRootFormat)});
  call(addr::Console_wcscpy, {record + s::kDisplayName, GA(s::kSaveStorageDisplayName)});
  ctx.r3.u64 = record;
}

PPC_FUNC(SaveStorage_StartSelect) {
  Caller call(ctx, base, addr::SaveStorage_StartSelect);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t record = ctx.r3.u32, force = ctx.r4.u32;
  // `force` travels as the thread's parameter and arrives in the worker's r3.
  ctx.r3.u64 = uint64_t(int64_t(storage::StartWorker(base, call, record, addr::SaveStorage_SelectWorker, force)));
}

}  // namespace guest

namespace vela::imports {

// The select worker: r3 = force.
PPC_FUNC(__imp__SaveStorage_SelectWorker) {
  namespace s = guest::storage;
  guest::Caller call(ctx, base, guest::addr::SaveStorage_SelectWorker);
  guest::StackFrame<0x60> frame(ctx, base);
  s::Worker w{ctx, base, call};
  // Read before any guest call, since calls overwrite r3. The record comes from the global because
  // the thread's one parameter is taken by `force`.
  const uint32_t force = ctx.r3.u32;
  const uint32_t record = vela::Load32(base, guest::GA(s::kSaveStorageInstance));
  const int32_t result = s::SaveStorage_SelectDevice(w, record, force);
  s::EndWorker(w, record, s::kSaveStorageSelectDone, result);
}

}  // namespace vela::imports
