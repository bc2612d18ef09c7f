/*
 * Pins the exact wording shown to players for reply codes and presence, and the conversion between
 * bytes and hexadecimal text. Each test walks a table of inputs and expected results, so a changed
 * sentence or separator fails here.
 */
#include "src/online/service_texts.h"

#include <gtest/gtest.h>

namespace pugil::online {
namespace service_texts_test {

TEST(ServiceTextsTest, ReplyCodeSentences) {
  // Codes are compared exactly: "Busy" and "busy " are not "busy" and fall to the general
  // sentence, which quotes the code as it came, even when it is empty.
  const std::pair<const char*, const char*> cases[] = {
      {"busy", "One of you is already in a match."},
      {"rate_limited", "Too many requests. Try again in a moment."},
      {"unauthorized", "The online service did not accept this game."},
      {"bad_request", "That is not a valid friend code."},
      {"link_lost", "Unable to reach online service."},
      {"timeout", "Unable to reach online service."},
      {"relay_unavailable", "The connection through the online service is not available."},
      {"Busy", "The online service refused the request (Busy)."},
      {"busy ", "The online service refused the request (busy )."},
      {"", "The online service refused the request ()."},
  };
  for (const auto& [code, sentence] : cases) {
    EXPECT_EQ(ServiceErrorText(code), sentence) << code;
  }
}

TEST(ServiceTextsTest, PresenceLines) {
  struct Case {
    bool online;
    PresenceState state;
    const char* platform;
    const char* version;
    const char* text;
  };
  // Being offline hides state, platform and version alike. An empty platform or version drops its
  // separator too, and an unknown state reads as "Online".
  const Case cases[] = {
      {false, PresenceState::InGame, "Windows", "0.4.0", "Offline"},
      {true, PresenceState::Unknown, "", "0.4.0", "Online \u00b7 v0.4.0"},
      {true, PresenceState::InGame, "Windows", "", "In game \u00b7 Windows"},
      {true, PresenceState::Connecting, "", "", "Connecting"},
      {true, PresenceState::PlayerMatch, "Linux", "1", "Online Match \u00b7 Linux \u00b7 v1"},
      {true, PresenceState::Online, "", "", "Online"},
  };
  for (const Case& c : cases) {
    OnlinePlayerRecord record;
    record.online = c.online;
    record.state = c.state;
    record.platform = c.platform;
    record.version = c.version;
    EXPECT_EQ(PresenceText(record), c.text);
  }
}

TEST(ServiceTextsTest, Hexadecimal) {
  const uint8_t bytes[] = {0x0A, 0xFF, 0x00, 0x7E};
  EXPECT_EQ(HexEncode(bytes, sizeof(bytes)), "0aff007e");
  EXPECT_EQ(HexEncode(bytes, 0), "");
  // One bad character, a blank or an odd number of digits empties the whole result: "abc" does not
  // give 0xAB. The result alone therefore cannot tell bad text from empty text. Both letter cases
  // are read, while HexEncode writes lower case.
  const std::pair<const char*, std::vector<uint8_t>> cases[] = {
      {"", {}},         {"aB0f", {0xAB, 0x0F}}, {"abc", {}},
      {"0g", {}},       {"00 1", {}},           {"ffFF", {0xFF, 0xFF}},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(HexDecode(text), expected) << text;
  }
}

}  // namespace service_texts_test
}  // namespace pugil::online
