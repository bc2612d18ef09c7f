// The updater's view of a published release: semantic versions, the release service's answer for the latest
// release, and the two forms in which a release publishes the SHA-256 of its package.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo::update {

namespace json {
struct Value;
}

// A Semantic Versioning 2.0.0 version.
struct SemanticVersion {
  uint64_t major = 0;
  uint64_t minor = 0;
  uint64_t patch = 0;
  std::vector<std::string> preRelease;  // dot-separated identifiers after '-'; empty for a release
  std::string build;                    // identifiers after '+', joined with '.'; empty when absent

  // Surrounding spaces, tabs and line breaks and one leading 'v' or 'V' are allowed; anything else that breaks
  // the grammar gives nothing.
  static std::optional<SemanticVersion> Parse(std::string_view text);
  // -1, 0 or 1 by precedence; build metadata plays no part.
  static int Compare(const SemanticVersion& a, const SemanticVersion& b);

  std::string CoreString() const;  // "1.4.0"
  std::string ToString() const;    // "1.4.0-rc.1+build.5"
};

inline std::optional<SemanticVersion> ParseSemanticVersion(std::string_view text) {
  return SemanticVersion::Parse(text);
}

struct ReleaseAsset {
  std::string name;
  std::string url;     // "browser_download_url"
  std::string digest;  // as published, empty when there is none
  int64_t size = 0;    // never negative
};

struct ReleaseInfo {
  std::string tag;  // "tag_name" exactly as given
  SemanticVersion version;
  bool isDraft = false;
  bool isPrerelease = false;
  std::string pageUrl;
  std::vector<ReleaseAsset> assets;

  // The first asset of exactly this name (case matters); null when there is none.
  const ReleaseAsset* FindAsset(std::string_view name) const;
};

// The longest release tag that is read; a longer one is refused ("The release tag is too long.").
inline constexpr size_t kMaxReleaseTagBytes = 128;

// Reads the release service's description of one release. error should come in empty; on failure it holds the
// reason and nothing is returned.
std::optional<ReleaseInfo> ParseReleaseResponse(std::string_view text, std::string& error);

// A string member; an optional member that is absent or no string gives nothing and leaves error alone, a
// required one also sets error.
std::optional<std::string> ReadStringMember(const json::Value& object, std::string_view name, bool required,
                                            std::string& error);
// A bool member, false when absent; a member of another kind gives false and sets error.
bool ReadBoolMember(const json::Value& object, std::string_view name, std::string& error);

// Without leading and trailing space, tab, line feed, vertical tab, form feed and carriage return.
std::string TrimWhitespace(std::string_view text);

// "sha256:" (any case) and 64 hex digits, as an asset's "digest" gives it: the digits in lower case.
std::optional<std::string> ParseDigest(std::string_view text);
// The first token of a checksum file ("<64 hex digits>  <file name>"): the digits in lower case.
std::optional<std::string> ParseChecksumText(std::string_view text);

}  // namespace lumo::update
