/*
 * Pins down how release texts from outside become typed values: semantic versions, the JSON answer
 * that describes a release, and published SHA-256 checksums. Tables of accepted and refused inputs
 * drive the parameterized suites, while small JSON builders supply the release tests with one
 * broken detail at a time. Parsers hand back an empty result on bad input, and the JSON ones also
 * fill an error string that is compared word for word. A change of wording in the reader therefore
 * needs the same change here.
 */
#include "launcher_kit/release_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "launcher_kit/json_reader.h"
#include "tests/support/case_names.h"

namespace lumo::update {
namespace {

// ---- Semantic versions ----

struct VersionCase {
  const char* text;
  uint64_t major, minor, patch;
  // The dot-separated identifiers after the first hyphen, as text even when numeric: "0.3.7"
  // becomes {"0", "3", "7"}.
  std::vector<std::string> pre_release;
  const char* build;
};

// googletest finds this overload by argument-dependent lookup. Printing through PrintToString
// escapes control characters, so a case such as "\t\r0.0.0" stays readable in the test output.
void PrintTo(const VersionCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.text); }

class SemanticVersionParses : public ::testing::TestWithParam<VersionCase> {};

TEST_P(SemanticVersionParses, IntoItsParts) {
  const VersionCase& c = GetParam();
  const auto v = SemanticVersion::Parse(c.text);
  ASSERT_TRUE(v) << c.text;
  EXPECT_EQ(v->major, c.major);
  EXPECT_EQ(v->minor, c.minor);
  EXPECT_EQ(v->patch, c.patch);
  EXPECT_EQ(v->preRelease, c.pre_release);
  EXPECT_EQ(v->build, c.build);
}

// The rows cover a trimmed blank or line end, a single v or V, and the largest uint64_t,
// 18446744073709551615. Only the first hyphen opens the pre-release, so "x-y-z" stays one
// identifier, and a hyphen behind the plus belongs to the build text. Build "01" keeps its leading
// zero, which the rejection test refuses for a numeric pre-release identifier.
INSTANTIATE_TEST_SUITE_P(
    Table, SemanticVersionParses,
    ::testing::Values(VersionCase{" v1.2.3\n", 1, 2, 3, {}, ""}, VersionCase{"V0.4.0", 0, 4, 0, {}, ""},
                      VersionCase{"\t\r0.0.0", 0, 0, 0, {}, ""},
                      VersionCase{"1.2.3-rc.1+build.5", 1, 2, 3, {"rc", "1"}, "build.5"},
                      VersionCase{"1.2.3+exp-sha.5", 1, 2, 3, {}, "exp-sha.5"},
                      VersionCase{"1.0.0+01", 1, 0, 0, {}, "01"},
                      VersionCase{"1.0.0-0.3.7", 1, 0, 0, {"0", "3", "7"}, ""},
                      VersionCase{"1.0.0-x-y-z.--", 1, 0, 0, {"x-y-z", "--"}, ""},
                      VersionCase{"1.0.0-alpha+001-x", 1, 0, 0, {"alpha"}, "001-x"},
                      VersionCase{"18446744073709551615.0.1", UINT64_MAX, 0, 1, {}, ""}),
    ::pugil::testing::CaseName());

// Parsing is all or nothing. Vertical tab and form feed are refused here although TrimWhitespace
// removes them, so versions have a narrower idea of surrounding blanks. 18446744073709551616 is
// one above the uint64_t maximum and must fail instead of wrapping round to 0.
TEST(SemanticVersion, RejectsBrokenTexts) {
  for (const char* text :
       {"", "  ", "v", "V ", "vv1.2.3", "1.2", "1.2.3.4", "01.2.3", "1.02.3", "1.2.03", "1.2.3-", "1.2.3+", "1..3",
        ".1.2.3", "1.2.3.", "a.b.c", "1.2.-3", "+1.2.3", "1.2.3-01", "1.0.0-01", "1.2.3-a..b", "1.2.3-a.",
        "1.2.3-a_b", "1.2.3+a..b", "1.2.3+a b", "1.2.3 -rc", "1.2.3\v", "\f1.2.3", "v 1.2.3",
        "18446744073709551616.0.0", "1.2.99999999999999999999", "1.2.3-rc+", "1.2.3++"}) {
    // The quotes make blank and empty texts visible in a failure message.
    EXPECT_FALSE(SemanticVersion::Parse(text)) << '"' << text << '"';
  }
}

TEST(SemanticVersion, PrecedenceFollowsTheStandard) {
  // The list must stay strictly ascending, because the expected result is taken from the positions
  // alone. It includes pairs that plain text order would get wrong: beta.2 before beta.11, and
  // 2.0.0 before 10.0.0.
  const std::vector<const char*> ascending = {"0.9.9",         "1.0.0-alpha",  "1.0.0-alpha.1", "1.0.0-alpha.beta",
                                              "1.0.0-beta",    "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1",
                                              "1.0.0",         "1.0.1",        "1.1.0",         "2.0.0",
                                              "10.0.0",        "18446744073709551615.0.0"};
  for (size_t i = 0; i < ascending.size(); ++i) {
    // Running over all 14 × 14 pairs also checks each version against itself and each pair in both
    // directions, so an asymmetric comparison is caught.
    for (size_t j = 0; j < ascending.size(); ++j) {
      const auto a = SemanticVersion::Parse(ascending[i]);
      const auto b = SemanticVersion::Parse(ascending[j]);
      ASSERT_TRUE(a && b);
      // Compare has to return exactly -1, 0 or 1; another number with the right sign fails.
      const int expected = i < j ? -1 : (i > j ? 1 : 0);
      EXPECT_EQ(SemanticVersion::Compare(*a, *b), expected) << ascending[i] << " vs " << ascending[j];
    }
  }
  // Build text takes no part in precedence, so versions that differ only there compare as equal.
  EXPECT_EQ(SemanticVersion::Compare(*SemanticVersion::Parse("1.0.0+a"), *SemanticVersion::Parse("1.0.0+b")), 0);
  EXPECT_EQ(SemanticVersion::Compare(*SemanticVersion::Parse("1.0.0-a-b"), *SemanticVersion::Parse("1.0.0-a")), 1);
  EXPECT_EQ(SemanticVersion::Compare(*SemanticVersion::Parse("1.0.0-9"), *SemanticVersion::Parse("1.0.0-10")), -1);
}

TEST(SemanticVersion, TextForms) {
  const auto v = SemanticVersion::Parse("v2.0.0-rc.1+x");
  ASSERT_TRUE(v);
  // ToString gives a normalized form: the v and the outer blanks are gone, pre-release and build
  // remain. CoreString drops those two as well.
  EXPECT_EQ(v->ToString(), "2.0.0-rc.1+x");
  EXPECT_EQ(v->CoreString(), "2.0.0");
  EXPECT_EQ(SemanticVersion::Parse("1.2.3+b.7")->ToString(), "1.2.3+b.7");
  EXPECT_EQ(SemanticVersion::Parse(" 0.4.0 ")->ToString(), "0.4.0");
}

// ---- Release response ----

std::string AssetJson(const std::string& name, const std::string& size, const std::string& extra = "") {
  // The size is pasted in without quotes, so a caller can pass a number, "1e3" or an already
  // quoted string to build a wrong type. Nothing is escaped: a name must not hold quotes or
  // backslashes, and a non-empty extra has to start with its own comma.
  return R"({"name":")" + name + R"(","browser_download_url":"https://example.invalid/)" + name + R"(","size":)" +
         size + extra + "}";
}

std::string ReleaseJson(const std::string& tag, const std::string& assets, const std::string& extra = "") {
  // Empty assets leave the key out altogether, which differs from passing "[]" or "null". The
  // extra members go before the assets and bring their own leading comma: extra ,"draft":null
  // gives {"tag_name":"1.0.0","draft":null}.
  return R"({"tag_name":")" + tag + R"(")" + extra + (assets.empty() ? "" : R"(,"assets":)" + assets) + "}";
}

TEST(ParseReleaseResponse, ReadsTheRelease) {
  // Keys the reader has no use for, such as id and label, must not disturb it. The second size is
  // 2^53 + 1, which a detour through double would turn into 9007199254740992.
  const std::string text = R"({
    "tag_name": "v1.2.3", "draft": false, "prerelease": true, "name": "ignored", "id": 77,
    "html_url": "https://example.invalid/releases/v1.2.3",
    "assets": [
      {"name": "a.zip", "browser_download_url": "https://example.invalid/a.zip", "size": 0,
       "digest": "sha256:00", "label": null},
      {"name": "b.sha256", "browser_download_url": "https://example.invalid/b", "size": 9007199254740993,
       "digest": 12}
    ]})";
  std::string error;
  const auto release = ParseReleaseResponse(text, error);
  ASSERT_TRUE(release) << error;
  // Success leaves the error string empty, not merely unused.
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(release->tag, "v1.2.3");
  EXPECT_EQ(release->version.ToString(), "1.2.3");
  EXPECT_FALSE(release->isDraft);
  EXPECT_TRUE(release->isPrerelease);
  EXPECT_EQ(release->pageUrl, "https://example.invalid/releases/v1.2.3");
  ASSERT_EQ(release->assets.size(), 2u);
  EXPECT_EQ(release->assets[0].name, "a.zip");
  EXPECT_EQ(release->assets[0].url, "https://example.invalid/a.zip");
  EXPECT_EQ(release->assets[0].digest, "sha256:00");
  EXPECT_EQ(release->assets[0].size, 0);
  EXPECT_EQ(release->assets[1].digest, "");  // not a string
  EXPECT_EQ(release->assets[1].size, 9007199254740993);  // exact beyond a double's integers
}

