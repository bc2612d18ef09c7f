/*
 * Turns reply codes and presence records into the translated lines shown to the player, and
 * converts byte strings to hexadecimal and back. Fixed wording goes through LocalizeUiText piece
 * by piece, while parts that come from the service, such as a code, platform or version, are
 * appended unchanged. No state is kept between calls.
 */
#include "src/online/service_texts.h"

#include <utility>

#include "src/localization/ui_text.h"

namespace pugil::online {

std::string ServiceErrorText(const std::string& code) {
  static constexpr std::pair<std::string_view, const char*> kSentences[] = {
      {"busy", "One of you is already in a match."},
      {"limit", "Too many requests. Try again in a moment."},
      {"rate_limited", "Too many requests. Try again in a moment."},
      {"proto", "The online service needs a different version of the game."},
      {"offline", "Your friend is not online."},
      {"bad_game", "The online service did not accept this game."},
      {"bad_guest", "The online service did not accept this game."},
      {"unauthorized", "The online service did not accept this game."},
      {"not_found", "No player has that friend code."},
      {"not_friends", "That player is not your friend."},
      {"bad_request", "That is not a valid friend code."},
      {"version_mismatch", "Game versions do not match."},
      {"unreachable", "Unable to reach online service."},
      {"link_lost", "Unable to reach online service."},
      {"timeout", "Unable to reach online service."},
      {"relay_unavailable", "The connection through the online service is not available."},
  };
  // The comparison is exact and case-sensitive. A code missing from the table falls through to the
  // generic sentence, which shows the code in parentheses.
  for (const auto& [known, sentence] : kSentences) {
    if (code == known) {
      return LocalizeUiText(sentence);
    }
  }
  // The code itself is the service's word and stays untranslated.
  return std::string(LocalizeUiText("The online service refused the request (")) + code + ").";
}

std::string PresenceText(const OnlinePlayerRecord& record) {
  if (!record.online) {
    return LocalizeUiText("Offline");
  }
  // Online and Unknown both keep this default. An online player in a fight, with platform "Linux"
  // and version "1.2", reads "In game · Linux · v1.2".
  const char* state = "Online";
  switch (record.state) {
    case PresenceState::InGame: state = "In game"; break;
    case PresenceState::Connecting: state = "Connecting"; break;
    case PresenceState::PlayerMatch: state = "Online Match"; break;
    default: break;
  }
  std::string text = LocalizeUiText(state);
  if (!record.platform.empty()) {
    text += LocalizeUiText(" \u00b7 ");
    text += record.platform;
  }
  if (!record.version.empty()) {
    text += LocalizeUiText(" \u00b7 v");
    text += record.version;
  }
  return text;
}

// With size 0 data is not read and the result is empty. The byte 0x3F gives "3f".
std::string HexEncode(const uint8_t* data, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * size);
  for (size_t i = 0; i < size; ++i) {
    text += kDigits[data[i] >> 4];
    text += kDigits[data[i] & 0xF];
  }
  return text;
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Upper and lower case digits are both accepted. An empty text also gives an empty result, so a
// caller that must tell it from a malformed one has to check the text itself.
std::vector<uint8_t> HexDecode(std::string_view text) {
  std::vector<uint8_t> bytes;
  if (text.size() % 2 != 0) {
    return bytes;
  }
  bytes.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = HexValue(text[i]);
    const int low = HexValue(text[i + 1]);
    if (high < 0 || low < 0) {
      return {};
    }
    // "a7" gives high 10 and low 7, so the byte is 0xA7.
    bytes.push_back(static_cast<uint8_t>((high << 4) | low));
  }
  return bytes;
}

}  // namespace pugil::online
