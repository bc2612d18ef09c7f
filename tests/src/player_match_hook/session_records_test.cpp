/*
 * Pins down the bytes the guest gets to see: how account ids become xuids, xuids become addresses
 * and session texts become keys, and how these are laid out in search results and invite
 * information. The functions work on plain host buffers, so no fixture or guest memory is needed.
 * Buffers start out as 0xCC to show which bytes were written, and multi-byte values are read back
 * in the guest's big-endian order.
 */
#include "src/player_match_hook/session_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

namespace pm = pugil::player_match;
using pugil::online::SessionRecord;

// Puts the word together byte by byte, so neither the host's byte order nor the alignment of the
// offset matters.
uint32_t Be32(const uint8_t* at) { return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3]; }
uint64_t Be64(const uint8_t* at) { return uint64_t(Be32(at)) << 32 | Be32(at + 4); }

TEST(GuestSessionRecords, VirtualXuidsAndAddresses) {
  EXPECT_EQ(pm::VirtualXuid("abc"), 0x0009A47E7DE4E621ull);
  EXPECT_EQ(pm::VirtualHostAddress(0x0009A47E7DE4E621ull), (10u << 24) | (83u << 16) | (231u << 8) | 34u);
  struct Case {
    uint64_t xuid;
    uint32_t third, fourth;
  };
  // Each of the two low xuid bytes is taken modulo 254 and raised by 1, which keeps 0 and 255 out
  // of the address. 0xFEFF gives 254 % 254 + 1 = 1 and 255 % 254 + 1 = 2. Different xuids can
  // therefore share an address.
  const Case cases[] = {{0xFEFF, 1, 2}, {0xFFFE, 2, 1}, {0xFDFD, 254, 254}, {0x0000, 1, 1}, {0x0102, 2, 3}};
  for (const Case& c : cases) {
    const uint32_t address = pm::VirtualHostAddress(c.xuid);
    EXPECT_EQ(address >> 16, 0x0A53u);
    EXPECT_TRUE(pm::IsVirtualGuestAddress(address));
    EXPECT_EQ((address >> 8) & 0xFF, c.third) << std::hex << c.xuid;
    EXPECT_EQ(address & 0xFF, c.fourth) << std::hex << c.xuid;
  }
  for (const char* id : {"", "a", "user-1", "user-2"}) EXPECT_EQ(pm::VirtualXuid(id) >> 48, 0x0009u) << id;
  EXPECT_FALSE(pm::IsVirtualGuestAddress(0x0A540001u));
  EXPECT_FALSE(pm::IsVirtualGuestAddress(0x7F000001u));
}

TEST(GuestSessionRecords, SessionKeysComeOnlyFromSixteenHexDigits) {
  const pm::SessionKey key = pm::SessionIdFromText("0123456789ABCDEF");
  EXPECT_EQ(key, (pm::SessionKey{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}));
  // Upper-case digits are accepted, but the text always comes back in lower case, so a round trip
  // need not return the same string.
  EXPECT_EQ(pm::SessionIdToText(key), "0123456789abcdef");
  for (const char* bad : {"0123456789abcde", "0123456789abcdef0", "0123456789abcdeg", "g123456789abcdef", ""}) {
    EXPECT_EQ(pm::SessionIdFromText(bad), pm::SessionKey{}) << bad;
  }
}

