// The 8-bit and the two 16-bit text tables built on synthetic memory, in both images: their labels, the
// offset tables by text number, every record copied from its own source, the hook-point calls and the guard
// bit, and nothing written outside the labels, the image, the scratch table and the guard word.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "guest/data_tables/group3/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace text_tables_test {

using pugil::testing::DescribeChanges;
using pugil::testing::ImageScope;
using data_tables_test::In;

struct Table {
  std::string name;
  uint32_t build, build_b;  // image B: the twins 0x778 above the release image's builders
  vela::PPCFunc* build_fn;
  uint32_t fill, fill_b;
  vela::PPCFunc* fill_fn;
  uint32_t labels, image, image_end, first_record, staging, guard;
  uint32_t records, entries, hooks;
  uint32_t sources, sources_end;  // the read-only area the records come from (image A)
  std::map<uint32_t, uint32_t> label_values;   // labels the tables give
  std::map<uint32_t, uint16_t> entry_values;   // entries the tables give
  std::map<uint32_t, uint32_t> source_values;  // record -> source, as given
};

std::vector<Table> Tables() {
  return {
      {"8-bit", guest::addr::ArcadeTextTable_Build, 0x836277E8u,
       &guest::ArcadeTextTable_Build, guest::addr::MessageTable278_InitPointers,
       guest::addr_b::MessageTable278_InitPointers, &guest::MessageTable278_InitPointers, 0x83B3DEC4u, 0x84A48918u, 0x84A4AD29u, 0x84A48B44u, 0x84A4AD30u, 0x84A4AF5Cu,
       278, 278, 1, 0x820AAFC8u, 0x820AD344u,
       {{0, 0x84A48918u}, {1, 0x84A48B44u}, {2, 0x84A48B5Bu}, {278, 0x84A4AD11u}},
       {{0, 0x022C}, {142, 0x0EF4}, {143, 0x0F2A}, {260, 0x0F0E}, {277, 0x23F9}},
       {{1, 0x820AD32Cu}, {2, 0x820AD318u}, {275, 0x820AB060u}, {277, 0x820AAFE0u}, {278, 0x820AAFC8u}}},
      {"16-bit", guest::addr::ArcadeTextTable16_Build, 0x8362DBE8u,
       &guest::ArcadeTextTable16_Build, guest::addr::MessageTable153_InitPointers,
       guest::addr_b::MessageTable153_InitPointers, &guest::MessageTable153_InitPointers, 0x83B3E374u, 0x84A4B470u, 0x84A4D9BAu, 0x84A4B5A2u, 0x84A4D9C0u, 0x84A4DAF4u,
       153, 153, 3, 0x820AD7F8u, 0x820AFD10u, {{0, 0x84A4B470u}, {1, 0x84A4B5A2u}, {153, 0x84A4D966u}},
       {{0, 0x0132}, {152, 0x24F6}}, {{1, 0x820AFCE4u}, {143, 0x820ADA7Cu}, {144, 0x820ADA7Cu}, {153, 0x820AD7F8u}}},
      {"second 16-bit", guest::addr::ArcadeTextTable16Second_Build, 0x83631218u,
       &guest::ArcadeTextTable16Second_Build, guest::addr::MessageTable146_InitPointers,
       guest::addr_b::MessageTable146_InitPointers, &guest::MessageTable146_InitPointers, 0x83B3E5DCu, 0x84A4DAF8u, 0x84A4FE9Au, 0x84A4DC1Cu, 0x84A4FEA0u,
       0x84A4FFC4u, 136, 146, 3, 0x820AFD10u, 0x820B20ACu,
       {{0, 0x84A4DAF8u}, {1, 0x84A4DC1Cu}, {63, 0x84A4EB8Eu}, {136, 0x84A4FE7Eu}},
       {{0, 0x0124}, {61, 0x1050}, {62, 0x1096}, {67, 0x1096}, {72, 0x1096}, {73, 0x10E0}, {145, 0x2386}},
       {{1, 0x820B2060u}, {63, 0x820B1060u}, {107, 0x820B0440u}, {136, 0x820AFD10u}}},
  };
}

