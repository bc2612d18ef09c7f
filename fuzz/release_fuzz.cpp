// The release and checksum readers on any text: a release the reader accepts has a tag that is a semantic
// version and assets of no negative size; versions written out read back the same; digests are always 64
// lower-case hexadecimal digits, and a digest read from either form reads back unchanged.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/support/fuzz_check.h"
#include "launcher_kit/release_reader.h"

namespace {

using lumo::update::SemanticVersion;

bool IsDigest(const std::string& d) {
  if (d.size() != 64) return false;
  for (const char c : d) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

void CheckVersion(const SemanticVersion& v) {
  for (const std::string& id : v.preRelease) FUZZ_CHECK(!id.empty());
  const std::optional<SemanticVersion> again = SemanticVersion::Parse(v.ToString());
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(SemanticVersion::Compare(v, *again) == 0 && SemanticVersion::Compare(*again, v) == 0);
  FUZZ_CHECK(again->build == v.build && again->ToString() == v.ToString());
  FUZZ_CHECK(v.CoreString() ==
             std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  std::string error;
  const std::optional<lumo::update::ReleaseInfo> release = lumo::update::ParseReleaseResponse(text, error);
  if (release) {
    FUZZ_CHECK(error.empty());
    const std::optional<SemanticVersion> tag = SemanticVersion::Parse(release->tag);
    FUZZ_CHECK(tag.has_value() && SemanticVersion::Compare(*tag, release->version) == 0);
    CheckVersion(release->version);
    for (const auto& asset : release->assets) {
      FUZZ_CHECK(asset.size >= 0);
      FUZZ_CHECK(release->FindAsset(asset.name) != nullptr);
    }
  } else {
    FUZZ_CHECK(!error.empty());
  }

  if (const std::optional<SemanticVersion> v = SemanticVersion::Parse(text)) {
    CheckVersion(*v);
    FUZZ_CHECK(SemanticVersion::Compare(*v, *v) == 0);
  }

  if (const std::optional<std::string> d = lumo::update::ParseDigest(text)) {
    FUZZ_CHECK(IsDigest(*d));
    FUZZ_CHECK(lumo::update::ParseDigest("sha256:" + *d) == d);
  }
  if (const std::optional<std::string> d = lumo::update::ParseChecksumText(text)) {
    FUZZ_CHECK(IsDigest(*d));
    FUZZ_CHECK(lumo::update::ParseChecksumText(*d + "  file.zip\n") == d);
  }

  const std::string trimmed = lumo::update::TrimWhitespace(text);
  FUZZ_CHECK(trimmed.empty() || (!IsBlank(trimmed.front()) && !IsBlank(trimmed.back())));
  FUZZ_CHECK(text.find(trimmed) != std::string_view::npos);
  return 0;
}
