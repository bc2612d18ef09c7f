// The bug-report redaction on any log text and any terms: the input up to its first NUL holds the terms (split at
// byte 0x01, dealt round the seven lists in turn), the rest is the text. Whatever comes in, the result is valid
// UTF-8 with no control characters but tab and line feed, and it has exactly as many line feeds as the text.
// Then secrets made from the input are set between pieces of the text, each in a form a log may carry (a token
// key's value, the words of a quoted password, an e-mail address, the user's name in a URL-encoded path, the
// player's own friend code in lower case, a host written as one number in a URL or behind an address key), and
// none of them may come out. So too the forms that once got through: a "sessionid=" value, the own code without
// its hyphen, the install folder and another user's home folder in URL-encoded paths, a dotted IPv4 address
// behind "port" or "build" or joined to a word by "_", an IPv4 address in octal dotted form in a URL, and the
// secret token cut in half or written in base64 (alone and inside a longer text), the token's raw bytes in base64
// (standard and URL-safe), the token in groups of 8 digits or as colon-parted bytes, an e-mail address URL-encoded
// (once or twice) or holding a run of the token, a link-layer address in its three forms, an IPv6 address right
// behind a colon, the user's name written as UTF-16 (also one with a letter beyond ASCII), beside an invalid byte
// or behind a terminal's colour code, and another user's profile folder right behind the user's name; the user's
// name beside typographic quotes, dashes, an ellipsis, Unicode spaces or a byte-order mark, and the token as
// "0x" words, "{0x.., ...}" bytes or "\x" escapes, or in groups parted by "%20", "%3A", "+", "/" or four spaces;
// the user's name glued to Japanese, Chinese, Korean, Thai or Arabic words, beside or holding a control byte, in
// angle brackets or in full-width letters, another user's profile folder behind a control byte, and the accented
// name with a combining accent or in capitals; a name with a dotless ı in Turkish capitals, another user's home
// folder glued to Japanese, the accented name percent-encoded in a URL, the user's name before a lone Korean vowel
// or struck through, a name of two words with two blanks between them, and a URL's user and password; a user behind
// a "://" with no scheme, in a URL whose slashes JSON escaped or behind a Windows domain, a proxy's user and password
// with no scheme, a home folder and the user's name percent-encoded twice, the user's name with variation selectors
// or a tilde below every letter, a name's İ typed as I and a combining dot, the accented name written plain, and an
// e-mail address whose local part goes on in Japanese; a URL's password that holds ",key=", the user's name with a
// grave on every letter written composed where it can be, a Greek name in capitals with a dialytika, an e-mail
// address whose local part goes Latin, Han, Latin, and a URL whose slashes JSON writes as "\u002F"; another user's
// home folder (Unix or Windows) in a path whose slashes JSON escapes, and a name percent-encoded with a combining
// ring; the player's name and the user's own home folder written with JSON's escapes of their letters; names,
// secret keys' values, a session identifier, the own code, home folders, a Windows profile and an address behind a
// word and JSON's escape of a control character. Redacting the result again changes nothing.
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "launcher_kit/utf8.h"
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

std::string Base64(const std::string& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                     reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
  out.resize(size_t(length));
  return out;
}

