// The load of the player's save from any storage: the save storage's load worker over a listing of save
// contents, a content open answer, a file and a message box answer taken from the input (the system's calls
// are the target's stand-ins).
//
// Guest memory has no access anywhere but the manager record, its globals, the name, the buffer with a page of
// either side, the two texts of the executable's data the load reads, the stack and the lookup.
// Properties: the result is 0, -1, -6, -7 or a code a stand-in answered; the worker leaves the manager idle;
// nothing is written outside the buffer, the manager's list, count, overlapped record and busy word; the file
// read fills the buffer given with its size and no more; a content is opened only from an entry of the list
// and its file by a path inside the stack that ends in that entry's name.
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/console/crt_thread/routines.h"
#include "guest/console/kernel/routines.h"
#include "guest/engine/storage/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace pugil::fuzz;
namespace addr = guest::addr;

constexpr uint32_t kRecord = 0x83C31F78u, kRecordPages = 0x83C31000u, kRecordPagesSize = 0x3000u;
constexpr uint32_t kGlobals = 0x8481A000u;
constexpr uint32_t kInstance = 0x8481A2A4u;
constexpr uint32_t kDataPage0 = 0x82000000u, kDataPage1 = 0x8200E000u;
constexpr uint32_t kSeparator = 0x8200E008u;
constexpr uint32_t kIo = 0x83010000u, kIoSize = 0x3000u;  // a guard page, the name and buffer page, a guard page
constexpr uint32_t kName = 0x83011000u, kBuffer = 0x83011100u, kSize = 100;
constexpr uint32_t kList = kRecord + 368, kListBytes = 6160, kEntry = 308;
constexpr uint32_t kEnumerator = 0x4E4E;
constexpr uint32_t kFile = 0x4F4F;
constexpr uint32_t kReadError = 30;
constexpr uint32_t kHeader = 10;  // open answer, file fails, read fails, box answer, count (4), list length (2)

struct Run {
  uint32_t open_answer = 0, box_answer = 0, count = 0;
  bool open_fails = false, read_fails = false;
  std::vector<uint8_t> list, file;
  std::set<uint32_t> answered;
  uint32_t opened_entry = 0;
} g;

uint32_t Answer(uint8_t kind) {
  switch (kind % 6) {
    case 0: return 0;
    case 1: return 1392;  // a damaged content
    case 2: return 18;
    case 3: return 997;
    case 4: return 5;
    default: return kind;
  }
}

PPC_FUNC(Answer0) { ctx.r3.u64 = 0; }
PPC_FUNC(Answer1) { ctx.r3.u64 = 1; }
PPC_FUNC(Nothing) {}

PPC_FUNC(EnumeratorStandIn) {
  vela::Store32(base, ctx.r9.u32, kEnumerator);
  ctx.r3.u64 = 0;
}

PPC_FUNC(EnumerateStandIn) {
  FUZZ_CHECK(ctx.r3.u32 == kEnumerator && ctx.r4.u32 == kList && ctx.r5.u32 == kListBytes);
  if (!g.list.empty()) std::memcpy(base + kList, g.list.data(), g.list.size());
  vela::Store32(base, ctx.r6.u32, g.count);
  ctx.r3.u64 = 0;
}

PPC_FUNC(CloseStandIn) { ctx.r3.u64 = 1; }

PPC_FUNC(ContentCreateStandIn) {
  const uint32_t entry = ctx.r5.u32;
  FUZZ_CHECK(entry >= kList && entry + kEntry <= kList + 20 * kEntry && (entry - kList) % kEntry == 0);
  FUZZ_CHECK(ctx.r6.u32 == 3 && ctx.r9.u32 == 0);
  g.opened_entry = entry;
  g.answered.insert(g.open_answer);
  ctx.r3.u64 = g.open_answer;
}

PPC_FUNC(CreateFileStandIn) {
  const std::string path = TextInside(base, ctx.r3.u32, kFuzzStackBase, kFuzzStackSize);
  FUZZ_CHECK(path.size() < 256);
  FUZZ_CHECK(ctx.r4.u32 == 0x80000000u && ctx.r7.u32 == 3);
  const std::string name(reinterpret_cast<const char*>(base + g.opened_entry + 264),
                         strnlen(reinterpret_cast<const char*>(base + g.opened_entry + 264), 41));
  FUZZ_CHECK(path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0);
  ctx.r3.u64 = g.open_fails ? 0xFFFFFFFFu : kFile;
}

PPC_FUNC(ReadFileStandIn) {
  FUZZ_CHECK(ctx.r3.u32 == kFile && ctx.r4.u32 == kBuffer && ctx.r5.u32 == kSize);
  if (g.read_fails) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t n = g.file.size() < kSize ? uint32_t(g.file.size()) : kSize;
  if (n != 0) std::memcpy(base + kBuffer, g.file.data(), n);
  vela::Store32(base, ctx.r6.u32, n);
  ctx.r3.u64 = 1;
}

PPC_FUNC(LastErrorStandIn) {
  g.answered.insert(kReadError);
  ctx.r3.u64 = kReadError;
}