class TextTablesTest : public data_tables_test::BuilderTest {
 protected:
  void Prepare(const Table& t, bool b) {
    ClearCalls();
    Zero(0x84A48000u, 0x9000);  // the three images, their scratch tables and guard words in either image
    Install(b ? t.build_b : t.build, t.build_fn);
    StubAsItself(b ? t.fill_b : t.fill, t.fill_fn);
    StubServices(guest::addr::DataInitHookPoint, guest::addr::Console_memcpy);
    PatternAt(t.sources + (b ? 0x1D0u : 0u), t.sources_end - t.sources);
  }
  // The sources of the records, as the build's copies went (running image).
  std::vector<uint32_t> RecordSources(const Table& t) const {
    std::vector<uint32_t> sources;
    for (const auto& call : CallsTo(In(guest::addr::Console_memcpy))) sources.push_back(call.r4());
    sources.erase(sources.begin());
    EXPECT_EQ(sources.size(), t.records);
    return sources;
  }
};

TEST_F(TextTablesTest, BuildersLabelCopyAndIndexEveryRecord) {
  std::map<std::string, std::vector<uint32_t>> image_a_sources;
  for (const guest::Image image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    const bool b = image != guest::Image::Base013;
    for (const Table& t : Tables()) {
      SCOPED_TRACE(t.name + (b ? " (image B)" : " (image A)"));
      Prepare(t, b);
      const auto before = Snapshot();
      const uint64_t sp = ctx().r1.u64;
      CallGuest(b ? t.build_b : t.build);
      // Labels: the image start, then the records back to back up to the image's end.
      const std::vector<uint32_t> labels = ReadLongs(In(t.labels), t.records + 1);
      for (const auto& [k, value] : t.label_values) EXPECT_EQ(labels[k], In(value)) << "label " << k;
      EXPECT_EQ(labels[1] - labels[0], 2 * t.entries);
      // The filler, the hook points, then one copy of the offset table and one per record, in record order.
      const auto& calls = Calls();
      ASSERT_EQ(calls.size(), 1 + t.hooks + 1 + t.records);
      EXPECT_EQ(calls[0].target, b ? t.fill_b : t.fill);
      for (uint32_t i = 1; i <= t.hooks; ++i) EXPECT_EQ(calls[i].target, In(guest::addr::DataInitHookPoint));
      EXPECT_EQ(calls[1 + t.hooks].r3(), In(t.image));
      EXPECT_EQ(calls[1 + t.hooks].r4(), In(t.staging));
      EXPECT_EQ(calls[1 + t.hooks].r5(), 2 * t.entries);
      for (uint32_t k = 1; k <= t.records; ++k) {
        const auto& copy = calls[1 + t.hooks + k];
        EXPECT_EQ(copy.r3(), labels[k]) << "record " << k;
        const uint32_t end = k < t.records ? labels[k + 1] : In(t.image_end);
        EXPECT_EQ(copy.r5(), end - labels[k]) << "record " << k;
        EXPECT_EQ(Bytes(labels[k], copy.r5()), PatternBytes(copy.r4(), copy.r5())) << "record " << k;
      }
      // Sources: the given places; in image B each 0x1D0 higher.
      const std::vector<uint32_t> sources = RecordSources(t);
      if (!b) {
        for (const auto& [k, value] : t.source_values) EXPECT_EQ(sources[k - 1], value) << "record " << k;
        image_a_sources[t.name] = sources;
      } else {
        for (uint32_t k = 0; k < sources.size(); ++k) {
          EXPECT_EQ(sources[k], image_a_sources[t.name][k] + 0x1D0u) << "record " << k + 1;
        }
      }
      // The offset table: every entry is a record's distance from the table, in the image and the scratch.
      const std::vector<uint16_t> entries = ReadWords(In(t.image), t.entries);
      EXPECT_EQ(ReadWords(In(t.staging), t.entries), entries);
      for (const auto& [j, value] : t.entry_values) EXPECT_EQ(entries[j], value) << "entry " << j;
      std::set<uint32_t> named;
      for (uint32_t j = 0; j < t.entries; ++j) {
        const auto at = std::find(labels.begin() + 1, labels.end(), labels[0] + entries[j]);
        EXPECT_NE(at, labels.end()) << "entry " << j;
        named.insert(uint32_t(at - labels.begin()));
      }
      EXPECT_EQ(named.size(), t.records);
      EXPECT_EQ(U32(In(t.guard)), 1u);
      EXPECT_EQ(ctx().r1.u64, sp);
      EXPECT_EQ(ctx().lr, kTestReturn);
      const auto changes = ChangesOutside(before, {{In(t.labels), 4 * (t.records + 1)},
                                                   {In(t.image), t.image_end - t.image},
                                                   {In(t.staging), 2 * t.entries},
                                                   {In(t.guard), 4}});
      EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
    }
  }
}

