// The update helper's readers on any text: a job file the reader accepts writes back to the same text, and a
// manifest it accepts lists each normalized, unprotected path once.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "fuzz/support/fuzz_check.h"
#include "launcher_kit/update_job.h"
#include "launcher_kit/update_paths.h"
#include "lumo_updater/update_helper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  std::string error;
  if (const std::optional<lumo::update::UpdateJob> job = lumo::update::ParseUpdateJob(text, error)) {
    FUZZ_CHECK(error.empty());
    const std::optional<std::string> written = lumo::update::FormatUpdateJob(*job, error);
    FUZZ_CHECK(written.has_value() && *written == text);
  } else {
    FUZZ_CHECK(!error.empty());
  }

  if (const auto files = lumo::updater::ParseManifest(text, error)) {
    FUZZ_CHECK(!files->empty());
    std::set<std::string> seen;
    std::string joined;
    for (const std::string& file : *files) {
      std::string normalized;
      FUZZ_CHECK(lumo::update::NormalizeRelativePath(file, normalized) && normalized == file);
      FUZZ_CHECK(!lumo::update::IsProtectedUpdatePath(file));
      FUZZ_CHECK(seen.insert(file).second);
      joined += file + "\n";
    }
    FUZZ_CHECK(joined == text);
  } else {
    FUZZ_CHECK(!error.empty());
  }
  return 0;
}
