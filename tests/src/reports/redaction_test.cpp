#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "launcher_kit/utf8.h"
#include "src/reports/address_rules.h"
#include "src/reports/line_redaction.h"
#include "src/reports/redaction_pass.h"
#include "src/reports/redaction_text.h"

namespace {

struct Case {
  std::string line;
  std::string expected;
};

std::string Plain(const std::string& line) { return pugil::RedactLine(line, {}, {}, {}); }

void ExpectAll(const std::vector<Case>& cases, std::string (*redact)(const std::string&)) {
  for (const Case& c : cases) EXPECT_EQ(redact(c.line), c.expected) << "line: " << c.line;
}

// --- Network addresses ----------------------------------------------------------------------------------------

TEST(AddressRulesTest, Ipv4) {
  ExpectAll({{"192.0.2.10", "<ipv4>"},
             {"peer 192.0.2.10:8080 up", "peer <ipv4>:8080 up"},
             {"127.0.0.1", "127.0.0.1"},
             {"0.0.0.0", "0.0.0.0"},
             {"mesa 23.1.4.0", "mesa 23.1.4.0"},
             {"Vulkan 1.3.250.0", "Vulkan 1.3.250.0"},
             {"runtime (1.2.3.4)", "runtime (1.2.3.4)"},
             {"version 1.2.3.4", "version 1.2.3.4"},
             {"version=1.2.3.4", "version=<ipv4>"},
             {"1.2.3.4 first", "<ipv4> first"},
             {"1.2.3.4.5", "1.2.3.4.5"},
             {"1.2.3", "1.2.3"},
             {"256.1.1.1", "256.1.1.1"},
             {"1.2.3.1234", "1.2.3.1234"},
             {"v1.2.3.4", "v1.2.3.4"},
             {"010.001.002.003", "<ipv4>"},
             {"1.2.3.4.", "<ipv4>."}},
            [](const std::string& s) { return pugil::RedactAddresses(s); });
}

TEST(AddressRulesTest, HostsWrittenAsOneNumber) {
  ExpectAll({{"http://3232235777/lobby", "http://<ipv4>/lobby"},
             {"https://0xC0A80101:8443/x", "https://<ipv4>:8443/x"},
             {"udp://player@3232235777", "udp://player@<ipv4>"},
             {"raw_address=3232235777 port=7001", "raw_address=<ipv4> port=7001"},
             {"peer ip: 3232235777", "peer ip: <ipv4>"},
             {"\"address\": \"3232235777\"", "\"address\": \"<ipv4>\""},
             {"host=16909060", "host=<ipv4>"},
             {"ipv4=3232235777", "ipv4=<ipv4>"},
             // Loopback and network 0 stay, as do numbers that are no address or stand nowhere an address does.
             {"http://2130706433/", "http://2130706433/"},
             {"http://0x7F000001/", "http://0x7F000001/"},
             // Behind an address key a hexadecimal number is a guest code address.
             {"Guest address: 0x82345678", "Guest address: 0x82345678"},
             {"addr=1234", "addr=1234"},
             {"size=3232235777", "size=3232235777"},
             {"took 3232235777 ms", "took 3232235777 ms"},
             {"address=4294967296", "address=4294967296"},
             {"http://0x1C0A80101/", "http://0x1C0A80101/"},
             {"address=3232235777x", "address=3232235777x"},
             {"myip=3232235777", "myip=3232235777"}},
            [](const std::string& s) { return pugil::RedactAddresses(s); });
}

TEST(AddressRulesTest, Ipv6InEveryWrittenForm) {
  ExpectAll({{"2001:db8::1", "<ipv6>"},
             {"[2001:db8::1]:443", "[<ipv6>]:443"},
             {"fe80::1%eth0 up", "<ipv6> up"},
             {"fe80::1%", "fe80::1%"},
             {"2001:db8:0:0:0:0:0:1", "<ipv6>"},
             {"2001:db8:0:0:0:0:1", "2001:db8:0:0:0:0:1"},
             {"::ffff:192.0.2.1", "<ipv6>"},
             {"64:ff9b::192.0.2.33.", "<ipv6>."},
             {"2001:db8::", "<ipv6>"},
             {"at 2001:db8::1: done", "at <ipv6>: done"},
             {"::1", "::1"},
             {"::", "::"},
             {"12:30:45", "12:30:45"},
             {"00:1a:2b:3c:4d:5e", "<mac>"},
             {"cafe::babe", "cafe::babe"},
             {"2001:db8::1::2", "2001:db8::1::2"},
             {"2001:db8::12345", "2001:db8::12345"}},
            [](const std::string& s) { return pugil::RedactAddresses(s); });
}

TEST(AddressRulesTest, Recognisers) {
  struct V4 {
    std::string text;
    size_t length;
  };
  for (const V4& c : std::vector<V4>{{"1.2.3.4", 7}, {"1.2.3.4:80", 7}, {"1.2.3.4x", 0}, {"1.2.3.", 0}, {"1.2.3.4.5", 0},
                                     {"1.2.3.4.x", 7}, {"1234.1.1.1", 0}, {"", 0}}) {
    EXPECT_EQ(pugil::MatchIpv4(c.text.data(), c.text.size()), c.length) << c.text;
  }
  struct V6 {
    std::string text;
    bool valid;
  };
  for (const V6& c : std::vector<V6>{{"", false}, {"::", false}, {"::1", false}, {":::", false}, {"::2", true},
                                     {"1::", true}, {"1:2:3:4:5:6:7:8", true}, {"1:2:3:4:5:6:7:8:9", false},
                                     {"1:2:3:4:5:6:1.2.3.4", true}, {"1.2.3.4::1", false}, {"abcd::ef", false}}) {
    EXPECT_EQ(pugil::IsIpv6Address(c.text.data(), c.text.size()), c.valid) << c.text;
  }
}

// --- Line rules without terms ---------------------------------------------------------------------------------

TEST(LineRulesTest, ProfileFoldersAndShares) {
  ExpectAll({{"", ""},
             {"C:\\Users\\Test User\\AppData\\Local\\run.log", "<home>\\AppData\\Local\\run.log"},
             {"c:/users/al/x", "<home>/x"},
             {"loaded /home/tester and more", "loaded <home>"},
             {"open /var/home/sam/a.txt", "open <home>/a.txt"},
             {"mount /run/media/sam/usb", "mount <home>/usb"},
             {"/Users/sam/Library", "<home>/Library"},
             {"x./home/sam", "x./home/sam"},
             {"/home/", "<folder>/home"},
             {"\\\\server\\share\\dir\\file.txt", "<network-path>\\file.txt"},
             {"\\\\server\\share", "<network-path>"},
             {"at \\\\host only", "at <network-path>"},
             {"x\\\\server\\share", "x\\\\server\\share"}},
            Plain);
}

TEST(LineRulesTest, OtherFolders) {
  ExpectAll({{"C:\\Windows\\System32\\drivers\\x.sys", "C:\\Windows\\System32\\drivers\\x.sys"},
             {"c:\\program files (x86)\\Tool\\a.exe", "c:\\program files (x86)\\Tool\\a.exe"},
             {"C:\\ProgramData\\cache", "C:\\ProgramData\\cache"},
             {"C:\\WindowsApps\\x", "<folder>\\x"},
             {"D:\\Games\\Logs\\001.log", "<folder>\\001.log"},
             {"D:\\Data\\", "<folder>\\Data"},
             {"D:\\", "<folder>\\"},
             {"D:\\My Games\\a, b\\log.txt done", "<folder>\\log.txt done"},
             {"D:\\a\\b.txt, E:\\c\\d.txt", "<folder>\\b.txt, <folder>\\d.txt"},
             {"D:\\a\\b.txt|more", "<folder>\\b.txt|more"},
             {"/mnt/data/file.bin", "<folder>/file.bin"},
             {"/usr/lib/x.so", "/usr/lib/x.so"},
             {"/proc/self/maps", "/proc/self/maps"},
             {"/tmp", "/tmp"},
             {"path=/srv/game/run.log", "path=<folder>/run.log"},
             {"https://example.com/a/b", "https://example.com/a/b"}},
            Plain);
}

TEST(LineRulesTest, SecretValues) {
  const std::string hex64(64, 'a');
  ExpectAll({{"Authorization: Basic abc def", "Authorization: <secret>"},
             {"authorization=\"xyz\" tail", "authorization=\"<secret>"},
             {"Authorization", "Authorization"},
             {"Bearer abc.def rest", "Bearer <secret> rest"},
             {"bearer  x", "bearer <secret> x"},
             {"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.sig end", "<secret> end"},
             {"eyJshort.a.b", "eyJshort.a.b"},
             {hex64, "<secret>"},
             {std::string(63, 'a'), std::string(63, 'a')},
             {hex64 + "g", hex64 + "g"},
             {hex64 + "-x", "<secret>-x"},
             {"password=hunter2 next", "password=<secret> next"},
             {"token: abc123;", "token: <secret>;"},
             {"{\"token\":\"abc\"}", "{\"token\":\"<secret>\"}"},
             {"password_hash = x1", "password_hash = <secret>"},
             {"tokens are fine", "tokens are fine"},
             {"secret=\"\"", "secret=\"\""},
             {"friend code: ABCD", "friend code: <secret>"},
             {"mytoken=abc", "mytoken=abc"}},
            Plain);
}

TEST(LineRulesTest, SecretValuesOfMoreKeysAndWholeQuotedValues) {
  ExpectAll({{"access_token=abc123 next", "access_token=<secret> next"},
             {"{\"refresh_token\":\"r1.r2\"}", "{\"refresh_token\":\"<secret>\"}"},
             {"auth_token: t0k", "auth_token: <secret>"},
             {"auth=xyz", "auth=<secret>"},
             {"pass: hunter2", "pass: <secret>"},
             {"sid=0123abcd;", "sid=<secret>;"},
             {"\"sid\": \"s-1\"", "\"sid\": \"<secret>\""},
             // "auth", "pass" and "sid" count only as whole key words.
             {"author: Sam", "author: Sam"},
             {"passed: 3 of 4", "passed: 3 of 4"},
             {"side=left", "side=left"},
             // A quoted value goes whole, to its closing quote.
             {"password=\"correct horse battery staple\" kept", "password=\"<secret>\" kept"},
             {"{\"password\": \"two words\", \"user\": \"x\"}", "{\"password\": \"<secret>\", \"user\": \"x\"}"},
             {"pass='a b c'", "pass='<secret>'"},
             {"token=\"a \\\" b\" end", "token=\"<secret>\" end"},
             {"secret=\"never closed at all", "secret=\"<secret>"},
             {"password=plain words", "password=<secret> words"},
             // A key is never taken as another key's value, nor eaten by a folder or a quote left open.
             {"token= access_token: abc", "token= access_token: <secret>"},
             {"token= \"sid\": \"abc\"", "token= \"sid\": \"<secret>\""},
             {"Bearer sid: abc", "Bearer sid: <secret>"},
             {"note=\"open pass=abc", "note=\"open pass=<secret>"},
             {"sid: \"x< password=\"a b\" end", "sid: \"<secret>password=\"<secret>\" end"},
             {"C:\\Users\\Sam password=\"a b\"", "<home>\"<secret>\""},
             {"/home/sam token: abc", "<home>: <secret>"},
             {"D:\\Games udp://3232235777:7001", "<folder>\\Games udp:<ipv4>:7001"}},
            Plain);
}

TEST(LineRulesTest, MailAddresses) {
  ExpectAll({{"mail sam.smith+pugil@example.co.uk now", "mail <email> now"},
             {"<sam@example.org>", "<<email>>"},
             {"mailto:x_y@mail.example.com.", "mailto:<email>."},
             {"user@localhost", "user@localhost"},
             {"a@b.c", "a@b.c"},
             {"v1.2@3.4", "v1.2@3.4"},
             {"@example.org", "@example.org"},
             {"name@example.org2", "name@example.org2"}},
            Plain);
}

TEST(LineRulesTest, SessionIdentifiersAndFriendCodes) {
  ExpectAll({{"session=abcdefgh", "session=<session>"},
             {"session=abcdefg", "session=abcdefg"},
             {"Session=abcdefgh", "Session=abcdefgh"},
             {"x session_id=12345678-rest", "x session_id=<session_id>-rest"},
             {"match=ABCDEFGH1 invite=00000000", "match=<match> invite=<invite>"},
             {"xsession=abcdefgh", "xsession=abcdefgh"},
             {"code ABCD-2345 ok", "code <friend-code> ok"},
             {"abcd-2345", "abcd-2345"},
             {"ABCD-2I45", "ABCD-2I45"},
             {"ABCD-2345x", "ABCD-2345x"},
             {"-ABCD-2345", "-ABCD-2345"},
             {"ABCD-23450", "ABCD-23450"}},
            Plain);
}

// --- Line rules with terms ------------------------------------------------------------------------------------

TEST(LineRulesTest, TermsOfEveryKind) {
  pugil::RedactionTerms terms;
  terms.secrets = {"s3cr3tvalue", ""};
  terms.own_friend_codes = {"WXYZ-2345"};
  const std::vector<pugil::PathTerm> paths = {{"C:\\Games\\Fighter", "<install>"}, {"/home/al", "<home>"}};
  const std::vector<pugil::WordTerm> words = {{"network", "<user>"}, {"home", "<user>"}, {"box", "<computer>"},
                                              {"Al", "<name>"}};
  const std::vector<Case> cases = {
      {"key s3cr3tvalue and S3CR3TVALUE", "key <secret> and <secret>"},
      {"xs3cr3tvalue", "xs3cr3tvalue"},
      {"c:/games/fighter/logs/001.log", "<install>/logs/001.log"},
      {"C:\\\\Games\\\\Fighter\\\\x", "<install>\\\\x"},
      {"C:\\Games\\Fighter2\\x", "<folder>\\x"},
      {"/home/al/.config", "<home>/.config"},
      {"own WXYZ-2345, own wxyz-2345 and ABCD-2345", "own <own-code>, own <own-code> and <friend-code>"},
      {"own xwxyz-2345 wxyz-23456", "own xwxyz-2345 wxyz-23456"},
      {"path=C%3A%5CUsers%5CAl%5CAppData", "path=C%3A%5CUsers%5C<name>%5CAppData"},
      {"file%3A%2F%2F%2Fmnt%2Fal%2Fsave", "file%3A%2F%2F%2Fmnt%2F<name>%2Fsave"},
      {"%5Cal_x %5Calx", "%5Cal_x %5Calx"},
      {"Box said hi to al", "<computer> said hi to <name>"},
      {"boxes", "boxes"},
      {"<home> stays", "<home> stays"},
      {"\\\\nas\\share\\a\\b", "<<user>-path>\\b"},
  };
  for (const Case& c : cases) EXPECT_EQ(pugil::RedactLine(c.line, terms, paths, words), c.expected) << c.line;
}

// What the redaction let through before: session identifiers, the own code without its hyphen, folders in
// URL-encoded paths, IPv4 addresses behind "port" and "build" or joined by "_", octal hosts in URLs, and tokens
// cut in half or written in base64.
TEST(LineRulesTest, FormsThatOnceGotThrough) {
  const std::string token = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
  pugil::RedactionTerms terms;
  terms.secrets = {token};
  terms.own_friend_codes = {"WXYZ-2345"};
  terms.install_folders = {"/opt/games/Pugilon"};
  terms.user_names = {"sam"};
  const std::vector<Case> cases = {
      {"login sessionid=0123456789abcdef ok", "login sessionid=<secret> ok"},
      {"{\"SessionId\": \"a1\"}", "{\"SessionId\": \"<secret>\"}"},
      {"own WXYZ2345, wxyz2345 and ABCD2345", "own <own-code>, <own-code> and ABCD2345"},
      {"xwxyz2345 wxyz23456", "xwxyz2345 wxyz23456"},
      {"log=file%3A%2F%2F%2Fopt%2Fgames%2FPugilon%2Flogs%2Fa.txt", "log=file:<install>/logs/a.txt"},
      {"save=%2fhome%2fbob%2fsave%2f1.dat", "save=<home>/save/1.dat"},
      {"from=%2Fhome%2Fbob%2F192.0.2.7", "from=<home>/<ipv4>"},
      {"path=C%3A%5CUsers%5Cbob%5CAppData", "path=<home>\\AppData"},
      {"path=C%3A%5CUsers%5Csam%5CAppData", "path=C%3A%5CUsers%5C<user>%5CAppData"},
      {"q=a%2Fb", "q=a%2Fb"},
      {"forwarded port 192.0.2.10:7001", "forwarded port <ipv4>:7001"},
      {"build 192.0.2.10", "build <ipv4>"},
      {"peer_192.0.2.10 up", "peer_<ipv4> up"},
      {"192.0.2.10_relay", "<ipv4>_relay"},
      {"mesa 23.1.4.0", "mesa 23.1.4.0"},
      {"http://0300.0250.01.024/lobby", "http://<ipv4>/lobby"},
      {"udp://0xC0.0xA8.0x1.0x14:7001", "udp://<ipv4>:7001"},
      {"http://0177.0.0.01/", "http://0177.0.0.01/"},
      {"http://0300.0250.01.0249/", "http://0300.0250.01.0249/"},
      {"v 0300.0250.01.024", "v 0300.0250.01.024"},
      {"first half " + token.substr(0, 32) + " end", "first half <secret> end"},
      {"second half " + token.substr(32), "second half <secret>"},
      {"upper " + std::string("9F86D081884C7D659A2F"), "upper <secret>"},
      {"b64 OWY4NmQwODE4ODRjN2Q2NTlhMmZlYWEwYzU1YWQwMTVhM2JmNGYxYjJiMGI4MjJjZDE1ZDZjMTViMGYwMGEwOA==",
       "b64 <secret>=="},
      {"in b64 dD05Zjg2ZDA4MTg4NGM3ZDY1OWEyZmVhYTBjNTVhZDAxNWEzYmY0ZjFiMmIwYjgyMmNkMTVkNmMxNWIwZjAwYTA4Ow==",
       "in b64 dD05<secret>Ow=="},
      {"short 9f86d081884", "short 9f86d081884"},
  };
  for (const Case& c : cases) EXPECT_EQ(pugil::RedactLogText(c.line, terms), c.expected) << "line: " << c.line;
}

// What the redaction still let through: the token as base64 of its raw bytes, in groups or as colon-parted
// bytes, e-mail addresses in URLs, link-layer addresses, and an IPv6 address right behind a colon.
TEST(LineRulesTest, TokenBytesGroupedTokensEncodedMailLinkLayerAddressesAndIpv6BehindAColon) {
  const std::string token = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
  pugil::RedactionTerms terms;
  terms.secrets = {token};
  std::string grouped, dashed, bytes;
  for (size_t k = 0; k < token.size(); k += 8) grouped += (k ? " " : "") + token.substr(k, 8);
  for (size_t k = 0; k < token.size(); k += 8) dashed += (k ? "-" : "") + token.substr(k, 8);
  for (size_t k = 0; k < token.size(); k += 2) bytes += (k ? ":" : "") + token.substr(k, 2);
  std::string upper_bytes = bytes;
  for (char& c : upper_bytes) c = char(std::toupper(static_cast<unsigned char>(c)));
  const std::vector<Case> cases = {
      {"raw n4bQgYhMfWWaL+qgxVrQFaO/TxsrC4Is0V1sFbDwCgg= end", "raw <secret>= end"},
      {"raw n4bQgYhMfWWaL-qgxVrQFaO_TxsrC4Is0V1sFbDwCgg end", "raw <secret> end"},
      {"in az2fhtCBiEx9ZZov6qDFWtAVo79PGysLgizRXWwVsPAKCDs=", "in az2f<secret>Ds="},
      {"in AZ-G0IGITH1lmi_qoMVa0BWjv08bKwuCLNFdbBWw8AoI", "in AZ-G<secret>"},
      {"groups " + grouped + " end", "groups <secret> end"},
      {"groups " + dashed, "groups <secret>"},
      {"groups 9f86d081 - 884c7d65; 9a2feaa0", "groups <secret>"},
      {"bytes " + bytes + ".", "bytes <secret>."},
      {"bytes " + upper_bytes, "bytes <secret>"},
      {"digits 9f86d081 884", "digits 9f86d081 884"},
      {"mail alice.smith%40example.com sent", "mail <email> sent"},
      {"GET /r?email=alice.smith%40example.com&x=1", "GET /r?email=<email>&x=1"},
      {"twice alice.smith%2540example.com", "twice <email>"},
      // An address that holds a run of the secret still goes whole once the run is a label.
      {"mail bob9f86d081884c7d65@example.org", "mail <email>"},
      {"mail bob@x9f86d081884c7d65.example.org", "mail <email>"},
      {"q?email=bob%40x9f86d081884c7d65.example.org&y", "q?email=<email>&y"},
      {"login 9f86d081884c7d659a2f@example.org", "login <email>"},
      {"at bob@example.9f86d081884c7d65", "at bob@example.<secret>"},
      {"q=%40example.com a%40b", "q=%40example.com a%40b"},
      {"mail bob%40x.org", "mail <email>"},
      {"path a%2Fexample.com", "path a%2Fexample.com"},
      {"mac aa:bb:cc:dd:ee:ff up", "mac <mac> up"},
      {"mac AA-BB-CC-DD-EE-FF", "mac <mac>"},
      {"mac aabb.ccdd.eeff.", "mac <mac>."},
      {"mac:aa:bb:cc:dd:ee:ff", "mac:<mac>"},
      {"cafe:aa:bb:cc:dd:ee:ff cafe-aa-bb-cc-dd-ee-ff", "cafe:<mac> cafe-<mac>"},
      {"x 11:aa:bb:cc:dd:ee:ff 11-aa-bb-cc-dd-ee-ff", "x 11:aa:bb:cc:dd:ee:ff 11-aa-bb-cc-dd-ee-ff"},
      {"aa:bb:cc:dd:ee:ff:00 aa:bb:cc:dd:ee aa-bb:cc-dd-ee-ff aabb.ccdd.eeffx",
       "aa:bb:cc:dd:ee:ff:00 aa:bb:cc:dd:ee aa-bb:cc-dd-ee-ff aabb.ccdd.eeffx"},
      {"peer:2001:db8::2", "peer:<ipv6>"},
      {"peer:[2001:db8::2]:7001 up", "peer:[<ipv6>]:7001 up"},
      {"at 12:30:45 and t:12:30:45", "at 12:30:45 and t:12:30:45"},
      {"1:2:3:4:5:6:7:8:9", "1:2:3:4:5:6:7:8:9"},
  };
  for (const Case& c : cases) EXPECT_EQ(pugil::RedactLogText(c.line, terms), c.expected) << "line: " << c.line;
}

// A name is whole once the cleaning has dropped the control bytes in it (a name written as UTF-16) and turned an
// invalid byte beside it into '?': the rules read the text as it is sent.
TEST(RedactionPassTest, NamesWithControlOrInvalidBytesInOrBesideThem) {
  pugil::RedactionTerms terms;
  terms.user_names = {"alice"};
  const std::vector<Case> cases = {
      {std::string("user a\0l\0i\0c\0e\0 end", 19), "user <user> end"},
      {"ali\x01" "ce", "<user>"},
      {"ali\xC2\x85" "ce", "<user>"},
      {"\xC2\x85" "alice", "<user>"},
      {"alice\xFF", "<user>?"},
      {"alice\x80x", "<user>?x"},
      {"alice\x7F", "<user>"},
      // A terminal's colour code is a space, so its letter joins no name and no two words join; any other escape
      // goes alone, so no letter of a key word goes with it.
      {"\x1b[1malice\x1b[0m saved", " <user>  saved"},
      {"by \x1b[1;31malice\x1b[m", "by  <user> "},
      {"\xC2\x9B" "32malice", " <user>"},
      {"\x1b[38:5:1malice", " <user>"},
      {"bob\x1b[0malice", "bob <user>"},
      {"x\x1b[", "x["},
      {"\x1b[pass: hunter22 \xC2\x9B" "3 pass: hunter22", "[pass: <secret> 3 pass: <secret>"},
  };
  for (const Case& c : cases) EXPECT_EQ(pugil::RedactLogText(c.line, terms), c.expected) << "line: " << c.line;
  // A name with letters beyond ASCII, written as UTF-16 in either byte order, goes whole.
  pugil::RedactionTerms accented;
  accented.user_names = {"Jos\xC3\xA9"};
  const std::vector<Case> utf16 = {
      {std::string("by J\0o\0s\0\xE9\0 now", 15), "by <user> now"},
      {std::string("by \0j\0O\0s\0\xE9 now", 15), "by <user> now"},
      {std::string("by J\0o\0s\0\xE9\0s\0 now", 17), "by Jos?s now"},
      {"by Jos\xC3\xA9 now", "by <user> now"},
  };
  for (const Case& c : utf16) EXPECT_EQ(pugil::RedactLogText(c.line, accented), c.expected) << "line: " << c.line;
}

// A label one rule writes can make text beside it what another rule takes ("zqalice/home/bob": the profile folder
// stands on its own only once the name before it is a label): the lines run until they settle, so redacting the
// result again changes nothing. A line that never settles (a name that grows inside its own label) is withheld.
TEST(RedactionPassTest, RedactingTheResultAgainChangesNothing) {
  pugil::RedactionTerms terms;
  terms.user_names = {"zqalice"};
  terms.secrets = {"9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"};
  const std::vector<Case> cases = {
      {"zqalice/home/bob/save.dat", "<user><home>/save.dat"},
      {"zqalice\\\\nas\\share\\x", "<user><network-path>\\x"},
      {"sent by zqalice", "sent by <user>"},
  };
  for (const Case& c : cases) {
    const std::string once = pugil::RedactLogText(c.line, terms);
    EXPECT_EQ(once, c.expected) << "line: " << c.line;
    EXPECT_EQ(pugil::RedactLogText(once, terms), once) << "line: " << c.line;
  }
  pugil::RedactionTerms growing;
  growing.player_names = {"<name"};
  EXPECT_EQ(pugil::RedactLogText("a\nsay <name\nb", growing), "a\n\nb");
}

// A name beside typographic punctuation, a Unicode space or a byte-order mark stands on its own, as beside their
// ASCII kin; a character beyond ASCII that is a letter, a mark or a joiner stays inside the word, and bytes of no
// valid sequence keep counting as part of the word around them.
TEST(RedactionPassTest, UnicodePunctuationAndSpacesEndAWord) {
  pugil::RedactionTerms terms;
  terms.user_names = {"jdoe", "ukasz"};
  terms.player_names = {"\xC5\x81ukasz \xC3\x98rjan"};  // Łukasz Ørjan
  const std::vector<Case> cases = {
      {"by \xE2\x80\x9Cjdoe\xE2\x80\x9D", "by \xE2\x80\x9C<user>\xE2\x80\x9D"},          // “jdoe”
      {"jdoe\xE2\x80\x99s save", "<user>\xE2\x80\x99s save"},                            // jdoe’s
      {"\xC2\xAB\xE2\x80\xAFjdoe\xE2\x80\xAF\xC2\xBB", "\xC2\xAB\xE2\x80\xAF<user>\xE2\x80\xAF\xC2\xBB"},  // « jdoe »
      {"\xC2\xAB" "jdoe\xC2\xBB", "\xC2\xAB<user>\xC2\xBB"},                             // «jdoe»
      {"jdoe\xE2\x80\xA6", "<user>\xE2\x80\xA6"},                                        // jdoe…
      {"\xE2\x80\x94jdoe\xE2\x80\x94", "\xE2\x80\x94<user>\xE2\x80\x94"},                // —jdoe—
      {"x\xC2\xA0jdoe", "x\xC2\xA0<user>"},                                              // no-break space
      {"\xE3\x80\x80jdoe\xE3\x80\x82", "\xE3\x80\x80<user>\xE3\x80\x82"},                // ideographic space, full stop
      {"\xEF\xBB\xBFjdoe", "\xEF\xBB\xBF<user>"},                                        // byte-order mark
      {"jdoe\xE2\x80\x8B" "x", "<user>\xE2\x80\x8Bx"},                                   // zero-width space
      {"\xC2\xBFjdoe?", "\xC2\xBF<user>?"},                                              // ¿jdoe?
      {"jdoe\xF0\x9F\x98\x80", "<user>\xF0\x9F\x98\x80"},                                // an emoji
      {"\xF0\x9F\x98\x80jdoe", "\xF0\x9F\x98\x80<user>"},                                // and before
      // The other rules read the same word ends: a folder, a friend code and an address in typographic quotes.
      {"\xE2\x80\x9C" "C:\\Users\\Sam\\x.log\xE2\x80\x9D", "\xE2\x80\x9C<home>\\x.log\xE2\x80\x9D"},
      {"\xC2\xAB" "ABCD-EFGH\xC2\xBB", "\xC2\xAB<friend-code>\xC2\xBB"},
      {"\xE2\x80\x9C" "192.0.2.10\xE2\x80\x9D", "\xE2\x80\x9C<ipv4>\xE2\x80\x9D"},
      // Letters, marks and joiners beyond ASCII are part of the word: these are other names.
      {"\xC5\x81ukasz", "\xC5\x81ukasz"},
      {"jdoe\xC3\xA9", "jdoe\xC3\xA9"},
      {"jdoe\xCC\x81", "jdoe\xCC\x81"},  // a combining acute accent
      {"jdoe\xE2\x80\x8D", "jdoe\xE2\x80\x8D"},
      // A Han letter is of another writing: the name beside it stands on its own.
      {"\xE5\xA4\xAAjdoe", "\xE5\xA4\xAA<user>"},
      {"by \xC5\x81ukasz \xC3\x98rjan\xE2\x80\x99s", "by <name>\xE2\x80\x99s"},
      // A cut or invalid sequence is cleaned to '?', which ends the word as any ASCII punctuation does.
      {"\xE2\x80jdoe", "??" "<user>"},
      {"jdoe\xE2\x80", "<user>??"},
      {"jdoe\xE2\x80\xE2\x80\x9D", "<user>??\xE2\x80\x9D"},
  };
  for (const Case& c : cases) {
    const std::string once = pugil::RedactLogText(c.line, terms);
    EXPECT_EQ(once, c.expected) << "line: " << c.line;
    EXPECT_EQ(pugil::RedactLogText(once, terms), once) << "line: " << c.line;
  }
  // One line on its own, before any cleaning: bytes of no valid sequence stay part of the word.
  std::vector<pugil::WordTerm> words = {{"jdoe", "<user>"}};
  EXPECT_EQ(pugil::RedactLine("\xE2\x80jdoe \x9Cjdoe jdoe\xF0\x9F", terms, {}, words), "\xE2\x80jdoe \x9Cjdoe jdoe\xF0\x9F");
  EXPECT_EQ(pugil::RedactLine("\xE2\x80\x9Djdoe", terms, {}, words), "\xE2\x80\x9D<user>");
  for (const size_t at : {0u, 1u, 2u}) {
    EXPECT_FALSE(pugil::redaction::IsWordByteAt("\xE2\x80\x9D", at)) << at;
    EXPECT_TRUE(pugil::redaction::IsWordByteAt("\xC5\x81\xC5\x81", at)) << at;
  }
  // Every byte of a character of four bytes, the last one three bytes behind the first.
  for (const size_t at : {0u, 1u, 2u, 3u}) {
    EXPECT_FALSE(pugil::redaction::IsWordByteAt("\xF0\x9F\x98\x80", at)) << at;
    EXPECT_TRUE(pugil::redaction::IsWordByteAt("\xF0\xA0\x80\x80", at)) << at;  // a Han letter
  }
}

void ExpectRedactedOnceAndAgain(const std::vector<Case>& cases, const pugil::RedactionTerms& terms) {
  for (const Case& c : cases) {
    const std::string once = pugil::RedactLogText(c.line, terms);
    EXPECT_EQ(once, c.expected) << "line: " << c.line;
    EXPECT_EQ(pugil::RedactLogText(once, terms), once) << "line: " << c.line;
  }
}

// Japanese, Chinese, Korean and Thai put no spaces between words, Arabic and Hebrew glue particles to them: a name
// in Latin, Greek or Cyrillic letters right against such text stands on its own, and so do the other rules' words.
// Within one writing nothing changes: a name inside a longer word of its own letters, Kana beside Han, and Latin
// words that are no names stay.
TEST(RedactionPassTest, ANameGluedToTextOfAnotherScriptStandsOnItsOwn) {
  pugil::RedactionTerms terms;
  terms.user_names = {"jdoe"};
  terms.computer_names = {"box7"};
  terms.player_names = {"Иван", "山田"};
  terms.secrets = {"9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"};
  ExpectRedactedOnceAndAgain(
      {
          {"ユーザーjdoeでログイン", "ユーザー<user>でログイン"},
          {"用户jdoe登录失败", "用户<user>登录失败"},
          {"사용자jdoe입니다", "사용자<user>입니다"},
          {"ผู้ใช้jdoeเข้าสู่ระบบ", "ผู้ใช้<user>เข้าสู่ระบบ"},
          {"للمستخدمjdoe", "للمستخدم<user>"},
          {"לjdoe", "ל<user>"},
          {"ﾕｰｻﾞｰjdoeでした", "ﾕｰｻﾞｰ<user>でした"},  // half-width Kana
          {"jdoeさん", "<user>さん"},
          {"box7で起動", "<computer>で起動"},
          {"用户Иван登录", "用户<name>登录"},
          {"ホストがﾞjdoe", "ホストがﾞ<user>"},
          {"がjdoe", "が<user>"},  // a Kana letter and its combining voicing mark
          {"مُسْتَخْدِمjdoe", "مُسْتَخْدِم<user>"},  // Arabic letters with their vowel marks
          // The other rules' words: a secret value, a folder, a friend code, addresses, a token and a session.
          {"パスワードpassword=hunter22", "パスワードpassword=<secret>"},
          {"ファイルC:\\Users\\sam\\x.log", "ファイル<home>\\x.log"},
          {"コードABCD-2345です", "コード<friend-code>です"},
          {"IPは192.0.2.10です", "IPは<ipv4>です"},
          {"アドレス2001:db8::1です", "アドレス<ipv6>です"},
          {"MACはaa:bb:cc:dd:ee:ffです", "MACは<mac>です"},
          {"トークン9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08です", "トークン<secret>です"},
          {"セッションsession=abcdefgh1です", "セッションsession=<session>です"},
          // An e-mail address ends where the writing changes, as a name does.
          {"メールjdoe@example.orgです", "メール<email>です"},
          // A four-part number glued to a Japanese word reads as an address, as it does behind a space.
          {"バージョン1.2.3.4です", "バージョン<ipv4>です"},
          {"バージョン 1.2.3.4", "バージョン <ipv4>"},
          // One writing: these are other words.
          {"ユーザーxjdoeでログイン", "ユーザーxjdoeでログイン"},
          {"ユーザーjdoeéでログイン", "ユーザーjdoeéでログイン"},
          {"ユーザーjdoe\xCC\x81でログイン", "ユーザーjdoe\xCC\x81でログイン"},
          {"用户Иванов登录", "用户Иванов登录"},
          {"ユーザー山田でログイン", "ユーザー山田でログイン"},
          {"山田さん", "山田さん"},
          {"SteamでVulkanのドライバを更新しました。mesaは23.1です", "SteamでVulkanのドライバを更新しました。mesaは23.1です"},
          {"jdoexのセーブ", "jdoexのセーブ"},
          {"उपयोगकर्ताjdoe", "उपयोगकर्ताjdoe"},  // Devanagari parts its words with spaces
          // Spaced, as ever.
          {"山田 さん", "<name> さん"},
          {"ユーザー jdoe", "ユーザー <user>"},
      },
      terms);
  EXPECT_TRUE(pugil::redaction::ScriptChangesAt("ーj", 3));
  EXPECT_TRUE(pugil::redaction::ScriptChangesAt("e\xCC\x81\xCC\x81が", 5));
  EXPECT_FALSE(pugil::redaction::ScriptChangesAt("が\xE3\x82\x99", 3));  // a mark goes with its letter
  EXPECT_FALSE(pugil::redaction::ScriptChangesAt("ーj", 1));            // inside a character
  EXPECT_FALSE(pugil::redaction::ScriptChangesAt("山が", 3));
  EXPECT_FALSE(pugil::redaction::ScriptChangesAt("jИ", 1));
}

// Names and secrets in the rarer forms a log carries: Turkish capitals, another user's home folder right behind
// Japanese text, a name percent-encoded in a URL, a Korean vowel or final right behind a name, a name styled with
// marks or written with two blanks between its words, and a URL's user and password. An e-mail address glued to
// Japanese takes no more than itself. Beside each, the ordinary text that must stay.
TEST(RedactionPassTest, NamesAndSecretsInRarerFormsGoAndOrdinaryTextStays) {
  pugil::RedactionTerms terms;
  terms.user_names = {"y\xC4\xB1ld\xC4\xB1z", "idris", "jdoe", "jos\xC3\xA9"};  // yıldız
  terms.player_names = {"John Smith", "\xC5\x81ukasz \xC3\x98rjan", "민수"};
  ExpectRedactedOnceAndAgain(
      {
          // Turkish and Azeri capitals fold to the dotless ı and to i.
          {"YILDIZ ba\xC4\x9Fland\xC4\xB1", "<user> ba\xC4\x9Fland\xC4\xB1"},
          {"Y\xC4\xB1ld\xC4\xB1z and y\xC4\xB1ld\xC4\xB1z", "<user> and <user>"},
          {"\xC4\xB0" "DR\xC4\xB0" "S \xC3\xA7\xC4\xB1kt\xC4\xB1", "<user> \xC3\xA7\xC4\xB1kt\xC4\xB1"},  // İDRİS çıktı
          {"\xC4\xB0" "dris, IDRIS, idris", "<user>, <user>, <user>"},
          {"INFO: YILDIZ", "INFO: <user>"},
          {"YILDIZLAR \xC4\xB1" "dr\xC4\xB1s Y\xC4\xB0LD\xC4\xB0Z",
           "YILDIZLAR \xC4\xB1" "dr\xC4\xB1s Y\xC4\xB0LD\xC4\xB0Z"},
          {"KIRMIZI I\xC5\x9EIK \xC4\xB0STANBUL", "KIRMIZI I\xC5\x9EIK \xC4\xB0STANBUL"},
          // A change of writing before "/home/" starts a path, as one before "C:\\" does.
          {"ファイル/home/marta/save.datが開けません", "ファイル<home>/save.datが開けません"},
          {"ファイル /home/marta/save.dat", "ファイル <home>/save.dat"},
          {"セーブ/Users/marta/x", "セーブ<home>/x"},
          // Another folder glued to such text stays: slashes between words of two writings are as often a list.
          {"ファイル/mnt/games/save.datが開けません", "ファイル/mnt/games/save.datが開けません"},
          {"言語: 日本語/English/Deutsch", "言語: 日本語/English/Deutsch"},
          {"ファイル/usr/lib/x.soが開けません", "ファイル/usr/lib/x.soが開けません"},
          {"はい/いいえ/キャンセル 設定/オプション", "はい/いいえ/キャンセル 設定/オプション"},
          {"ファイル/save.datが開けません 1/2ページ x/home/y", "ファイル/save.datが開けません 1/2ページ x/home/y"},
          {"Иван/home/marta", "Иван/home/marta"},
          // A name percent-encoded in a URL, in any of its forms.
          {"GET https://example.com/u/jos%C3%A9/profile", "GET https://example.com/u/<user>/profile"},
          {"u=JOS%C3%89&v=jose%CC%81", "u=<user>&v=<user>"},
          {"u=%6Adoe", "u=<user>"},
          {"u=jos%C3%A9e&v=jos%C3%A8&w=%C3%A9", "u=jos%C3%A9e&v=jos%C3%A8&w=%C3%A9"},
          // A Korean vowel or final right behind a name is of another writing; a syllable written in parts is one.
          {"jdoe\xE3\x85\xA0\xE3\x85\xA0", "<user>\xE3\x85\xA0\xE3\x85\xA0"},      // jdoeㅠㅠ
          {"JDOE\xE3\x85\x9C\xE3\x85\x9C", "<user>\xE3\x85\x9C\xE3\x85\x9C"},      // JDOEㅜㅜ
          {"jdoe\xE1\x85\xA1 jdoe\xE1\x86\xA8 jdoe\xEF\xBE\xA6",
           "<user>\xE1\x85\xA1 <user>\xE1\x86\xA8 <user>\xEF\xBE\xA6"},
          {"jdoe\xE3\x85\x8B\xE3\x85\x8B", "<user>\xE3\x85\x8B\xE3\x85\x8B"},      // jdoeㅋㅋ
          {"\xE1\x84\x86\xE1\x85\xB5\xE1\x86\xAB수 왔다", "<name> 왔다"},                 // 민 in parts
          {"민수가 민수기", "민수가 민수기"},
          // Marks that style a name: struck through, underlined, in circles.
          {"j\xCC\xB6" "d\xCC\xB6" "o\xCC\xB6" "e\xCC\xB6 left", "<user> left"},
          {"j\xCC\xB2" "d\xCC\xB2" "o\xCC\xB2" "e\xCC\xB2", "<user>"},
          {"J\xCC\xB6" "D\xCC\xB6" "O\xCC\xB6" "E\xCC\xB6", "<user>"},
          {"j\xE2\x83\x9D" "d\xE2\x83\x9D" "o\xE2\x83\x9D" "e\xE2\x83\x9D", "<user>"},
          {"j\xCC\xB6" "d\xCC\xB6" "o\xCC\xB6" "e\xCC\xB6" "x jdoe\xCC\x81",
           "j\xCC\xB6" "d\xCC\xB6" "o\xCC\xB6" "e\xCC\xB6" "x jdoe\xCC\x81"},
          // A name of two words with more blanks between them.
          {"by John  Smith now", "by <name> now"},
          {"John\tSmith, JOHN \xC2\xA0 SMITH", "<name>, <name>"},
          {"\xC5\x81ukasz   \xC3\x98rjan", "<name>"},
          {"John Smithson, JohnSmith, John  ,  Smith", "John Smithson, JohnSmith, John  ,  Smith"},
          // A URL's user and password.
          {"https://user:pass@example.com/x", "https://<secret>@example.com/x"},
          {"ftp://anon@files.example.org/ and https://a:b@c@host/",
           "ftp://<secret>@files.example.org/ and https://<secret>@host/"},
          {"udp://user:pw@192.0.2.1:7001", "udp://<secret>@<ipv4>:7001"},
          {"redirect=https%3A%2F%2Fsam%3Apw%40host%2Fx", "redirect=https://<secret>@host/x"},
          {"s3://key:secret@bucket/x git@github.com:org/x.git", "s3://<secret>@bucket/x <email>:org/x.git"},
          {"(see http://host), then http://a.example/?to=sam@example.com",
           "(see http://host), then http://a.example/?to=<email>"},
          {"https://example.com/users/@sam https://example.com/p@th?x=a@b#c@d",
           "https://example.com/users/@sam https://example.com/p@th?x=a@b#c@d"},
          {"mailto:sam@example.com ://x@y", "mailto:<email> ://<secret>@y"},
          // An e-mail address ends where the writing changes, and no punctuation beyond ASCII belongs to it.
          {"メールjdoe@example.comまで送って", "メール<email>まで送って"},
          {"「sam@example.com」 sam@example.com。", "「<email>」 <email>。"},
          {"メールは山田@example.jpです user@例え.jp", "<email>です <email>"},
      },
      terms);
}

// Names and secrets in the forms that settings, JSON and other programs write: an e-mail address right behind a
// "://" with no scheme, a URL with its slashes escaped as JSON escapes them, a Windows domain before a URL's user,
// a user and password before a host with no scheme (a proxy setting), a name or a path percent-encoded twice, a
// name styled with variation selectors or with a mark on every letter, a Turkish capital İ typed as I and a
// combining dot, a name written without the letters of its own language, and an e-mail address whose local part
// goes on in Japanese. Beside each, the ordinary text that must stay: a longer word of the same letters, other
// words with a colon and an at sign, a URL before a list of keys and values.
TEST(RedactionPassTest, NamesAndSecretsInTheFormsOfSettingsJsonAndOtherProgramsGo) {
  pugil::RedactionTerms terms;
  terms.user_names = {"idris", "y\xC4\xB1ld\xC4\xB1z", "jdoe", "marta", "jos\xC3\xA9",
                      "\xC4\xB1\xC5\x9F\xC4\xB1l\xC3\xBCni"};  // yıldız, josé, ışılüni
  terms.player_names = {"\xCE\x9D\xCE\xAF\xCE\xBA\xCE\xBF\xCF\x82", "\xC5\x81ukasz \xC3\x98rjan"};  // Νίκος, Łukasz Ørjan
  const std::string vs = "\xEF\xB8\x8F";  // a variation selector
  const auto styled = [](const std::string& word, const std::string& mark) {
    std::string out;
    for (char c : word) out += std::string(1, c) + mark;
    return out;
  };
  std::vector<Case> cases = {
      // An e-mail address or a user right behind "://" with no scheme letters.
      {"connect ://sam@example.org failed", "connect ://<secret>@example.org failed"},
      {"://svc:pw@10.0.0.5/x", "://<secret>@<ipv4>/x"},
      // A URL as JSON writes it, its slashes escaped once or twice.
      {"{\"url\":\"wss:\\/\\/svc:pw@10.0.0.5\\/lobby\"}", "{\"url\":\"wss:\\/\\/<secret>@<ipv4>\\/lobby\"}"},
      {"\"wss:\\/\\/svc:pw@relay.example.net:443\\/x\"", "\"wss:\\/\\/<secret>@relay.example.net:443\\/x\""},
      {"wss:\\\\\\/\\\\\\/svc@relay.example.net", "wss:\\\\\\/\\\\\\/<secret>@relay.example.net"},
      {"{\"u\":\"https:\\/\\/host\\/a@b\"}", "{\"u\":\"https:\\/\\/host\\/a@b\"}"},
      // A Windows domain before the user: its backslash is a byte of the user part.
      {"smb://CORP\\svc:pw@fileserver/share", "smb://<secret>@fileserver/share"},
      {"smb:\\/\\/CORP\\\\svc:pw@fs\\/x", "smb:\\/\\/<secret>@fs\\/x"},
      {"smb://fileserver\\share\\notes.txt", "smb://fileserver\\share\\notes.txt"},
      // A user and password before a host with no scheme, as proxy settings write them.
      {"proxy svc:pw@10.0.0.5:3128", "proxy <secret>@<ipv4>:3128"},
      {"http_proxy=svc:s3cret@proxy.corp.example:8080", "http_proxy=<secret>@proxy.corp.example:8080"},
      {"proxy=svc:pw@proxy:3128, retrying", "proxy=<secret>@proxy:3128, retrying"},
      {"via \"svc:p@ss:w0rd@10.0.0.5\".", "via \"<secret>@<ipv4>\"."},
      {"email:sam@example.com to=sam@example.org", "email:<email> to=<email>"},
      {"std::vector@0x7ffd 12:30:45@main ratio 3:2@60 nginx:1.25@sha256:ab12",
       "std::vector@0x7ffd 12:30:45@main ratio 3:2@60 nginx:1.25@sha256:ab12"},
      {"git@github.com:org/x.git key:value @here", "<email>:org/x.git key:value @here"},
      // A name or a path percent-encoded twice or more.
      {"save=%252Fhome%252Fbob%252Fsave.dat", "save=<home>/save.dat"},
      {"next=%25252Fhome%25252Fbob%25252Fx", "next=<home>/x"},
      {"u=%256Adoe&v=%2525256Adoe", "u=<user>&v=<user>"},
      {"u=%256Adoex&p=100%25 done", "u=%256Adoex&p=100%25 done"},
      // Variation selectors on the letters of a name.
      {styled("jdoe", vs) + " left", "<user> left"},
      {"jdoe" + vs + " xj" + vs + "doe", "<user> xj" + vs + "doe"},
      // A name styled with a mark on every letter: a double macron, a tilde or a cross below, a cross above.
      {styled("jdoe", "\xCD\x9F"), "<user>"},
      {styled("jdoe", "\xCC\xB0") + ", " + styled("JDOE", "\xCC\xBD"), "<user>, <user>"},
      {styled("marta", "\xCD\x93") + "/" + styled("idris", "\xCC\xB0\xCC\xBD"), "<user>/<user>"},
      {styled("jos", "\xCC\xB0") + "e\xCC\x81\xCC\xB0", "<user>"},  // josé styled

      // A longer word styled so, a name with marks on some letters only or with another accent beside the shared
      // mark, and letters that share no mark are other words.
      {styled("xjdoe", "\xCC\xB0") + " jdo\xCC\xB0" "e\xCC\xB0 " + styled("jdoe", "\xCC\xB0") + "x",
       styled("xjdoe", "\xCC\xB0") + " jdo\xCC\xB0" "e\xCC\xB0 " + styled("jdoe", "\xCC\xB0") + "x"},
      {styled("jdoe", "\xCC\xB0") + "\xCC\x81 j\xCC\xB0" "d\xCD\x93" "o\xCC\xBD" "e\xCD\x9F",
       styled("jdoe", "\xCC\xB0") + "\xCC\x81 j\xCC\xB0" "d\xCD\x93" "o\xCC\xBD" "e\xCD\x9F"},
      // The Turkish capital İ typed as I and a combining dot above, and the small i left with the dot.
      {"I\xCC\x87" "DRI\xCC\x87" "S girdi", "<user> girdi"},
      {"i\xCC\x87" "dri\xCC\x87" "s, I\xCC\x87" "dris", "<user>, <user>"},
      {"I\xCC\x87" "DRI\xCC\x87" "SLER i\xCC\x87" "dri\xCC\x87" "sci", "I\xCC\x87" "DRI\xCC\x87" "SLER i\xCC\x87" "dri\xCC\x87" "sci"},
      // A name written without the letters of its own language.
      {"yildiz YILDIZ Yildiz", "<user> <user> <user>"},
      {"y\xC4\xB1ldiz Yild\xC4\xB1z", "<user> <user>"},  // some of its letters plain
      {"I\xC5\x9EIL\xC3\x9CNI", "<user>"},  // ışılüni in capitals as other languages make them: every i an I
      {"\xCE\x9D\xCE\x99\xCE\x9A\xCE\x9F\xCE\xA3 \xCE\x9D\xCE\xB9\xCE\xBA\xCE\xBF\xCF\x82", "<name> <name>"},  // ΝΙΚΟΣ Νικος
      {"Lukasz Orjan, LUKASZ  ORJAN", "<name>, <name>"},
      {"yildizlar Yildizli \xCE\x9D\xCE\x99\xCE\x9A\xCE\x9F\xCE\xA3\xCE\x91 Lukasz Orjansen",
       "yildizlar Yildizli \xCE\x9D\xCE\x99\xCE\x9A\xCE\x9F\xCE\xA3\xCE\x91 Lukasz Orjansen"},
      // An e-mail address whose local part goes on in Japanese.
      {"mail taro\xE5\xB1\xB1\xE7\x94\xB0@example.jp now", "mail <email> now"},
      {"\xE3\x83\xA1\xE3\x83\xBC\xE3\x83\xAB" "taro\xE5\xB1\xB1\xE7\x94\xB0@example.jp\xE3\x81\xA7\xE3\x81\x99",
       "\xE3\x83\xA1\xE3\x83\xBC\xE3\x83\xAB<email>\xE3\x81\xA7\xE3\x81\x99"},  // メール…です
      // A URL before a list of keys and values keeps its host.
      {"url=https://host,contact=sam@x.com", "url=https://host,contact=<email>"},
      {"u=https://a:b@host.example,next=1;to=sam@x.com&cc=bob@y.org",
       "u=https://<secret>@host.example,next=1;to=<email>&cc=<email>"},
  };
  ExpectRedactedOnceAndAgain(cases, terms);
}

// The readings above tried on ordinary log lines, where they must take nothing, and on near variants of their
// forms, which must go.
TEST(RedactionPassTest, TheReadingsOfSettingsJsonAndStyledNamesLeaveOrdinaryLinesAlone) {
  pugil::RedactionTerms terms;
  terms.user_names = {"idris", "jdoe", "i\xC5\x9F", "L\xC3\xAA", "\xC3\x9Cnal", "jos\xC3\xA9"};  // iş, Lê, Ünal, josé
  terms.player_names = {"\xC3\x98rjan", "\xD0\x90\xD0\xBB\xD1\x91\xD0\xBD\xD0\xB0"};   // Ørjan, Алёна
  ExpectRedactedOnceAndAgain(
      {
          // Colons and at signs that are no user and password.
          {"Loaded shader:main@v2:3 at Foo::bar@0x1234", "Loaded shader:main@v2:3 at Foo::bar@0x1234"},
          {"docker pull nginx:1.25@sha256:0123abcd", "docker pull nginx:1.25@sha256:0123abcd"},
          {"retry 3:2@4s map=de_dust2:ct@12 version:1.2@build7", "retry 3:2@4s map=de_dust2:ct@12 version:1.2@build7"},
          {"key:value@ref LD: liba.so:1@GLIBC_2.2.5", "key:value@ref LD: liba.so:1@GLIBC_2.2.5"},
          {"INFO:sam@10.0.0.1 time 12:00@10.0.0.1:80", "INFO:sam@<ipv4> time 12:00@<ipv4>:80"},
          {"C:\\x@y:12", "<folder>\\x@y:12"},
          // A "://" that no user follows, and lists of keys behind a URL.
          {"see :// and 50% ://x", "see :// and 50% ://x"},
          {"x=https://h&y=1@2 https://h;a=b", "x=https://h&y=1@2 https://h;a=b"},
          {"smb://server\\share\\notes.txt", "smb://server\\share\\notes.txt"},
          // Percent signs that encode nothing of a name or a path.
          {"100%25 done, q=a%25b size=12%2520MB %25%25%25", "100%25 done, q=a%25b size=12%2520MB %25%25%25"},
          {"u=%256Adoe%2541 u=%256Adoe%25C3%25A9", "u=%256Adoe%2541 u=%256Adoe%25C3%25A9"},
          // Names of two letters are not read without their own letters: "is", "le" are words.
          {"this is le chat, Le Monde", "this is le chat, Le Monde"},
          {"unal UNAL Orjan \xD0\x90\xD0\xBB\xD0\xB5\xD0\xBD\xD0\xB0", "<user> <user> <name> <name>"},
          // Another accent than the name's, or one where the name has none, makes another word.
          {"j\xC3\xB3se j\xC3\xB3s\xC3\xA9 jos\xC3\xA8 \xC3\x9Cn\xC3\xA1l", "j\xC3\xB3se j\xC3\xB3s\xC3\xA9 jos\xC3\xA8 \xC3\x9Cn\xC3\xA1l"},
          {"unals Orjansen \xD0\x90\xD0\xBB\xD0\xB5\xD0\xBD\xD0\xB0\xD0\xBC", "unals Orjansen \xD0\x90\xD0\xBB\xD0\xB5\xD0\xBD\xD0\xB0\xD0\xBC"},
          // Marks on some letters of a word, as the alphabets write them, and a dot above on another word.
          {"Ng\xC6\xB0\xE1\xBB\x9Di d\xC3\xB9ng jdoe, Nguy\xE1\xBB\x85n V\xC4\x83n", "Ng\xC6\xB0\xE1\xBB\x9Di d\xC3\xB9ng <user>, Nguy\xE1\xBB\x85n V\xC4\x83n"},
          {"I\xCC\x87STANBUL i\xCC\x87stanbul I\xCC\x87" "DRI\xCC\x87SX",
           "I\xCC\x87STANBUL i\xCC\x87stanbul I\xCC\x87" "DRI\xCC\x87SX"},
          // E-mail addresses beside Japanese words.
          {"\xE3\x83\xAD\xE3\x82\xB0taro@example.jp", "\xE3\x83\xAD\xE3\x82\xB0<email>"},  // ログ…
          {"\xE3\x81\xAF" "taro\xE3\x81\xA7\xE3\x81\x99 sam@example.com", "\xE3\x81\xAF" "taro\xE3\x81\xA7\xE3\x81\x99 <email>"},
          // Near variants that go.
          {"j\xEF\xB8\x8E" "d\xEF\xB8\x8E" "o\xEF\xB8\x8E" "e\xEF\xB8\x8E j\xF3\xA0\x84\x80" "doe\xF3\xA0\x84\x80", "<user> <user>"},
          {"I\xCC\x87" "dris I\xCC\x87" "DR\xC4\xB0S", "<user> <user>"},
          {"proxy: svc:pw@[fe80::1]:8080, http_proxy=\"svc:p@ss@10.0.0.5:80\"",
           "proxy: <secret>@[<ipv6>]:8080, http_proxy=\"<secret>@<ipv4>:80\""},
          {"wss:\\\\\\/\\\\\\/svc:pw@relay.example.net", "wss:\\\\\\/\\\\\\/<secret>@relay.example.net"},
          {"u=%2525256Adoe", "u=<user>"},
      },
      terms);
}

// A user part whose password holds a field of a list of keys, a mark on every letter where some of the marked
// letters are written composed, Greek capitals with the dialytika that stands for an accent left off, an e-mail
// address whose local part goes Latin, Han, Latin, and a URL whose slashes JSON writes as "\\u002F".
TEST(RedactionPassTest, PasswordsWithAFieldComposedMarksDialytikaHanNamesAndEscapedSlashesGo) {
  pugil::RedactionTerms terms;
  terms.user_names = {"jdoe", "ana", "8\xC3\xA5ki", "abby", "\xC3\x89\xC3\x89\xC3\x89" "9",  // 8åki, ÉÉÉ9
                      "jos\xC3\xA9n", "nadia"};                                                 // josén
  terms.home_folders = {"/data/homes/jdoe", "D:\\Profiles\\jdoe", "/data/homes/jos\xC3\xA9n"};
  terms.secrets = {"hunter2hunter2"};
  terms.own_friend_codes = {"WXYZ-2345"};
  terms.player_names = {"\xD0\x94\xD0\xB5\xD0\xBD\xD0\xB8\xD1\x81",  // Денис
                        "\xCE\x9C\xCE\xAC\xCE\xB9\xCE\xBA\xCE\xBB",  // Μάικλ
                        "\xD0\xB9\xD0\xB4\xD0\xB4\xD1\x8F",          // йддя
                        "\xF0\xA0\xAE\xB7\xE9\x87\x8E"};             // 𠮷野, its first letter beyond the basic plane
  ExpectRedactedOnceAndAgain(
      {
      // A password that holds a field of a list of keys ("," ";" "&", a key and "="): the user part goes whole.
      {"ws://svc:secret,key=1@10.0.0.5", "ws://<secret>@<ipv4>"},
      {"ws://svc:secret;key=1@10.0.0.5 wss://svc:secret&key=1@relay.example.net/x",
       "ws://<secret>@<ipv4> wss://<secret>@relay.example.net/x"},
      {"ws://svc:se,key=sam@example.com ws://svc:1234,key=sam@example.com",
       "ws://<secret>@example.com ws://<secret>@example.com"},
      {"ws://svc,key=1@10.0.0.5 ws://svc:p@ss,key=1@10.0.0.5", "ws://<secret>@<ipv4> ws://<secret>@<ipv4>"},
      // Behind a user with no password: an at sign that no e-mail address of a value holds, one of a value with no
      // letter before it, and one with a port or a path behind its host are the user's.
      {"ws://svc,key=x@relay.example.net:443/x wss://svc&key=98@relay.example.net",
       "ws://<secret>@relay.example.net:443/x wss://<secret>@relay.example.net"},
      {"u=https://a:p@ss,next=1;to=sam@x.com", "u=https://<secret>@x.com"},
      {"ws://svc:secret,key=1@10.0.0.5,contact=sam@x.com", "ws://<secret>@<ipv4>,contact=<email>"},
      // A mark on every letter, the letters that have it composed written as one character (ò, è; õ, ẽ; ḋ, ȯ, ė;
      // the Cyrillic ѐ, ѝ), and every letter composed.
      {"j\xCC\x80" "d\xCC\x80\xC3\xB2\xC3\xA8 left", "<user> left"},  // j̀d̀òè
      {"J\xCC\x80" "D\xCC\x80\xC3\x92\xC3\x88, j\xCC\x83" "d\xCC\x83\xC3\xB5\xE1\xBA\xBD; j\xCC\x87\xE1\xB8\x8B\xC8"
       "\xAF\xC4\x97",
       "<user>, <user>; <user>"},
      {"\xD0\x94\xCC\x80\xD1\x90\xD0\xBD\xCC\x80\xD1\x9D\xD1\x81\xCC\x80", "<name>"},  // Д̀ѐн̀ѝс̀
      {"\xC3\xA3\xC3\xB1\xC3\xA3 \xC3\x83\xC3\x91\xC3\x83", "<user> <user>"},  // ana with a tilde on every letter
      // A name marked on every letter but one, with the mark added to that one (ÉéÉ9 and an acute on the 9), is the
      // name with the mark on every letter; a name written without its marks (иддя for йддя) is the name.
      {"\xC3\x89\xC3\xA9\xC3\x89" "9\xCC\x81 \xD0\xB8\xD0\xB4\xD0\xB4\xD1\x8F", "<user> <name>"},
      // Greek capitals, and small letters without the accent, with the dialytika that stands for it.
      {"\xCE\x9C\xCE\x91\xCE\xAA\xCE\x9A\xCE\x9B \xCE\x9C\xCE\xB1\xCF\x8A\xCE\xBA\xCE\xBB \xCE\x9C\xCE\x91\xCE\x99\xCC"
       "\x88\xCE\x9A\xCE\x9B",
       "<name> <name> <name>"},
      // An e-mail address whose local part goes Latin, Han, Latin.
      {"mail taro\xE5\xB1\xB1\xE7\x94\xB0jiro@example.jp now, taro3\xE5\xB1\xB1\xE7\x94\xB0jiro4@example.jp",
       "mail <email> now, <email>"},
      {"\xE3\x83\xA1\xE3\x83\xBC\xE3\x83\xABtaro\xE4\xBD\x90\xE3\x80\x85\xE6\x9C\xA8jiro@example.jp",
       "\xE3\x83\xA1\xE3\x83\xBC\xE3\x83\xAB<email>"},
      // A URL whose slashes JSON writes as \\u002F.
      {"wss:\\u002F\\u002Fsvc:hunter2pw@relay.example.net\\u002Flobby",
       "wss:\\u002F\\u002F<secret>@relay.example.net\\u002Flobby"},
      {"{\"url\":\"wss:\\u002f\\u002fsvc:pw@10.0.0.5\\u002fx\"} wss:\\\\u002F\\\\u002Fsvc:pw@10.0.0.5",
       "{\"url\":\"wss:\\u002f\\u002f<secret>@<ipv4>\\u002fx\"} wss:\\\\u002F\\\\u002F<secret>@<ipv4>"},
      {"ws:\\u002F\\u002Fsvc:secret,key=1@10.0.0.5", "ws:\\u002F\\u002F<secret>@<ipv4>"},
      {"{\"to\":\"\\u002Fsam@example.org\",\"save\":\"\\u002Fsrv\\u002Fjdoe\\u002Fx\"}",
       "{\"to\":\"\\u002F<email>\",\"save\":\"\\u002Fsrv\\u002F<user>\\u002Fx\"}"},
      // Another user's home folder, and the user's own, in a path whose slashes JSON escapes ("\\/", "\\u002F"; and
      // once more, as a JSON text inside another writes them).
      {"{\"save\":\"\\/home\\/marta\\/x\",\"log\":\"\\u002Fhome\\u002Fmarta\\u002Fx\"}",
       "{\"save\":\"<home>\\/x\",\"log\":\"<home>\\u002Fx\"}"},
      {"\"\\\\\\/home\\\\\\/marta\\\\\\/x\" \"\\\\u002Fhome\\\\u002Fmarta\\\\u002Fx\" \"\\\\/home\\\\/marta\\\\/x\"",
       "\"<home>\\\\\\/x\" \"<home>\\\\u002Fx\" \"<home>\\\\/x\""},
      {"\\u002fUsers\\u002fmarta\\u002fx, \\/var\\/home\\/marta, \\u002Frun\\u002Fmedia\\u002Fmarta\\u002Fusb (\\/media\\/marta)",
       "<home>\\u002fx, <home>, <home>\\u002Fusb (<home>)"},
      {"/home\\/marta\\/x, \\/home/marta/x, \\u002F\\u002Fhome\\u002Fmarta, x\\u0020\\u002Fhome\\u002Fmarta",
       "<home>\\/x, <home>/x, \\u002F<home>, x\\u0020<home>"},
      {"C:\\u002FUsers\\u002Fmarta\\u002Fx \"C:\\\\Users\\\\marta\\\\x\" C:\\/Users\\/marta\\/x",
       "<home>\\u002Fx \"<home>\\\\x\" <home>\\/x"},
      {"\"\\u002Fdata\\u002Fhomes\\u002Fjdoe\\u002Fsave\" \"\\/data\\/homes\\/jdoe\" D:\\u002FProfiles\\u002Fjdoe\\u002Fs",
       "\"<home>\\u002Fsave\" \"<home>\" <home>\\u002Fs"},
      // A folder name with JSON's escapes of letters beyond ASCII ("jos\\u00e9", é): the escapes are part of the name.
      // An escaped slash or quote still ends it.
      {"\"\\/home\\/jos\\u00e9\\/x\" /home/jos\\u00e9/x \\u002Fhome\\u002F\\u00e9ric\\u002Fx",
       "\"<home>\\/x\" <home>/x <home>\\u002Fx"},
      {"\\/Users\\/jos\\u00E9\\ud83d\\ude00\\/x \\\\\\/home\\\\\\/jos\\\\u00e9\\\\\\/x /media/r\\u00e9mi",
       "<home>\\/x <home>\\\\\\/x <home>"},
      {"\"C:\\\\Users\\\\jos\\u00e9\\\\x\" C:\\u002FUsers\\u002Fjos\\u00e9\\u002Fx C:\\/Users\\/\\u00e9ric\\/x",
       "\"<home>\\\\x\" <home>\\u002Fx <home>\\/x"},
      {"/home/marta\\u002Fx \"/home/marta\\u0022 x\" /home/jos\\u0065", "<home>\\u002Fx \"<home>\\u0022 x\" <home>"},
      // A name percent-encoded with a combining mark whose escape's digits are its next letters ("8A%CC%8AKI" for
      // 8åki reads "8AKI" behind the last "%"): the whole encoded name goes. A word behind a "%" whose digits spell
      // no character is still one.
      {"u=8A%CC%8AKI&v=1 u=8a%cc%8aki&v=%38A%CC%8AKi", "u=<user>&v=1 u=<user>&v=<user>"},
      {"u=8A%25CC%258AKI 50%abby", "u=<user> 50%<user>"},
      // The user's own home folder and names written with JSON's escapes of their letters: once ("\\u00e9", either
      // case), again inside another JSON text ("\\\\u00e9"), an ASCII letter escaped too ("\\u006A"), a letter beyond
      // the basic plane as a pair of surrogates. The whole escape goes with the name.
      {"{\"save\":\"\\/data\\/homes\\/jos\\u00e9n\\/s.dat\",\"log\":\"\\u002Fdata\\u002Fhomes\\u002Fjos\\u00E9n\\u002Fx\"}",
       "{\"save\":\"<home>\\/s.dat\",\"log\":\"<home>\\u002Fx\"}"},
      {"\"\\\\\\/data\\\\\\/homes\\\\\\/jos\\\\u00e9n\\\\\\/x\" /data/homes/jos\\u00e9n \\u002Fdata\\u002Fhomes\\u002F\\u006Adoe",
       "\"<home>\\\\\\/x\" <home> <home>"},
      {"D:\\\\Profiles\\\\\\u006Adoe\\\\x \\/data\\/homes\\/jos\\u00e9n.", "<home>\\\\x <home>."},
      {"{\"name\":\"jos\\u00e9n\",\"by\":\"Jos\\u00C9N\"} jos\\\\u00e9n \\u006Aos\\u00e9n jose\\u0301n",
       "{\"name\":\"<user>\",\"by\":\"<user>\"} <user> <user> <user>"},
      {"\\u0022jos\\u00e9n\\u0022 x\\u4e2djos\\u00e9n\\u4e2d (jos\\u00e9n\\ud83d\\ude00)",
       "\\u0022<user>\\u0022 x\\u4e2d<user>\\u4e2d (<user>\\ud83d\\ude00)"},
      {"\\ud842\\udfb7\\u91ce, \\ud842\\udfb7\xE9\x87\x8E: \\u0414\\u0435\\u043d\\u0438\\u0441",
       "<name>, <name>: <name>"},
      // Styled with a mark on every letter, each escaped as a JSON writer that escapes all beyond ASCII writes it.
      {"j\\u0330d\\u0330o\\u0330e\\u0330 left", "<user> left"},
      // An e-mail address with an escaped letter in its local part goes whole.
      {"to jos\\u00e9n@example.com, \\u00e9ric.j@example.com", "to <email>, <email>"},
      // Behind JSON's escape of a control character ("\\n", "\\t", ...; "\\\\n" inside another JSON text; "\\u000A")
      // every rule's word starts: names, secret terms, keys and their values, session identifiers, friend codes,
      // addresses, the user's own folders, other users' and other folders, Windows profiles and shares.
      {"{\"m\":\"hi\\njdoe\\tana\\r\\u00e9\\bjdoe\\fnadia\"} hi\\\\njdoe \\u000Ajdoe x\\\\u001fana x\\\\\\njdoe",
       "{\"m\":\"hi\\n<user>\\t<user>\\r\\u00e9\\b<user>\\f<user>\"} hi\\\\n<user> \\u000A<user> x\\\\u001f<user> x\\\\\\n<user>"},
      {"\"\\nhunter2hunter2\" x\\npassword=hunter2\\ttoken: abc \\u000apwd=xyz x\\\\nsecret: s1",
       "\"\\n<secret>\" x\\npassword=<secret>\\ttoken: <secret> \\u000apwd=<secret> x\\\\nsecret: <secret>"},
      {"{\"password\":\"abc\\r\\ntoken=1\"} \\nbearer abcdef \\nsession=abcdefghij \\tABCD-EFGH \\nWXYZ2345",
       "{\"password\":\"<secret>\\r\\ntoken=<secret>\"} \\nbearer <secret> \\nsession=<session> \\t<friend-code> \\n<own-code>"},
      // A value runs on across an escape that no secret key follows: a password may hold a backslash.
      {"password=ab\\tcd token=x\\nhello world", "password=<secret> token=<secret> world"},
      {"ip\\n192.168.1.5 \\naa:bb:cc:dd:ee:ff \\nsvc:pw@10.0.0.5:3128 \\tsam@example.com",
       "ip\\n<ipv4> \\n<mac> \\n<secret>@<ipv4>:3128 \\<email>"},
      {"\"a\\n/home/marta/x\" \"a\\n\\/home\\/marta\\/x\" \"\\t\\u002Fhome\\u002Fmarta\" \"\\n/data/homes/jdoe/x\"",
       "\"a\\n<home>/x\" \"a\\n<home>\\/x\" \"\\t<home>\" \"\\n<home>/x\""},
      {"\"\\nD:\\\\Profiles\\\\jdoe\\\\x\" \"x\\nC:\\\\Users\\\\marta\\\\y\" \"x\\\\nC:\\\\\\\\Users\\\\\\\\marta\\\\\\\\y\"",
       "\"\\n<home>\\\\x\" \"x\\n<home>\\\\y\" \"x\\\\n<home>\\\\\\\\y\""},
      {"\"a\\n/mnt/data/x.bin\" \"\\tD:\\\\Games\\\\x.log\" \"\\n\\\\server\\share\\x\"",
       "\"a\\n<folder>/x.bin\" \"\\t<folder>\\x.log\" \"\\n<network-path>\\x\""},
      // A system path behind an escape stays, and another folder behind it on the line goes.
      {"x\\nC:\\Windows\\System32\\null.sys D:\\Games\\mine\\save.dat\\tC:\\Program Files\\a.exe /mnt/data/x.bin",
       "x\\nC:\\Windows\\System32\\null.sys <folder>/x.bin"},
      // A backslash of a Windows path before a small letter stays the path's separator.
      {"C:\\new\\tools", "<folder>\\tools"},
      // Behind JSON's escape of an ASCII character that ends words (a blank, quotes, "<", ">", "&", "=", ...) every
      // rule's word starts as it does behind the character; an escaped "=", ":" or quote between a key and its value
      // reads as the character, and a value ends at an escaped quote, ampersand or comma as at the character.
      {"x\\u0020password=hunter2 \\u0027password=hunter2\\u0027 x\\u0020jdoe \\u003Cjdoe\\u003E \\u0026nadia",
       "x\\u0020password=<secret> \\u0027password=<secret>\\u0027 x\\u0020<user> \\u003C<user>\\u003E \\u0026<user>"},
      {"{\"m\":\"\\u0022password\\u0022:\\u0022hunter 2\\u0022,\\u0022user\\u0022:\\u0022sam\\u0022\"} x",
       "{\"m\":\"\\u0022password\\u0022:\\u0022<secret>\\u0022,\\u0022user\\u0022:\\u0022sam\\u0022\"} x"},
      {"password\\u003Dhunter2 {\"m\":\"x\\\\u0022token\\\\u0022:\\\\u0022abc\"} \\u0027pwd\\u0027\\u003A\\u0020\\u0027a b\\u0027 y",
       "password\\u003D<secret> {\"m\":\"x\\\\u0022token\\\\u0022:\\\\u0022<secret>\"} \\u0027pwd\\u0027\\u003A\\u0020\\u0027<secret>\\u0027 y"},
      {"secret=abc\\u0026token=xyz pwd=hunter2\\u002C next \"token\":\"a\\u0022b\" x\\u0022pwd=c\"",
       "secret=<secret>\\u0026token=<secret> pwd=<secret>\\u002C next \"token\":\"<secret>\" x\\u0022pwd=<secret>\""},
      {"password=ab\\u003Ctoken: xyz {\"password\":\"a b\\u003Etoken=xyz\"}",
       "password=<secret>\\u003Ctoken: <secret> {\"password\":\"<secret>\\u003Etoken=<secret>\"}"},
      {"bearer abc\\u0022 x\\u0020session=abcdefghij \\u0027ABCD-EFGH \\u003CWXYZ2345\\u003E",
       "bearer <secret>\\u0022 x\\u0020session=<session> \\u0027<friend-code> \\u003C<own-code>\\u003E"},
      {"ip\\u003D192.168.1.5 \\u0022aa:bb:cc:dd:ee:ff\\u0022 \\u0020svc:pw@10.0.0.5:3128 \\u0022sam@example.com",
       "ip\\u003D<ipv4> \\u0022<mac>\\u0022 \\u0020<secret>@<ipv4>:3128 \\<email>"},
      {"\\u0022/home/marta/x\\u0022 \\u0027C:\\\\Users\\\\marta\\\\y\\u0027 x\\u0020/data/homes/jdoe/x x\\u0020/mnt/data/x.bin",
       "\\u0022<home>/x\\u0022 \\u0027<home>\\\\y\\u0027 x\\u0020<home>/x x\\u0020<folder>/x.bin"},
      {"saves\\jdoe\\backup saves\\nadia\\backup", "saves\\<user>\\backup saves\\<user>\\backup"},
      {"C:\\Users\\nadia\\x", "<home>\\x"},
      {"\"C:\\\\Users\\\\nadia\\\\x\" \"C:\\\\new\\\\tools\"", "\"<home>\\\\x\" \"<folder>\\tools\""},
      },
      terms);
}

// The same readings beside the ordinary text they must leave as it is: lists of keys behind a URL's host, Greek
// words with a dialytika of their own, words with a mark on some letters, Kana, numbers and long runs of Han glued
// to an e-mail address, and escaped slashes with no user behind them.
TEST(RedactionPassTest, PasswordsWithAFieldComposedMarksDialytikaHanNamesAndEscapedSlashesLeaveOrdinaryLinesAlone) {
  pugil::RedactionTerms terms;
  terms.user_names = {"jdoe", "ana", "cafe", "naive", "deja", "nono", "elka"};
  terms.player_names = {"\xCE\x9C\xCE\xAC\xCE\xB9\xCE\xBA\xCE\xBB", "\xCE\x9B\xCE\xAF\xCE\xBD\xCE\xB1"};  // Μάικλ, Λίνα
  ExpectRedactedOnceAndAgain(
      {
      // A URL before a list of keys and values, or before an e-mail address, keeps its host.
      {"url=https://lobby.example.net,sam@example.com", "url=https://lobby.example.net,<email>"},
      {"url=wss://lobby.example.net:443,contact=sam@x.com u=http://[fe80::1]:80,to=sam@x.com",
       "url=wss://lobby.example.net:443,contact=<email> u=http://[<ipv6>]:80,to=<email>"},
      {"u=https://a:b@host.example:8080;to=sam@x.com", "u=https://<secret>@host.example:8080;to=<email>"},
      // A dialytika where no accent of the name was left off, or on a longer word, makes another word.
      {"\xCE\x9B\xCE\xAA\xCE\x9D\xCE\x91 \xCE\x9C\xCE\x91\xCE\xAA\xCE\x9A\xCE\x9B\xCE\x91\xCE\xA3 \xCE\xA0\xCE\xA1\xCE"
       "\xA9\xCE\xA4\xCE\x95\xCE\xAA\xCE\x9D\xCE\x97",
       "\xCE\x9B\xCE\xAA\xCE\x9D\xCE\x91 \xCE\x9C\xCE\x91\xCE\xAA\xCE\x9A\xCE\x9B\xCE\x91\xCE\xA3 \xCE\xA0\xCE\xA1"
       "\xCE\xA9\xCE\xA4\xCE\x95\xCE\xAA\xCE\x9D\xCE\x97"},
      // Accented words of every day, composed: no mark is on every letter of them.
      {"Caf\xC3\xA9, na\xC3\xAFve, d\xC3\xA9j\xC3\xA0 vu, \xC3\x91o\xC3\xB1o, Nguy\xE1\xBB\x85n V\xC4\x83n, \xD1\x91"
       "\xD0\xBB\xD0\xBA\xD0\xB0, o\xC3\xB9",
       "Caf\xC3\xA9, na\xC3\xAFve, d\xC3\xA9j\xC3\xA0 vu, \xC3\x91o\xC3\xB1o, Nguy\xE1\xBB\x85n V\xC4\x83n, \xD1\x91"
       "\xD0\xBB\xD0\xBA\xD0\xB0, o\xC3\xB9"},
      {"\xC3\xB2\xCC\x80\xC3\xA8\xCC\x80 j\xCC\x80" "d\xCC\x80\xC3\xB2\xC3\xA8x \xC3\xA3\xC3\xB1" "a",
       "\xC3\xB2\xCC\x80\xC3\xA8\xCC\x80 j\xCC\x80" "d\xCC\x80\xC3\xB2\xC3\xA8x \xC3\xA3\xC3\xB1" "a"},
      // Kana between Latin words is a particle, Han behind a number counts it, and a long run of Han is no name.
      {"ID\xE3\x81\xAFtaro@example.jp v=1\xE8\xB4\xA5qcbz@mail.example.org",
       "ID\xE3\x81\xAF<email> v=1\xE8\xB4\xA5<email>"},
      {"abc\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE5\x9B\x9B\xE4\xBA\x94jiro@example.jp \xE3\x83\xA6\xE3\x83\xBC\xE3"
       "\x82\xB6\xE3\x83\xBCjdoe2@example.jp",
       "abc\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE5\x9B\x9B\xE4\xBA\x94<email> \xE3\x83\xA6\xE3\x83\xBC\xE3\x82\xB6"
       "\xE3\x83\xBC<email>"},
      // Escaped slashes around a word that is no profile folder, or behind a word or a period.
      {"\"\\/homework\\/x\", x\\/home\\/y, x\\u002Fhome\\u002Fy, .\\/home\\/y, \\u002Fhome, x\\\\u002Fhome\\u002Fy",
       "\"\\/homework\\/x\", x\\/home\\/y, x\\u002Fhome\\u002Fy, .\\/home\\/y, \\u002Fhome, x\\\\u002Fhome\\u002Fy"},
      // A \\u002F that no user follows, and an at sign in the path behind one.
      {"{\"u\":\"https:\\u002F\\u002Fhost\\u002Fa@b\"} x\\u002Fy@z",
       "{\"u\":\"https:\\u002F\\u002Fhost\\u002Fa@b\"} x\\u002Fy@z"},
      // Words written with JSON's escapes of their letters that are no names: an accent where the name has none, a
      // longer word, a word glued behind an escaped letter of its own alphabet, and text beside escapes of letters.
      {"{\"m\":\"Caf\\u00e9, na\\u00efve, \\u00e9t\\u00e9 \\u00e0 Paris\"} \\u00e9jdoe \\u006Adoex jdoe\\u00e9 an\\u0101",
       "{\"m\":\"Caf\\u00e9, na\\u00efve, \\u00e9t\\u00e9 \\u00e0 Paris\"} \\u00e9jdoe \\u006Adoex jdoe\\u00e9 an\\u0101"},
      {"\\u0041nax \\ud83d \\u00zz \\u12", "\\u0041nax \\ud83d \\u00zz \\u12"},
      // Words behind an escape of a control character that are longer than a name, or hold its letters, and
      // backslashes before letters that begin no escape (a capital, "\\a", "\\v"), and runs of line breaks.
      {"hi\\njdoex \\tanax \\nnjdoe xnjdoe tjdoe \\Njdoe \\ajdoe \\vana \\u0041jdoe x\\u0030jdoe",
       "hi\\njdoex \\tanax \\nnjdoe xnjdoe tjdoe \\Njdoe \\ajdoe \\vana \\u0041jdoe x\\u0030jdoe"},
      {"{\"m\":\"\\n\\n\\t\\r\\n\",\"v\":\"a\\nb\\tc\"} \\npasswords \\nretoken: 3 \\nsession=abc",
       "{\"m\":\"\\n\\n\\t\\r\\n\",\"v\":\"a\\nb\\tc\"} \\npasswords \\nretoken: 3 \\nsession=abc"},
      {"v\\n1.2.3 \\nWXYZ-23456 \\nusr/lib/x.so \\n/usr/lib/x.so", "v\\n1.2.3 \\nWXYZ-23456 \\nusr/lib/x.so \\n/usr/lib/x.so"},
      // Behind escapes of ASCII characters that end words: longer words, keys that are no secret keys, a word that
      // merely holds "u" and hexadecimal digits, and escapes of letters and digits (no word starts behind them).
      {"x\\u0020jdoex \\u0022jdoes\\u0022 \\u003Canax\\u003E \\u0022passwords\\u0022 \\u0027retoken: 3",
       "x\\u0020jdoex \\u0022jdoes\\u0022 \\u003Canax\\u003E \\u0022passwords\\u0022 \\u0027retoken: 3"},
      {"menu0020jdoe \\u0061jdoe x\\u0035ana x\\u0020v1.2.3 \\u0022\\u0022 \\u005Fjdoe",
       "menu0020jdoe \\u0061jdoe x\\u0035ana x\\u0020v1.2.3 \\u0022\\u0022 \\u005Fjdoe"},
      },
      terms);
}

// A control byte that the cleaning drops parts the words beside it, as it does for whoever reads the log, so the
// rules read the line as it came before it is cleaned; a control byte inside a name still leaves the name whole.
TEST(RedactionPassTest, AControlByteBesideANameEndsIt) {
  pugil::RedactionTerms terms;
  terms.user_names = {"jdoe"};
  ExpectRedactedOnceAndAgain(
      {
          {"x\x01jdoe", "x<user>"},
          {"x\bjdoe", "x<user>"},
          {"x\rjdoe", "x<user>"},
          {std::string("x\0jdoe", 6), "x<user>"},
          {"x\x1Fjdoe\x7Fx", "x<user>x"},
          {"x\xC2\x85jdoe", "x<user>"},
          {"x\x01/home/jsmi0/save", "x<home>/save"},
          {"x\x01" "C:\\Users\\jsmi0\\save", "x<home>\\save"},
          {"x\x01password=hunter22", "xpassword=<secret>"},
          {"x\x01" "ABCD-2345", "x<friend-code>"},
          {"v\x01" "192.0.2.10", "v<ipv4>"},
          // Inside the name, and both.
          {"jd\x01oe", "<user>"},
          {"x\x01jd\x02oe", "x<user>"},
          {"pass\x01word=hunter22", "password=<secret>"},
          {"jdoe\r\n", "<user>\n"},
          {"\xFFjdoe\x01x", "?<user>x"},  // an invalid byte on the other side is the '?' it is sent as
          // A longer word stays one.
          {"x\x01jdoex", "xjdoex"},
          {"xjd\x01oe", "xjdoe"},
          {"a\x01" "b", "ab"},
          // A control byte inside a system folder's name makes it another folder, as it reads.
          {"/usr\x01/lib/x.so", "<folder>/x.so"},
      },
      terms);
}

// A name is the same name in every normal form and case: with a combining accent, in capitals beyond ASCII, in the
// full-width letters of an Asian keyboard, with a soft hyphen inside, or written without its accents. A longer word
// or one with another accent stays.
TEST(RedactionPassTest, ANameInAnyNormalFormOrCaseGoes) {
  pugil::RedactionTerms terms;
  terms.user_names = {"jos\xC3\xA9", "Stra\xC3\x9F" "e"};  // josé, Straße
  terms.computer_names = {"bjo\xCC\x88rn7"};                // björn7 with a combining diaeresis
  terms.player_names = {"Дмитрий", "Δημήτρης"};
  ExpectRedactedOnceAndAgain(
      {
          {"by jose\xCC\x81 now", "by <user> now"},
          {"by JOS\xC3\x89 now", "by <user> now"},
          {"by JOSE\xCC\x81 now", "by <user> now"},
          {"by ＪＯＳÉ now", "by <user> now"},
          {"by ｊｏｓｅ\xCC\x81 now", "by <user> now"},
          {"by jo\xC2\xADs\xC3\xA9 now", "by <user> now"},  // a soft hyphen
          {"STRASSE", "<user>"},
          {"BJ\xC3\x96RN7 and bj\xC3\xB6rn7", "<computer> and <computer>"},
          {"ДМИТРИЙ", "<name>"},
          {"дмитрии\xCC\x86", "<name>"},  // й as и and a combining breve
          {"ΔΗΜΉΤΡΗΣ", "<name>"},
          {"ユーザーJOSE\xCC\x81でログイン", "ユーザー<user>でログイン"},
          // As a log writes it without the accents.
          {"jose JOSE", "<user> <user>"},
          // Other words.
          {"jos\xC3\xA9" "e", "jos\xC3\xA9" "e"},
          {"jose\xCC\x81\xCC\x81", "jose\xCC\x81\xCC\x81"},
          {"jose\xCC\x80", "jose\xCC\x80"},
          {"xjos\xC3\xA9", "xjos\xC3\xA9"},
          {"Дмитриев", "Дмитриев"},
          {"jdoe\xE2\x80\x8D", "jdoe\xE2\x80\x8D"},
      },
      terms);
  // The compatibility forms read as the letters they stand for: a user called tm is the trademark sign standing
  // alone, and only then.
  pugil::RedactionTerms tm;
  tm.user_names = {"tm"};
  ExpectRedactedOnceAndAgain({{"Pugilon\xE2\x84\xA2 2", "Pugilon\xE2\x84\xA2 2"},
                              {"Pugilon \xE2\x84\xA2", "Pugilon <user>"},
                              {"TM tm", "<user> <user>"}},
                             tm);
  // One form for a name however it is written, and pieces that map back to the text.
  EXPECT_EQ(pugil::redaction::FoldedForm("JOSE\xCC\x81"), pugil::redaction::FoldedForm("jos\xC3\xA9"));
  EXPECT_EQ(pugil::redaction::FoldedForm("ＡＢ\x01" "c\xFF"), "abc\xFF");
  const pugil::redaction::FoldedText folded("xJOSE\xCC\x81y");
  EXPECT_EQ(folded.folded(), "xjos\xC3\xA9y");
  EXPECT_EQ(folded.SourceOf(1, 6), std::make_optional(std::make_pair(size_t(1), size_t(7))));
  EXPECT_EQ(folded.SourceOf(1, 5), std::nullopt);  // inside the accented letter's folded form
  EXPECT_EQ(folded.SourceOf(2, 2), std::nullopt);
}

// A name in angle brackets is the name ("signed in as <johnsmith>"); only the labels the rules write are left as
// they stand, so a user called home keeps "<home>" a label.
TEST(RedactionPassTest, ANameInAngleBracketsGoesUnlessItIsALabel) {
  pugil::RedactionTerms terms;
  terms.user_names = {"johnsmith", "home"};
  terms.player_names = {"mac", "name"};
  ExpectRedactedOnceAndAgain(
      {
          {"signed in as <johnsmith>", "signed in as <<user>>"},
          {"signed in as <JohnSmith>", "signed in as <<user>>"},
          {"<home> and <Home>", "<home> and <<user>>"},
          {"/home/x", "<home>"},
          {"<mac> of mac", "<mac> of <name>"},
          {"<name>", "<name>"},
          {"<<name>>", "<<name>>"},
      },
      terms);
}

// A known token written as words, bytes or escapes of a program's output, or in groups parted by an escaped blank
// or colon, a plus, a slash or a run of spaces, goes as it does in plain groups. Hexadecimal text that holds no
// twelve digits of it in a row stays, and so does a chain whose groups are parted by more than a gap.
TEST(LineRulesTest, TokenWrittenAsWordsBytesEscapesOrInSplitGroups) {
  const std::string token = "3f9a1c2b4d5e6f708192a3b4c5d6e7f8091a2b3c4d5e6f708192a3b4c5d6e7f8";
  pugil::RedactionTerms terms;
  terms.secrets = {token};
  const auto written = [&](size_t group, const std::string& before, const std::string& between) {
    std::string out;
    for (size_t k = 0; k < token.size(); k += group) out += (k ? between : before) + token.substr(k, group);
    return out;
  };
  std::string upper = written(8, "0X", ", 0X");
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  const std::vector<Case> cases = {
      {"key = " + written(8, "0x", ", 0x") + "; next", "key = 0x<secret>; next"},
      {"key " + upper, "key 0X<secret>"},
      {"bytes[] = {" + written(2, "0x", ", 0x") + "};", "bytes[] = {0x<secret>};"},
      {"raw \"" + written(2, "\\x", "\\x") + "\"", "raw \"\\x<secret>\""},
      // Escaped twice, as in a JSON string: the doubled backslash before it reads as a share's as well.
      {"raw " + written(2, "\\\\x", "\\\\x"), "raw <network-path><secret>"},
      {"q=" + written(8, "", "%20") + "&x", "q=<secret>&x"},
      {"q=" + written(8, "", "%3A") + "&x", "q=<secret>&x"},
      {"q=" + written(8, "", "%3a"), "q=<secret>"},
      {"q=" + written(8, "", "+") + "&x", "q=<secret>&x"},
      {"at " + written(8, "", "/") + " end", "at <secret> end"},
      {"cols " + written(8, "", "    ") + "   |", "cols <secret>   |"},
      {"cols " + written(4, "", "\t\t"), "cols <secret>"},
      // Not the token, or not twelve of its digits in a row.
      {"regs 0xdeadbeef, 0xcafebabe, 0x12345678, 0x9abcdef0", "regs 0xdeadbeef, 0xcafebabe, 0x12345678, 0x9abcdef0"},
      {"part 0x3f9a, 0x1c2b, 0x4d5", "part 0x3f9a, 0x1c2b, 0x4d5"},
      {"far 3f9a1c2b,,,,,,,4d5e6f70", "far 3f9a1c2b,,,,,,,4d5e6f70"},
      {"%20%20%203f9a1c2b%20", "%20%20%203f9a1c2b%20"},
  };
  for (const Case& c : cases) {
    const std::string once = pugil::RedactLogText(c.line, terms);
    EXPECT_EQ(once, c.expected) << "line: " << c.line;
    EXPECT_EQ(pugil::RedactLogText(once, terms), once) << "line: " << c.line;
  }
}

// Long runs of separators, escaped separators, hyphens or at signs cost time in proportion to their length: each
// rule steps over such a run once, not once for each of its positions. A megabyte of each, with a folder or a
// secret value behind it, comes out as it should.
TEST(RedactionPassTest, LongRunsAreReadOnce) {
  constexpr size_t kRun = 1 << 20;
  pugil::RedactionTerms terms;
  terms.home_folders = {"/home/jdoe", "C:\\Users\\jdoe"};
  terms.user_names = {"zqsam"};
  const auto times = [](const std::string& piece, size_t bytes) {
    std::string out;
    out.reserve(bytes + piece.size());
    while (out.size() < bytes) out += piece;
    return out;
  };
  const std::string percents = times("%25", kRun);
  const std::vector<Case> cases = {
      {times("/", kRun) + "home/jdoe/save.dat", "<home>/save.dat"},
      {"C:" + times("\\", kRun) + "Users\\jdoe\\run.log", "<home>\\run.log"},
      {times("%2F", kRun) + "home%2Fjdoe%2Fsave.dat", "<home>/save.dat"},
      {"C%3A" + times("%5C", kRun) + "Users%5Cjdoe%5Crun.log", "<home>\\run.log"},
      {"x " + times("\\", kRun) + "srv", "x <network-path>"},
      {times("-", kRun) + " pwd=hunter22", times("-", kRun) + " pwd=<secret>"},
      {times("token-", kRun) + " x", times("token-", kRun) + " x"},
      {"http://" + times("1@", kRun) + "x", "http://<secret>@x"},
      {times("ab://", kRun) + "u@c", times("ab://", kRun) + "<secret>@c"},
      {"D:\\x" + times(", a", kRun) + "/b.txt", "<folder>/b.txt"},
      {times("%20", kRun), times("%20", kRun)},
      // Marks on one letter, Kana, control bytes and names glued to Kana: the folding and the changes of writing
      // look at a few characters around each place.
      {"zqsam" + times("\xCC\x81", kRun), "zqsam" + times("\xCC\x81", kRun)},
      {times("\xE3\x83\xA6", kRun) + "zqsam", times("\xE3\x83\xA6", kRun) + "<user>"},
      {times("\x01", kRun) + "zqsam", "<user>"},
      {times("zqsam\xE3\x83\xBC", kRun), times("<user>\xE3\x83\xBC", (kRun + 7) / 8 * 9)},
      // A URL's user behind a run of backslashes, users and passwords with no scheme, escapes of escapes, marks on
      // every letter, variation selectors, a name written plain among Kana, an e-mail's local part across writings.
      {"ab://" + times("\\", kRun) + "u@c", "ab://<secret>@c"},
      {times("a:!", kRun) + "b@10.0.0.1:80", "<secret>@<ipv4>:80"},
      {percents + "7Aqsam", percents.substr(0, percents.size() - 3) + "<user>"},
      {times("a\xCC\xB0", kRun), times("a\xCC\xB0", kRun)},
      {"zqsam" + times("\xEF\xB8\x8F", kRun), "<user>"},
      {times("a\xE5\xB1\xB1", kRun) + "@example.jp", "<email>"},
      {times("a\xE5\xB1\xB1", kRun) + " x", times("a\xE5\xB1\xB1", kRun) + " x"},
      // JSON's escapes of letters, and a run of backslashes before one: the run is read once by each rule.
      {times("\\u4e2d", kRun) + "\\u007Aqsam", times("\\u4e2d", kRun) + "<user>"},
      {"x" + times("\\", kRun) + "u007Aqsam@example.com", "x" + times("\\", kRun) + "<email>"},
      {times("\\ud83d", kRun) + "zqsam", times("\\ud83d", kRun) + "zqsam"},
      // JSON's escapes of control characters: each starts a word, and every rule reads from each start once.
      {times("\\n", kRun) + "zqsam", times("\\n", kRun) + "<user>"},
      {"x" + times("\\t", kRun) + "pwd=a" + times("\\n", kRun) + "token=b",
       "x" + times("\\t", kRun) + "pwd=<secret>" + times("\\n", kRun) + "token=<secret>"},
      {"x" + times("\\f\\b", kRun) + "/home/jdoe/x", "x" + times("\\f\\b", kRun) + "<home>/x"},
      {times("a\\n", kRun) + ":b@10.0.0.1:80", "<secret>@<ipv4>:80"},
      // JSON's escapes of ASCII characters that end words, and runs of backslashes inside a value.
      {times("\\u0022", kRun) + "password\\u003Dhunter2", times("\\u0022", kRun) + "password\\u003D<secret>"},
      {"pwd=" + times("\\u0020", kRun) + "a", "pwd=" + times("\\u0020", kRun) + "<secret>"},
      {"pwd=a" + times("\\", kRun) + "u0041x", "pwd=<secret>"},
      {"\\u0022pwd\\u0022:\\u0022a" + times("\\", kRun) + "u0041 x", "\\u0022pwd\\u0022:\\u0022<secret>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pugil::RedactLogText(c.line, terms), c.expected) << "line: " << c.line.substr(0, 40);
  }
  pugil::RedactionTerms accented;
  accented.user_names = {"y\xC4\xB1ld\xC4\xB1z"};
  EXPECT_EQ(pugil::RedactLogText(times("yildiz\xE3\x83\xA6", kRun), accented), times("<user>\xE3\x83\xA6", kRun));
  EXPECT_EQ(pugil::RedactLogText(times("y\xC4\xB1ldiz\xC3\xA9 ", kRun), accented),
            times("y\xC4\xB1ldiz\xC3\xA9 ", kRun));  // a longer word, read with plain letters
}

TEST(LineRulesTest, Helpers) {
  EXPECT_EQ(pugil::ReplaceWholeWord("Al al alx <al> <al", "al", "<name>"), "<name> <name> alx <<name>> <<name>");
  EXPECT_EQ(pugil::ReplaceWholeWord("<home> <Home> <home", "home", "<user>"), "<home> <<user>> <<user>");
  EXPECT_EQ(pugil::FindPathEnd("abc", 5), 3u);
  EXPECT_EQ(pugil::FindPathEnd("a\"b", 0), 1u);
  EXPECT_EQ(pugil::FindPathEnd("x, y", 0), 1u);
  EXPECT_EQ(pugil::FindPathEnd("x, y\\z", 0), 6u);
  EXPECT_EQ(pugil::FindValueStart("key = 'v'", 0), 7u);
  EXPECT_EQ(pugil::FindValueStart("key", 0), std::nullopt);
  EXPECT_EQ(pugil::FindValueStart("key = ", 0), std::nullopt);
  EXPECT_EQ(pugil::FindValueStart("key x", 0), std::nullopt);
  EXPECT_EQ(pugil::FindValueStart("key=;", 0), std::nullopt);
}

// --- The pass -------------------------------------------------------------------------------------------------

TEST(RedactionPassTest, LinesAndTheirEnds) {
  ExpectAll({{"a\r\nb\n", "a\nb\n"},
             {"a\rb", "ab"},
             {"a\r", "a"},
             {"", ""},
             {"\n\n", "\n\n"},
             {"tab\tkept", "tab\tkept"}},
            [](const std::string& s) { return pugil::RedactLogText(s, {}); });
}

TEST(RedactionPassTest, Utf8Cleaning) {
  ExpectAll({{"\xC2\xA0", "\xC2\xA0"},
             {"\xC2\x85", ""},
             {"\xED\xA0\x80", "???"},
             {"\xE0\x80\x80", "???"},
             {"\xF4\x90\x80\x80", "????"},
             {"\xF5", "?"},
             {"a\xC3", "a?"},
             {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
             {std::string("\x1B[0m\x7F") + std::string(1, '\0') + "x", "[0mx"},
             {"\xC0\xAF", "??"}},
            [](const std::string& s) { return pugil::CleanUtf8Text(s); });
}

TEST(RedactionPassTest, TermTables) {
  std::vector<pugil::PathTerm> paths;
  pugil::AppendPathTerms(paths, {"C:\\", "C:\\Users\\Al\\", "//", "/ab"}, "<home>");
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0].text, "C:\\Users\\Al");
  EXPECT_EQ(paths[1].text, "/ab");
  std::vector<pugil::WordTerm> words;
  const std::vector<std::string> names = {"A", "Player", "Administrator", "STEAMDECK", "Al"};
  pugil::AppendWordTerms(words, names, "<user>");
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0].text, "Al");

  pugil::RedactionTerms terms;
  terms.home_folders = {"C:\\Users\\Al"};
  terms.install_folders = {"C:\\Users\\Al\\Games\\Fight"};
  terms.user_names = {"sam"};
  terms.player_names = {"sam"};
  EXPECT_EQ(pugil::RedactLogText("C:\\Users\\Al\\Games\\Fight\\x and C:\\Users\\Al\\y by sam", terms),
            "<install>\\x and <home>\\y by <user>");
}

