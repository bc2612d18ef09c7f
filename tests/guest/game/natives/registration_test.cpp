// The game's registrar: its natives in the registry after the engine's, in the game's order, each under its
// name with its signature id and routine; and a native of each signature shape called through the marshaller.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "tests/guest/game/natives/natives_test_support.h"

namespace registration_test {

using namespace game_natives_test;
namespace addr = guest::addr;
namespace sn = guest::script_natives;

// One row of the expected table. RegisterNativeByName takes the three values in r3, r4 and r5. The
// registry stores them in another order: signature at +0, routine at +4, and at +8 the hash of the
// name in place of its address. The tests below therefore compare the same row against two
// layouts.
struct Expected {
  uint32_t name, signature, routine;
};

// Name string, signature id and routine of every registration, in the game's order.
const Expected kGameNatives[] = {
    {0x8200B104u, 19, 0x823E15A0u},
    {0x8200B0F8u, 19, 0x823E15A0u},
    {0x8200B0E8u, 19, 0x823E15A0u},
    {0x8200B0D8u, 129, 0x823C6778u},
    {0x8200B0C8u, 129, 0x823C6750u},
    {0x8200B0B8u, 76, 0x823C6768u},
    {0x8200B0A8u, 76, 0x823C6740u},
    {0x8200B098u, 76, 0x823C6790u},
    {0x8200B080u, 76, 0x823C67A0u},
    {0x8200B070u, 76, 0x823C67B0u},
    {0x8200B064u, 213, 0x823C67C0u},
    {0x8200B054u, 161, 0x823C6AD8u},
    {0x8200B040u, 15, 0x823CB7F0u},
    {0x8200B02Cu, 15, 0x823CB888u},
    {0x8200B018u, 161, 0x823C6B00u},
    {0x8200B004u, 197, 0x823C6B40u},
    {0x8200AFF0u, 59, 0x823CB740u},
    {0x8200AFD4u, 213, 0x823C6C38u},
    {0x8200AFC0u, 19, 0x823C6D88u},
    {0x8200AFB0u, 19, 0x823C6DC0u},
    {0x8200AF9Cu, 129, 0x823CBA90u},
    {0x8200AF8Cu, 57, 0x823CBAC8u},
    {0x8200AF78u, 54, 0x823C6DF8u},
    {0x8200AF60u, 59, 0x823CBB90u},
    {0x8200AF4Cu, 197, 0x823CBBC0u},
    {0x8200AF1Cu, 213, 0x823BB388u},
    {0x8200AF0Cu, 161, 0x823C66D0u},
    {0x8200AEF4u, 19, 0x823C6730u},
    {0x8200AEECu, 213, 0x823C9750u},
    {0x8200AEE4u, 213, 0x823C9740u},
    {0x8200AED8u, 19, 0x823C9760u},
    {0x8200AED0u, 19, 0x823C2200u},
    {0x8200AEC0u, 213, 0x823C95E0u},
    {0x8200AEA4u, 54, 0x823C9618u},
    {0x8200AE88u, 59, 0x823C9658u},
    {0x8200AE74u, 213, 0x823CB618u},
    {0x8200AE60u, 213, 0x823CB618u},
    {0x8200AE4Cu, 19, 0x823CB660u},
    {0x8200AE38u, 213, 0x823CB430u},
    {0x8200AE24u, 213, 0x823CB4B8u},
    {0x8200AE10u, 59, 0x823CB540u},
    {0x8200AE00u, 213, 0x823C6FC0u},
    {0x8200ADF4u, 197, 0x823C7298u},
    {0x8200ADE8u, 59, 0x823C72C0u},
    {0x8200ADD4u, 213, 0x823C7490u},
    {0x8200ADC0u, 213, 0x823C74B8u},
    {0x8200ADB0u, 12, 0x823D5CE8u},
    {0x8200ADA4u, 197, 0x823C87B8u},
    {0x8200AD98u, 59, 0x823C8948u},
    {0x8200AD8Cu, 59, 0x823C72D0u},
    {0x8200AD78u, 197, 0x823C7618u},
    {0x8200AD5Cu, 59, 0x823C74E0u},
    {0x8200AD40u, 213, 0x823E9B98u},
    {0x8200AD18u, 213, 0x823C9ED8u},
    {0x8200AD04u, 213, 0x823C7668u},
    {0x8200ACF4u, 213, 0x823C76C8u},
    {0x8200ACE4u, 197, 0x823C7850u},
    {0x8200ACC8u, 197, 0x823C7938u},
    {0x8200ACB4u, 197, 0x823C76F0u},
    {0x8200ACA4u, 213, 0x823C7A60u},
    {0x8200AC8Cu, 213, 0x823C7B08u},
    {0x8200AC78u, 213, 0x823C7AB0u},
    {0x8200AC5Cu, 19, 0x823C7B38u},
    {0x8200AC34u, 19, 0x823C7B60u},
    {0x8200AC14u, 161, 0x823C7B70u},
    {0x8200ABF4u, 19, 0x823C7B28u},
    {0x8200ABE4u, 161, 0x823C7B88u},
    {0x8200ABD8u, 213, 0x823CBC08u},
    {0x8200ABCCu, 13, 0x823C7BB0u},
    {0x8200ABBCu, 213, 0x823C05E0u},
    {0x8200ABACu, 161, 0x823C7C28u},
    {0x8200AB9Cu, 19, 0x823C7C40u},
    {0x8200AB8Cu, 19, 0x823C7C58u},
    {0x8200AB80u, 213, 0x823C7D40u},
    {0x8200AB6Cu, 213, 0x823C7D90u},
    {0x8200AB58u, 213, 0x823C7DB8u},
    {0x8200AB38u, 197, 0x823CBE18u},
    {0x8200AB20u, 213, 0x823CBE80u},
    {0x8200AB04u, 213, 0x823CC730u},
    {0x8200AAE8u, 59, 0x823C7E78u},
    {0x8200AAD8u, 13, 0x823C9560u},
    {0x8200AAC8u, 13, 0x823C9598u},
    {0x8200AAB4u, 19, 0x823C95D0u},
    {0x8200AAA0u, 176, 0x823CC7A8u},
    {0x8200AA94u, 13, 0x823C7F10u},
    {0x8200AA84u, 13, 0x823C7FC0u},
    {0x8200AA68u, 13, 0x823C80A8u},
    {0x8200AA54u, 59, 0x823C8160u},
    {0x8200AA48u, 54, 0x823C81A0u},
    {0x8200AA30u, 54, 0x823C8298u},
    {0x8200AA20u, 54, 0x823C8370u},
    {0x8200AA0Cu, 13, 0x823C86B8u},
    {0x8200A9F8u, 54, 0x823C8468u},
    {0x8200A9E4u, 197, 0x823C8540u},
    {0x8200A9C4u, 54, 0x823C85E0u},
    {0x8200A9B0u, 213, 0x823C9510u},
    {0x8200A99Cu, 213, 0x823C9520u},
    {0x8200A98Cu, 213, 0x823C9530u},
    {0x8200A978u, 213, 0x823CCDD8u},
    {0x8200A960u, 59, 0x823BDA08u},
    {0x8200A954u, 161, 0x823BD588u},
    {0x8200A948u, 213, 0x823C4348u},
    {0x8200A930u, 19, 0x823BD9C0u},
    {0x8200A91Cu, 213, 0x823C7DE0u},
    {0x8200A90Cu, 54, 0x823CD580u},
    {0x8200A8F0u, 54, 0x823CD7B0u},
    {0x8200A8D8u, 200, 0x823CD880u},
    {0x8200A8C4u, 200, 0x823CDA28u},
    {0x8200A8ACu, 213, 0x823CF6F8u},
    {0x8200A894u, 213, 0x823CEDF0u},
    {0x8200A880u, 213, 0x823CF718u},
    {0x8200A86Cu, 59, 0x823D44F8u},
    {0x8200A858u, 54, 0x823D45C8u},
    {0x8200A840u, 213, 0x8394B190u},
    {0x8200A820u, 213, 0x823C8BE8u},
    {0x8200A808u, 59, 0x823C8C18u},
    {0x8200A7F0u, 213, 0x823C8B38u},
    {0x8200A7D8u, 213, 0x823C8B70u},
    {0x8200A7B8u, 213, 0x823C8BA8u},
    {0x8200A798u, 213, 0x823C8BC8u},
    {0x8200A780u, 213, 0x823C8958u},
    {0x8200A75Cu, 213, 0x823C8A98u},
    {0x8200A73Cu, 213, 0x823C89F8u},
    {0x8200A720u, 59, 0x823C8CB8u},
    {0x8200A704u, 213, 0x823C8C28u},
    {0x8200A6E8u, 213, 0x823C8C70u},
    {0x8200A6CCu, 59, 0x823C8D58u},
    {0x8200A6B0u, 213, 0x823C8CC8u},
    {0x8200A694u, 213, 0x823C8D10u},
    {0x8200A678u, 213, 0x823CCA10u},
    {0x8200A65Cu, 213, 0x823CCB00u},
    {0x8200A640u, 59, 0x823C8DA8u},
    {0x8200A620u, 213, 0x823CC950u},
    {0x8200A600u, 213, 0x823CC9B0u},
    {0x8200A5E0u, 59, 0x823C8D98u},
    {0x8200A5C0u, 213, 0x823C8DB8u},
    {0x8200A5A4u, 59, 0x823C8DE0u},
    {0x8200A58Cu, 213, 0x823C8D68u},
    {0x8200A574u, 59, 0x823C8D88u},
    {0x8200A554u, 213, 0x823C8DF0u},
    {0x8200A538u, 19, 0x823C8E18u},
    {0x8200A510u, 213, 0x823C8E28u},
    {0x8200A4ECu, 19, 0x823C8E50u},
    {0x8200A4C0u, 59, 0x823C8E60u},
    {0x8200A490u, 59, 0x823C8E70u},
    {0x8200A478u, 54, 0x823C8E80u},
    {0x8200A464u, 162, 0x823C9240u},
    {0x8200A450u, 59, 0x823C9290u},
    {0x8200A434u, 197, 0x823C92C0u},
    {0x8200A41Cu, 213, 0x823C92F8u},
    {0x8200A400u, 59, 0x823C9320u},
    {0x8200A3E0u, 197, 0x823C9358u},
    {0x8200A3C8u, 213, 0x823C8F00u},
    {0x8200A3B0u, 213, 0x823C8F38u},
    {0x8200A398u, 59, 0x823C8FB0u},
    {0x8200A378u, 213, 0x823C8F70u},
    {0x8200A358u, 213, 0x823C8F90u},
    {0x8200A340u, 213, 0x823C8FC0u},
    {0x8200A328u, 213, 0x823C9008u},
    {0x8200A310u, 59, 0x823C9050u},
    {0x8200A2F4u, 213, 0x823C9060u},
    {0x8200A2D8u, 213, 0x823C90A8u},
    {0x8200A2BCu, 59, 0x823C90F0u},
    {0x8200A298u, 213, 0x823C9100u},
    {0x8200A274u, 213, 0x823C9148u},
    {0x8200A250u, 59, 0x823C9190u},
    {0x8200A234u, 213, 0x823C91A0u},
    {0x8200A218u, 213, 0x823C91E8u},
    {0x8200A1FCu, 59, 0x823C9230u},
    {0x8200A1E0u, 213, 0x823CCBF0u},
    {0x8200A1C4u, 213, 0x823CCCD0u},
    {0x8200A1A8u, 59, 0x823C9390u},
    {0x8200A18Cu, 213, 0x823C93A0u},
    {0x8200A170u, 213, 0x823C93E8u},
    {0x8200A154u, 59, 0x823C9430u},
    {0x8200A138u, 213, 0x823C9440u},
    {0x8200A114u, 213, 0x823C9498u},
    {0x8200A0F8u, 161, 0x823C97C0u},
    {0x8200A0DCu, 59, 0x823C9820u},
    {0x8200A0ACu, 59, 0x823C97F8u},
    {0x8200A08Cu, 197, 0x823C9850u},
    {0x8200A06Cu, 201, 0x823C9770u},
    {0x8200A048u, 19, 0x823C9888u},
    {0x8200A028u, 19, 0x823C98B0u},
    {0x8200A000u, 59, 0x823C98D8u},
    {0x82009FDCu, 161, 0x823C9948u},
    {0x82009FB8u, 59, 0x823C99A8u},
    {0x82009F80u, 59, 0x823C9980u},
    {0x82009F58u, 197, 0x823C9910u},
    {0x82009F2Cu, 19, 0x823C99D8u},
    {0x82009F00u, 19, 0x823C9A00u},
    {0x82009ED4u, 210, 0x823C9A28u},
    {0x82009EC4u, 213, 0x823D6100u},
    {0x82009EB4u, 213, 0x823D6410u},
    {0x82009E98u, 197, 0x823CAE90u},
    {0x82009E7Cu, 213, 0x823CAFB8u},
    {0x82009E64u, 213, 0x823D81E8u},
    {0x82009E48u, 213, 0x823D8220u},
    {0x82009E2Cu, 213, 0x823D8300u},
    {0x82009E14u, 59, 0x823D6940u},
    {0x82009DFCu, 213, 0x823D6978u},
    {0x82009DE4u, 213, 0x823D6A10u},
    {0x82009DD0u, 59, 0x823D6C18u},
    {0x82009DBCu, 213, 0x823D6C50u},
    {0x82009DA4u, 59, 0x823D6AA8u},
    {0x82009D8Cu, 213, 0x823D6AE8u},
    {0x82009D74u, 213, 0x823D6B80u},
    {0x82009D58u, 59, 0x823D6AA8u},
    {0x82009D3Cu, 213, 0x823D8400u},
    {0x82009D20u, 213, 0x823D84B8u},
    {0x82009D08u, 31, 0x823D7C88u},
    {0x82009CF0u, 166, 0x823D7CC8u},
    {0x82009CD8u, 31, 0x823D7D20u},
    {0x82009CC0u, 166, 0x823D7D60u},
    {0x82009CA8u, 31, 0x823D7E48u},
    {0x82009C90u, 213, 0x823D7E88u},
    {0x82009C78u, 213, 0x823D7F30u},
    {0x82009C60u, 31, 0x823D7FD8u},
    {0x82009C48u, 213, 0x823D8018u},
    {0x82009C30u, 213, 0x823D80C0u},
    {0x82009C18u, 54, 0x823D6CD8u},
    {0x82009C00u, 197, 0x823D7458u},
    {0x82009BE0u, 213, 0x823D8570u},
    {0x82009BC0u, 13, 0x823D6F38u},
    {0x82009BA8u, 201, 0x823D6FC8u},
    {0x82009B84u, 213, 0x823D7938u},
    {0x82009B64u, 59, 0x823D7918u},
    {0x82009B44u, 213, 0x823D79C0u},
    {0x82009B24u, 213, 0x823D7A20u},
    {0x82009B04u, 197, 0x823D7A88u},
    {0x82009AE4u, 59, 0x823D7AC0u},
    {0x82009AC8u, 213, 0x823D7AD0u},
    {0x82009AACu, 213, 0x823D7AD0u},
    {0x82009A90u, 197, 0x823D7B18u},
    {0x82009A74u, 59, 0x823D7B60u},
    {0x82009A58u, 213, 0x823D7B78u},
    {0x82009A3Cu, 213, 0x823D7BD8u},
    {0x82009A20u, 197, 0x823D7C40u},
    {0x82009A04u, 59, 0x823D7C78u},
    {0x820099F4u, 19, 0x823CABA8u},
    {0x820099D4u, 59, 0x823CDAE0u},
    {0x820099C4u, 213, 0x823CACC0u},
    {0x820099B4u, 213, 0x823CAD08u},
    {0x820099A0u, 197, 0x823CABF8u},
    {0x8200998Cu, 213, 0x823CADF0u},
    {0x82009978u, 213, 0x823CAE48u},
    {0x82009968u, 197, 0x823CAD50u},
    {0x82009960u, 213, 0x823D1440u},
    {0x82009954u, 213, 0x823D01A0u},
    {0x82009938u, 213, 0x823CEBB0u},
    {0x8200992Cu, 19, 0x823CB290u},
    {0x82009910u, 19, 0x823CB318u},
    {0x820098FCu, 69, 0x823CC830u},
    {0x820098E0u, 213, 0x823CB3D0u},
    {0x820098C8u, 19, 0x823CB410u},
    {0x820098B0u, 213, 0x823CB560u},
    {0x8200989Cu, 19, 0x823CB580u},
    {0x82009888u, 19, 0x823CB590u},
    {0x82009874u, 59, 0x823CB5A0u},
    {0x82009860u, 213, 0x823CB5C0u},
    {0x8200984Cu, 213, 0x823CB5C0u},
    {0x82009838u, 213, 0x823CB680u},
    {0x8200982Cu, 213, 0x8394B190u},
    {0x82009824u, 19, 0x823CB6A8u},
    {0x82009810u, 213, 0x823CB6E0u},
};
// Taken from the array, so a row added above raises the expected counts by itself. The place of
// the row matters too, since the tests match rows to registry entries and to registrar calls by
// index.
constexpr uint32_t kGameNativeCount = sizeof(kGameNatives) / sizeof(kGameNatives[0]);

// SetUp has already run the registrar on an empty registry by the time a test body starts. Tests
// that look natives up by name use that registry; tests about position, order or capacity reset it
// and run the registrar again.
class RegistrationTest : public NativesTest {
 protected:
  // A registry that already holds `engine` entries (as the engine's natives leave it), then the game's run.
  void RegisterAfter(uint32_t engine) {
    // Without this reset the game's entries from SetUp would still be in the registry and the
    // filler would only cover part of them.
    guest::NativeTable_Reset(base());
    // The filler goes straight into the three words of each entry, without the register routine.
    // The hash words 0x1000, 0x1001 and so on differ per entry, so an entry that was overwritten
    // or moved shows up by its index. They also stay clear of the table's hashes, which have the
    // form 0x0200B104.
    for (uint32_t i = 0; i < engine; ++i) {
      PutU32(sn::EntryAddress(i), 7);
      PutU32(sn::EntryAddress(i) + 4, 0x82000000u + 4 * i);
      PutU32(sn::EntryAddress(i) + 8, 0x1000u + i);
    }
    // The count must be set by hand because the filler bypassed the register routine. New entries
    // are appended at this index, so it decides where the game's first row lands.
    PutU32(sn::NativeCount, engine);
    // HashName is still the stub from SetUp, so the hashes stored by this run can be worked out
    // with NameHash.
    CallGuest(addr::RegisterGameNatives);
  }
};

// Checks the whole table against real registry memory: the engine's entries must survive, and row
// k must sit at entry 37 + k with no gap and no reordering.
TEST_F(RegistrationTest, EveryNativeFollowsTheEngineNativesInTheGameOrder) {
  // A count other than zero is what makes the test meaningful: a registrar that started at entry 0
  // would pass on an empty registry and fail here.
  constexpr uint32_t kEngine = 37;
  RegisterAfter(kEngine);
  EXPECT_EQ(U32(sn::NativeCount), kEngine + kGameNativeCount);
  // The hash word alone is enough to recognise a filler entry, since it is the one that encodes
  // the index plainly.
  for (uint32_t i = 0; i < kEngine; ++i) EXPECT_EQ(U32(sn::EntryAddress(i) + 8), 0x1000u + i) << i;
  for (uint32_t k = 0; k < kGameNativeCount; ++k) {
    const Expected& e = kGameNatives[k];
    const uint32_t entry = sn::EntryAddress(kEngine + k);
    // The row is printed counting from 1, while k counts from 0: a failure reported as row 1 is
    // kGameNatives[0].
    SCOPED_TRACE(testing::Message() << "row " << k + 1);
    EXPECT_EQ(U32(entry), e.signature);
    EXPECT_EQ(U32(entry + 4), e.routine);
    // The registry keeps the hash and not the name's address. With the stubbed hash the first
    // row's 0x8200B104 becomes 0x0200B104, because only the top bit is flipped.
    EXPECT_EQ(U32(entry + 8), NameHash(e.name));
  }
}

// Looks at the registrar alone: what it passes, and in which order, whatever the register routine
// would then do with it.
TEST_F(RegistrationTest, RegistersByNameThroughTheRegistryInOneFixedSequence) {
  guest::NativeTable_Reset(base());
  // With the register routine stubbed, the calls are recorded and no entry is written, so neither
  // the registry's capacity nor its hashing can affect the result. The stub has to be in place
  // before the registrar runs.
  Stub(addr::RegisterNativeByName);
  CallGuest(addr::RegisterGameNatives);
  const auto calls = CallsTo(addr::RegisterNativeByName);
  // An ASSERT and not an EXPECT, because the loop uses the index of a call to index kGameNatives;
  // more calls than rows would read past the table.
  ASSERT_EQ(calls.size(), kGameNativeCount);
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].r3(), kGameNatives[i].name) << i;
    EXPECT_EQ(calls[i].r4(), kGameNatives[i].signature) << i;
    EXPECT_EQ(calls[i].r5(), kGameNatives[i].routine) << i;
  }
}

