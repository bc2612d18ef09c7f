// The update journal's reader on any text: a journal it accepts writes back to the same text, and lists each
// normalized, unprotected path once.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "fuzz/support/fuzz_check.h"
#include "launcher_kit/update_journal.h"
#include "launcher_kit/update_paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<lumo::update::UpdateJournal> journal = lumo::update::ParseUpdateJournal(text, error);
  if (!journal) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  FUZZ_CHECK(error.empty());
  FUZZ_CHECK(lumo::update::FormatUpdateJournal(*journal) == text);
  std::set<std::string> files;
  for (const lumo::update::JournalFile& file : journal->files) {
    FUZZ_CHECK(lumo::update::IsStagedFilePath(file.path));
    FUZZ_CHECK(files.insert(file.path).second);
  }
  std::set<std::string> folders;
  for (const std::string& folder : journal->folders) {
    FUZZ_CHECK(lumo::update::IsStagedFilePath(folder));
    FUZZ_CHECK(folders.insert(folder).second);
  }
  return 0;
}
