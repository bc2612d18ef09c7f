// The stand-in's save content on its storage device: device state, the device selector, content create and
// close over a host folder (a content written takes the old one's place only on a good close), listing, the
// content install, the overlapped-result query, and the C runtime's wide-string copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "guest/console/crt_string/routines.h"
#include "guest/console/kernel/routines.h"
#include "runtime/console/kernel/kernel_state.h"
#include "tests/support/guest_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

// Runs the save-content routines against two temporary host folders, one as the storage device and
// one as the game's own. A test fills a content record in guest memory, creates the content under
// the root name "save", writes a file through that root and closes it; the close is what puts the
// file in its place on the host. Content calls given an overlapped record answer 997, and the
// final status is then read from the record. The guest addresses below are shared scratch areas,
// so a later call overwrites what an earlier one left.
constexpr uint32_t kRoot = 0x83000000;
constexpr uint32_t kData = 0x83000100;  // a content-data record
constexpr uint32_t kOverlapped = 0x83000300;
constexpr uint32_t kOut = 0x83000400;
constexpr uint32_t kPath = 0x83000500;
constexpr uint32_t kFileData = 0x83001000;
constexpr uint32_t kList = 0x83002000;

class ContentTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    guest::console::ResetKernel();
    guest::console::AttachMemory(&pugil::testing::TestMemory());
    guest::console::SetContentFolder(content_.path());
    guest::console::SetGameFolder(game_.path());
    InstallTable(guest::routine_lists::console_kernel);
    InstallTable(guest::routine_lists::console_crt_string);
    PutString(kRoot, "save");
  }
  // Detaches guest memory first, so the kernel state holds no pointer to it when the base fixture
  // ends.
  void TearDown() override {
    guest::console::AttachMemory(nullptr);
    guest::console::ResetKernel();
    GuestTest::TearDown();
  }
  // Puts the arguments into r3, r4 and so on, in list order, and answers the low 32 bits of r3.
  uint32_t Call(uint32_t routine, std::initializer_list<uint64_t> args) {
    int r = 3;
    for (uint64_t a : args) ctx().gpr(r++).u64 = a;
    CallGuest(routine);
    return ctx().r3.u32;
  }
  void Describe(const char* name, uint32_t device = guest::console::kStorageDevice) {
    // The 308-byte record is cleared first, so a short name leaves no tail of a longer one. The
    // device is at 0, the wide text at 8 and the file name at 264.
    for (uint32_t i = 0; i < 308; i += 4) PutU32(kData + i, 0);
    PutU32(kData, device);
    PutU32(kData + 4, 1);
    PutWideString(kData + 8, u"Pugilon");
    PutString(kData + 264, name);
  }
  // Creates (flags) the content described, waits for it through its overlapped record; the final status.
  uint32_t Create(uint32_t flags, uint32_t overlapped = kOverlapped) {
    const uint32_t first = Call(guest::addr::XamContentCreateEx, {0, kRoot, kData, flags, kOut, 0, overlapped});
    if (overlapped == 0) return first;
    EXPECT_EQ(first, 997u);
    return Call(guest::addr::XGetOverlappedResult, {overlapped, 0, 1});
  }
  // Asks without waiting (last argument 0), so the close must be complete when the call returns;
  // otherwise the query would answer 996.
  uint32_t Close() {
    EXPECT_EQ(Call(guest::addr::XamContentClose, {kRoot, kOverlapped}), 997u);
    return Call(guest::addr::XGetOverlappedResult, {kOverlapped, 0, 0});
  }
  // Writes `bytes` bytes of `value` into the file "save:\file" of the open content.
  bool WriteFile(uint32_t bytes, uint8_t value) {
    PutString(kPath, "save:\\file");
    const uint32_t file = Call(guest::addr::Console_CreateFile, {kPath, 0x40000000u, 0, 0, 2, 0x80, 0});
    if (file == 0xFFFFFFFFu) return false;
    for (uint32_t i = 0; i < bytes; ++i) PutU8(kFileData + i, value);
    const bool written = Call(guest::addr::Console_WriteFile, {file, kFileData, bytes, kOut, 0}) != 0;
    Call(guest::addr::Console_CloseHandle, {file});
    return written;
  }
  // Reads the host file in user 0's folder directly, past the guest routines. A missing file gives
  // an empty string, the same as an empty one.
  std::string Stored(const char* name) const {
    std::ifstream in(content_.path() / "0" / name / "file", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  pugil::testing::TempFolder content_;
  pugil::testing::TempFolder game_;
};

TEST_F(ContentTest, TheDeviceIsThereUntilPulledOrWithoutAFolder) {
  EXPECT_EQ(Call(guest::addr::XamContentGetDeviceState, {1, 0}), 0u);
  EXPECT_EQ(Call(guest::addr::XamContentGetDeviceState, {2, 0}), 1167u) << "the only device is 1";
  guest::console::SetStorageDeviceConnected(false);
  EXPECT_EQ(Call(guest::addr::XamContentGetDeviceState, {1, 0}), 1167u);
  guest::console::SetStorageDeviceConnected(true);
  guest::console::SetContentFolder({});
  EXPECT_EQ(Call(guest::addr::XamContentGetDeviceState, {1, 0}), 1167u);
  // 100 bytes take one block of 4096; 8192 bytes take two, and the second argument of 1 adds a
  // third, 12288 in all.
  EXPECT_EQ(Call(guest::addr::XContentCalculateSize, {100, 0}), 4096u);
  EXPECT_EQ(Call(guest::addr::XContentCalculateSize, {8192, 1}), 12288u);
}

TEST_F(ContentTest, TheSelectorPicksTheDeviceWhenItIsThereWithRoom) {
  struct Case {
    const char* name;
    bool connected;
    uint64_t capacity, requested;
    uint32_t device, error;
  };
  const Case cases[] = {{"there", true, UINT64_MAX, 4096, 1, 0},
                        {"pulled", false, UINT64_MAX, 4096, 0, 1223},
                        {"no room", true, 1000, 4096, 0, 1223}};
  for (const Case& c : cases) {
    guest::console::SetStorageDeviceConnected(c.connected);
    guest::console::SetStorageDeviceCapacity(c.capacity);
    PutU32(kOut, 0xFFFF);
    EXPECT_EQ(Call(guest::addr::XamShowDeviceSelectorUI, {0, 1, 0, c.requested, kOut, kOverlapped}), 997u) << c.name;
    EXPECT_EQ(U32(kOut), c.device) << c.name;
    EXPECT_EQ(U32(kOverlapped), c.error) << c.name;
    EXPECT_EQ(U32(kOverlapped + 24), c.error) << c.name;
  }
  EXPECT_EQ(Call(guest::addr::XamShowDeviceSelectorUI, {0, 1, 0, 0, kOut, 0}), 87u) << "no overlapped record";
}

TEST_F(ContentTest, AWrittenContentTakesTheOldOnesPlaceOnlyOnAGoodClose) {
  Describe("profile");
  // Flag 3 opens a content that must exist; flag 2, used next, creates one or replaces the old.
  EXPECT_EQ(Create(3), 2u) << "nothing to open yet";
  ASSERT_EQ(Create(2), 0u);
  EXPECT_EQ(U32(kOut), 1u) << "created";
  ASSERT_TRUE(WriteFile(10, 'a'));
  EXPECT_EQ(Stored("profile"), "") << "not in place before the close";
  ASSERT_EQ(Close(), 0u);
  EXPECT_EQ(Stored("profile"), std::string(10, 'a'));
  PutString(kPath, "save:\\file");
  EXPECT_EQ(Call(guest::addr::Console_CreateFile, {kPath, 0x80000000u, 1, 0, 3, 0x80, 0}), 0xFFFFFFFFu)
      << "the root name is no device once closed";

  struct Case {
    const char* name;
    bool pull;
    uint64_t capacity;
    uint32_t close;
  };
  // Both cases break the device after the write and before the close, so the failure falls in the
  // step that would replace the old content: 30 bytes of 'b' must not displace the 10 of 'a'.
  for (const Case c : {Case{"pulled", true, UINT64_MAX, 1167}, Case{"full", false, 40, 112}}) {
    ASSERT_EQ(Create(2), 0u) << c.name;
    EXPECT_EQ(U32(kOut), 2u) << c.name << ": replaced";
    ASSERT_TRUE(WriteFile(30, 'b')) << c.name;
    guest::console::SetStorageDeviceConnected(!c.pull);
    guest::console::SetStorageDeviceCapacity(c.capacity);
    EXPECT_EQ(Close(), c.close) << c.name;
    EXPECT_EQ(Stored("profile"), std::string(10, 'a')) << c.name << ": the previous content kept";
    guest::console::SetStorageDeviceConnected(true);
    guest::console::SetStorageDeviceCapacity(UINT64_MAX);
  }
  // A failed close also clears away the new content it was holding back.
  EXPECT_FALSE(std::filesystem::exists(content_.path() / ".staging" / "0" / "profile"));

  ASSERT_EQ(Create(3, 0), 0u) << "opened without an overlapped record";
  // The upper-case name finds the file written as "file"; the read asks for 64 bytes and gets the
  // 10 there are.
  PutString(kPath, "save:\\FILE");
  const uint32_t file = Call(guest::addr::Console_CreateFile, {kPath, 0x80000000u, 1, 0, 3, 0x80, 0});
  ASSERT_NE(file, 0xFFFFFFFFu);
  EXPECT_EQ(Call(guest::addr::Console_ReadFile, {file, kFileData, 64, kOut, 0}), 1u);
  EXPECT_EQ(U32(kOut), 10u);
  Call(guest::addr::Console_CloseHandle, {file});
  EXPECT_EQ(Create(3), 183u) << "the root name is taken while open";
  ASSERT_EQ(Close(), 0u);
}

TEST_F(ContentTest, ADamagedContentIsReportedAndCreateRefusesBadRecords) {
  Describe("profile");
  ASSERT_EQ(Create(2), 0u);
  ASSERT_TRUE(WriteFile(10, 'a'));
  ASSERT_EQ(Close(), 0u);
  {
    // Grows the stored file behind the kernel's back, to 11 bytes where the close left 10; opening
    // the content then answers 1392.
    std::ofstream grow(content_.path() / "0" / "profile" / "file", std::ios::binary | std::ios::app);
    grow << "x";
  }
  EXPECT_EQ(Create(3), 1392u);
  std::filesystem::remove(content_.path() / "0" / "profile.header");
  EXPECT_EQ(Create(3), 2u) << "without its header there is no content";

  // The name becomes a folder name on the host, so an empty one, the parent folder and names with
  // a separator or a colon answer 87.
  for (const char* bad : {"", "..", "a\\b", "a/b", "c:d"}) {
    Describe(bad);
    EXPECT_EQ(Create(2), 87u) << bad;
  }
  Describe("profile", 2);
  EXPECT_EQ(Create(2), 1167u) << "another device";
}

TEST_F(ContentTest, TheEnumeratorListsTheUsersContentsABatchAtATime) {
  // Created out of order, so that the listing a, b, c shows sorting by name. Each content is
  // closed before the next is created because they share the root "save".
  for (const char* name : {"c", "a", "b"}) {
    Describe(name);
    ASSERT_EQ(Create(2), 0u);
    ASSERT_EQ(Close(), 0u);
  }
  EXPECT_EQ(Call(guest::addr::XamContentCreateEnumerator, {0, 1, 1, 0, 2, kOut, kOut + 4}), 0u);
  // Two records of 308 bytes, for the batch of two asked for in the fifth argument.
  EXPECT_EQ(U32(kOut), 616u) << "the buffer one call needs";
  const uint32_t handle = U32(kOut + 4);
  EXPECT_EQ(Call(guest::addr::XamEnumerate, {handle, kList, 616, kOut, 0}), 0u);
  EXPECT_EQ(U32(kOut), 2u);
  EXPECT_EQ(String(kList + 264), "a");
  EXPECT_EQ(String(kList + 308 + 264), "b");
  EXPECT_EQ(U32(kList), 1u);
  EXPECT_EQ(U32(kList + 4), 1u);
  EXPECT_EQ(U16(kList + 8), u'P');
  EXPECT_EQ(Call(guest::addr::XamEnumerate, {handle, kList, 616, kOut, kOverlapped}), 997u);
  EXPECT_EQ(U32(kOverlapped + 4), 1u);
  EXPECT_EQ(String(kList + 264), "c");
  EXPECT_EQ(Call(guest::addr::XamEnumerate, {handle, kList, 616, kOut, 0}), 18u) << "none left";
  EXPECT_EQ(Call(guest::addr::Console_CloseHandle, {handle}), 1u);
  EXPECT_EQ(Call(guest::addr::XamEnumerate, {handle, kList, 616, kOut, 0}), 6u);
  EXPECT_EQ(Call(guest::addr::XamContentCreateEnumerator, {1, 1, 1, 0, 2, 0, kOut + 4}), 0u);
  EXPECT_EQ(Call(guest::addr::XamEnumerate, {U32(kOut + 4), kList, 616, kOut, 0}), 18u) << "another user has none";
  guest::console::SetStorageDeviceConnected(false);
  EXPECT_EQ(Call(guest::addr::XamContentCreateEnumerator, {0, 1, 1, 0, 2, 0, kOut + 4}), 1167u);
}

// The temporary stream closes at the end of its statement, so the package is complete on the host
// before the install reads it.
TEST_F(ContentTest, AnInstallCopiesThePackageOntoTheDevice) {
  { std::ofstream(game_.path() / "pack.bin") << "package"; }
  PutString(kPath, "game:\\pack.bin");
  EXPECT_EQ(Call(guest::addr::XamContentInstall, {0, 1, kPath, 0}), 0u);
  EXPECT_TRUE(std::filesystem::exists(content_.path() / "installed" / "pack.bin"));
  EXPECT_EQ(Call(guest::addr::XamContentInstall, {0, 1, kPath, 0}), 183u);
  EXPECT_EQ(Call(guest::addr::XamContentInstall, {0, 2, kPath, 0}), 1167u);
  PutString(kPath, "game:\\missing.bin");
  EXPECT_EQ(Call(guest::addr::XamContentInstall, {0, 1, kPath, kOverlapped}), 997u);
  EXPECT_EQ(U32(kOverlapped), 2u);
}

TEST_F(ContentTest, TheOverlappedQueryReportsPendingOrTheResult) {
  // The record is written by hand: 997 in the first word means pending, and the query turns that
  // into 996. Once that word is 0, the query answers 0 and copies the count from offset 4.
  PutU32(kOverlapped, 997);
  EXPECT_EQ(Call(guest::addr::XGetOverlappedResult, {kOverlapped, kOut, 0}), 996u);
  EXPECT_EQ(Call(guest::addr::XGetOverlappedResult, {kOverlapped, kOut, 1}), 996u) << "no event to wait for";
  PutU32(kOverlapped, 0);
  PutU32(kOverlapped + 4, 3);
  EXPECT_EQ(Call(guest::addr::XGetOverlappedResult, {kOverlapped, kOut, 0}), 0u);
  EXPECT_EQ(U32(kOut), 3u);
}

TEST_F(ContentTest, WideStringsCopyWithTheirEnd) {
  PutWideString(kList, u"Pug");
  // Three words of FF show how far the copy goes: "Pug" and its zero fill 8 bytes, up to 0x107, so
  // the half-word at 0x108 keeps 0xFFFF.
  PutU32(kList + 0x100, 0xFFFFFFFFu);
  PutU32(kList + 0x104, 0xFFFFFFFFu);
  PutU32(kList + 0x108, 0xFFFFFFFFu);
  EXPECT_EQ(Call(guest::addr::Console_wcscpy, {kList + 0x100, kList}), kList + 0x100);
  EXPECT_EQ(U16(kList + 0x100), u'P');
  EXPECT_EQ(U16(kList + 0x106), 0u);
  EXPECT_EQ(U16(kList + 0x108), 0xFFFFu) << "nothing after it";
}

}  // namespace