// --- Seeded random check: no term survives ---------------------------------------------------------------------

std::string RandomWord(std::mt19937& random, size_t low, size_t high) {
  static const std::string letters = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ";
  static const std::string digits = "23456789";
  std::uniform_int_distribution<size_t> length(low, high);
  std::string word;
  const size_t n = length(random);
  for (size_t k = 0; k < n; ++k) word += letters[random() % letters.size()];
  word[random() % n] = digits[random() % digits.size()];  // never a generic word or a label's word
  return word;
}

std::string Scramble(std::mt19937& random, std::string text) {
  for (char& c : text) {
    if (random() % 2) c = pugil::redaction::FoldCase(c) == c ? char(std::toupper(static_cast<unsigned char>(c)))
                                                             : pugil::redaction::FoldCase(c);
    if (c == '\\' && random() % 2) c = '/';
  }
  return text;
}

bool HasWholeWord(const std::string& text, const std::string& term) {
  for (size_t at = 0; at + term.size() <= text.size(); ++at) {
    if (!pugil::redaction::EqualsFolded(text, at, term)) continue;
    const bool start = at == 0 || !pugil::redaction::IsWordChar(text[at - 1]);
    const bool end = at + term.size() == text.size() || !pugil::redaction::IsWordChar(text[at + term.size()]);
    if (start && end) return true;
  }
  return false;
}