// The registry holds 2048 entries. Starting at 2040 leaves room for eight, so rows 0 to 7 go to
// entries 2040 to 2047 and the remaining rows must be dropped without harm to what is already
// there.
TEST_F(RegistrationTest, AFullRegistryKeepsOnlyTheFirstRows) {
  RegisterAfter(2040);
  // The count has to stop at the capacity. If it went on counting the dropped rows, it would name
  // entries that do not exist.
  EXPECT_EQ(U32(sn::NativeCount), 2048u);
  for (uint32_t k = 0; k < 8; ++k) {
    EXPECT_EQ(U32(sn::EntryAddress(2040 + k) + 4), kGameNatives[k].routine) << k;
    EXPECT_EQ(U32(sn::EntryAddress(2040 + k) + 8), NameHash(kGameNatives[k].name)) << k;
  }
  // Nothing is written past the registry's last entry (the count word follows it).
  EXPECT_EQ(U32(sn::NativeCount), 2048u);
}

// The registry is keyed by name hash, not by routine, so one routine can be registered many times.
// The two names used here are the table's first two rows, which share a routine and a signature.
TEST_F(RegistrationTest, OneRoutineUnderSeveralNamesHasAnEntryPerName) {
  const uint32_t first = IndexOf(0x8200B104u), second = IndexOf(0x8200B0F8u);
  // A failed lookup must end the test here: RoutineOf and SignatureOf compute an entry address
  // from the index without checking it for kNoNative.
  ASSERT_NE(first, sn::kNoNative);
  ASSERT_NE(second, sn::kNoNative);
  EXPECT_NE(first, second);
  EXPECT_EQ(RoutineOf(0x8200B104u), addr::Stub_ReturnZero);
  EXPECT_EQ(RoutineOf(0x8200B0F8u), addr::Stub_ReturnZero);
  EXPECT_EQ(SignatureOf(0x8200B0F8u), 19u);
  // The stub makes the zero come from a known place. As the cell holds kHeld before the call,
  // reading 0 afterwards proves that signature 19 stored r3 and did not merely leave the cell
  // alone.
  Stub(addr::Stub_ReturnZero, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  EXPECT_EQ(Script(0x8200B104u), 0u);
  EXPECT_EQ(Script(0x8200B0F8u), 0u);
}

// One native of each signature shape of the table, called as a script calls it: the registers it receives and
// what becomes of its result (it answers r3 = 0xABCD1234 and f1 = 0.5).
struct Shape {
  // The signature selects how the marshaller loads and stores; the name finds the entry and the
  // routine is what gets stubbed. All three repeat a row of kGameNatives, and the test confirms
  // that before it calls anything.
  uint32_t signature, name, routine;
  int words_in;       // argument words loaded into r3, r4
  bool float_in;      // argument 1 loaded into f1
  int result;         // 0 none (the cell keeps its value), 1 r3, 2 f1 as single-precision bits
};

// One row for each of the twenty signature ids in kGameNatives. Several ids behave alike at this
// level: 197, 161, 129, 210 and 176 each load one word and drop the result. A new id in the big
// table needs a row here to be covered.
const Shape kShapes[] = {
    {213, 0x82009810u, 0x823CB6E0u, 0, false, 0}, {59, 0x8200AFF0u, 0x823CB740u, 0, false, 1},
    {19, 0x8200AFC0u, 0x823C6D88u, 0, false, 1},  {76, 0x8200B098u, 0x823C6790u, 0, false, 1},
    {31, 0x82009D08u, 0x823D7C88u, 0, false, 2},  {197, 0x8200B004u, 0x823C6B40u, 1, false, 0},
    {161, 0x8200B054u, 0x823C6AD8u, 1, false, 0}, {129, 0x8200AF9Cu, 0x823CBA90u, 1, false, 0},
    {210, 0x82009ED4u, 0x823C9A28u, 1, false, 0}, {176, 0x8200AAA0u, 0x823CC7A8u, 1, false, 0},
    {54, 0x8200AF78u, 0x823C6DF8u, 1, false, 1},  {13, 0x8200ABCCu, 0x823C7BB0u, 1, false, 1},
    {69, 0x820098FCu, 0x823CC830u, 1, false, 1},  {12, 0x8200ADB0u, 0x823D5CE8u, 1, false, 1},
    {201, 0x8200A06Cu, 0x823C9770u, 2, false, 0}, {200, 0x8200A8D8u, 0x823CD880u, 2, false, 0},
    {162, 0x8200A464u, 0x823C9240u, 2, false, 0}, {15, 0x8200B040u, 0x823CB7F0u, 2, false, 1},
    {57, 0x8200AF8Cu, 0x823CBAC8u, 2, false, 1},  {166, 0x82009CC0u, 0x823D7D60u, 0, true, 0},
};

// Each routine is replaced by a probe that notes its registers and answers in both r3 and f1. The
// registers show what the marshaller loaded, and the result cell shows which answer it kept, if
// any.
TEST_F(RegistrationTest, EachSignatureShapeLoadsItsArgumentsAndKeepsItsResult) {
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(testing::Message() << "signature " << s.signature);
    // Checked before the call so that a row with a stale signature or routine stops here, and is
    // not mistaken for a marshalling error further down.
    ASSERT_EQ(SignatureOf(s.name), s.signature);
    ASSERT_EQ(RoutineOf(s.name), s.routine);
    struct Seen {
      uint32_t r3 = 0, r4 = 0;
      double f1 = 0;
      int calls = 0;
    } seen;
    // The probe refers to this iteration's `seen`, so it may only be called while the iteration
    // lasts. That holds because each row names a different routine and stubs it anew.
    Stub(s.routine, [&seen](vela::PPCContext& c, uint8_t*) {
      // The right side is evaluated before the assignment, so seen.calls is still the old count. A
      // routine called twice would leave 2 here and fail the check for 1.
      seen = {c.r3.u32, c.r4.u32, c.f1.f64, seen.calls + 1};
      // Both result registers are filled whatever the shape, so a marshaller that stores the wrong
      // one leaves a recognisable value in the cell.
      c.r3.u64 = 0xABCD1234u;
      c.f1.f64 = 0.5;
    });
    // A marker no argument uses. If a shape without a float argument loaded f1 all the same, the
    // -3.0 would be gone.
    ctx().f1.f64 = -3.0;
    // Shapes that take fewer than two words are given two anyway, so a word loaded in excess is
    // seen in r4. The float shape gets the bits of 1.0f, 0x3F800000, which must arrive in f1
    // widened to the double 1.0, not as an integer in r3.
    const uint32_t cell = s.float_in ? Script(s.name, {std::bit_cast<uint32_t>(1.0f)})
                                     : Script(s.name, {0x11111111u, 0x22222222u});
    EXPECT_EQ(seen.calls, 1);
    // For shapes that load no word, the content of r3 is left unchecked; only r4 and f1 are held
    // to their earlier values.
    if (s.words_in >= 1) EXPECT_EQ(seen.r3, 0x11111111u);
    // A register the shape does not load keeps what the caller left there (r4: the signature id).
    EXPECT_EQ(seen.r4, s.words_in >= 2 ? 0x22222222u : s.signature);
    EXPECT_EQ(seen.f1, s.float_in ? 1.0 : -3.0);
    // Three outcomes: kHeld when the shape has no result, the probe's r3 as it is, or its f1
    // narrowed to single precision, where 0.5 has the bits 0x3F000000.
    EXPECT_EQ(cell, s.result == 0 ? kHeld : s.result == 1 ? 0xABCD1234u : 0x3F000000u);
  }
}