// The bytes an even number of hexadecimal digits stands for.
std::string HexBytes(std::string_view digits) {
  std::string out;
  const auto value = [](char c) { return c <= '9' ? c - '0' : pugil::redaction::FoldCase(c) - 'a' + 10; };
  for (size_t k = 0; k + 1 < digits.size(); k += 2) out.push_back(char(value(digits[k]) * 16 + value(digits[k + 1])));
  return out;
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

  const std::string session = bytes.Word();
  planted.push_back({"login sessionid=" + session, {session}});
  const std::string joined = code.substr(0, 4) + code.substr(5);
  planted.push_back({"code " + joined, {joined}});
  planted.push_back({"code " + Folded(joined), {Folded(joined)}});
  const std::string install_word = bytes.Word();
  pugil::AddRedactionTerm(terms.install_folders, "/srv/" + install_word + "/pugilon");
  planted.push_back({"log=file%3A%2F%2F%2Fsrv%2F" + install_word + "%2Fpugilon%2Fa.txt", {install_word}});
  const std::string other_user = bytes.Word();
  planted.push_back({"save=%2Fhome%2F" + other_user + "%2Fsave%2F1.dat", {other_user}});
  const std::string other_windows_user = bytes.Word();
  planted.push_back({"path=C%3A%5CUsers%5C" + other_windows_user + "%5CAppData", {other_windows_user}});
  const uint8_t parts[4] = {uint8_t(1 + bytes.Next() % 126), bytes.Next(), bytes.Next(), bytes.Next()};
  std::string dotted, octal;
  for (int k = 0; k < 4; ++k) {
    char part[8];
    std::snprintf(part, sizeof(part), "0%o", unsigned(parts[k]));
    dotted += (k ? "." : "") + std::to_string(parts[k]);
    octal += (k ? "." : "") + std::string(part);
  }
  for (const char* before : {"port ", "build ", "peer_"}) planted.push_back({before + dotted, {dotted}});
  planted.push_back({dotted + "_relay", {dotted}});
  planted.push_back({"http://" + octal + "/lobby", {octal}});
  std::string token;
  for (int k = 0; k < 64; ++k) token += "0123456789abcdef"[bytes.Next() % 16];
  pugil::AddRedactionTerm(terms.secrets, token);
  planted.push_back({"first " + token.substr(0, 32), {token.substr(0, 32)}});
  planted.push_back({"second " + token.substr(32), {token.substr(32)}});
  const std::string encoded = Base64(token);
  planted.push_back({"b64 " + encoded, {encoded.substr(0, encoded.find('='))}});
  const std::string inside = Base64("t=" + token + ";");
  planted.push_back({"b64 " + inside, {inside.substr(8, 64)}});

  const std::string raw = HexBytes(token);
  const std::string raw64 = Base64(raw);
  planted.push_back({"raw " + raw64, {raw64.substr(0, raw64.find('='))}});
  std::string url64 = Base64(std::string(1, char(bytes.Next())) + raw);
  for (char& c : url64) c = c == '+' ? '-' : c == '/' ? '_' : c;
  planted.push_back({"raw " + url64, {url64.substr(8, 32)}});
  std::string grouped, colons;
  for (size_t k = 0; k < token.size(); k += 8) grouped += (k ? " " : "") + token.substr(k, 8);
  for (size_t k = 0; k < token.size(); k += 2) colons += (k ? ":" : "") + token.substr(k, 2);
  planted.push_back({"groups " + grouped, {token.substr(0, 8), token.substr(56)}});
  planted.push_back({"bytes " + colons, {colons.substr(0, 11), colons.substr(colons.size() - 11)}});
  const std::string local = bytes.Word();
  planted.push_back({"q?email=" + local + "%40" + bytes.Word() + ".example.org", {local}});
  const std::string twice = bytes.Word();
  planted.push_back({"q=" + twice + "%2540example.org", {twice}});
  const std::string holder = bytes.Word();
  planted.push_back({"mail " + holder + token.substr(bytes.Next() % 32, 16) + "@" + bytes.Word() + ".example.org",
                     {holder}});
  std::string mac, dashed, dotted_mac;
  for (int k = 0; k < 6; ++k) {
    char group[4];
    std::snprintf(group, sizeof(group), "%02x", unsigned(bytes.Next()));
    mac += (k ? ":" : "") + std::string(group);
    dashed += (k ? "-" : "") + Folded(group);
    dotted_mac += (k && k % 2 == 0 ? "." : "") + std::string(group);
  }
  for (char& c : dashed) c = char(std::toupper(static_cast<unsigned char>(c)));
  planted.push_back({"mac " + mac, {mac}});
  planted.push_back({"mac " + dashed, {dashed}});
  planted.push_back({"mac " + dotted_mac, {dotted_mac}});
  char v6[40];
  std::snprintf(v6, sizeof(v6), "2001:db8:%x::%x", unsigned(bytes.Next()) + 1, unsigned(bytes.Next()) + 1);
  planted.push_back({"peer:" + std::string(v6), {v6}});
  std::string utf16;
  for (char c : user) utf16 += std::string(1, c) + std::string(1, '\0');
  planted.push_back({"by " + utf16 + " now", {user}});
  planted.push_back({"by " + user + "\xFF now", {user}});
  planted.push_back({"by \x1b[1;3" + std::to_string(bytes.Next() % 8) + "m" + user + "\x1b[0m now", {user}});
  const std::string accented_word = bytes.Word();
  pugil::AddRedactionTerm(terms.user_names, accented_word + "\xC3\xA9");
  std::string accented_utf16;
  for (char c : accented_word) accented_utf16 += std::string(1, c) + std::string(1, '\0');
  accented_utf16 += std::string("\xE9") + std::string(1, '\0');
  planted.push_back({"by " + accented_utf16 + " now", {accented_word}});
  const std::string third_user = bytes.Word();
  planted.push_back({user + "/home/" + third_user + "/save.dat", {third_user}});
  // The user's name beside typographic punctuation, Unicode spaces or a byte-order mark.
  for (const char* around : {"\xE2\x80\x9C%s\xE2\x80\x9D", "%s\xE2\x80\x99s", "\xC2\xAB\xE2\x80\xAF%s\xE2\x80\xAF\xC2\xBB",
                             "%s\xE2\x80\xA6", "\xE2\x80\x94%s\xE2\x80\x94", "x\xC2\xA0%s", "\xE3\x80\x80%s",
                             "\xEF\xBB\xBF%s"}) {
    std::string line(around);
    line.replace(line.find("%s"), 2, user);
    planted.push_back({line, {user}});
  }
  // The user's name glued to words of Japanese, Chinese, Korean, Thai and Arabic; beside a control byte, or with one
  // inside; in angle brackets; in full-width letters; and the accented name with a combining accent or in capitals.
  for (const char* around : {"\xE3\x83\xA6\xE3\x83\xBC\xE3\x82\xB6\xE3\x83\xBC%s\xE3\x81\xA7",  // ユーザー%sで
                             "\xE7\x94\xA8\xE6\x88\xB7%s\xE7\x99\xBB\xE5\xBD\x95",                // 用户%s登录
                             "\xEC\x82\xAC\xEC\x9A\xA9\xEC\x9E\x90%s\xEC\x9E\x85\xEB\x8B\x88\xEB\x8B\xA4",  // 사용자%s입니다
                             "\xE0\xB8\x9C\xE0\xB8\xB9\xE0\xB9\x89%s\xE0\xB9\x80\xE0\xB8\x82",  // ผู้%sเข
                             "\xD9\x84\xD9\x84%s", "<%s>", "x\x01%s", "x\b%s", "x\r%s", "x\xC2\x85%s", "%s\x7Fx"}) {
    std::string line(around);
    line.replace(line.find("%s"), 2, user);
    planted.push_back({line, {user}});
  }
  planted.push_back({"x" + std::string(1, '\0') + user + "\x1F" + "x", {user}});
  planted.push_back({user.substr(0, 3) + "\x01" + user.substr(3), {user}});
  const std::string fourth_user = bytes.Word();
  planted.push_back({"x\x01/home/" + fourth_user + "/save", {fourth_user}});
  std::string wide;
  for (char c : user) {
    lumo::AppendUtf8(wide, c <= '9' ? 0xFF10 + uint32_t(c - '0') : 0xFF41 + uint32_t(c - 'a'));
  }
  planted.push_back({"by " + wide + " now", {wide}});
  std::string upper = accented_word;
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  planted.push_back({"by " + accented_word + "e\xCC\x81 now", {accented_word}});
  planted.push_back({"by " + upper + "\xC3\x89 now", {accented_word}});
  // A name with a dotless ı in Turkish capitals, another user's home folder glued to Japanese, the accented name
  // percent-encoded in a URL, the user's name before a lone Korean vowel or struck through, a name of two words
  // with two blanks between them, and a URL's user and password.
  const std::string dotless = "zq\xC4\xB1" + bytes.Word();
  pugil::AddRedactionTerm(terms.user_names, dotless);
  std::string turkish;
  for (size_t k = 0; k < dotless.size(); ++k) {
    if (dotless.compare(k, 2, "\xC4\xB1") == 0) {
      turkish += 'I';
      ++k;
    } else {
      turkish += dotless[k] == 'i' ? std::string("\xC4\xB0")
                                   : std::string(1, char(std::toupper(static_cast<unsigned char>(dotless[k]))));
    }
  }
  planted.push_back({"by " + turkish + " now", {turkish}});
  const std::string fifth_user = bytes.Word();
  const std::string file_word = "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB";  // ファイル
  planted.push_back({file_word + "/home/" + fifth_user + "/save.dat", {fifth_user}});
  planted.push_back({"GET https://example.com/u/" + accented_word + "%C3%A9/x", {accented_word}});
  planted.push_back({"by " + user + "\xE3\x85\xA0\xE3\x85\xA0 now", {user}});
  std::string struck;
  for (char c : user) struck += std::string(1, c) + "\xCC\xB6";
  planted.push_back({"by " + struck + " now", {struck}});
  const std::string first_name = bytes.Word(), last_name = bytes.Word();
  pugil::AddRedactionTerm(terms.player_names, first_name + " " + last_name);
  planted.push_back({"by " + first_name + "  " + last_name + " now", {first_name + "  " + last_name}});
  const std::string url_user = bytes.Word(), url_password = bytes.Word();
  planted.push_back({"https://" + url_user + ":" + url_password + "@host.example/x", {url_user, url_password}});
  // A user behind a "://" with no scheme, in a URL whose slashes JSON escaped, behind a Windows domain, and before a
  // host with no scheme (a proxy setting); another user's home folder and the user's name percent-encoded twice; the
  // user's name with variation selectors, with a tilde below every letter, typed with I and a combining dot, and
  // the accented name written plain; an e-mail address whose local part goes on in Japanese.
  const std::string bare_mail = bytes.Word();
  planted.push_back({"connect ://" + bare_mail + "@example.org failed", {bare_mail}});
  const std::string json_user = bytes.Word(), json_password = bytes.Word();
  planted.push_back({"{\"url\":\"wss:\\/\\/" + json_user + ":" + json_password + "@relay.example.net\\/x\"}",
                     {json_user, json_password}});
  const std::string domain_user = bytes.Word(), domain_password = bytes.Word();
  planted.push_back({"smb://CORP\\" + domain_user + ":" + domain_password + "@fileserver/share",
                     {domain_user, domain_password}});
  const std::string proxy_user = bytes.Word(), proxy_password = bytes.Word();
  planted.push_back({"proxy " + proxy_user + ":" + proxy_password + "@10.0.0.5:3128", {proxy_user, proxy_password}});
  const std::string sixth_user = bytes.Word();
  planted.push_back({"save=%252Fhome%252F" + sixth_user + "%252Fsave.dat", {sixth_user}});
  char twice_encoded[8];
  std::snprintf(twice_encoded, sizeof(twice_encoded), "%%25%02X", unsigned(static_cast<unsigned char>(user[0])));
  planted.push_back({"u=" + std::string(twice_encoded) + user.substr(1) + "&v=1", {user.substr(1)}});
  std::string selected, tilded;
  for (char c : user) selected += std::string(1, c) + "\xEF\xB8\x8F";
  for (char c : user) tilded += std::string(1, c) + "\xCC\xB0";
  planted.push_back({"by " + selected + " now", {selected}});
  planted.push_back({"by " + tilded + " now", {tilded}});
  const std::string dotted_word = "zq" + bytes.Word() + "i";
  pugil::AddRedactionTerm(terms.user_names, dotted_word);
  std::string dotted_capitals;
  for (char c : dotted_word) {
    dotted_capitals += c == 'i' ? std::string("I\xCC\x87") : std::string(1, char(std::toupper(static_cast<unsigned char>(c))));
  }
  planted.push_back({"by " + dotted_capitals + " now", {dotted_capitals}});
  planted.push_back({"by " + accented_word + "e now", {accented_word + "e"}});
  const std::string glued_local = bytes.Word();
  planted.push_back({"mail " + glued_local + "\xE5\xB1\xB1\xE7\x94\xB0@example.jp", {glued_local}});
  // A URL's password that holds a field of a list of keys, the user's name with a grave on every letter (composed
  // where a letter has a form with it), a Greek name in capitals with the dialytika that stands for its accent, an
  // e-mail address whose local part goes Latin, Han, Latin, and a URL whose slashes JSON writes as "\\u002F".
  const std::string field_user = bytes.Word(), field_password = bytes.Word();
  const char* field_marks[] = {",", ";", "&"};
  planted.push_back({"ws://" + field_user + ":" + field_password + field_marks[bytes.Next() % 3] + "key=1@10.0.0.5",
                     {field_user, field_password}});
  std::string graves;
  for (char c : user) {
    const char* composed = c == 'a'   ? "\xC3\xA0"
                           : c == 'e' ? "\xC3\xA8"
                           : c == 'o' ? "\xC3\xB2"
                           : c == 'u' ? "\xC3\xB9"
                                      : nullptr;  // à è ò ù
    graves += composed && (bytes.Next() & 1) ? std::string(composed) : std::string(1, c) + "\xCC\x80";
  }
  planted.push_back({"by " + graves + " now", {graves}});
  std::string greek_small = "\xCE\xBC\xCE\xAC\xCE\xB9", greek_capitals = "\xCE\x9C\xCE\x91\xCE\xAA";  // μάι ΜΑΪ
  for (int k = 0, n = 2 + bytes.Next() % 4; k < n; ++k) {
    const uint8_t letter = bytes.Next() % 8;  // κ λ μ ν ξ ο π ρ
    lumo::AppendUtf8(greek_small, 0x3BA + letter);
    lumo::AppendUtf8(greek_capitals, 0x39A + letter);
  }
  pugil::AddRedactionTerm(terms.player_names, greek_small);
  planted.push_back({"by " + greek_capitals + " now", {greek_capitals}});
  const std::string han_first = bytes.Word(), han_last = bytes.Word();
  planted.push_back(
      {"mail " + han_first + "\xE5\xB1\xB1\xE7\x94\xB0" + han_last + "@example.jp", {han_first, han_last}});
  const std::string escaped_user = bytes.Word(), escaped_password = bytes.Word();
  planted.push_back({"{\"url\":\"wss:\\u002F\\u002F" + escaped_user + ":" + escaped_password +
                         "@relay.example.net\\u002Fx\"}",
                     {escaped_user, escaped_password}});
  // Another user's home folder in a path whose slashes JSON escapes, and a name percent-encoded with a combining ring
  // whose escape's digits are the name's next letters ("8A%CC%8A...").
  const char* json_slashes[] = {"\\/", "\\u002F", "\\u002f", "\\\\\\/", "\\\\u002F"};
  const std::string json_slash = json_slashes[bytes.Next() % 5], home_user = bytes.Word();
  planted.push_back({"{\"save\":\"" + json_slash + "home" + json_slash + home_user + json_slash + "x\"}", {home_user}});
  const std::string windows_user = bytes.Word();
  planted.push_back({"{\"cache\":\"C:" + json_slash + "Users" + json_slash + windows_user + json_slash + "x\"}",
                     {windows_user}});
  const std::string ringed = bytes.Word();
  std::string ringed_capitals = ringed;
  for (char& c : ringed_capitals) c = char(std::toupper(static_cast<unsigned char>(c)));
  pugil::AddRedactionTerm(terms.user_names, "8\xC3\xA5" + ringed);  // 8å...
  planted.push_back({"u=8A%CC%8A" + ringed_capitals + "&v=1", {"8A%CC%", ringed}});
  // The player's name and the user's own home folder written with JSON's escapes of their letters: a letter beyond
  // ASCII escaped once, in capitals or again as a JSON text inside another writes it, or a letter beyond the basic
  // plane as a pair of surrogates, now and then an ASCII letter escaped too. No part of the name comes out, nor the
  // digits of the escape.
  const std::string json_head = bytes.Word(), json_tail = bytes.Word();
  const bool beyond_plane = bytes.Next() & 1;
  const char* json_letters[] = {"\\u00e9", "\\u00E9", "\\\\u00e9", "\\ud842\\udfb7", "\\uD842\\uDFB7"};
  const std::string json_letter = json_letters[beyond_plane ? 3 + bytes.Next() % 2 : bytes.Next() % 3];
  const std::string json_term = json_head + (beyond_plane ? "\xF0\xA0\xAE\xB7" : "\xC3\xA9") + json_tail;  // 𠮷, é
  pugil::AddRedactionTerm(terms.player_names, json_term);
  pugil::AddRedactionTerm(terms.home_folders, "/data/homes/" + json_term);
  std::string json_written = json_head;
  if (bytes.Next() & 1) {
    const size_t at = 2 + bytes.Next() % (json_head.size() - 2);
    char escape[8];
    std::snprintf(escape, sizeof(escape), "\\u%04x", unsigned(static_cast<unsigned char>(json_head[at])));
    json_written = json_head.substr(0, at) + escape + json_head.substr(at + 1);
  }
  json_written += json_letter + json_tail;
  const std::vector<std::string> json_parts = {json_written, json_head, json_tail,
                                               json_letter.substr(json_letter.size() - 4)};
  planted.push_back({"{\"name\":\"" + json_written + "\"}", json_parts});
  planted.push_back({"{\"save\":\"" + json_slash + "data" + json_slash + "homes" + json_slash + json_written +
                         json_slash + "x\"}",
                     json_parts});
  // Behind a word and JSON's escape of a control character (a line break, a tab, ..., escaped once, again as a JSON
  // text inside another writes it, or as "\\u000A"): the user's name, two secret keys' values, a session identifier,
  // the own friend code, another user's home folder (its slashes plain or escaped) and Windows profile, and an IPv4
  // address.
  // Also JSON's escapes of ASCII characters that end words (a blank, quotes, "<", "&"), as some writers escape them.
  const char* control_escapes[] = {"\\n",     "\\r",     "\\t",     "\\b",     "\\f",    "\\\\n",
                                   "\\\\t",   "\\u000A", "\\u0009", "\\\\u000a", "\\u0020", "\\u0022",
                                   "\\u0027", "\\u003C", "\\u003e", "\\u0026"};
  const auto control_escape = [&] { return std::string(control_escapes[bytes.Next() % std::size(control_escapes)]); };
  const char* before_escapes[] = {"hi", "msg", "x", "ok3"};  // no word of the input: it may hold a secret's
  const auto behind_escape = [&] {
    return before_escapes[bytes.Next() % std::size(before_escapes)] + control_escape();
  };
  planted.push_back({"{\"m\":\"" + behind_escape() + user + "\"}", {user}});
  const std::string first_value = bytes.Word(), second_value = bytes.Word();
  planted.push_back({behind_escape() + "password=" + first_value + control_escape() + "token: " + second_value,
                     {first_value, second_value}});
  const std::string escaped_session = bytes.Word();
  planted.push_back({behind_escape() + "session=" + escaped_session, {escaped_session}});
  planted.push_back({behind_escape() + code, {code}});
  const std::string escaped_home_user = bytes.Word(), escaped_windows_user = bytes.Word();
  const std::string slash = bytes.Next() & 1 ? "/" : json_slash;
  planted.push_back({"{\"save\":\"" + behind_escape() + slash + "home" + slash + escaped_home_user + slash + "x\"}",
                     {escaped_home_user}});
  planted.push_back({"{\"cache\":\"" + behind_escape() + "C:\\\\Users\\\\" + escaped_windows_user + "\\\\x\"}",
                     {escaped_windows_user}});
  const std::string escaped_address = "10." + std::to_string(1 + bytes.Next() % 254) + "." + std::to_string(bytes.Next()) +
                                      "." + std::to_string(1 + bytes.Next() % 254);
  planted.push_back({behind_escape() + escaped_address, {escaped_address}});
  // The token as words, bytes or escapes, or in groups of 8 parted by an escaped blank or colon, a plus, a slash or a
  // run of spaces.
  const std::string first8 = token.substr(0, 8), last8 = token.substr(56);
  std::string words_form, bytes_form = "{", escapes;
  for (size_t k = 0; k < token.size(); k += 8) words_form += (k ? ", 0x" : "0x") + token.substr(k, 8);
  for (size_t k = 0; k < token.size(); k += 2) bytes_form += (k ? ", 0x" : "0x") + token.substr(k, 2);
  for (size_t k = 0; k < token.size(); k += 2) escapes += "\\x" + token.substr(k, 2);
  bytes_form += "}";
  planted.push_back({"words " + words_form, {first8, last8}});
  planted.push_back({"bytes " + bytes_form, {bytes_form.substr(1, 22), bytes_form.substr(bytes_form.size() - 23, 22)}});
  planted.push_back({"escapes " + escapes, {escapes.substr(0, 16), escapes.substr(escapes.size() - 16)}});
  for (const char* split : {"%20", "%3A", "+", "/", "    "}) {
    std::string parted;
    for (size_t k = 0; k < token.size(); k += 8) parted += (k ? split : "") + token.substr(k, 8);
    planted.push_back({"split " + parted, {first8, last8}});
  }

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
  FUZZ_CHECK(pugil::RedactLogText(out, terms) == out);
  CheckPlantedSecrets(input, text);
  return 0;
}
