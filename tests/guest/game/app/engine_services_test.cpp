// The engine services' set-up at start-up: the view constants, the small engine records, the file requests
// with the formatter, the two effect systems and their buffers, the main view's scale and the two XML files
// of the material library.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "guest/game/app/routines.h"
#include "guest/materials/routines.h"
#include "guest/ui_scripts/files/routines.h"
#include "tests/support/guest_fixture.h"

namespace engine_services_test {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

// The scalars go to +0 to +16 as float words, and single bytes start at +20, so offsets up to 16
// are read as words and later ones as bytes.
constexpr uint32_t kViewConfig = 0x83A4ECF0u;
// The step of 1 MiB is larger than the largest request checked here, 720896 bytes, so blocks never
// overlap and an address tells which allocation it came from.
constexpr uint32_t kHeap = 0x50000000u, kHeapStep = 0x00100000u;
constexpr uint32_t kMainViewWord = 0x8480BC90u, kView = 0x40000000u;
constexpr uint32_t kDocumentA = 0x41000000u, kDocumentB = 0x41001000u;
constexpr uint32_t kDocumentVtable = 0x8201F2B4u;
constexpr uint32_t kLibrary = 0x847FAF6Cu;
constexpr uint32_t kSystems[2] = {0x847FAFB8u, 0x83E37FD8u};
// Row s belongs to kSystems[s] and column k to kBufferSizes[k]. The first row runs down in memory
// and the second runs up, so the addresses are listed and can't be computed from a base.
constexpr uint32_t kBufferWords[2][3] = {{0x83C1A834u, 0x83C1A830u, 0x83C1A82Cu},
                                         {0x83E37F84u, 0x83E37F88u, 0x83E37F8Cu}};
constexpr uint32_t kBufferSizes[3] = {720896, 110592, 26624};

// Runs the real set-up routine against stubbed callees. Constants and pointers are placed in guest
// memory first, then a test calls Run and reads back what was written, what was asked of the
// allocator and what each stub received. Allocation order matters throughout, because Block(n)
// names a block only by its place in that order.
class EngineServicesTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::game_app);
    ctx().r1.u64 = kStackTop;
    PutU32(0x82000A30u, 0x3F800000u);  // 1.0
    PutU32(0x82000E98u, 0x40000000u);  // 2.0
    PutU32(0x820084A0u, 0x40400000u);  // 3.0
    PutU32(0x82000A20u, 0x3FC00000u);  // 1.5, the wide picture's scale
    PutU32(0x82000A24u, 0x3F400000u);  // 0.75, the narrow one's
    // All four bytes start at 1, so a test can see that just the byte at +21 is cleared and its
    // neighbours are kept.
    PutU32(kViewConfig + 20, 0x01010101u);
    PutU32(kMainViewWord, kView);
    PutU32(kView + 0x1E4, 0x40800000u);  // 4.0
    // The first slot of the documents' virtual table leads to a stub, so each virtual call through
    // it is recorded with its document.
    PutU32(kDocumentVtable, addr::Routine_DoNothing);
    // The size is recorded even when the allocation fails. It is pushed before the address is
    // worked out, so the first request has index 0 and gets kHeap itself.
    Stub(addr::Mem_Alloc, [this](vela::PPCContext& c, uint8_t*) {
      sizes_.push_back(c.r3.u32);
      c.r3.u64 = failing_ ? 0 : kHeap + kHeapStep * uint32_t(sizes_.size() - 1);
    });
    Stub(addr::IndexRing_Clear);
    Stub(addr::Engine_ApplySettingBytes);
    Stub(addr::EngineUiSystem_Clear);
    Stub(addr::ViewRecord_Init);
    Stub(addr::SceneContext_Init);
    // The first request gets document A and later ones get B. The counter lives as long as the
    // fixture, so a test that runs the set-up again must reset it.
    Stub(addr::XmlDocument_Allocate, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = no_documents_ ? 0 : (documents_++ == 0 ? kDocumentA : kDocumentB);
    });
    Stub(addr::XmlDocument_LoadFile);
    Stub(addr::MaterialLibrary_LoadDefs);
    Stub(addr::MaterialLibrary_LoadSets);
    Stub(addr::Routine_DoNothing);
  }
  // Clears the recorded calls only. sizes_ and documents_ keep growing from run to run unless the
  // test resets them.
  void Run() {
    ClearCalls();
    CallGuest(addr::Game_SetUpEngineServices);
  }
  // The block that the n-th allocation gave.
  static uint32_t Block(uint32_t n) { return kHeap + kHeapStep * n; }

  std::vector<uint32_t> sizes_;
  bool failing_ = false, no_documents_ = false;
  int documents_ = 0;
};

