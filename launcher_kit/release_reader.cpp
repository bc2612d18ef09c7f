/*
 * Turns the JSON description of a release into a ReleaseInfo, and parses and orders the versions
 * and SHA-256 digests that go with it. ParseReleaseResponse reads the members through
 * ReadStringMember and ReadBoolMember, requires a tag that SemanticVersion::Parse accepts, then
 * collects the assets; a problem on the way ends it with no release. Assets keep their digest as
 * the raw text received. ParseDigest and ParseChecksumText reduce their two notations to the same
 * 64 lower-case hex digits, so the results can be compared as plain strings.
 */
#include "launcher_kit/release_reader.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "launcher_kit/json_reader.h"

namespace lumo::update {

namespace {

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// True for an empty text, so ParseVersionNumber and SplitVersionIdentifiers rule that out first.
bool IsAllDigits(std::string_view s) {
  for (char c : s) {
    if (!IsAsciiDigit(c)) return false;
  }
  return true;
}
char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerHex(std::string_view digits) {
  std::string out(digits);
  for (char& c : out) c = ToLowerAscii(c);
  return out;
}

// 64 hex digits of either case: the digits in lower case.
std::optional<std::string> Sha256Digits(std::string_view digits) {
  if (digits.size() != 64) return std::nullopt;
  for (char c : digits) {
    if (!IsHexDigit(c)) return std::nullopt;
  }
  return LowerHex(digits);
}

// "0" passes and "01" does not, so a number has one spelling.
bool ParseVersionNumber(std::string_view part, uint64_t& out) {
  if (part.empty() || !IsAllDigits(part)) return false;
  if (part.size() > 1 && part[0] == '0') return false;
  // A value past 64 bits, such as 18446744073709551616, is reported as out of range, and the
  // version is refused instead of wrapping round.
  const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
  return ec == std::errc() && end == part.data() + part.size();
}

// Splits a pre-release or build text at '.'; every identifier is non-empty and made of letters, digits and '-'.
// Numeric pre-release identifiers carry no leading zero.
bool SplitVersionIdentifiers(std::string_view text, std::vector<std::string>& out, bool pre_release) {
  if (text.empty()) return false;
  size_t start = 0;
  while (true) {
    const size_t dot = text.find('.', start);
    const std::string_view id = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // After a trailing dot, start equals the text's size, where substr still gives an empty view;
    // "rc." therefore fails here like "rc..1".
    if (id.empty()) return false;
    for (char c : id) {
      const bool ok = IsAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
      if (!ok) return false;
    }
    if (pre_release && id.size() > 1 && id[0] == '0' && IsAllDigits(id)) return false;
    // Identifiers read before a failure stay in out; SemanticVersion::Parse drops them with its
    // half-filled version.
    out.emplace_back(id);
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

int CompareIdentifiers(const std::string& a, const std::string& b) {
  const bool a_numeric = IsAllDigits(a);
  const bool b_numeric = IsAllDigits(b);
  if (a_numeric && b_numeric) {
    // Without leading zeros the longer number is the larger, and equal lengths sort by their
    // digits. "9" comes before "10" on length alone, and no conversion can overflow.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  // A numeric identifier ranks below one with letters or a dash: 1.0.0-1 comes before 1.0.0-alpha.
  if (a_numeric) return -1;
  if (b_numeric) return 1;
  const int c = a.compare(b);  // byte order, a shorter prefix first
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

// Accepts surrounding blanks and one leading v, then needs exactly three numbers. " v1.2.3-rc.1+5
// " gives 1, 2 and 3, the pre-release identifiers "rc" and "1", and the build "5".
std::optional<SemanticVersion> SemanticVersion::Parse(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\n\r");
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t\n\r") - first + 1);
  if (text[0] == 'v' || text[0] == 'V') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;

  const size_t dash = text.find('-');
  const size_t plus = text.find('+');
  // A dash behind the plus belongs to the build text: in "1.2.3+a-b" the plus is at 5 and the dash
  // at 7, so there is no pre-release.
  const bool has_pre = dash != std::string_view::npos && (plus == std::string_view::npos || dash < plus);
  const size_t core_end = has_pre ? dash : (plus != std::string_view::npos ? plus : text.size());

  SemanticVersion version;
  const std::string_view core = text.substr(0, core_end);
  const size_t dot1 = core.find('.');
  if (dot1 == std::string_view::npos) return std::nullopt;
  const size_t dot2 = core.find('.', dot1 + 1);
  if (dot2 == std::string_view::npos || core.find('.', dot2 + 1) != std::string_view::npos) return std::nullopt;
  if (!ParseVersionNumber(core.substr(0, dot1), version.major) ||
      !ParseVersionNumber(core.substr(dot1 + 1, dot2 - dot1 - 1), version.minor) ||
      !ParseVersionNumber(core.substr(dot2 + 1), version.patch)) {
    return std::nullopt;
  }
  if (has_pre) {
    const size_t pre_end = plus == std::string_view::npos ? text.size() : plus;
    // In "1.2.3-rc.1+5" the dash is at 5 and the plus at 10, so the four characters from 6 on,
    // "rc.1", are split.
    if (!SplitVersionIdentifiers(text.substr(dash + 1, pre_end - dash - 1), version.preRelease, true)) {
      return std::nullopt;
    }
  }
  if (plus != std::string_view::npos) {
    // The build text is split only to check its identifiers, then joined again, as nothing
    // compares them one by one.
    std::vector<std::string> build;
    if (!SplitVersionIdentifiers(text.substr(plus + 1), build, false)) return std::nullopt;
    for (size_t i = 0; i < build.size(); ++i) {
      if (i) version.build += '.';
      version.build += build[i];
    }
  }
  return version;
}

// Negative when a is older, positive when newer. Build text takes no part, so 1.0.0+1 and 1.0.0+2
// compare equal.
int SemanticVersion::Compare(const SemanticVersion& a, const SemanticVersion& b) {
  if (a.major != b.major) return a.major < b.major ? -1 : 1;
  if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
  if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
  // With equal numbers, the version without a pre-release is the newer one: 1.0.0 comes after
  // 1.0.0-rc.1.
  if (a.preRelease.empty() || b.preRelease.empty()) {
    if (a.preRelease.empty() == b.preRelease.empty()) return 0;
    return a.preRelease.empty() ? 1 : -1;
  }
  const size_t shared = std::min(a.preRelease.size(), b.preRelease.size());
  for (size_t i = 0; i < shared; ++i) {
    if (const int c = CompareIdentifiers(a.preRelease[i], b.preRelease[i]); c != 0) return c;
  }
  // All shared identifiers match, so the longer list is newer: 1.0.0-rc comes before 1.0.0-rc.1.
  if (a.preRelease.size() == b.preRelease.size()) return 0;
  return a.preRelease.size() < b.preRelease.size() ? -1 : 1;
}

std::string SemanticVersion::CoreString() const {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

// Rebuilds the text in a form Parse accepts, but without a leading v: "v1.2.3-rc.1+5" comes back
// as "1.2.3-rc.1+5".
std::string SemanticVersion::ToString() const {
  std::string text = CoreString();
  for (size_t i = 0; i < preRelease.size(); ++i) {
    text += i ? '.' : '-';
    text += preRelease[i];
  }
  if (!build.empty()) text += "+" + build;
  return text;
}

// The first asset with exactly this name, case included, or null. The pointer leads into assets
// and is valid only while that list is unchanged and alive.
const ReleaseAsset* ReleaseInfo::FindAsset(std::string_view name) const {
  for (const ReleaseAsset& asset : assets) {
    if (asset.name == name) return &asset;
  }
  return nullptr;
}

// An optional member of another kind, such as a null digest, counts as absent and leaves error
// alone; only a required one writes a message.
std::optional<std::string> ReadStringMember(const json::Value& object, std::string_view name, bool required,
                                            std::string& error) {
  const json::Value* member = json::JsonFindMember(object, name);
  if (member && member->kind == json::Kind::String) return member->string;
  if (required) {
    error = (member ? "The release response has an invalid " : "The release response is missing ") +
            std::string(name) + ".";
  }
  return std::nullopt;
}

// A missing flag means false. A wrong kind also returns false, so the caller can tell the two
// apart only by the error text.
bool ReadBoolMember(const json::Value& object, std::string_view name, std::string& error) {
  const json::Value* member = json::JsonFindMember(object, name);
  if (!member) return false;
  if (member->kind == json::Kind::Bool) return member->boolean;
  error = "The release response has an invalid " + std::string(name) + ".";
  return false;
}

std::optional<ReleaseInfo> ParseReleaseResponse(std::string_view text, std::string& error) {
  const std::optional<json::Value> root = json::JsonParse(text, &error);
  if (!root) return std::nullopt;
  if (root->kind != json::Kind::Object) {
    error = "The release response is not a JSON object.";
    return std::nullopt;
  }

  ReleaseInfo release;
  std::optional<std::string> tag = ReadStringMember(*root, "tag_name", true, error);
  if (!tag) return std::nullopt;
  // Checked before parsing, which also bounds the tag quoted in the message below.
  if (tag->size() > kMaxReleaseTagBytes) {
    error = "The release tag is too long.";
    return std::nullopt;
  }
  release.tag = std::move(*tag);
  std::optional<SemanticVersion> version = SemanticVersion::Parse(release.tag);
  if (!version) {
    error = "The release tag is not a semantic version: " + release.tag + ".";
    return std::nullopt;
  }
  release.version = std::move(*version);

  // A string of its own, because error may already hold text from the caller, and the emptiness
  // test below must see only these two reads.
  std::string flag_error;
  release.isDraft = ReadBoolMember(*root, "draft", flag_error);
  release.isPrerelease = ReadBoolMember(*root, "prerelease", flag_error);
  if (!flag_error.empty()) {
    error = flag_error;
    return std::nullopt;
  }
  release.pageUrl = ReadStringMember(*root, "html_url", false, error).value_or(std::string());

  const json::Value* assets = json::JsonFindMember(*root, "assets");
  // A release without an assets member is valid and has an empty list; a member of another kind is
  // refused.
  if (!assets) return release;
  if (assets->kind != json::Kind::Array) {
    error = "The release response has an invalid assets list.";
    return std::nullopt;
  }
  for (const json::Value& element : assets->AsArray()) {
    if (element.kind != json::Kind::Object) {
      error = "The release response has an invalid asset.";
      return std::nullopt;
    }
    std::optional<std::string> name = ReadStringMember(element, "name", true, error);
    std::optional<std::string> url = ReadStringMember(element, "browser_download_url", true, error);
    std::optional<std::string> digest = ReadStringMember(element, "digest", false, error);
    // Tested after both reads, so when both are bad the message names the URL, which was written
    // last.
    if (!name || !url) return std::nullopt;
    const json::Value* size = json::JsonFindMember(element, "size");
    if (!size || size->kind != json::Kind::Number) {
      error = "The release response has an asset without a size.";
      return std::nullopt;
    }
    // Fractions and negative sizes are refused; zero passes. One bad asset rejects the whole
    // release.
    if (!size->isInteger || size->integer < 0) {
      error = "The release response has an asset with an invalid size.";
      return std::nullopt;
    }
    release.assets.push_back(
        ReleaseAsset{std::move(*name), std::move(*url), digest.value_or(std::string()), size->integer});
  }
  return release;
}

std::string TrimWhitespace(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  const size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return std::string();
  return std::string(text.substr(first, text.find_last_not_of(kSpace) - first + 1));
}

// Expects "sha256:" in either case followed by the digits: 7 + 64 = 71 characters once trimmed.
std::optional<std::string> ParseDigest(std::string_view text) {
  const std::string trimmed = TrimWhitespace(text);
  if (trimmed.size() != 71) return std::nullopt;
  if (LowerHex(std::string_view(trimmed).substr(0, 7)) != "sha256:") return std::nullopt;
  return Sha256Digits(std::string_view(trimmed).substr(7));
}

std::optional<std::string> ParseChecksumText(std::string_view text) {
  const std::string trimmed = TrimWhitespace(text);
  // Takes the first word, so both a bare digest and a digest followed by a file name work. Without
  // a blank, find_first_of returns npos and substr takes the whole text; an empty text fails the
  // length test.
  return Sha256Digits(std::string_view(trimmed).substr(0, trimmed.find_first_of(" \t\r\n")));
}

}  // namespace lumo::update
