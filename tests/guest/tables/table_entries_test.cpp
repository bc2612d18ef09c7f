// The program's list of routines reached only through the game's tables, bound as start-up binds it.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/core/image.h"
#include "guest/core/table_entry.h"
#include "guest/ui_scripts/files/file_layer.h"
#include "guest/ui_scripts/files/routines.h"
#include "runtime/vela/ppc/call.h"
#include "tests/support/guest_fixture.h"

namespace table_entries_test {

namespace fl = guest::file_layer;

class ProgramTableEntriesTest : public pugil::testing::GuestTest {
 protected:
  void TearDown() override {
    guest::ForgetTableEntryPlaces(guest::kTableEntryRoutines);
    GuestTest::TearDown();
  }
};

TEST_F(ProgramTableEntriesTest, TheEngineFileAllocatorsHooksAreBoundInEachImage) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    SCOPED_TRACE(image == guest::Image::Base013 ? "image A" : "image B");
    pugil::testing::ImageScope scope(image);
    guest::ForgetTableEntryPlaces(guest::kTableEntryRoutines);
    // Each image's executable keeps the record at its own place, holding its own code addresses.
    const uint32_t alloc_at = image == guest::Image::Base013 ? 0x82FE1000u : 0x82FE1100u;
    const uint32_t free_at = alloc_at + 0x40;
    PutWords(guest::GA(fl::kEngineFileAllocator), {alloc_at, free_at});
    guest::BindTableEntryRoutines(base(), guest::kTableEntryRoutines);
    EXPECT_EQ(vela::LookupFunction(base(), alloc_at), &fl::FileAlloc_EngineHeap);
    EXPECT_EQ(vela::LookupFunction(base(), free_at), &fl::FileFree_EngineHeap);
    EXPECT_EQ(fl::placed::FileAlloc_EngineHeap.load(), alloc_at);
    EXPECT_EQ(fl::placed::FileFree_EngineHeap.load(), free_at);
  }
}

}  // namespace table_entries_test
