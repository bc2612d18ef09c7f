// A session's properties copied into the information block and checked: the right set, extra ids, a
// property twice, a wrong type and a mismatching match setting.
#include "tests/guest/game/lobby/lobby_fixture.h"

namespace session_properties_test {

using namespace game_lobby_test;

constexpr uint32_t kInfo = 0x83C24D90u, kSession = 0x406A0000u, kHolder = 0x406A0100u, kProperties = 0x406A0200u;

// Type 1 is the one the check accepts for its nine ids. The cases below use 2 as the wrong type.
struct Property {
  uint32_t id;
  uint8_t type;
  uint32_t value;
};

// The nine properties with the information block offset each goes to.
const std::vector<std::pair<uint32_t, uint32_t>> kNine = {
    {0x1000000Eu, 0x00}, {0x1000000Du, 0x04}, {0x1000000Bu, 0x08}, {0x10000009u, 0x0C}, {0x1000000Au, 0x14},
    {0x1000008Fu, 0x18}, {0x1000000Fu, 0x1C}, {0x10000020u, 0x20}, {0x10000021u, 0x24}};

// The guest structures form a chain: the session points to a holder, the holder to a table of
// 24-byte properties. PutSession rewrites the whole chain for each case.
class SessionPropertiesTest : public LobbyTest {
 protected:
  void PutSession(uint32_t asked, const std::vector<Property>& properties) {
    // Word 16 is the match setting the session was asked for. The property 0x1000000A has to agree
    // with it.
    PutU32(kSession + 16, asked);
    PutU32(kSession + 24, kHolder);
    PutU32(kHolder + 4, kProperties);
    PutU8(kHolder + 8, uint8_t(properties.size()));
    for (uint32_t i = 0; i < properties.size(); ++i) {
      PutU32(kProperties + 24 * i, properties[i].id);
      PutU8(kProperties + 24 * i + 8, properties[i].type);
      PutU32(kProperties + 24 * i + 16, properties[i].value);
    }
  }
  static std::vector<Property> Nine(uint32_t asked) {
    std::vector<Property> out;
    // Each value is 10 plus the position in kNine, so 0x1000000E carries 10 and 0x10000021 carries
    // 18. The exception is 0x1000000A, which carries the match setting.
    for (uint32_t i = 0; i < kNine.size(); ++i) out.push_back({kNine[i].first, 1, kNine[i].first == 0x1000000Au ? asked : 10 + i});
    return out;
  }
};

TEST_F(SessionPropertiesTest, SettingsCopiedAndChecked) {
  struct Case {
    const char* what;
    std::vector<Property> properties;
    bool error;
  };
  std::vector<Property> extra = Nine(7);
  // This extra property has type 2 and still raises no error, so the type matters for the nine
  // known ids alone.
  extra.insert(extra.begin() + 2, {0x1000000Cu, 2, 1});
  extra.push_back({0x10000008u, 1, 1});
  extra.push_back({0x10000090u, 1, 1});
  // Nine known properties are still present, and that is enough to pass although one id is absent.
  // Dropping one without a replacement, as in missing, raises the error.
  std::vector<Property> twice = Nine(7);
  twice.back() = {0x1000000Eu, 1, 99};  // 0x10000021 missing, 0x1000000E twice
  std::vector<Property> wrong_type = Nine(7);
  // Index 6 is 0x1000000F, which belongs at offset 0x1C of the block.
  wrong_type[6].type = 2;
  std::vector<Property> mismatch = Nine(8);
  std::vector<Property> missing = Nine(7);
  missing.pop_back();
  const Case cases[] = {{"the nine", Nine(7), false},           {"extra ids", extra, false},
                        {"one twice, one missing", twice, false}, {"a wrong type", wrong_type, true},
                        {"another match setting", mismatch, true}, {"one missing", missing, true},
                        {"none", {}, true}};
  for (const Case& c : cases) {
    // The fill pattern shows afterwards which words were written and which kept their old value.
    for (uint32_t i = 0; i < 0x28; i += 4) PutU32(kInfo + i, 0xCCCCCCCCu);
    PutSession(7, c.properties);
    const auto before = Snapshot();
    Run(addr::GameLobby_CheckSessionProperties, {kSession});
    EXPECT_EQ(Errors().size(), c.error ? 1u : 0u) << c.what;
    if (c.error) {
      EXPECT_EQ(Errors()[0].r3(), 1u);
      EXPECT_EQ(Errors()[0].r4(), 300u);
    }
    // No property goes to offset 0x10. It ends as all ones in each case, even when the session has
    // no properties.
    EXPECT_EQ(U32(kInfo + 0x10), 0xFFFFFFFFu);
    // This is 7 even when the property said 8 or was absent, so the word ends with the session's
    // own setting.
    EXPECT_EQ(U32(kInfo + 0x14), 7u) << "the setting asked for";
    EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}, {kInfo, 0x28}}).empty());
  }
  // The values taken stay; a property of the wrong type keeps the word's old value.
  for (uint32_t i = 0; i < 0x28; i += 4) PutU32(kInfo + i, 0xCCCCCCCCu);
  PutSession(7, wrong_type);
  Run(addr::GameLobby_CheckSessionProperties, {kSession});
  EXPECT_EQ(U32(kInfo + 0x1C), 0xCCCCCCCCu);
  EXPECT_EQ(U32(kInfo + 0x00), 10u);
  EXPECT_EQ(U32(kInfo + 0x24), 18u);
  // The block is not refilled here, so the 18 at offset 0x24 is left over from the run before.
  PutSession(7, twice);
  Run(addr::GameLobby_CheckSessionProperties, {kSession});
  EXPECT_EQ(U32(kInfo + 0x00), 99u) << "the later value";
  EXPECT_EQ(U32(kInfo + 0x24), 18u) << "the missing one keeps its value";
}

}  // namespace session_properties_test