TEST(ParseReleaseResponse, OptionalPartsMayBeMissing) {
  std::string error;
  // The tag is the one member a release cannot do without; the others fall back to false or empty.
  auto bare = ParseReleaseResponse(R"({"tag_name":"0.5.0"})", error);
  ASSERT_TRUE(bare) << error;
  EXPECT_FALSE(bare->isDraft);
  EXPECT_FALSE(bare->isPrerelease);
  EXPECT_TRUE(bare->pageUrl.empty());
  EXPECT_TRUE(bare->assets.empty());

  // A wrongly typed html_url counts as absent, whereas a wrongly typed draft or prerelease rejects
  // the whole release in the table below.
  auto empty_list = ParseReleaseResponse(ReleaseJson("0.5.0", "[]", R"(,"html_url":5)"), error);
  ASSERT_TRUE(empty_list) << error;
  EXPECT_TRUE(empty_list->assets.empty());
  EXPECT_TRUE(empty_list->pageUrl.empty());
  EXPECT_TRUE(error.empty());
}

struct BadRelease {
  std::string text;
  std::string message;
};

// Shows the expected message instead of the input, since one of the inputs carries a tag of more
// than 20,000 bytes.
void PrintTo(const BadRelease& c, std::ostream* os) { *os << c.message; }

