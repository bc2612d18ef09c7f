// The update journal's readers on any text: a journal the strict reader accepts writes back to the same text, and
// lists each normalized, unprotected path once; what the reader of damaged journals takes of any text lists each
// such path once too, and of an intact journal it takes the whole journal, undamaged. The reader of a roll-back's
// notes takes of any text only notes of such paths, each of one form (a size and a digest of 64 lower-case
// hexadecimal digits, or an earlier helper's device, file number, size and time), and reads back exactly the notes
// it wrote of them.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "launcher_kit/update_journal.h"
#include "launcher_kit/update_paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<lumo::update::UpdateJournal> journal = lumo::update::ParseUpdateJournal(text, error);
  const lumo::update::SalvagedJournal salvaged = lumo::update::SalvageUpdateJournal(text);
  std::set<std::string> salvaged_files;
  for (const lumo::update::JournalFile& file : salvaged.journal.files) {
    FUZZ_CHECK(lumo::update::IsStagedFilePath(file.path));
    FUZZ_CHECK(salvaged_files.insert(file.path).second);
  }
  for (const std::string& folder : salvaged.journal.folders) FUZZ_CHECK(lumo::update::IsStagedFilePath(folder));
  if (journal) {
    FUZZ_CHECK(!salvaged.damaged && salvaged.stateKnown);
    FUZZ_CHECK(lumo::update::FormatUpdateJournal(salvaged.journal) == text);
  }
  const std::vector<lumo::update::RestoreNote> notes = lumo::update::ReadRestoreNotes(text);
  for (const lumo::update::RestoreNote& note : notes) {
    FUZZ_CHECK(lumo::update::IsStagedFilePath(note.path));
    if (note.digest.empty()) continue;
    FUZZ_CHECK(note.digest.size() == 64 && note.digest.find_first_not_of("0123456789abcdef") == std::string::npos);
    FUZZ_CHECK(note.device == 0 && note.inode == 0 && note.modified == 0);
  }
  FUZZ_CHECK(lumo::update::ReadRestoreNotes(lumo::update::FormatRestoreNotes(notes)) == notes);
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
