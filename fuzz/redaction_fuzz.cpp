// The bug-report redaction on any log text and any terms: the input up to its first NUL holds the terms (split at
// byte 0x01, dealt round the seven lists in turn), the rest is the text. Whatever comes in, the result is valid
// UTF-8 with no control characters but tab and line feed, and it has exactly as many line feeds as the text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "src/reports/redaction_pass.h"

namespace {

bool CleanUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if (c != '\t' && c != '\n' && (c < 0x20 || c == 0x7F)) return false;
      ++i;
      continue;
    }
    size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (length == 0 || s.size() - i < length) return false;
    const auto second = static_cast<unsigned char>(s[i + 1]);
    if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second > 0x9F) || (c == 0xF0 && second < 0x90) ||
        (c == 0xF4 && second > 0x8F) || (c == 0xC2 && second <= 0x9F)) {
      return false;
    }
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  const std::string_view text = split == std::string_view::npos ? input : input.substr(split + 1);
  pugil::RedactionTerms terms;
  if (split != std::string_view::npos) {
    std::vector<std::string>* lists[] = {&terms.user_names,    &terms.computer_names, &terms.home_folders,
                                         &terms.install_folders, &terms.secrets,      &terms.own_friend_codes,
                                         &terms.player_names};
    size_t list = 0;
    for (size_t start = 0; start <= split;) {
      size_t end = input.find('\x01', start);
      if (end == std::string_view::npos || end > split) end = split;
      pugil::AddRedactionTerm(*lists[list++ % 7], std::string(input.substr(start, end - start)));
      start = end + 1;
    }
  }
  const std::string out = pugil::RedactLogText(text, terms);
  FUZZ_CHECK(CleanUtf8(out));
  size_t in_feeds = 0, out_feeds = 0;
  for (char c : text) in_feeds += c == '\n';
  for (char c : out) out_feeds += c == '\n';
  FUZZ_CHECK(in_feeds == out_feeds);
  return 0;
}