TEST(GuestSessionRecords, SearchResultsFillExactlyTheBufferTheyNeed) {
  const std::vector<SessionRecord> sessions = {{.session = "00000000000000a1", .player = "abc"},
                                               {.session = "not-hex", .player = "host-2"},
                                               {.session = "00000000000000a3", .player = "host-3"}};
  constexpr uint32_t kGuest = 0x40200000u;
  struct Case {
    const char* label;
    uint32_t size, max;
    size_t sessions;
    uint32_t written;
    bool header;
  };
  // The maximum caps the list first, then header and records must fit together: 8 + 92 * 2 = 192
  // bytes hold two of the three sessions. With 191 nothing is written, neither a header nor the
  // one record that would fit.
  const Case cases[] = {
      {"exact size", 8 + 92 * 2, 2, 3, 2, true},       {"one byte short", 8 + 92 * 2 - 1, 2, 3, 0, false},
      {"all sessions", 8 + 92 * 3, 10, 3, 3, true},    {"no sessions", 8, 5, 0, 0, true},
      {"maximum zero", 8, 0, 3, 0, true},              {"too small for a header", 7, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    // Four bytes longer than three records need, so the check behind the last record stays inside
    // the buffer even in the longest case.
    std::vector<uint8_t> buffer(8 + 92 * 3 + 4, 0xCC);
    const std::vector<SessionRecord> list(sessions.begin(), sessions.begin() + long(c.sessions));
    EXPECT_EQ(pm::WriteSearchResults(buffer.data(), kGuest, c.size, c.max, list), c.written) << c.label;
    if (!c.header) {
      EXPECT_EQ(buffer, std::vector<uint8_t>(buffer.size(), 0xCC)) << c.label;
      continue;
    }
    EXPECT_EQ(Be32(&buffer[0]), c.written) << c.label;
    // The header points at the records by guest address, not host address, and holds 0 when there
    // are none.
    EXPECT_EQ(Be32(&buffer[4]), c.written ? kGuest + 8 : 0u) << c.label;
    EXPECT_EQ(buffer[8 + 92 * c.written], 0xCC) << c.label << ": nothing past the last record";
  }

  std::vector<uint8_t> buffer(8 + 92 * 2, 0xCC);
  ASSERT_EQ(pm::WriteSearchResults(buffer.data(), kGuest, uint32_t(buffer.size()), 2, sessions), 2u);
  const uint8_t* first = &buffer[8];
  EXPECT_EQ(Be64(first), 0xA1u);
  const uint64_t xuid = pm::VirtualXuid("abc");
  EXPECT_EQ(Be32(first + 8), 0x0A53E722u);
  EXPECT_EQ(Be32(first + 12), 0x0A53E722u);
  EXPECT_EQ(first[16] | first[17], 0);
  // The low six bytes of the xuid; the whole xuid follows at 24.
  EXPECT_EQ(std::vector<uint8_t>(first + 18, first + 24), (std::vector<uint8_t>{0xA4, 0x7E, 0x7D, 0xE4, 0xE6, 0x21}));
  EXPECT_EQ(Be64(first + 24), xuid);
  EXPECT_EQ(std::memcmp(first + 32, "PGHD", 4), 0);
  for (int i = 36; i < 60; ++i) EXPECT_EQ(first[i], 0) << i;
  // Eight words from offset 60 on, which end the record at 60 + 32 = 92 bytes.
  const uint32_t slots[] = {1, 0, 1, 0, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Be32(first + 60 + 4 * i), slots[i]) << i;
  // An unusable session id still gives a record, with an all-zero key.
  EXPECT_EQ(Be64(&buffer[8 + 92]), 0u);
  EXPECT_EQ(Be64(&buffer[8 + 92 + 24]), pm::VirtualXuid("host-2"));
}

TEST(GuestSessionRecords, InviteInformationNamesTheInvitersVirtualHost) {
  std::vector<uint8_t> record(pm::kInviteInfoSize, 0xCC);
  const uint64_t inviter = pm::VirtualXuid("abc");
  pm::WriteInviteInfo(record.data(), 0x0009000000000042ull, inviter, "0123456789abcdef", 0x4D5307E6u);
  EXPECT_EQ(Be64(&record[0]), 0x0009000000000042ull);
  EXPECT_EQ(Be64(&record[8]), inviter);
  EXPECT_EQ(Be32(&record[16]), 0x4D5307E6u);
  // Key, address and xuid stand at 20, 28 and 44, the same distances from each other as at 0, 8
  // and 24 in a search record.
  EXPECT_EQ(Be64(&record[20]), 0x0123456789ABCDEFull);
  EXPECT_EQ(Be32(&record[28]), 0x0A53E722u);
  EXPECT_EQ(Be64(&record[44]), inviter);
  for (int i = 64; i < 80; ++i) EXPECT_EQ(record[i], 0) << i;
  EXPECT_EQ(Be32(&record[80]), 1u);
}

TEST(GuestSessionRecords, HostRulesTakeSixOptionWordsAtMost255) {
  // Words 0, 1, 2, 6, 8 and 9 are taken. 300 rounds are cut to 255 and a 255 stays as it is; words
  // 3, 4, 5 and 7 are passed over, so the huge value in word 5 has no effect.
  const std::array<uint32_t, pm::kMatchOptionsWords> options = {1, 300, 3, 2, 0, 0xFFFFFFFFu, 99, 7, 1, 255};
  const std::vector<pugil::online::SessionRule> expected = {{"rule", 1},  {"rounds", 255}, {"speed", 3},
                                               {"timer", 99}, {"gorrath", 1},  {"handicap", 255}};
  EXPECT_EQ(pm::MatchRulesFromGuest(options), expected);
}

}  // namespace
