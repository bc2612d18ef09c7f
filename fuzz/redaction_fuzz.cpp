// The bug-report redaction on any log text and any terms: the input up to its first NUL holds the terms (split at
// byte 0x01, dealt round the seven lists in turn), the rest is the text. Whatever comes in, the result is valid
// UTF-8 with no control characters but tab and line feed, and it has exactly as many line feeds as the text.
// Then secrets made from the input are set between pieces of the text, each in a form a log may carry (a token
// key's value, the words of a quoted password, an e-mail address, the user's name in a URL-encoded path, the
// player's own friend code in lower case, a host written as one number in a URL or behind an address key), and
// none of them may come out.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "src/reports/redaction_pass.h"
#include "src/reports/redaction_text.h"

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

// Input bytes taken in turn, round and round.
class Bytes {
 public:
  explicit Bytes(std::string_view input) : input_(input) {}
  uint8_t Next() { return input_.empty() ? 0 : uint8_t(input_[at_++ % input_.size()]); }
  // "zq" and 6 to 13 lower-case letters and digits: a word no label holds and no rule reads as anything else.
  std::string Word() {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string word = "zq";
    for (int n = 6 + Next() % 8; n > 0; --n) word += kAlphabet[Next() % 36];
    return word;
  }

 private:
  std::string_view input_;
  size_t at_ = 0;
};

// A piece of the text, without line breaks (each secret is set on a line of its own) or other control bytes.
std::string Filler(std::string_view text, Bytes& bytes) {
  if (text.empty()) return std::string();
  const size_t start = bytes.Next() % text.size();
  std::string piece(text.substr(start, std::min<size_t>(bytes.Next() % 48, text.size() - start)));
  // Control bytes go as spaces: the cleaning after the redaction drops them, and would join what they part.
  for (char& c : piece) {
    if ((c >= 0 && c < 0x20) || c == 0x7F) c = ' ';
  }
  return piece;
}

std::string Folded(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = pugil::redaction::FoldCase(c);
  return out;
}

// Secrets set into lines of the text never come out (unless the text itself already held them).
void CheckPlantedSecrets(std::string_view input, std::string_view text) {
  Bytes bytes(input);
  pugil::RedactionTerms terms;
  const std::string user = bytes.Word();
  pugil::AddRedactionTerm(terms.user_names, user);
  static constexpr char kCodeAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string code;
  for (int k = 0; k < 9; ++k) code += k == 4 ? '-' : kCodeAlphabet[bytes.Next() % 32];
  pugil::AddRedactionTerm(terms.own_friend_codes, code);

  struct Planted {
    std::string line;
    std::vector<std::string> secrets;
  };
  std::vector<Planted> planted;
  for (const char* key : {"access_token", "refresh_token", "auth_token", "auth", "pass", "sid"}) {
    const std::string value = bytes.Word();
    planted.push_back({std::string(key) + (bytes.Next() & 1 ? "=" : ": ") + value, {value}});
    const std::string quoted = bytes.Word();
    planted.push_back({"\"" + std::string(key) + "\": \"" + quoted + "\"", {quoted}});
  }
  const std::string words[3] = {bytes.Word(), bytes.Word(), bytes.Word()};
  planted.push_back({"password=\"" + words[0] + " " + words[1] + " " + words[2] + "\"", {words[0], words[1], words[2]}});
  const std::string mail = bytes.Word() + "@" + bytes.Word() + ".example.org";
  planted.push_back({"mail " + mail, {mail}});
  planted.push_back({"path=C%3A%5CUsers%5C" + user + "%5CAppData%5Crun.log", {user}});
  planted.push_back({"file%3A%2F%2F%2Fhome%2F" + user + "%2Fsave", {user}});
  std::string lower = Folded(code);
  planted.push_back({"code " + lower, {lower}});
  const uint32_t network = 1 + bytes.Next() % 126;  // neither 0 nor 127
  const uint32_t host = network << 24 | uint32_t(bytes.Next()) << 16 | uint32_t(bytes.Next()) << 8 | bytes.Next();
  char hex[16];
  std::snprintf(hex, sizeof(hex), "0x%08X", host);
  const std::string decimal = std::to_string(host);
  planted.push_back({"http://" + decimal + "/lobby", {decimal}});
  planted.push_back({"peer_address=" + decimal, {decimal}});
  planted.push_back({"udp://" + std::string(hex) + ":7001", {hex}});

  std::string lines;
  for (Planted& p : planted) {
    p.line = Filler(text, bytes) + " " + p.line + " " + Filler(text, bytes);
    lines += p.line + "\n";
  }
  const std::vector<std::string> out = pugil::fuzz::Split(Folded(pugil::RedactLogText(lines, terms)), '\n');
  FUZZ_CHECK(out.size() == planted.size() + 1);
  const std::string held = Folded(text);
  for (size_t k = 0; k < planted.size(); ++k) {
    for (const std::string& secret : planted[k].secrets) {
      const std::string folded = Folded(secret);
      if (held.find(folded) != std::string::npos || out[k].find(folded) == std::string::npos) continue;
      std::fprintf(stderr, "redaction let through \"%s\" of the line \"%s\" as \"%s\"\n", secret.c_str(),
                   planted[k].line.c_str(), out[k].c_str());
      FUZZ_CHECK(out[k].find(folded) == std::string::npos);
    }
  }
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
  CheckPlantedSecrets(input, text);
  return 0;
}