class ParseReleaseRejects : public ::testing::TestWithParam<BadRelease> {};

// Checks the message in full, so a text refused for the wrong reason fails too.
TEST_P(ParseReleaseRejects, WithItsMessage) {
  std::string error;
  EXPECT_FALSE(ParseReleaseResponse(GetParam().text, error));
  EXPECT_EQ(error, GetParam().message);
}

// Rows differ from a good release in one respect where possible, so the message shows which check
// fired. The 129-byte tag of x is no version either, yet the length message wins, so length is
// checked first. A quoted size counts as no size, while 1.0, 1e3, -1 and 9223372036854775808, one
// above the int64_t maximum, are numbers of an invalid kind. A null draft is an error, not a
// default.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseReleaseRejects,
    ::testing::Values(
        BadRelease{"", "unexpected end of JSON"}, BadRelease{R"({"tag_name":"1.0.0","x":1,"x":2})", "duplicate JSON object key"},
        BadRelease{"[]", "The release response is not a JSON object."},
        BadRelease{"\"v1.0.0\"", "The release response is not a JSON object."},
        BadRelease{"{}", "The release response is missing tag_name."},
        BadRelease{R"({"tag_name":1})", "The release response has an invalid tag_name."},
        BadRelease{R"({"tag_name":"1.2"})", "The release tag is not a semantic version: 1.2."},
        BadRelease{R"({"tag_name":"latest"})", "The release tag is not a semantic version: latest."},
        // A tag too long to show or keep, even one that is a version, and never quoted back whole.
        BadRelease{ReleaseJson("1.0.1+" + std::string(20000, 'b'), ""), "The release tag is too long."},
        BadRelease{ReleaseJson(std::string(129, 'x'), ""), "The release tag is too long."},
        BadRelease{ReleaseJson("1.0.0", "", R"(,"draft":"no")"), "The release response has an invalid draft."},
        BadRelease{ReleaseJson("1.0.0", "", R"(,"prerelease":0)"), "The release response has an invalid prerelease."},
        BadRelease{ReleaseJson("1.0.0", "", R"(,"draft":null)"), "The release response has an invalid draft."},
        BadRelease{ReleaseJson("1.0.0", "null"), "The release response has an invalid assets list."},
        BadRelease{ReleaseJson("1.0.0", "{}"), "The release response has an invalid assets list."},
        BadRelease{ReleaseJson("1.0.0", "[1]"), "The release response has an invalid asset."},
        BadRelease{ReleaseJson("1.0.0", "[" + AssetJson("a", "1") + ",[]]"), "The release response has an invalid asset."},
        // The second required read replaces the first one's message.
        BadRelease{ReleaseJson("1.0.0", R"([{"size":1}])"), "The release response is missing browser_download_url."},
        BadRelease{ReleaseJson("1.0.0", R"([{"browser_download_url":"u","size":1}])"),
                   "The release response is missing name."},
        BadRelease{ReleaseJson("1.0.0", R"([{"name":7,"browser_download_url":"u","size":1}])"),
                   "The release response has an invalid name."},
        BadRelease{ReleaseJson("1.0.0", R"([{"name":"n","browser_download_url":true,"size":1}])"),
                   "The release response has an invalid browser_download_url."},
        BadRelease{ReleaseJson("1.0.0", R"([{"name":"n","browser_download_url":"u"}])"),
                   "The release response has an asset without a size."},
        BadRelease{ReleaseJson("1.0.0", "[" + AssetJson("a", "\"5\"") + "]"),
                   "The release response has an asset without a size."},
        BadRelease{ReleaseJson("1.0.0", "[" + AssetJson("a", "1.0") + "]"),
                   "The release response has an asset with an invalid size."},
        BadRelease{ReleaseJson("1.0.0", "[" + AssetJson("a", "1e3") + "]"),
                   "The release response has an asset with an invalid size."},
        BadRelease{ReleaseJson("1.0.0", "[" + AssetJson("a", "-1") + "]"),
                   "The release response has an asset with an invalid size."},
        BadRelease{ReleaseJson("1.0.0", "[" + AssetJson("a", "9223372036854775808") + "]"),
                   "The release response has an asset with an invalid size."}),
    ::pugil::testing::CaseName());