PPC_FUNC(TextStandIn) { ctx.r3.u64 = kSeparator; }

PPC_FUNC(MessageBoxStandIn) {
  g.answered.insert(g.box_answer == 5 || g.box_answer == 997 ? 0 : g.box_answer);
  if (g.box_answer == 5) g.box_answer = 0;  // refused once, then shown
  if (g.box_answer == 997) {
    vela::Store32(base, vela::Load32(base, ctx.r1.u32 + 0x54), 0);
    g.box_answer = 0;
    ctx.r3.u64 = 997;
    return;
  }
  vela::Store32(base, ctx.r10.u32, 0);
  ctx.r3.u64 = g.box_answer;
}

PPC_FUNC(OverlappedStandIn) { ctx.r3.u64 = vela::Load32(base, ctx.r3.u32); }

void Prepare(uint8_t*) {
  OpenGuest(kRecordPages, kRecordPagesSize);
  OpenGuest(kGlobals, kGuestPage);
  OpenGuest(kDataPage0, kGuestPage);
  OpenGuest(kDataPage1, kGuestPage);
  OpenGuest(kIo, kIoSize);
  InstallRoutines(guest::routine_lists::engine_storage);
  Place({{addr::Console_XamUserGetSigninState, &Answer1},
         {addr::XamContentGetDeviceState, &Answer0},
         {addr::XamContentCreateEnumerator, &EnumeratorStandIn},
         {addr::XamEnumerate, &EnumerateStandIn},
         {addr::XamContentCreateEx, &ContentCreateStandIn},
         {addr::XamContentClose, &Answer0},
         {addr::XGetOverlappedResult, &OverlappedStandIn},
         {addr::Console_CreateFile, &CreateFileStandIn},
         {addr::Console_ReadFile, &ReadFileStandIn},
         {addr::Console_CloseHandle, &CloseStandIn},
         {addr::Console_GetLastError, &LastErrorStandIn},
         {addr::Console_Sleep, &Nothing},
         {addr::StringTable_GetText, &TextStandIn},
         {addr::Text_ToWide, &TextStandIn},
         {addr::Mem_Free, &Nothing},
         {addr::XamShowMessageBoxUI, &MessageBoxStandIn}});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&Prepare);
  if (size < kHeader) return 0;
  g = Run{};
  g.open_answer = Answer(data[0]);
  g.open_fails = (data[1] & 1) != 0;
  g.read_fails = (data[2] & 1) != 0;
  g.box_answer = Answer(data[3]);
  g.count = uint32_t(data[4]) << 24 | uint32_t(data[5]) << 16 | uint32_t(data[6]) << 8 | data[7];
  const size_t list_bytes = (size_t(data[8]) << 8 | data[9]) % (kListBytes + 1);
  const size_t rest = size - kHeader;
  g.list.assign(data + kHeader, data + kHeader + (list_bytes < rest ? list_bytes : rest));
  g.file.assign(data + kHeader + g.list.size(), data + size);

  // The manager as the game leaves it: a device chosen for user 0, a root name, the request words.
  ZeroGuest(kRecordPages, kRecordPagesSize);
  ZeroGuest(kGlobals, kGuestPage);
  std::memset(base + kIo, 0xC3, kIoSize);
  std::memcpy(base + kName, "profile", 8);
  std::memcpy(base + kRecord + 76, "save", 5);
  std::memcpy(base + kSeparator, ":\\", 3);
  vela::Store32(base, kInstance, kRecord);
  vela::Store8(base, kRecord + 344, 1);
  vela::Store32(base, kRecord + 348, 1);
  vela::Store32(base, kRecord + 44, 0x1234);
  vela::Store32(base, kRecord + 332, kName);
  vela::Store32(base, kRecord + 336, kBuffer);
  vela::Store32(base, kRecord + 340, kSize);
  const std::vector<uint8_t> record(base + kRecordPages, base + kRecordPages + kRecordPagesSize);
  const std::vector<uint8_t> io(base + kIo, base + kIo + kIoSize);

  vela::PPCContext ctx{};
  CallGuest(ctx, addr::SaveStorage_LoadWorker);
  const int32_t result = ctx.r3.s32;
  FUZZ_CHECK(result == 0 || result == -1 || result == -6 || result == -7 ||
             (result > 0 && g.answered.count(uint32_t(result)) != 0));
  FUZZ_CHECK(vela::Load32(base, kRecord + 44) == 0);

  for (uint32_t at = 0; at < kRecordPagesSize; ++at) {
    const uint32_t address = kRecordPages + at;
    const bool owned = (address >= kRecord + 44 && address < kRecord + 76) ||
                       (address >= kRecord + 364 && address < kRecord + 6528);
    if (!owned) FUZZ_CHECK(base[address] == record[at]);
  }
  for (uint32_t at = 0; at < kIoSize; ++at) {
    const uint32_t address = kIo + at;
    if (address >= kBuffer && address < kBuffer + kSize) continue;
    FUZZ_CHECK(base[address] == io[at]);
  }
  return 0;
}
