// File-name rebasing, the gathering visitor and the comparison by word +16.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "guest/ui/element_helpers/element_helpers.h"
#include "guest/ui/element_helpers/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
namespace eh = guest::element_helpers;

// Runs the element helper routines on guest memory that the tests fill by hand, then compares the
// texts, words and results left there. SetUp fills the fixed addresses of the suffix and the two
// folder formats and puts a stub in place of the formatter, so a rebased path shows by its first
// letter, S or O, which format was chosen. Rebase writes the path, runs the routine in place and
// reads the same buffer back.
constexpr uint32_t kPath = 0x40010000u, kFolder = 0x40011000u;

class ElementHelpersTest : public ui_test::WithCalls<pugil::testing::GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    ctx().r1.u64 = kStackTop - 0x100;
    // Synthetic texts: the suffix, and the two folder formats (folder first, name second).
    PutString(0x82024FBCu, ".fx");
    PutU8(0x82024FBCu + 3, 0);
    PutString(0x82025900u, "S(%s)(%s)");
    PutU8(0x82025900u + 9, 0);
    PutString(0x8200DFF8u, "O(%s)(%s)");
    PutU8(0x8200DFF8u + 9, 0);
    Stub(addr::FormatString, [this](vela::PPCContext& c, uint8_t*) {
      // Stands in for the runtime's formatting: the format's first letter, then both texts.
      const std::string out = String(c.r4.u32).substr(0, 1) + "(" + String(c.r5.u32) + ")(" + String(c.r6.u32) + ")";
      PutString(c.r3.u32, out);
      PutU8(c.r3.u32 + uint32_t(out.size()), 0);
    });
  }
  std::string Rebase(const std::string& path, const char* folder) {
    PutString(kPath, path);
    PutU8(kPath + uint32_t(path.size()), 0);
    // A null folder is passed on as address 0 and no format is applied; an empty folder is still a
    // folder and goes through the O format.
    if (folder != nullptr) {
      PutString(kFolder, folder);
      PutU8(kFolder + uint32_t(std::string(folder).size()), 0);
    }
    guest::Caller call(ctx(), base(), addr::FormatString);
    eh::Path_RebaseFileName(ctx(), call, base(), kPath, folder != nullptr ? kFolder : 0);
    return String(kPath);
  }
};

TEST_F(ElementHelpersTest, RebaseKeepsTheNameUnderTheFolderWithTheSuffix) {
  struct Case {
    const char* path;
    const char* folder;
    const char* want;
  };
  // The name keeps the separator in front of it and loses everything from its first dot, so
  // c.tar.gz gives c and not c.tar. A folder ending in either slash takes the S format; d and the
  // empty text take the O format.
  const Case cases[] = {
      {"a/b/c.xml", nullptr, "/c.fx"},
      {"a\\b\\c.xml", nullptr, "\\c.fx"},
      {"a/b/c.xml", "d/", "S(d/)(/c).fx"},
      {"a/b/c.xml", "d\\", "S(d\\)(/c).fx"},
      {"a/b/c.xml", "d", "O(d)(/c).fx"},
      {"c.xml", nullptr, "c.fx"},
      {"c.tar.gz", nullptr, "c.fx"},
      {"a/c", nullptr, "/c.fx"},
      {"c", "", "O()(c).fx"},
  };
  for (const Case& c : cases) EXPECT_EQ(Rebase(c.path, c.folder), c.want) << c.path;
  EXPECT_EQ(ctx().r1.u64, kStackTop - 0x100);
}

TEST_F(ElementHelpersTest, RebaseCutsANameTooLongForItsBuffer) {
  const std::string name(1500, 'n');
  // The separator counts towards the limit: 1 + 1022 characters and a closing zero make 1024
  // bytes. The suffix is added after the cut, so it is never lost.
  EXPECT_EQ(Rebase("a/" + name, nullptr), "/" + std::string(1022, 'n') + ".fx");
}

TEST_F(ElementHelpersTest, AppendCallbackGathersIntoTheArray) {
  const uint32_t cursor = 0x40020000u, array = 0x40021000u;
  PutU32(cursor, array);
  EXPECT_EQ(eh::ElementArray_AppendCallback(base(), 0x41000000u, cursor), 0);
  EXPECT_EQ(eh::ElementArray_AppendCallback(base(), 0x41000100u, cursor), 0);
  EXPECT_EQ(U32(cursor), array + 8);
  EXPECT_EQ(U32(array), 0x41000000u);
  EXPECT_EQ(U32(array + 4), 0x41000100u);
}

TEST_F(ElementHelpersTest, CompareByWord16PutsTheLargestFirstUnsigned) {
  struct Case {
    uint32_t x, y;
    int32_t want;
  };
  const uint32_t a = 0x40030000u, b = 0x40030004u, ea = 0x40031000u, eb = 0x40032000u;
  PutU32(a, ea);
  PutU32(b, eb);
  // The word 0x80000000 must sort ahead of 1; compared as signed it would be negative and the
  // result would flip from -1 to 1.
  for (const Case& c : {Case{5, 5, 0}, Case{0x80000000u, 1, -1}, Case{1, 0x80000000u, 1}, Case{2, 3, 1}}) {
    PutU32(ea + 16, c.x);
    PutU32(eb + 16, c.y);
    EXPECT_EQ(eh::ElementPtr_CompareByWord16(base(), a, b), c.want) << c.x << " " << c.y;
  }
}

}  // namespace