TEST_F(EngineServicesTest, TheViewConstantsAreCopiedAndTheUiStaysOnTheMainThread) {
  Run();
  EXPECT_EQ(U32(kViewConfig + 8), 0x3F800000u);
  EXPECT_EQ(U32(kViewConfig + 12), 0x40000000u);
  // The first two words must equal the next pair: 1.0 at +0 and +8, 2.0 at +4 and +12.
  EXPECT_EQ(U32(kViewConfig + 0), U32(kViewConfig + 8));
  EXPECT_EQ(U32(kViewConfig + 4), U32(kViewConfig + 12));
  EXPECT_EQ(U32(kViewConfig + 16), 0x40400000u);
  EXPECT_EQ(U8(kViewConfig + 21), 0u);
  EXPECT_EQ(U8(kViewConfig + 20), 1u);
  EXPECT_EQ(U8(kViewConfig + 22), 1u);
}

TEST_F(EngineServicesTest, TheEngineRecordsAreFilledAndHandedOver) {
  Run();
  // The empty text, the setting record, the slot layout, then the file requests' two arrays.
  ASSERT_GE(sizes_.size(), 5u);
  EXPECT_EQ(std::vector<uint32_t>(sizes_.begin(), sizes_.begin() + 5), (std::vector<uint32_t>{1, 12, 12, 1280, 41472}));
  EXPECT_EQ(U8(Block(0)), 0u);
  EXPECT_EQ(U32(0x84817E64u), Block(0));
  const uint32_t settings = Block(1);
  // The four bytes set to 1 lie on both sides of the word at +4, which must stay 0 as byte 0 does.
  for (const uint32_t at : {1u, 2u, 8u, 9u}) EXPECT_EQ(U8(settings + at), 1u) << at;
  EXPECT_EQ(U8(settings + 0), 0u);
  EXPECT_EQ(U32(settings + 4), 0u);
  ASSERT_EQ(CallsTo(addr::Engine_ApplySettingBytes).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Engine_ApplySettingBytes)[0].r3(), settings);
  const uint32_t layout = Block(2);
  EXPECT_EQ(U32(layout + 0), 128u);
  EXPECT_EQ(U32(layout + 4), 128u);
  EXPECT_EQ(U32(layout + 8), 0x83C1A8B8u);
  EXPECT_EQ(U32(0x84817E74u), layout);
  // The file request queue: its arrays, an empty ring of 32, serial 0, and the game's debug formatter.
  constexpr uint32_t kQueue = 0x84817D4Cu;
  // The arrays are stored in the opposite order to their allocation: the 1280-byte block goes to
  // +4 and again to +20, the 41472-byte one to +0.
  EXPECT_EQ(U32(kQueue + 4), Block(3));
  EXPECT_EQ(U32(kQueue + 0), Block(4));
  EXPECT_EQ(U32(kQueue + 16), 32u);
  EXPECT_EQ(U32(kQueue + 20), Block(3));
  EXPECT_EQ(U32(kQueue + 24), 0u);
  EXPECT_EQ(U32(kQueue + 28), addr::Game_FormatDebugText);
  ASSERT_EQ(CallsTo(addr::EngineUiSystem_Clear).size(), 1u);
  EXPECT_EQ(CallsTo(addr::EngineUiSystem_Clear)[0].r3(), kLibrary);
}

// Six separate buffers of the three sizes, two of each, handed to the two effect systems with 256 nodes.
TEST_F(EngineServicesTest, EachEffectSystemGetsItsThreeBuffersAndTheLibrary) {
  // Starting from all ones proves that the set-up itself writes the 0 expected at +0x14C.
  PutU32(kSystems[0] + 0x14C, 0xFFFFFFFFu);
  PutU32(kSystems[1] + 0x14C, 0xFFFFFFFFu);
  Run();
  ASSERT_EQ(sizes_.size(), 11u);
  EXPECT_EQ(std::vector<uint32_t>(sizes_.begin() + 5, sizes_.end()),
            (std::vector<uint32_t>{720896, 110592, 26624, 720896, 110592, 26624}));
  const auto systems = CallsTo(addr::SceneContext_Init);
  ASSERT_EQ(systems.size(), 2u);
  for (uint32_t s = 0; s < 2; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(systems[s].r3(), kSystems[s]);
    for (uint32_t k = 0; k < 3; ++k) {
      // The first five blocks belong to the engine records. The last buffer has s = 1 and k = 2,
      // so it is block 5 + 3 + 2 = 10, the eleventh allocation.
      const uint32_t block = Block(5 + 3 * s + k);
      EXPECT_EQ(U32(kBufferWords[s][k]), block);
      // r[0] is guest register r3, so addresses and sizes alternate from r4 to r9, and the node
      // count at r[7] is r10.
      EXPECT_EQ(systems[s].r[1 + 2 * k], block);
      EXPECT_EQ(systems[s].r[2 + 2 * k], kBufferSizes[k]);
    }
    EXPECT_EQ(systems[s].r[7], 256u);
    EXPECT_EQ(U32(kSystems[s] + 0x148), kLibrary);
    EXPECT_EQ(U32(kSystems[s] + 0x14C), 0u);
  }
}

