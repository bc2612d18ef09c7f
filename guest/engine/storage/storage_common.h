// What the save storage routines share: the manager record's layout, the globals, the system's codes, the
// waits for an asynchronous system call, the message boxes and the device checks.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <mutex>

#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "runtime/vela/ppc/context.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::storage {

// The manager record (6,528 bytes).
inline constexpr uint32_t kStrOkButton = 4;          // the device-lost and corrupt-file boxes' only button
inline constexpr uint32_t kStrNoDeviceButton0 = 8;
inline constexpr uint32_t kStrNoDeviceButton1 = 12;
inline constexpr uint32_t kStrLostTitle = 16;
inline constexpr uint32_t kStrLostText = 20;
inline constexpr uint32_t kStrNoDeviceTitle = 24;
inline constexpr uint32_t kStrNoDeviceText = 28;
inline constexpr uint32_t kStrCorruptTitle = 32;
inline constexpr uint32_t kStrCorruptText = 36;
inline constexpr uint32_t kUser = 40;
inline constexpr uint32_t kBusy = 44;  // the running worker's handle
inline constexpr uint32_t kOverlapped = 48;
inline constexpr uint32_t kOverlappedSize = 28;
inline constexpr uint32_t kEvent = 60;  // the overlapped record's event
inline constexpr uint32_t kRootName = 76;
inline constexpr uint32_t kRootNameSize = 85;
inline constexpr uint32_t kDisplayName = 162;  // UTF-16, 85 characters
inline constexpr uint32_t kDisplayNameSize = 170;
inline constexpr uint32_t kRequestName = 332;
inline constexpr uint32_t kRequestData = 336;
inline constexpr uint32_t kRequestSize = 340;
inline constexpr uint32_t kSettled = 344;    // a byte per user
inline constexpr uint32_t kDeviceIds = 348;  // a word per user
inline constexpr uint32_t kListCount = 364;
inline constexpr uint32_t kList = 368;
inline constexpr uint32_t kListRoom = 20;
inline constexpr uint32_t kListBytes = 6160;

// A content-data record of the system (308 bytes).
inline constexpr uint32_t kContentDataSize = 308;
inline constexpr uint32_t kContentDevice = 0;
inline constexpr uint32_t kContentType = 4;
inline constexpr uint32_t kContentDisplayName = 8;
inline constexpr uint32_t kContentFileName = 264;
inline constexpr uint32_t kContentFileNameSize = 42;
inline constexpr uint32_t kSavedGame = 1;

// Globals and executable data.
inline constexpr uint32_t kSaveStorageInstance = 0x8481A2A4u;
inline constexpr uint32_t kSaveStorageLoadDone = 0x8481A2A8u;
inline constexpr uint32_t kSaveStorageSaveDone = 0x8481A2ACu;
inline constexpr uint32_t kSaveStorageSelectDone = 0x8481A2B0u;
inline constexpr uint32_t kSaveStorageRootFormat = 0x8200B668u;
inline constexpr uint32_t kSaveStorageDisplayName = 0x8202555Cu;
inline constexpr uint32_t kSaveStorageWaitSeconds = 0x82000A30u;
inline constexpr uint32_t kSaveStoragePathSeparator = 0x8200E008u;

// The system's codes.
inline constexpr uint32_t kAccessDenied = 5;  // a dialog that cannot be shown yet
inline constexpr uint32_t kNoMoreFiles = 18;
inline constexpr uint32_t kIoIncomplete = 996;
inline constexpr uint32_t kIoPending = 997;
inline constexpr uint32_t kDeviceNotConnected = 1167;
inline constexpr uint32_t kFileCorrupt = 1392;
inline constexpr uint32_t kInvalidHandle = 0xFFFFFFFFu;

// Results.
inline constexpr int32_t kFailed = -1;
inline constexpr int32_t kBusyResult = -4;
inline constexpr int32_t kNotFound = -6;
inline constexpr int32_t kNoDeviceLoad = -7;
inline constexpr int32_t kNoDeviceSave = -8;

inline constexpr uint32_t kWorkerStack = 8192;
inline constexpr uint32_t kPollMilliseconds = 100;

// The starters' store of a worker's handle into the busy word and the worker's clearing of it are kept in
// that order: a worker that ends at once still leaves the manager idle.
std::mutex& BusyMutex();

// The calls of one worker's routines, all made from the worker's entry.
struct Worker {
  vela::PPCContext& ctx;
  uint8_t* base;
  Caller& call;
};

inline uint32_t UserOf(const uint8_t* base, uint32_t record) { return vela::Load32(base, record + kUser); }
// The address of the manager's word that holds its user's device id.
inline uint32_t DeviceSlot(const uint8_t* base, uint32_t record) { return record + kDeviceIds + 4 * UserOf(base, record); }
inline void ClearOverlapped(uint8_t* base, uint32_t record) {
  vela::GuestFill(base, record + kOverlapped, 0, kOverlappedSize);
}

void Sleep(Worker& w);
// Polls an asynchronous call that answered 997 until the system's overlapped-result query on the manager's
// record no longer answers pending (997 or 996): a sleep, then the query without waiting.
uint32_t WaitPolling(Worker& w, uint32_t record, uint32_t status);
uint32_t DeviceState(Worker& w, uint32_t device);
uint32_t DeviceOf(const uint8_t* base, uint32_t record);
// Shows a message box of the manager's user until the system takes it: its texts made from their string ids
// (the buttons, then the overlapped record cleared, then the title and the text) and freed after each try.
// Returns -1 when a text cannot be made (those made are freed), else the box's final status; `pressed` gets
// the button index when the status is 0.
int32_t MessageBox(Worker& w, uint32_t record, uint32_t title, uint32_t text, std::initializer_list<uint32_t> buttons,
                   uint32_t style, uint32_t* pressed);
int32_t SaveStorage_SelectDevice(Worker& w, uint32_t record, uint32_t force);
// 1 when the user has a connected device (after the device-lost box and the selector when needed), else 0.
uint32_t SaveStorage_EnsureDevice(Worker& w, uint32_t record);
int32_t SaveStorage_Save(Worker& w, uint32_t record, uint32_t name, uint32_t data, uint32_t size);
int32_t SaveStorage_Load(Worker& w, uint32_t record, uint32_t name, uint32_t buffer, uint32_t size);
int32_t SaveStorage_Enumerate(Worker& w, uint32_t record);
int32_t SaveStorage_ReadEntry(Worker& w, uint32_t record, uint32_t index, uint32_t buffer, uint32_t size);

// A starter: -4 while a worker runs; otherwise the worker is started with the parameter and its handle kept in
// the busy word (0 when it could not be started), and the result is 0.
int32_t StartWorker(uint8_t* base, Caller& call, uint32_t record, uint32_t entry, uint32_t parameter);
// The end of a worker: the manager idle again, then the completion routine in `done` (when one is set) with
// the result, which is also the thread's.
void EndWorker(Worker& w, uint32_t record, uint32_t done, int32_t result);

}  // namespace guest::storage