// The sources lie on 4-byte boundaries in falling order without overlapping; the 16-bit table's records 143
// and 144 are one block.
TEST_F(TextTablesTest, SourcesFallWithoutOverlapping) {
  for (const Table& t : Tables()) {
    SCOPED_TRACE(t.name);
    Prepare(t, false);
    CallGuest(t.build);
    const std::vector<uint32_t> sources = RecordSources(t);
    const auto copies = CallsTo(guest::addr::Console_memcpy);
    for (uint32_t k = 0; k < sources.size(); ++k) {
      EXPECT_EQ(sources[k] % 4, 0u) << k + 1;
      EXPECT_GE(sources[k], t.sources) << k + 1;
      EXPECT_LE(sources[k] + copies[k + 1].r5(), t.sources_end) << k + 1;
      if (k == 0 || sources[k] == sources[k - 1]) continue;
      EXPECT_LE(sources[k] + copies[k + 1].r5(), sources[k - 1]) << k + 1;
    }
  }
  const Table t16 = Tables()[1];
  Prepare(t16, false);
  CallGuest(t16.build);
  EXPECT_NE(Bytes(U32(t16.labels + 4 * 143), 46), std::vector<uint8_t>(46, 0));
  EXPECT_EQ(Bytes(U32(t16.labels + 4 * 143), 46), Bytes(U32(t16.labels + 4 * 144), 46));
}

// A second run skips the guarded section (the scratch table is not computed again) and copies the same
// bytes again; the bytes between the image and the scratch table stay untouched.
TEST_F(TextTablesTest, SecondRunLeavesTheImageUnchanged) {
  for (const Table& t : Tables()) {
    SCOPED_TRACE(t.name);
    Prepare(t, false);
    for (uint32_t a = t.image_end; a < t.staging; ++a) PutU8(a, 0x5A);
    CallGuest(t.build);
    const auto image = Bytes(t.image, t.image_end - t.image);
    PutU16(t.staging + 2, 0xBEEF);
    CallGuest(t.build);
    EXPECT_EQ(U16(t.image + 2), 0xBEEFu);
    PutU16(t.staging + 2, uint16_t(image[2] << 8 | image[3]));
    CallGuest(t.build);
    EXPECT_EQ(Bytes(t.image, t.image_end - t.image), image);
    EXPECT_EQ(U32(t.guard), 1u);
    for (uint32_t a = t.image_end; a < t.staging; ++a) EXPECT_EQ(U8(a), 0x5Au) << std::hex << a;
  }
}

// The message image's labels: the three table bases at labels 0, 64 and 81, each message followed by its
// room, the sprite texts and tile pictures packed; the Title Update's twin 0x80 and 0x520 higher.
TEST_F(TextTablesTest, MessageImageLabels) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    Run(&guest::GridTextTables_InitPointers);
    const std::vector<uint32_t> labels = ReadLongs(In(0x83B3D8E0u), 125);
    const std::map<uint32_t, uint32_t> given = {{0, 0x84A44DB8u},  {1, 0x84A44E38u},   {63, 0x84A465C2u},
                                                {64, 0x84A465E2u}, {65, 0x84A46602u},  {80, 0x84A466A4u},
                                                {81, 0x84A466E6u}, {82, 0x84A46740u}, {124, 0x84A46BA8u}};
    for (const auto& [k, value] : given) EXPECT_EQ(labels[k], In(value)) << k;
    // Message offsets the table gives: 0x0080, 0x011E, 0x01BC, 0x024C, and 0x1767, 0x17EA, 0x180A for 59..61.
    const uint32_t expected[] = {0x0080, 0x011E, 0x01BC, 0x024C};
    for (uint32_t m = 0; m < 4; ++m) EXPECT_EQ(labels[m + 1] - labels[0], expected[m]);
    EXPECT_EQ(labels[61] - labels[0], 0x1767u);
    EXPECT_EQ(labels[62] - labels[0], 0x17EAu);
    EXPECT_EQ(labels[63] - labels[0], 0x180Au);
    // Sprite texts 0x20, 0x2A, 0x34, 0x3E, then steps of 11 up to 0xC2; pictures 40 to 42 at 0x49A, 0x4B4, 0x4C2.
    EXPECT_EQ(labels[68] - labels[64], 0x3Eu);
    EXPECT_EQ(labels[80] - labels[64], 0xC2u);
    EXPECT_EQ(labels[122] - labels[81], 0x49Au);
    EXPECT_EQ(labels[124] - labels[81], 0x4C2u);
    EXPECT_EQ(labels[124] + 14, In(0x84A46BB6u));
  }
}

}  // namespace text_tables_test
