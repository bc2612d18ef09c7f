// Loading XML files whole through the disk-file layer into a document.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "guest/engine/xml/routines.h"
#include "guest/engine/xml/xml_node.h"
#include "guest/engine/xml/xml_parse.h"
#include "tests/guest/engine/xml_test_support.h"

namespace {

namespace xml = guest::xml;
namespace addr = guest::addr;
using xml_test::XmlTest;

// Runs the guest file loader with the disk layer stubbed, so file_ decides what a load finds. A
// load opens the named file, asks its size, reads it whole into a buffer, closes it and parses the
// text into doc_. The tests follow the result, the error, the tree and the disk calls, and
// teardown checks that no heap block is left.
constexpr uint32_t kName = 0x40020000u;
constexpr uint32_t kReadMode = 0x8201F1D8u;

class XmlLoadTest : public XmlTest {
 protected:
  void SetUp() override {
    XmlTest::SetUp();
    LayOutParserData();
    PutString(kReadMode, "rb");
    Install(addr::XmlDocument_LoadFile, guest::XmlDocument_LoadFile);
    Install(addr::XmlDocument_LoadNamedFile, guest::XmlDocument_LoadNamedFile);
    Stub(addr::DiskFile_Open, [this](vela::PPCContext& c, uint8_t*) {
      opened_ = String(c.r4.u32);
      c.r3.u64 = file_.has_value() ? 1 : 0;
    });
    Stub(addr::DiskFile_GetSize, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = file_ ? file_->size() : 0; });
    Stub(addr::DiskFile_Read, [this](vela::PPCContext& c, uint8_t*) {
      // Never copies more than the file holds, whatever count the loader asks for. file_ must be
      // set here, which holds as long as reads follow a successful open.
      const uint32_t n = std::min<uint32_t>(c.r5.u32, uint32_t(file_->size()));
      PutBytes(c.r4.u32, std::vector<uint8_t>(file_->begin(), file_->begin() + n));
      c.r3.u64 = n;
    });
    Stub(addr::DiskFile_Close);
    auto call = MakeCaller();
    doc_ = xml::XmlDocument_Construct(call, base(), xml::AllocObject(call, base(), xml::kClassDocument));
  }
  void TearDown() override {
    auto call = MakeCaller();
    xml::Delete(call, base(), doc_);
    EXPECT_TRUE(Live().empty()) << Live().size() << " blocks left";
    XmlTest::TearDown();
  }
  uint32_t Load(const char* name, uint32_t encoding = 0) {
    if (name) PutString(kName, name);
    ctx().r3.u64 = doc_;
    ctx().r4.u64 = name ? kName : 0;
    ctx().r5.u64 = encoding;
    CallGuest(addr::XmlDocument_LoadFile);
    return ctx().r3.u32;
  }
  size_t ChildCount() {
    size_t n = 0;
    for (uint32_t c = U32(doc_ + xml::kFirstChild); c != 0; c = U32(c + xml::kNext)) ++n;
    return n;
  }
  // No value makes the open fail; an empty string is a file that opens with size 0.
  std::optional<std::string> file_;
  std::string opened_;
  uint32_t doc_ = 0;
};

TEST_F(XmlLoadTest, LoadsAndParsesTheWholeFile) {
  file_ = "<a><b/></a>";
  EXPECT_EQ(Load("ui/a.xml"), 1u);
  EXPECT_EQ(opened_, "ui/a.xml");
  EXPECT_EQ(String(xml::StringText(base(), doc_ + xml::kValue)), "ui/a.xml");
  EXPECT_EQ(ChildCount(), 1u);
  ASSERT_EQ(CallsTo(addr::DiskFile_Open).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DiskFile_Open)[0].r5(), kReadMode);
  EXPECT_EQ(CallsTo(addr::DiskFile_Close).size(), 1u);
  // Document, error text and name take one block each and the two elements two each, which makes
  // seven; a file buffer still held would raise the count.
  EXPECT_EQ(Live().size(), 7u) << "the file buffer is given back";  // document, error text, name, two elements
}

TEST_F(XmlLoadTest, Outcomes) {
  struct Case {
    const char* name;
    std::optional<std::string> file;
    bool zero_name;
    uint32_t result;
    uint32_t error;
    size_t children;
  };
  // White space alone loads with success, but an empty file fails and records no error. A parse
  // error keeps the element built so far, hence one child. The zero-byte case passes its length of
  // 7, since the literal would otherwise end at the zero; the loader accepts the text before it
  // and ignores the rest.
  const Case cases[] = {
      {"white space only", std::string("  \n"), false, 1, 0, 0},
      {"cannot open", std::nullopt, false, 0, 2, 0},
      {"empty file", std::string(""), false, 0, 0, 0},
      {"parse error", std::string("<a></b>"), false, 0, 9, 1},
      {"zero byte ends the text", std::string("<a/>\0<b", 7), false, 1, 0, 1},
      {"zero name", std::string("<a/>"), true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    file_ = c.file;
    auto call = MakeCaller();
    // Each case starts from an empty tree and no error. Without the clearing, error 2 from "cannot
    // open" would still stand in the "empty file" case, which does not touch it.
    xml::XmlNode_DeleteChildren(call, base(), doc_);
    xml::XmlDocument_ClearError(call, base(), doc_);
    EXPECT_EQ(Load(c.zero_name ? nullptr : "f.xml"), c.result);
    EXPECT_EQ(U32(doc_ + xml::kErrorId), c.error);
    EXPECT_EQ(ChildCount(), c.children);
  }
}

TEST_F(XmlLoadTest, EmptyFileKeepsThePreviousErrorState) {
  file_ = "<a></b>";
  Load("bad.xml");
  ASSERT_EQ(U32(doc_ + xml::kErrorId), 9u);
  file_ = "";
  EXPECT_EQ(Load("empty.xml"), 0u);
  EXPECT_EQ(U32(doc_ + xml::kErrorId), 9u);
  EXPECT_EQ(ChildCount(), 0u) << "the first file's tree is gone";
}

TEST_F(XmlLoadTest, FailedBufferAllocationReadsNothing) {
  file_ = "<a/>";
  FailAfter(1);  // the name's buffer is had; the whole-file buffer is not
  EXPECT_EQ(Load("f.xml"), 0u);
  EXPECT_TRUE(CallsTo(addr::DiskFile_Read).empty());
  // The file was opened before the buffer was asked for, so it must be closed on this path too.
  EXPECT_EQ(CallsTo(addr::DiskFile_Close).size(), 1u);
  EXPECT_EQ(ChildCount(), 0u);
}

TEST_F(XmlLoadTest, LoadNamedFileLoadsTheDocumentsOwnName) {
  file_ = "<root/>";
  PutString(kName, "named.xml");
  auto call = MakeCaller();
  // The document's value string doubles as its file name, so setting it is all the routine needs
  // to find the file.
  xml::XmlString_Assign(call, base(), doc_ + xml::kValue, kName);
  ctx().r3.u64 = doc_;
  ctx().r4.u64 = 0;
  CallGuest(addr::XmlDocument_LoadNamedFile);
  EXPECT_EQ(ctx().r3.u32, 1u);
  EXPECT_EQ(opened_, "named.xml");
  EXPECT_EQ(ChildCount(), 1u);

  // A copy that cannot be had loads nothing.
  FailNext(1);
  // Drops the open recorded by the first load, so the empty list below speaks for the second call
  // alone.
  ClearCalls();
  ctx().r3.u64 = doc_;
  CallGuest(addr::XmlDocument_LoadNamedFile);
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_TRUE(CallsTo(addr::DiskFile_Open).empty());
}

}  // namespace