TEST_F(EngineServicesTest, TheMainViewIsScaledForAWidePictureOnlyWithBothWideBytes) {
  struct Case {
    uint8_t option, screen;
    uint32_t scale;
  };
  for (const Case& k : {Case{1, 1, 0x3FC00000u}, Case{0, 1, 0x3F400000u}, Case{1, 0, 0x3F400000u},
                        Case{0, 0, 0x3F400000u}}) {
    // The trace shows the two bytes as digits: 10 means option set and screen clear.
    SCOPED_TRACE(int(k.option) * 10 + k.screen);
    PutU8(0x83E37F68u, k.option);
    PutU8(0x83C1A828u, k.screen);
    // A non-zero start value shows that the set-up clears this word.
    PutU32(kView + 0x1E8, 7);
    // Both counters restart so that every pass sees the same blocks, and document A before
    // document B.
    sizes_.clear();
    documents_ = 0;
    Run();
    EXPECT_EQ(CallsTo(addr::ViewRecord_Init)[0].r3(), kView);
    EXPECT_EQ(U32(kView + 0x1E8), 0u);
    EXPECT_EQ(U32(kView + 0x1F0), k.scale);
    // The view's 4.0 is multiplied by the scale: 4.0 * 1.5 = 6.0 for wide, 4.0 * 0.75 = 3.0 for
    // narrow. Both products are exact, so comparing bits is sound.
    const float expected = 4.0f * std::bit_cast<float>(k.scale);
    EXPECT_EQ(U32(kView + 0x1E0), std::bit_cast<uint32_t>(expected));
  }
}

// Both files are loaded into constructed documents, given to the library (no second documents, sorted), and
// then deleted through their deleting destructors.
TEST_F(EngineServicesTest, TheMaterialFilesAreLoadedHandedToTheLibraryAndDeleted) {
  Run();
  const auto loads = CallsTo(addr::XmlDocument_LoadFile);
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[0].r3(), kDocumentA);
  EXPECT_EQ(loads[0].r4(), 0x82008488u);
  EXPECT_EQ(loads[0].r5(), 0u);
  EXPECT_EQ(loads[1].r3(), kDocumentB);
  EXPECT_EQ(loads[1].r4(), 0x82008474u);
  // The allocation stub leaves the block untouched, so the table address found here was written by
  // the set-up.
  EXPECT_EQ(U32(kDocumentA), kDocumentVtable);
  EXPECT_EQ(U32(kDocumentB), kDocumentVtable);
  const auto defs = CallsTo(addr::MaterialLibrary_LoadDefs);
  const auto sets = CallsTo(addr::MaterialLibrary_LoadSets);
  ASSERT_EQ(defs.size(), 1u);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(defs[0].r3(), kLibrary);
  EXPECT_EQ(defs[0].r4(), kDocumentA);
  EXPECT_EQ(defs[0].r5(), 0u);
  EXPECT_EQ(defs[0].r6(), 1u);
  EXPECT_EQ(sets[0].r4(), kDocumentB);
  EXPECT_EQ(sets[0].r5(), 0u);
  const auto deleted = CallsTo(addr::Routine_DoNothing);
  ASSERT_EQ(deleted.size(), 2u);
  // Each document is passed as the object in r3, with 1 in r4, the flag that asks a deleting
  // destructor to free the memory too.
  EXPECT_EQ(deleted[0].r3(), kDocumentA);
  EXPECT_EQ(deleted[0].r4(), 1u);
  EXPECT_EQ(deleted[1].r3(), kDocumentB);
  EXPECT_EQ(deleted[1].r4(), 1u);
}

// Without memory: nothing is written through a null block, the engine gets 0 where a record would be, and
// no document is loaded or deleted.
TEST_F(EngineServicesTest, FailedAllocationsWriteNothingThroughANullBlock) {
  failing_ = true;
  // Documents come from their own stub, so failing Mem_Alloc alone would still hand out both of
  // them.
  no_documents_ = true;
  // These are the offsets inside a 12-byte record counted from address 0, where a store such as
  // settings + 1 would land if the null block were used.
  for (uint32_t at = 1; at < 12; ++at) PutU8(at, 0xA5);
  Run();
  for (uint32_t at = 1; at < 12; ++at) EXPECT_EQ(U8(at), 0xA5u) << at;
  EXPECT_EQ(U32(0x84817E64u), 0u);
  EXPECT_EQ(U32(0x84817E74u), 0u);
  EXPECT_EQ(CallsTo(addr::Engine_ApplySettingBytes)[0].r3(), 0u);
  EXPECT_TRUE(CallsTo(addr::XmlDocument_LoadFile).empty());
  EXPECT_TRUE(CallsTo(addr::Routine_DoNothing).empty());
  // The library call is still made, with a null document, so the loader itself has to accept one.
  EXPECT_EQ(CallsTo(addr::MaterialLibrary_LoadDefs)[0].r4(), 0u);
}

}  // namespace engine_services_test