// Natives of other shapes that the registrar puts in the registry: their routines receive the arguments and
// give the result as their signatures say.
TEST_F(RegistrationTest, NativesOfOtherShapesGetTheirArgumentsAndResults) {
  // The formula is not symmetric, so it proves the argument order: 1 and 3 give 1 x 16 + 3 = 0x13,
  // while swapped arguments would give 0x31.
  Stub(addr::Live_RequireSignIn, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 * 16 + c.r4.u32; });
  EXPECT_EQ(Script(0x8200AF8Cu, {1, 3}), 0x13u);  // two words, a word back
  // Answers 1 only when the argument arrived unchanged, so the one result covers both the way in
  // and the way out.
  Stub(addr::Audio_PlayCueById, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 0xC0FFEEu ? 1 : 0; });
  EXPECT_EQ(Script(0x8200ADB0u, {0xC0FFEE}), 1u);  // a name hash, a word back
  Stub(addr::GameLobby_PlayerCount, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 3; });
  EXPECT_EQ(Script(0x8200A960u), 3u);
  // The stub does return a value, 77, so the check on the cell shows that signature 213 ignores r3
  // and not just that r3 happened to be empty.
  Stub(addr::HudNative_UpdateFightHud, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 77; });
  EXPECT_EQ(Script(0x82009954u), kHeld);  // no result: the cell keeps its value
}

}  // namespace registration_test