std::string FoldedPath(const std::string& text) {
  std::string out;
  for (char c : text) out.push_back(c == '\\' ? '/' : pugil::redaction::FoldCase(c));
  return out;
}

TEST(RedactionPassTest, SeededLinesNeverCarryATermIntoTheOutput) {
  std::mt19937 random(20251219);
  const std::vector<std::string> joiners = {" ", "  ", "\t", " (", ") ", " \"", "\" ", " =", ", ", "; ", ": "};
  const std::string code_alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  for (int round = 0; round < 300; ++round) {
    pugil::RedactionTerms terms;
    const std::string user = RandomWord(random, 3, 10);
    terms.user_names = {user, RandomWord(random, 2, 8)};
    terms.computer_names = {RandomWord(random, 3, 12)};
    terms.player_names = {RandomWord(random, 2, 16), RandomWord(random, 2, 16)};
    terms.home_folders = {random() % 2 ? "/home/" + user : "C:\\Users\\" + user + "\\"};
    terms.install_folders = {"D:\\" + RandomWord(random, 3, 8) + "\\" + RandomWord(random, 3, 8),
                             "/opt/" + RandomWord(random, 3, 8)};
    terms.secrets = {RandomWord(random, 12, 24)};
    std::string code;
    for (int k = 0; k < 9; ++k) code += k == 4 ? '-' : code_alphabet[random() % code_alphabet.size()];
    terms.own_friend_codes = {code};

    std::vector<std::string> words = terms.user_names;
    words.insert(words.end(), terms.computer_names.begin(), terms.computer_names.end());
    words.insert(words.end(), terms.player_names.begin(), terms.player_names.end());
    words.insert(words.end(), terms.secrets.begin(), terms.secrets.end());
    words.push_back(code);
    std::vector<std::string> folders = terms.home_folders;
    folders.insert(folders.end(), terms.install_folders.begin(), terms.install_folders.end());
    for (std::string& folder : folders) {
      while (pugil::redaction::IsSeparator(folder.back())) folder.pop_back();
    }

    std::string text;
    const int lines = 1 + int(random() % 4);
    for (int l = 0; l < lines; ++l) {
      const int pieces = 2 + int(random() % 6);
      for (int p = 0; p < pieces; ++p) {
        text += joiners[random() % joiners.size()];
        switch (random() % 3) {
          case 0: {
            // Friend codes count in upper case only; every other term in any case.
            const std::string& word = words[random() % words.size()];
            text += word == code ? word : Scramble(random, word);
            break;
          }
          case 1: text += Scramble(random, folders[random() % folders.size()]) + (random() % 2 ? "\\logs\\1.log" : ""); break;
          default: text += RandomWord(random, 1, 6); break;
        }
      }
      text += random() % 2 ? "\n" : "\r\n";
    }
    const std::string out = pugil::RedactLogText(text, terms);
    for (const std::string& word : words) EXPECT_FALSE(HasWholeWord(out, word)) << word << " in\n" << text << "->\n" << out;
    for (const std::string& folder : folders) {
      EXPECT_EQ(FoldedPath(out).find(FoldedPath(folder)), std::string::npos) << folder << " in\n" << text << "->\n" << out;
    }
  }
}