TEST(ParseRelease, ATagOfTheLongestLengthIsRead) {
  // The prefix "v1.0.1+" is 7 bytes long, so the tag has exactly kMaxReleaseTagBytes bytes. The
  // limit is thus inclusive and counts the v.
  const std::string tag = "v1.0.1+" + std::string(kMaxReleaseTagBytes - 7, 'b');
  std::string error;
  const auto release = ParseReleaseResponse(ReleaseJson(tag, ""), error);
  ASSERT_TRUE(release) << error;
  EXPECT_EQ(release->tag, tag);
}

TEST(ReadMembers, RequiredAndOptionalStrings) {
  const auto object = json::JsonParse(R"({"s":"text","n":1,"b":true})");
  ASSERT_TRUE(object);
  // The marker text shows which calls leave the caller's error alone.
  std::string error = "before";
  EXPECT_EQ(ReadStringMember(*object, "s", true, error), "text");
  EXPECT_EQ(error, "before");
  // For an optional string a wrong type and a missing key look the same: no value and no message.
  // Only the required read below reports the wrong type.
  EXPECT_FALSE(ReadStringMember(*object, "n", false, error));
  EXPECT_FALSE(ReadStringMember(*object, "missing", false, error));
  EXPECT_EQ(error, "before");
  EXPECT_FALSE(ReadStringMember(*object, "n", true, error));
  EXPECT_EQ(error, "The release response has an invalid n.");
  EXPECT_TRUE(ReadBoolMember(*object, "b", error));
  // A missing bool keeps the earlier message, while a wrong type replaces it. A caller that tells
  // the two apart by the message must therefore start with a fresh error string.
  EXPECT_FALSE(ReadBoolMember(*object, "missing", error));
  EXPECT_EQ(error, "The release response has an invalid n.");
  EXPECT_FALSE(ReadBoolMember(*object, "s", error));
  EXPECT_EQ(error, "The release response has an invalid s.");
}