// --- Seeded random check: names in text of many scripts ---------------------------------------------------------

// PUGIL_REDACTION_SEED and PUGIL_REDACTION_ROUNDS set the seed and the number of rounds (a long run).
uint64_t EnvironmentNumber(const char* name, uint64_t fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

std::string Utf8(char32_t point) {
  std::string out;
  lumo::AppendUtf8(out, uint32_t(point));
  return out;
}

// A letter of a name in each way it may be written: small or capital, whole or as a base letter and a combining
// mark, and in full width where the base letter is ASCII. The i has a Turkish capital too (İ), and the dotless ı is
// written I only in Turkish capitals.
struct NameLetter {
  std::string forms[2][2];  // [capital][as parts]
  std::string wide[2];      // [capital], with the mark when it has one; empty when there is none
  std::string turkic_capital;  // the capital where Turkish writes another; empty when it writes the same
  bool dotless = false;        // the dotless ı
};

NameLetter AsciiLetter(char c) {
  NameLetter letter;
  const bool digit = pugil::redaction::IsDigit(c);
  for (int capital = 0; capital < 2; ++capital) {
    const char written = capital && !digit ? char(c - 'a' + 'A') : c;
    letter.forms[capital][0] = letter.forms[capital][1] = std::string(1, written);
    letter.wide[capital] = Utf8(digit ? U'\xFF10' + char32_t(c - '0')
                                      : (capital ? U'\xFF21' : U'\xFF41') + char32_t(c - 'a'));
  }
  if (c == 'i') letter.turkic_capital = "\xC4\xB0";
  return letter;
}

// A letter with a mark: its small and capital whole forms, its base letters and the mark.
NameLetter MarkedLetter(char32_t small, char32_t capital, char32_t small_base, char32_t capital_base, char32_t mark) {
  NameLetter letter;
  letter.forms[0][0] = Utf8(small);
  letter.forms[1][0] = Utf8(capital);
  letter.forms[0][1] = Utf8(small_base) + Utf8(mark);
  letter.forms[1][1] = Utf8(capital_base) + Utf8(mark);
  if (small_base < 0x80) {
    letter.wide[0] = AsciiLetter(char(small_base)).wide[0] + Utf8(mark);
    letter.wide[1] = AsciiLetter(char(small_base)).wide[1] + Utf8(mark);
  }
  return letter;
}

NameLetter CasedLetter(char32_t small, char32_t capital) {
  NameLetter letter;
  letter.forms[0][0] = letter.forms[0][1] = Utf8(small);
  letter.forms[1][0] = letter.forms[1][1] = Utf8(capital);
  return letter;
}

// The planted names. A Latin name holds a digit and a Cyrillic one a "й", a Greek one an "ω": no filler word holds
// them, so no filler, nor fillers joined where a control byte between them is dropped, is a name.
std::vector<NameLetter> RandomName(std::mt19937& random, int writing) {
  std::vector<NameLetter> name;
  const size_t length = 3 + random() % 6;
  for (size_t k = 0; k < length; ++k) {
    const uint32_t pick = random();
    if (writing == 0) {
      static const std::string letters = "cdfghijklmnopqrstuvwxyz";
      if (pick % 11 == 1) {
        name.push_back(CasedLetter(0x131, 'I'));  // ı
        name.back().dotless = true;
      } else if (pick % 5 == 0) {
        static const char32_t marked[][5] = {{0xE9, 0xC9, 'e', 'E', 0x301}, {0xF1, 0xD1, 'n', 'N', 0x303},
                                             {0xFC, 0xDC, 'u', 'U', 0x308}, {0xE5, 0xC5, 'a', 'A', 0x30A},
                                             {0xE7, 0xC7, 'c', 'C', 0x327}};
        const auto& m = marked[pick / 5 % 5];
        name.push_back(MarkedLetter(m[0], m[1], m[2], m[3], m[4]));
      } else {
        name.push_back(AsciiLetter(letters[pick / 5 % letters.size()]));
      }
    } else if (writing == 1) {
      const char32_t small = 0x430 + pick % 32;
      name.push_back(small == 0x439 ? MarkedLetter(0x439, 0x419, 0x438, 0x418, 0x306) : CasedLetter(small, small - 0x20));
    } else {
      const char32_t small = 0x3B1 + pick % 24;  // α to ψ, and ς taken as σ
      if (pick % 7 == 0) {
        name.push_back(MarkedLetter(0x3AC, 0x386, 0x3B1, 0x391, 0x301));  // ά
      } else {
        name.push_back(CasedLetter(small == 0x3C2 ? 0x3C3 : small, (small == 0x3C2 ? 0x3C3 : small) - 0x20));
      }
    }
  }
  const size_t marker = random() % (length + 1);
  if (writing == 0) name.insert(name.begin() + std::ptrdiff_t(marker), AsciiLetter(char('2' + random() % 8)));
  if (writing == 1) name.insert(name.begin() + std::ptrdiff_t(marker), MarkedLetter(0x439, 0x419, 0x438, 0x418, 0x306));
  if (writing == 2) name.insert(name.begin() + std::ptrdiff_t(marker), CasedLetter(0x3C9, 0x3A9));
  return name;
}

// A name of one word or more.
using Name = std::vector<std::vector<NameLetter>>;

bool HasDotless(const Name& name) {
  for (const auto& word : name) {
    for (const NameLetter& letter : word) {
      if (letter.dotless) return true;
    }
  }
  return false;
}

// How a name may be written in Turkish capitals: never (its term is in ASCII capitals, which fold as every script
// folds them), now and then, or always (it holds a dotless ı, which only Turkish capitals write as I).
enum class Turkic { kNever, kMaybe, kAlways };

// One way of writing the name, letter by letter: small or capital, whole or in parts, full width, now and then in
// Turkish capitals or with a mark on every letter that styles it (struck through, underlined, in a circle), with a
// control byte between two letters now and then and a run of blanks between two words.
std::string WrittenName(std::mt19937& random, const Name& name, bool controls, Turkic turkic) {
  static const std::string kControls[] = {"\x01", "\b", "\r", std::string(1, '\0'), "\x1F", "\x7F", "\xC2\x85"};
  static const std::string kStyles[] = {"\xCC\xB6", "\xCC\xB2", "\xCC\xB3", "\xCC\xB5", "\xE2\x83\x9D"};
  static const std::string kBlanks[] = {" ", "  ", "   ", "\t", " \t", "\xC2\xA0", "\xE3\x80\x80", " \xC2\xA0 "};
  const uint32_t style = random();
  const bool turkish = turkic == Turkic::kAlways || (turkic == Turkic::kMaybe && random() % 2 == 0);
  const std::string styling = random() % 5 == 0 ? kStyles[random() % 5] : std::string();
  std::string out;
  for (size_t w = 0; w < name.size(); ++w) {
    if (w > 0) out += kBlanks[random() % 8];
    const std::vector<NameLetter>& word = name[w];
    for (size_t k = 0; k < word.size(); ++k) {
      const NameLetter& letter = word[k];
      const int capital = style % 3 == 0 ? 0 : style % 3 == 1 ? 1 : int(random() % 2);
      const bool wide = style / 3 % 4 == 0 && !letter.wide[capital].empty();
      out += capital && turkish && !letter.turkic_capital.empty() ? letter.turkic_capital
             : wide                                              ? letter.wide[capital]
                                                                 : letter.forms[capital][random() % 2];
      out += styling;
      if (controls && k + 1 < word.size() && random() % 8 == 0) out += kControls[random() % 7];
    }
  }
  return out;
}

std::string Joined(const Name& name, int capital, int parts) {
  std::string out;
  for (size_t w = 0; w < name.size(); ++w) {
    if (w > 0) out += ' ';
    for (const NameLetter& letter : name[w]) out += letter.forms[capital][parts];
  }
  return out;
}

// The name as a URL writes it: every byte beyond ASCII and every blank percent-encoded, now and then an ASCII
// letter too, the digits of an escape in either case.
std::string PercentEncoded(std::mt19937& random, const std::string& text) {
  static const char kDigits[2][17] = {"0123456789ABCDEF", "0123456789abcdef"};
  std::string out;
  const int hex_case = int(random() % 2);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 || c == ' ' || (pugil::redaction::IsAsciiLetter(c) && random() % 8 == 0)) {
      out += '%';
      out += kDigits[hex_case][byte >> 4];
      out += kDigits[hex_case][byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::string AsciiWord(std::mt19937& random) {
  static const std::string letters = "abcdefghkmnpqrstuvwxyz";
  std::string word;
  for (size_t n = 3 + random() % 6; n > 0; --n) word += letters[random() % letters.size()];
  return word;
}

// A word of a name in small letters without their marks.
std::string Unmarked(const std::vector<NameLetter>& word) {
  std::string out;
  for (const NameLetter& letter : word) {
    std::string small = letter.forms[0][1];
    const bool marked = small.size() > 2 && (static_cast<unsigned char>(small[small.size() - 2]) & 0xFE) == 0xCC;
    if (marked) small.resize(small.size() - 2);  // a combining mark, U+0300 to U+036F
    out += small;
  }
  return out;
}

// True when every letter of the name's last word but its last carries the mark (in every form of it).
bool MarkOnEveryLetterButTheLast(const Name& name, const std::string& mark) {
  const std::vector<NameLetter>& word = name.back();
  for (size_t k = 0; k + 1 < word.size(); ++k) {
    if (!word[k].forms[0][1].ends_with(mark)) return false;
  }
  return word.size() >= 2;
}

// The text as a JSON writer escapes it: every character beyond ASCII as "\\uXXXX" (a pair of surrogates beyond the
// basic plane), now and then an ASCII letter or digit too, the hexadecimal digits in either case; control bytes stay
// as they are, for the cleaning to drop. Now and then as a JSON text inside another writes it ("\\\\u00e9"), but not
// behind a blank, a control byte or at the start: two backslashes and a letter there begin a network path.
std::string JsonEscaped(std::mt19937& forms, const std::string& text) {
  const bool twice = forms() % 3 == 0;
  const char* const format = forms() % 2 ? "u%04X" : "u%04x";
  std::string out;
  for (size_t k = 0; k < text.size();) {
    const size_t start = k;
    const int32_t point = lumo::NextCodePoint(text, k);
    const bool control = point < 0x20 || (point >= 0x7F && point <= 0x9F);
    const bool ascii_word = point >= 0 && point < 0x80 && pugil::redaction::IsWordChar(char(point));
    if (control || (point < 0x80 && !(ascii_word && forms() % 6 == 0))) {
      out.append(text, start, k - start);
      continue;
    }
    const bool behind_word = !out.empty() && pugil::redaction::IsWordByteAt(out, out.size() - 1);
    const std::string backslashes = twice && behind_word ? "\\\\" : "\\";
    std::vector<uint32_t> units = {uint32_t(point)};
    if (point >= 0x10000) units = {0xD800 + ((uint32_t(point) - 0x10000) >> 10), 0xDC00 + (uint32_t(point) & 0x3FF)};
    for (const uint32_t unit : units) {
      char escape[8];
      std::snprintf(escape, sizeof(escape), format, unsigned(unit));
      out += backslashes + escape;
    }
  }
  return out;
}

// JSON's escape of a control character: a line break, a tab or another letter escape, or the escape of its code
// ("\\u000A"), or of an ASCII character that ends words ("\\u0022", as some writers escape quotes, "<", "&"); behind
// a word byte now and then as JSON inside JSON writes it ("\\\\n": behind a blank two backslashes
// and a letter begin a network path).
std::string ControlEscape(std::mt19937& escapes, bool behind_word) {
  static const char* const kLetters[] = {"n", "n", "r", "t", "t", "b", "f"};
  static const char* const kUnits[] = {"u000A", "u000a", "u0009", "u000D", "u001F", "u0000",
                                       "u0020", "u0022", "u0027", "u003C", "u003e", "u0026"};
  const std::string backslashes = behind_word && escapes() % 3 == 0 ? "\\\\" : "\\";
  return backslashes + (escapes() % 4 == 0 ? kUnits[escapes() % std::size(kUnits)]
                                           : kLetters[escapes() % std::size(kLetters)]);
}

// A piece of the line and what the redaction makes of it. Words of the alphabets never stand side by side: some
// blank, punctuation, emoji, control byte, invalid byte or word of another script parts them.
struct Piece {
  std::string text;
  std::string expected;
  bool alphabet;
  bool glued = false;  // a word of a script written without spaces
};

std::string RandomFrom(std::mt19937& random, const std::vector<std::string>& pool, size_t low, size_t high) {
  std::string out;
  for (size_t n = low + random() % (high - low + 1); n > 0; --n) out += pool[random() % pool.size()];
  return out;
}

TEST(RedactionPassTest, SeededTextInManyScriptsNeverCarriesAName) {
  const uint64_t seed = EnvironmentNumber("PUGIL_REDACTION_SEED", 20261230);
  const uint64_t rounds = EnvironmentNumber("PUGIL_REDACTION_ROUNDS", 300);
  std::mt19937 random{uint32_t(seed)};
  const std::vector<std::string> glued[] = {
      {"ㅠ", "ㅜ", "\xE1\x85\xA1", "\xE1\x86\xA8", "\xEF\xBE\xA6", "ㅋ"},  // Korean vowels and finals alone
      {"用", "户", "登", "录", "失", "败", "文", "件", "设", "置", "問", "題", "々"},
      {"で", "の", "が", "は", "を", "に", "さ", "ん", "か\xE3\x82\x99"},
      {"ユ", "ー", "ザ", "ロ", "グ", "イ", "ン", "フ", "ァ", "ル", "ｰ", "ﾕ"},
      {"사", "용", "자", "입", "니", "다", "로", "그", "인"},
      {"ผู้", "ใช้", "เข้า", "สู่", "ระ", "บบ"},
      {"ا", "ل", "م", "س", "ت", "خ", "د", "مُ", "بـ"},
      {"ש", "ל", "ו", "ם"},
  };
  const std::vector<std::string> alphabet_fillers[] = {
      {"c", "d", "f", "g", "h", "k", "l", "m", "n", "p", "r", "s", "t", "v", "w", "a", "e", "o", "u", "\xC3\xA9",
       "e\xCC\x81", "\xC3\xB8"},
      {"а", "б", "в", "г", "д", "е", "ж", "и", "к", "л", "м", "н", "о", "п", "р", "я"},
      {"α", "β", "γ", "δ", "ε", "κ", "λ", "μ", "ν", "ο", "π", "ρ", "σ", "τ", "ψ"},
  };
  const std::vector<std::string> separators = {" ",  "  ", "\t", ", ", "\xE3\x80\x82", "\xE3\x80\x81", " (", ") ",
                                               "\xC2\xAB", "\xC2\xBB", "\xE2\x80\x9C", "\xE2\x80\x9D", "!", "? "};
  const std::vector<std::string> emoji = {"\xF0\x9F\x98\x80", "\xF0\x9F\x8E\xAE", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"};
  const std::vector<std::string> controls = {"\x01", "\b", "\r", std::string(1, '\0'), "\x1F", "\x7F", "\xC2\x85"};
  std::mt19937 forms{uint32_t(seed) ^ 0x5EEDu};
  // The escapes of control characters before names and folders, from a generator of their own: the other two draw
  // as they did.
  std::mt19937 escapes{uint32_t(seed) ^ 0xE5CA9Eu};
  const std::string slash_forms[] = {"/", "/", "\\/", "\\\\\\/", "\\u002F", "\\u002f", "\\\\u002F"};
  size_t planted = 0, sound = 0, escaped = 0, behind_escapes = 0;
  for (uint64_t round = 0; round < rounds; ++round) {
    const int other = 1 + int(random() % 2);
    const Name user = {RandomName(random, 0)};
    Name player = {RandomName(random, other)};
    if (random() % 4 == 0) player.push_back(RandomName(random, other));  // a name of two words
    pugil::RedactionTerms terms;
    // The names stand in the terms in one of their forms too; a name with a dotless ı in small letters.
    const bool user_in_capitals = !HasDotless(user) && random() % 4 == 0;
    terms.user_names = {Joined(user, user_in_capitals, int(random() % 2))};
    terms.player_names = {Joined(player, 0, int(random() % 2))};
    terms.home_folders = {"/data/homes/" + terms.user_names[0]};
    const struct {
      const Name* name;
      int writing;
      std::string label;
      Turkic turkic;
    } names[] = {
        {&user, 0, "<user>", HasDotless(user) ? Turkic::kAlways : user_in_capitals ? Turkic::kNever : Turkic::kMaybe},
        {&player, other, "<name>", Turkic::kNever}};

    std::string text, expected;
    const int lines = 1 + int(random() % 3);
    for (int line = 0; line < lines; ++line) {
      std::vector<Piece> pieces;
      // Now and then JSON's escape of a control character right before the next piece, glued to what stands before.
      const auto escape = [&]() -> std::string {
        if (escapes() % 4 != 0) return "";
        const bool behind_word = !pieces.empty() && !pieces.back().expected.empty() &&
                                 pieces.back().expected == pieces.back().text &&
                                 pugil::redaction::IsWordByteAt(pieces.back().text, pieces.back().text.size() - 1);
        ++behind_escapes;
        return ControlEscape(escapes, behind_word);
      };
      // What may stand between two pieces: nothing, when one of them is no word of the alphabets. Before a URL a
      // word of the alphabets is parted by a blank or punctuation: joined to it where a control byte between them is
      // dropped, the word and the scheme would be one key word ("pwdxhttps:"), whose value goes as a secret's.
      // Glued words right behind a word of the alphabets make one key word with it and the scheme too
      // ("pwd2用https:"), also across control bytes the cleaning drops.
      const auto part = [&](bool before_alphabet, bool before_url = false) {
        const bool last_alphabet = !pieces.empty() && pieces.back().alphabet;
        size_t before = pieces.size();
        while (before > 0 && (pieces[before - 1].glued || pieces[before - 1].expected.empty())) --before;
        const bool key_before_url = before_url && before > 0 && pieces[before - 1].alphabet;
        const uint32_t pick = key_before_url ? random() % 6 : random() % 10;
        if (!(last_alphabet && before_alphabet) && !key_before_url && pick < 4) return;
        if (pick < 6) {
          pieces.push_back({RandomFrom(random, separators, 1, 1), "", false});
          pieces.back().expected = pieces.back().text;
        } else if (pick < 7) {
          pieces.push_back({RandomFrom(random, emoji, 1, 1), "", false});
          pieces.back().expected = pieces.back().text;
        } else if (pick < 9) {
          pieces.push_back({RandomFrom(random, controls, 1, 2), "", false});
        } else {
          pieces.push_back({"\xFF", "?", false});
        }
      };
      const int count = 4 + int(random() % 12);
      for (int p = 0; p < count; ++p) {
        const uint32_t kind = random() % 12;
        if (kind < 2) {
          part(false);
          const std::string word = RandomFrom(random, glued[random() % 8], 1, 6);
          pieces.push_back({word, word, false, true});
        } else if (kind < 4) {
          part(true);
          const std::string word = RandomFrom(random, alphabet_fillers[random() % 3], 1, 8);
          // A filler that happens to be a name written without its marks ("иддя" for йддя) is that name.
          if (player.size() == 1 && word == Unmarked(player.back())) {
            pieces.push_back({word, "<name>", true});
            ++planted;
          } else {
            pieces.push_back({word, word, true});
          }
        } else if (kind < 7) {
          // A name, written as any of its forms, perhaps in angle brackets.
          part(true);
          if (const std::string before = escape(); !before.empty()) pieces.push_back({before, before, false});
          const auto& planted_name = names[random() % 2];
          std::string written = WrittenName(random, *planted_name.name, true, planted_name.turkic);
          // Now and then as JSON escapes its letters (drawn from the generator of the forms).
          if (forms() % 4 == 0) {
            written = JsonEscaped(forms, written);
            ++escaped;
          }
          if (random() % 6 == 0) {
            pieces.push_back({"<" + written + ">", "<" + planted_name.label + ">", false});
          } else {
            pieces.push_back({written, planted_name.label, true});
          }
          ++planted;
        } else if (kind == 7) {
          // Sound text: the name inside a longer word of its own writing.
          part(true);
          if (const std::string before = escape(); !before.empty()) pieces.push_back({before, before, false});
          const auto& planted_name = names[random() % 2];
          const std::string written = WrittenName(random, *planted_name.name, false, planted_name.turkic);
          static const std::string kLonger[3][2] = {{"x", "q\xC3\xA9"}, {"ов", "ин"}, {"ος", "ακ"}};
          const std::string& more = kLonger[planted_name.writing][random() % 2];
          const std::string mark = planted_name.writing == 0 ? "\xCC\x81" : "\xCC\x88";
          std::string word;
          const uint32_t longer = random() % 3;
          switch (longer) {
            case 0: word = more + written; break;
            case 1: word = written + more; break;
            default: word = written + mark; break;
          }
          if (forms() % 4 == 0) {
            word = JsonEscaped(forms, word);
            ++escaped;
          }
          // A name whose every letter but the last carries the mark has it on every letter with the mark added: the
          // name styled, which goes as the name does ("ÉéÉ9" + acute for ÉÉÉ9).
          if (longer == 2 && MarkOnEveryLetterButTheLast(*planted_name.name, mark)) {
            pieces.push_back({word, planted_name.label, true});
            ++planted;
          } else {
            pieces.push_back({word, word, true});
            ++sound;
          }
        } else if (kind == 8) {
          // A name percent-encoded in a URL.
          part(true, true);
          const auto& planted_name = names[random() % 2];
          const std::string written = WrittenName(random, *planted_name.name, false, planted_name.turkic);
          const std::string url = "https://example.com/p?u=";
          pieces.push_back({url + PercentEncoded(random, written) + "&v=1", url + planted_name.label + "&v=1", true});
          ++planted;
        } else if (kind == 9) {
          // A URL with a user and password, the user now and then the player's own name.
          part(true, true);
          const std::string name = random() % 2 ? WrittenName(random, user, false, names[0].turkic) : AsciiWord(random);
          pieces.push_back({"https://" + name + ":" + AsciiWord(random) + "7@host.example/x",
                            "https://<secret>@host.example/x", true});
        } else if (kind == 10) {
          // An e-mail address, glued to the words beside it now and then; not to glued words right behind a word of
          // the alphabets (one glued word or several in a row), which a local part may go on across
          // ("taro山田jiro@example.jp").
          part(true);
          size_t before = pieces.size();
          while (before > 0 && pieces[before - 1].glued) --before;
          if (before < pieces.size() && before > 0 && pieces[before - 1].alphabet) {
            pieces.push_back({" ", " ", false});
          }
          pieces.push_back({AsciiWord(random) + "3@mail.example.org", "<email>", true});
        } else {
          // Another user's home folder glued to the word before it, its slashes plain or as JSON escapes them
          // (drawn from a generator of their own, so that the seed draws the same lines as ever but for them).
          part(false);
          const std::string word = RandomFrom(random, glued[random() % 8], 1, 3);
          std::string user_folder = AsciiWord(random);
          if (forms() % 3 == 0) {
            // A letter beyond ASCII in the folder's name, as JSON escapes it (once, or again inside another JSON text).
            static const std::string kEscapedLetters[] = {"u00e9", "u00C9", "u0161", "u4e2d", "ud83d"};
            const std::string backslashes(1 + forms() % 2, '\\');
            const size_t at = forms() % (user_folder.size() + 1);
            std::string letter = backslashes + kEscapedLetters[forms() % std::size(kEscapedLetters)];
            if (letter.ends_with("ud83d")) letter += backslashes + "ude00";  // an emoji, as a pair of surrogates
            user_folder.insert(at, letter);
          }
          const std::string& slash = slash_forms[forms() % std::size(slash_forms)];
          const std::string home = forms() % 4 == 0 ? "C:" + slash + "Users" : slash + "home";
          // Now and then the user's own home folder, its name as JSON escapes its letters, behind a blank (behind a
          // word the folder starts no word, and only the name in it goes).
          const std::string own = " " + slash + "data" + slash + "homes" + slash + JsonEscaped(forms, terms.user_names[0]);
          const bool own_home = forms() % 4 == 0;
          escaped += own_home ? 1 : 0;
          // Behind the glued word JSON's escape of a control character may start the folder, in place of the blank.
          pieces.push_back({word, word, false, true});
          const std::string before = escape();
          pieces.pop_back();
          const std::string blank = own_home ? (before.empty() ? " " : before) : before;
          pieces.push_back({word + (own_home ? blank + own.substr(1) : before + home + slash + user_folder) + slash +
                                "save.dat",
                            word + blank + "<home>" + slash + "save.dat", true});
        }
      }
      for (const Piece& piece : pieces) {
        text += piece.text;
        expected += piece.expected;
      }
      if (line + 1 < lines) {
        text += random() % 2 ? "\n" : "\r\n";
        expected += "\n";
      }
    }
    const std::string out = pugil::RedactLogText(text, terms);
    ASSERT_EQ(out, expected) << "seed " << seed << ", round " << round << ", user " << terms.user_names[0]
                             << ", player " << terms.player_names[0] << ", text:\n" << text;
    ASSERT_EQ(pugil::RedactLogText(out, terms), out) << "seed " << seed << ", round " << round;
  }
  std::printf("%llu rounds: %zu names planted, %zu longer words kept, %zu of them written with JSON's escapes, %zu "
              "behind an escape of a control character\n",
              static_cast<unsigned long long>(rounds), planted, sound, escaped, behind_escapes);
}

// --- Seeded random check: names and secrets in the forms of settings, JSON and other programs --------------------

// A user's name of Latin letters, some of them of Turkish or accented, with a digit that no filler word holds; each
// letter with its small, capital and plain forms.
struct PlantedLetter {
  std::string small, capital, plain;
  std::string turkic_capital;  // the capital as Turkish writes it, when it differs
};

std::vector<PlantedLetter> PlantedUserName(std::mt19937& random) {
  std::vector<PlantedLetter> name;
  const size_t length = 4 + random() % 5;
  static const std::string consonants = "cdfghjkmnprstvwxz";
  for (size_t k = 0; k < length; ++k) {
    switch (random() % 8) {
      case 0: name.push_back({"i", "I", "i", "I\xCC\x87"}); break;
      case 1: name.push_back({"\xC4\xB1", "I", "i", ""}); break;                  // ı
      case 2: name.push_back({"\xC3\xA9", "\xC3\x89", "e", ""}); break;           // é
      case 3: name.push_back({"\xC3\xBC", "\xC3\x9C", "u", ""}); break;           // ü
      default: {
        const char c = consonants[random() % consonants.size()];
        name.push_back({std::string(1, c), std::string(1, char(c - 'a' + 'A')), std::string(1, c), ""});
      }
    }
  }
  const std::string digit(1, char('2' + random() % 8));
  name.insert(name.begin() + std::ptrdiff_t(random() % (length + 1)), {digit, digit, digit, ""});
  return name;
}

// A text of one to three lines, each of 3 to 2 + `more_pieces` pieces parted by separators, and what the redaction
// must make of it: `piece` writes a piece and what it must become. Lines end with a line feed, or a carriage return
// and a line feed.
template <typename Piece>
std::pair<std::string, std::string> SeededLines(std::mt19937& random, const std::vector<std::string>& separators,
                                                uint32_t more_pieces, const Piece& piece) {
  std::string text, expected;
  const int lines = 1 + int(random() % 3);
  for (int line = 0; line < lines; ++line) {
    const int count = 3 + int(random() % more_pieces);
    for (int p = 0; p < count; ++p) {
      if (p > 0) {
        const std::string& separator = separators[random() % separators.size()];
        text += separator;
        expected += separator;
      }
      std::string in, out;
      piece(in, out);
      text += in;
      expected += out;
    }
    if (line + 1 < lines) {
      text += random() % 2 ? "\n" : "\r\n";
      expected += "\n";
    }
  }
  return {text, expected};
}

TEST(RedactionPassTest, SeededSettingsJsonAndStyledFormsNeverCarryANameOrSecret) {
  const uint64_t seed = EnvironmentNumber("PUGIL_REDACTION_SEED", 20261231);
  const uint64_t rounds = EnvironmentNumber("PUGIL_REDACTION_ROUNDS", 300);
  std::mt19937 random{uint32_t(seed)};
  const std::vector<std::string> separators = {" ", ", ", "\t", " (", ") ", "; ", "  "};
  const std::vector<std::string> japanese = {"\xE3\x83\xA6\xE3\x83\xBC\xE3\x82\xB6\xE3\x83\xBC",  // ユーザー
                                             "\xE3\x81\xA7\xE3\x81\x99", "\xE5\xB1\xB1\xE7\x94\xB0",   // です 山田
                                             "\xE8\xA8\xAD\xE5\xAE\x9A"};                            // 設定
  const std::string marks[] = {"\xCD\x9F", "\xCC\xB0", "\xCC\xBD", "\xCD\x93", "\xCC\xB6", "\xCC\xB2"};
  const std::string selectors[] = {"\xEF\xB8\x8F", "\xEF\xB8\x8E", "\xF3\xA0\x84\x80"};
  // A word of small letters that begins no secret's key: behind one, a colon after a blank starts a value
  // ("pwdc ://..." is a key and its value), as the secret rule reads it.
  const auto word = [&](size_t low, size_t high) {
    static const std::string letters = "acdefghkmnopqrstuvwxyz";  // no b: no "bearer" before a word
    std::string out;
    for (size_t n = low + random() % (high - low + 1); n > 0; --n) out += letters[random() % letters.size()];
    for (const char* key : {"pwd", "pass", "secret", "token", "auth"}) {
      if (out.rfind(key, 0) == 0) return "q" + out;
    }
    return out;
  };
  const auto secret = [&] { return word(2, 6) + std::to_string(random() % 90 + 10); };
  const auto host = [&](std::string& expected) {
    if (random() % 2) {
      const std::string address = "10." + std::to_string(random() % 256) + "." + std::to_string(random() % 256) + "." +
                                  std::to_string(1 + random() % 254);
      expected = "<ipv4>";
      return address;
    }
    expected = word(3, 8) + "." + word(3, 8) + ".example";
    return expected;
  };
  const auto percent = [&](const std::string& text, int times) {
    std::string out;
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x80 && random() % 3 != 0) {
        out += c;
        continue;
      }
      char escape[4];
      std::snprintf(escape, sizeof(escape), random() % 2 ? "%%%02X" : "%%%02x", unsigned(byte));
      std::string encoded = escape;
      for (int k = 1; k < times; ++k) encoded = "%25" + encoded.substr(1);
      out += encoded;
    }
    return out;
  };
  // Pieces behind JSON's escapes of control characters, from a generator of their own: `random` draws as it did.
  std::mt19937 escapes{uint32_t(seed) ^ 0xE5CA9Eu};
  const auto escaped_word = [&](size_t low, size_t high) {
    static const std::string letters = "acdeghkmoquvwxyz";  // begins no key, prefix or friend code
    std::string out;
    for (size_t n = low + escapes() % (high - low + 1); n > 0; --n) out += letters[escapes() % letters.size()];
    return out;
  };
  size_t planted = 0, kept = 0, behind_escapes = 0;
  for (uint64_t round = 0; round < rounds; ++round) {
    const std::vector<PlantedLetter> user = PlantedUserName(random);
    std::string user_small;
    for (const PlantedLetter& letter : user) user_small += letter.small;
    // A Greek player's name with one accented letter, written in capitals without the accent.
    std::string player_small, player_capitals;
    const size_t accented = random() % 4;
    for (size_t k = 0; k < 5; ++k) {
      const char32_t small = k == accented ? (random() % 2 ? 0x3AC : 0x3AF) : 0x3B1 + random() % 17;  // ά ί, α to ρ
      player_small += Utf8(small);
      player_capitals += Utf8(small == 0x3AC ? 0x391 : small == 0x3AF ? 0x399 : small - 0x20);
    }
    player_small += Utf8(0x3C9);  // ω, which no other word holds
    player_capitals += Utf8(0x3A9);
    pugil::RedactionTerms terms;
    terms.user_names = {user_small};
    terms.player_names = {player_small};
    // The user's name without its own letters (0), in Turkish capitals (1), or as it is in any case (2).
    const auto written_user = [&](int form) {
      std::string out;
      const int capital = int(random() % 3);
      for (const PlantedLetter& letter : user) {
        const bool up = capital == 1 || (capital == 2 && random() % 2);
        switch (form) {
          case 0: out += up ? std::string(1, char(std::toupper(static_cast<unsigned char>(letter.plain[0])))) : letter.plain; break;
          case 1: out += !letter.turkic_capital.empty() ? letter.turkic_capital : letter.capital; break;
          default: out += up ? letter.capital : letter.small; break;
        }
      }
      return out;
    };
    const auto [text, expected] = SeededLines(random, separators, 10, [&](std::string& in, std::string& out) {
      switch (random() % 16) {
        case 0: {  // an e-mail address right behind a "://" with no scheme
          std::string domain;
          in = "://" + secret() + "@" + host(domain);
          out = "://<secret>@" + domain;
          ++planted;
          break;
        }
        case 1: {  // a URL with its slashes escaped as JSON escapes them
          std::string domain;
          in = "\"wss:\\/\\/" + secret() + ":" + secret() + "@" + host(domain) + "\\/lobby\"";
          out = "\"wss:\\/\\/<secret>@" + domain + "\\/lobby\"";
          ++planted;
          break;
        }
        case 2: {  // a Windows domain before the user of a URL
          std::string domain;
          in = "smb://CORP\\" + (random() % 2 ? written_user(2) : secret()) + ":" + secret() + "@" + host(domain) +
               "/share";
          out = "smb://<secret>@" + domain + "/share";
          ++planted;
          break;
        }
        case 3: {  // a proxy's user and password with no scheme
          std::string domain;
          const std::string port = std::to_string(80 + random() % 9000);
          in = std::string(random() % 2 ? "proxy=" : "") + secret() + ":" + secret() + "@" + host(domain) + ":" + port;
          out = std::string(in.compare(0, 6, "proxy=") == 0 ? "proxy=" : "") + "<secret>@" + domain + ":" + port;
          ++planted;
          break;
        }
        case 4: {  // another user's home folder, percent-encoded twice or more
          const std::string slash = percent("/", 2 + int(random() % 2));
          in = "save=" + slash + "home" + slash + word(3, 8) + "7" + slash + "save.dat";
          out = "save=<home>/save.dat";
          ++planted;
          break;
        }
        case 5:  // the user's name percent-encoded twice or more
          in = "u=" + percent(written_user(2), 2 + int(random() % 2)) + "&v=1";
          out = "u=<user>&v=1";
          ++planted;
          break;
        case 6: {  // the user's name styled with variation selectors
          const std::string& selector = selectors[random() % 3];
          for (const PlantedLetter& letter : user) in += letter.small + (random() % 3 ? selector : "");
          in += selector;
          out = "<user>";
          ++planted;
          break;
        }
        case 7: {  // the user's name with the same mark on every letter
          const std::string& mark = marks[random() % 6];
          const std::string name = written_user(2);
          for (size_t k = 0; k < name.size();) {
            size_t end = k;
            lumo::NextCodePoint(name, end);
            in += name.substr(k, end - k) + mark;
            k = end;
          }
          out = "<user>";
          ++planted;
          break;
        }
        case 8:  // the user's name in Turkish capitals, its İ typed as I and a combining dot
          in = written_user(1);
          out = "<user>";
          ++planted;
          break;
        case 9:  // the names written without their own letters
          if (random() % 2) {
            in = written_user(0);
            out = "<user>";
          } else {
            in = player_capitals;
            out = "<name>";
          }
          ++planted;
          break;
        case 10:  // an e-mail address whose local part goes on in Japanese
          in = word(3, 6) + japanese[2] + "@" + word(3, 8) + ".example.jp";
          out = "<email>";
          ++planted;
          break;
        case 11: {  // a URL's host before a list of keys and values
          const std::string domain = word(3, 8) + ".example";
          in = "url=https://" + domain + ",contact=" + word(3, 6) + "@" + word(3, 6) + ".example.com";
          out = "url=https://" + domain + ",contact=<email>";
          ++planted;
          break;
        }
        case 12: {  // sound text: the user's name inside a longer word, plain or styled
          const std::string name = random() % 2 ? written_user(0) : written_user(2);
          const std::string more = word(1, 3);
          if (random() % 2) {
            in = random() % 2 ? more + name : name + more;
          } else {
            const std::string& mark = marks[random() % 6];
            const std::string longer = random() % 2 ? more + name : name + more;
            for (size_t k = 0; k < longer.size();) {
              size_t end = k;
              lumo::NextCodePoint(longer, end);
              in += longer.substr(k, end - k) + mark;
              k = end;
            }
          }
          out = in;
          ++kept;
          break;
        }
        case 13:  // a Japanese word
          in = out = japanese[random() % japanese.size()];
          break;
        default:  // filler words
          in = out = word(1, 8);
          break;
      }
      if (escapes() % 4 != 0) return;
      // Behind a word and JSON's escape of a control character: this piece where it begins with a name or a word, or
      // in its place a secret key's value, a session identifier, a friend code, an address or a home folder.
      const std::string before = escaped_word(1, 3) + ControlEscape(escapes, true);
      ++behind_escapes;
      const std::string value = escaped_word(3, 8) + std::to_string(escapes() % 90 + 10);
      const uint32_t kind = escapes() % 8;
      switch (kind) {
        case 0: {
          static const char* const kKeys[][2] = {{"password=", ""}, {"token: ", ""}, {"\"pwd\":\"", "\""},
                                                 {"secret=", ""}, {"api_key = ", ""}};
          const auto& key = kKeys[escapes() % std::size(kKeys)];
          in = key[0] + value + key[1];
          out = key[0] + std::string("<secret>") + key[1];
          // Now and then a second key behind another escape, glued to the value (escaped once: two backslashes
          // behind the label the value becomes begin a network path).
          if (key[1][0] == '\0' && escapes() % 2) {
            const std::string again = ControlEscape(escapes, false);
            in += again + "token=" + value;
            out += again + "token=<secret>";
          }
          break;
        }
        case 1:
          in = "session=" + value + "abcdef";
          out = "session=<session>";
          break;
        case 2: {
          static const std::string code = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
          in.clear();
          for (int k = 0; k < 9; ++k) in += k == 4 ? '-' : code[escapes() % code.size()];
          out = "<friend-code>";
          break;
        }
        case 3:
          in = "10." + std::to_string(escapes() % 256) + "." + std::to_string(escapes() % 256) + "." +
               std::to_string(1 + escapes() % 254);
          out = "<ipv4>";
          break;
        case 4:
          in = (escapes() % 2 ? "/home/" : "C:\\\\Users\\\\") + value + (escapes() % 2 ? "/" : "\\\\") + "save.dat";
          out = "<home>" + in.substr(in.rfind("save.dat") - (in[in.rfind("save.dat") - 1] == '/' ? 1 : 2));
          break;
        default:
          // The piece itself, where it is a name or a word (not one that begins with a scheme's "://" or a quote,
          // nor an e-mail address, whose local part takes the escape's letter along).
          if (in.empty() || !pugil::redaction::IsWordByteAt(in, 0) || in.find('@') != std::string::npos) return;
          break;
      }
      in = before + in;
      out = before + out;
      planted += kind < 5 ? 1 : 0;  // a name of the piece itself is counted already
    });
    const std::string result = pugil::RedactLogText(text, terms);
    ASSERT_EQ(result, expected) << "seed " << seed << ", round " << round << ", user " << user_small << ", text:\n"
                                << text;
    ASSERT_EQ(pugil::RedactLogText(result, terms), result) << "seed " << seed << ", round " << round;
  }
  std::printf("%llu rounds: %zu names and secrets planted, %zu longer words kept, %zu behind escapes of control "
              "characters\n",
              static_cast<unsigned long long>(rounds), planted, kept, behind_escapes);
}


// --- Seeded random check: passwords with a field, composed marks, dialytika, Han names, escaped slashes --------

// A letter in the forms a mark on every letter writes it: composed with the mark where one character is, else with
// the mark behind it.
struct StyledLetter {
  std::string plain;
  std::string composed;  // empty where no character is the letter with the mark
};

// The letters of the user's name with a grave, a tilde or a dot above, the mark's bytes first.
struct StylingAlphabet {
  std::string mark;
  std::vector<StyledLetter> letters;
};

const std::vector<StylingAlphabet>& StylingAlphabets() {
  static const std::vector<StylingAlphabet> alphabets = {
      {"\xCC\x80",  // grave
       {{"a", "\xC3\xA0"}, {"e", "\xC3\xA8"}, {"i", "\xC3\xAC"}, {"o", "\xC3\xB2"}, {"u", "\xC3\xB9"},
        {"n", "\xC7\xB9"}, {"w", "\xE1\xBA\x81"}, {"y", "\xE1\xBB\xB3"}, {"d", ""}, {"k", ""}, {"r", ""}, {"t", ""}}},
      {"\xCC\x83",  // tilde
       {{"a", "\xC3\xA3"}, {"e", "\xE1\xBA\xBD"}, {"i", "\xC4\xA9"}, {"o", "\xC3\xB5"}, {"u", "\xC5\xA9"},
        {"n", "\xC3\xB1"}, {"v", "\xE1\xB9\xBD"}, {"y", "\xE1\xBB\xB9"}, {"d", ""}, {"k", ""}, {"r", ""}, {"t", ""}}},
      {"\xCC\x87",  // dot above
       {{"a", "\xC8\xA7"}, {"e", "\xC4\x97"}, {"o", "\xC8\xAF"}, {"d", "\xE1\xB8\x8B"}, {"n", "\xE1\xB9\x85"},
        {"r", "\xE1\xB9\x99"}, {"t", "\xE1\xB9\xAB"}, {"z", "\xC5\xBC"}, {"k", ""}, {"v", ""}, {"u", ""}}},
  };
  return alphabets;
}

TEST(RedactionPassTest, SeededPasswordsComposedMarksDialytikaHanNamesAndEscapedSlashesNeverCarryANameOrSecret) {
  const uint64_t seed = EnvironmentNumber("PUGIL_REDACTION_SEED", 20261292);
  const uint64_t rounds = EnvironmentNumber("PUGIL_REDACTION_ROUNDS", 300);
  std::mt19937 random{uint32_t(seed)};
  const std::vector<std::string> separators = {" ", ", ", "\t", " (", "; ", "  "};
  const std::vector<std::string> han = {"\xE5\xB1\xB1", "\xE7\x94\xB0", "\xE4\xBD\x90", "\xE3\x80\x85",  // 山 田 佐 々
                                        "\xE6\x9C\xA8", "\xE4\xB8\xAD", "\xE6\x9D\x91"};                  // 木 中 村
  const std::vector<std::string> kana = {"\xE3\x81\xAF", "\xE3\x81\xAE",                   // は の
                                         "\xE3\x83\xA1\xE3\x83\xBC\xE3\x83\xAB"};  // メール
  // Small letters with no secret's key, level word or scheme at their start.
  const auto word = [&](size_t low, size_t high) {
    static const std::string letters = "acdefghkmnoqrsuvwxyz";
    std::string out = "q";
    for (size_t n = low + random() % (high - low + 1); n > 1; --n) out += letters[random() % letters.size()];
    return out;
  };
  const auto host = [&](std::string& expected) {
    if (random() % 2) {
      expected = "<ipv4>";
      return "10." + std::to_string(random() % 256) + "." + std::to_string(random() % 256) + "." +
             std::to_string(1 + random() % 254);
    }
    expected = word(3, 8) + "." + word(3, 8) + ".example";
    return expected;
  };
  const std::string field_marks[] = {",", ";", "&"};
  const std::string slashes[] = {"\\u002F", "\\u002f", "\\\\u002F", "\\/"};
  size_t planted = 0, kept = 0;
  for (uint64_t round = 0; round < rounds; ++round) {
    // The user's name of letters that one mark can style, and the player's Greek name with an accented vowel before
    // an ι or υ (as in Μάικλ), with a ω no filler word holds.
    const StylingAlphabet& alphabet = StylingAlphabets()[random() % StylingAlphabets().size()];
    std::vector<StyledLetter> user;
    std::string user_name;
    // Four letters or more, as a name of three could be one of the model's own words ("net"), and no name that the
    // pass takes for no one's ("root", "owner").
    while (user_name.empty() || user_name == "root" || user_name == "owner") {
      user.clear();
      user_name.clear();
      for (size_t n = 4 + random() % 3; n > 0; --n) {
        user.push_back(alphabet.letters[random() % alphabet.letters.size()]);
        user_name += user.back().plain;
      }
    }
    const char32_t consonants[] = {0x3BA, 0x3BB, 0x3BC, 0x3BD, 0x3C0, 0x3C1, 0x3C3, 0x3C4};  // κ λ μ ν π ρ σ τ
    const char32_t accented[][2] = {{0x3AC, 0x3B1}, {0x3AD, 0x3B5}, {0x3CC, 0x3BF}};         // ά α, έ ε, ό ο
    const auto& vowel = accented[random() % 3];
    const bool upsilon = random() % 2;
    const char32_t first = consonants[random() % 8], last = consonants[random() % 8];
    const std::string player = Utf8(first) + Utf8(vowel[0]) + Utf8(upsilon ? 0x3C5 : 0x3B9) + Utf8(last) + Utf8(0x3C9);
    const auto capital = [](char32_t small) { return Utf8(small - 0x20); };
    const std::string player_capitals = capital(first) + capital(vowel[1]) + Utf8(upsilon ? 0x3AB : 0x3AA) +
                                        capital(last) + Utf8(0x3A9);  // ..ΪΛΩ, ..ΫΛΩ
    const std::string player_plain =
        Utf8(first) + Utf8(vowel[1]) + Utf8(upsilon ? 0x3CB : 0x3CA) + Utf8(last) + Utf8(0x3C9);  // ..ϊλω
    pugil::RedactionTerms terms;
    terms.user_names = {user_name};
    terms.player_names = {player};
    // The user's name with the mark on every letter, each letter composed or not as it comes.
    const auto styled = [&](const std::vector<StyledLetter>& letters) {
      std::string out;
      for (const StyledLetter& letter : letters) {
        out += !letter.composed.empty() && random() % 3 != 0 ? letter.composed : letter.plain + alphabet.mark;
      }
      return out;
    };
    const auto [text, expected] = SeededLines(random, separators, 9, [&](std::string& in, std::string& out) {
      switch (random() % 14) {
        case 0: {  // a password that holds a field of a list of keys
          std::string domain;
          const std::string value = random() % 2 ? std::to_string(random() % 100) : word(2, 6);
          in = "ws://" + word(2, 6) + ":" + word(2, 6) + field_marks[random() % 3] + word(2, 5) + "=" + value + "@" +
               host(domain);
          out = "ws://<secret>@" + domain;
          ++planted;
          break;
        }
        case 1: {  // a user with no password before a field, and an address behind it
          std::string domain;
          in = "wss://" + word(2, 6) + field_marks[random() % 3] + word(2, 5) + "=" + word(1, 4) + "@10.0.0." +
               std::to_string(1 + random() % 254) + "/x";
          out = "wss://<secret>@<ipv4>/x";
          ++planted;
          break;
        }
        case 2:  // the user's name with the mark on every letter
          in = styled(user);
          out = "<user>";
          ++planted;
          break;
        case 3:  // the player's name in Greek capitals, or without its accent, with the dialytika
          in = random() % 2 ? player_capitals : player_plain;
          out = "<name>";
          ++planted;
          break;
        case 4: {  // an e-mail address whose local part goes Latin, Han, Latin
          std::string name;
          for (size_t n = 1 + random() % 3; n > 0; --n) name += han[random() % han.size()];
          in = word(2, 5) + name + word(2, 5) + "@" + word(3, 8) + ".example.jp";
          out = "<email>";
          ++planted;
          break;
        }
        case 5: {  // a URL whose slashes JSON escapes
          std::string domain;
          // Behind a slash escaped twice a path is a share's to the folder rules (as "\\\\/lobby" is): none here.
          const std::string& slash = slashes[random() % 4];
          const std::string path = slash[1] == '\\' ? "" : slash + "lobby";
          in = "\"wss:" + slash + slash + word(2, 6) + ":" + word(2, 6) + "@" + host(domain) + path + "\"";
          out = "\"wss:" + slash + slash + "<secret>@" + domain + path + "\"";
          ++planted;
          break;
        }
        case 6: {  // a URL's host before a list or an e-mail address keeps it
          const std::string domain = word(3, 8) + ".example.net";
          const std::string key = random() % 2 ? field_marks[random() % 3] + word(2, 6) + "=" : ",";
          in = "url=https://" + domain + key + word(2, 6) + "@" + word(3, 6) + ".example.com";
          out = "url=https://" + domain + key + "<email>";
          ++kept;
          break;
        }
        case 7: {  // a longer word styled so, and the name with one letter left bare
          std::vector<StyledLetter> longer = user;
          longer.push_back(alphabet.letters[random() % alphabet.letters.size()]);
          if (random() % 2) {
            in = styled(longer);
          } else {
            const size_t bare = random() % user.size();
            for (size_t k = 0; k < user.size(); ++k) in += k == bare ? user[k].plain : styled({user[k]});
          }
          out = in;
          ++kept;
          break;
        }
        case 8: {  // Kana between Latin words, and Han behind a number, before an e-mail address
          const std::string head = random() % 2 ? word(2, 4) + kana[random() % kana.size()]
                                                : std::to_string(random() % 10) + han[random() % han.size()];
          in = head + word(2, 5) + "@" + word(3, 8) + ".example.jp";
          out = head + "<email>";
          ++kept;
          break;
        }
        case 9:  // the player's capitals as a longer word
          in = out = player_capitals + capital(first);
          ++kept;
          break;
        default:  // filler words
          in = out = word(1, 8);
          break;
      }
    });
    const std::string result = pugil::RedactLogText(text, terms);
    ASSERT_EQ(result, expected) << "seed " << seed << ", round " << round << ", user " << user_name << ", text:\n"
                                << text;
    ASSERT_EQ(pugil::RedactLogText(result, terms), result) << "seed " << seed << ", round " << round;
  }
  std::printf("%llu rounds: %zu names and secrets planted, %zu ordinary forms kept\n",
              static_cast<unsigned long long>(rounds), planted, kept);
}

}  // namespace