TEST(ReleaseInfo, FindAssetMatchesTheExactNameAndTakesTheFirst) {
  std::string error;
  // The sizes 1, 2 and 3 serve as marks that tell which of the assets was found.
  const auto release = ParseReleaseResponse(
      ReleaseJson("1.0.0", "[" + AssetJson("Pkg.zip", "1") + "," + AssetJson("pkg.zip", "2") + "," +
                               AssetJson("pkg.zip", "3") + "]"),
      error);
  ASSERT_TRUE(release) << error;
  ASSERT_NE(release->FindAsset("pkg.zip"), nullptr);
  // Two assets are called pkg.zip; size 2 proves that the earlier one wins.
  EXPECT_EQ(release->FindAsset("pkg.zip")->size, 2);
  EXPECT_EQ(release->FindAsset("Pkg.zip")->size, 1);
  EXPECT_EQ(release->FindAsset("PKG.ZIP"), nullptr);
  EXPECT_EQ(release->FindAsset("pkg.zi"), nullptr);
}

// ---- Published checksums ----

const std::string kHex = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
// The same digest as kHex in capitals, used to show that parsed digests come back in lower case.
const std::string kHexUpper = "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF";

TEST(TrimWhitespace, RemovesTheSixSpaceBytesAtBothEnds) {
  EXPECT_EQ(TrimWhitespace(" \t\n\v\f\rab c\r\n"), "ab c");
  EXPECT_EQ(TrimWhitespace(" \t "), "");
  EXPECT_EQ(TrimWhitespace(""), "");
  // 0xA0 is a no-break space in Latin-1 but can also be part of a UTF-8 character, so it must
  // survive trimming.
  EXPECT_EQ(TrimWhitespace("\xA0x\xA0"), "\xA0x\xA0");
}

TEST(ParseDigest, AcceptsOnlySha256WithSixtyFourHexDigits) {
  EXPECT_EQ(ParseDigest("sha256:" + kHex), kHex);
  // Neither the case of the algorithm name nor that of the digits matters, and the result is the
  // bare digits.
  EXPECT_EQ(ParseDigest("SHA256:" + kHexUpper), kHex);
  EXPECT_EQ(ParseDigest("\n Sha256:" + kHex + "\t"), kHex);
  // The near misses include 63 and 65 digits and a non-hex g at the right length. In "sha256: "
  // with 63 digits, the blank brings the part after the colon to 64 characters, so a pure length
  // check would let it through.
  for (const std::string& bad :
       {"sha-256:" + kHex, "sha256:" + kHex.substr(1), "sha256:" + kHex + "0", "sha256:" + kHex.substr(1) + "g",
        "sha256 " + kHex, "sha256: " + kHex.substr(1), kHex, "md5:" + kHex, std::string()}) {
    EXPECT_FALSE(ParseDigest(bad)) << bad;
  }
}

TEST(ParseChecksumText, TakesTheFirstToken) {
  EXPECT_EQ(ParseChecksumText(kHex + "  PugilonHD-v0.5.0-windows-x64.zip\n"), kHex);
  EXPECT_EQ(ParseChecksumText("\r\n" + kHexUpper), kHex);
  EXPECT_EQ(ParseChecksumText(kHex + "\tname"), kHex);
  // The second line is a valid digest as well, yet it must not be looked at.
  EXPECT_EQ(ParseChecksumText(kHex + "\r\n" + std::string(64, 'f')), kHex);
  // The first token has to be the bare 64 digits: a leading asterisk or an algorithm prefix is not
  // stripped, and 65 digits are not cut to 64.
  for (const std::string& bad : {kHex + "0", kHex.substr(1), kHex.substr(1) + "x", "*" + kHex, "sha256:" + kHex,
                                 std::string(), std::string(" \n")}) {
    EXPECT_FALSE(ParseChecksumText(bad)) << bad;
  }
}

}  // namespace
}  // namespace lumo::update
