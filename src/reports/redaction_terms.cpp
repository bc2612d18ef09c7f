/*
 * Gathers the strings that the redaction rules must remove from a report: names, folders, secrets
 * and the player's own friend code. CollectRedactionTerms fills one RedactionTerms from top to
 * bottom, and each term enters through AddRedactionTerm, so a source that yields an empty string
 * or a repeat needs no check of its own. The order matters for the homes: links are resolved
 * first, then the last component of each home joins the user names.
 */
#include "src/reports/redaction_terms.h"

#include <cstdlib>
#include <fstream>

#include "src/online/identity.h"
#include "os/sha256.h"

namespace pugil {

namespace {

std::filesystem::path& HostnameFile() {
  static std::filesystem::path file = "/etc/hostname";
  return file;
}

std::string Environment(const char* name) {
  // An unset variable comes back as null, which std::string must not be built from; it becomes the
  // empty string that AddRedactionTerm drops.
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// What follows the last separator once the trailing ones are gone; the whole rest when it has none.
std::string LastComponent(std::string folder) {
  while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  // Both separators count on every platform: "C:\Users\sam\" gives "sam", while "/" is stripped to
  // nothing and gives an empty string.
  const size_t separator = folder.find_last_of("/\\");
  return separator == std::string::npos ? folder : folder.substr(separator + 1);
}

// The folder an absolute path leads to with every link on its way followed, when that differs; else empty.
std::string RealFolder(const std::string& folder) {
  const std::filesystem::path given(folder);
  if (!given.is_absolute()) return std::string();
  std::error_code ec;
  // With the error code, a folder that does not exist ends in an empty result instead of an
  // exception.
  const std::filesystem::path real = std::filesystem::canonical(given, ec);
  if (ec) return std::string();
  // The canonical path carries no trailing slash, so "/home/sam/" must lose its own or it would
  // count as different; "/" stays whole.
  std::string bare = folder;
  while (bare.size() > 1 && bare.back() == '/') bare.pop_back();
  return real.string() == bare ? std::string() : real.string();
}

}  // namespace

void SetHostnameFileForTesting(std::filesystem::path file) { HostnameFile() = std::move(file); }

void AddRedactionTerm(std::vector<std::string>& list, std::string term) {
  if (term.empty()) return;
  for (const std::string& known : list) {
    if (known == term) return;
  }
  list.push_back(std::move(term));
}

RedactionTerms CollectRedactionTerms(const std::vector<std::filesystem::path>& install_folders,
                                     const std::filesystem::path& user_data_folder, const std::string& online_name,
                                     const std::vector<std::string>& local_player_names) {
  RedactionTerms terms;
  for (const char* name : {"USERNAME", "USER", "LOGNAME"}) AddRedactionTerm(terms.user_names, Environment(name));
  for (const char* name : {"COMPUTERNAME", "USERDOMAIN", "HOSTNAME"}) {
    AddRedactionTerm(terms.computer_names, Environment(name));
  }
  {
    std::ifstream in(HostnameFile());
    std::string line;
    if (in) std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    AddRedactionTerm(terms.computer_names, std::move(line));
  }
  for (const char* name : {"USERPROFILE", "HOME"}) AddRedactionTerm(terms.home_folders, Environment(name));
  // A home reached through a link is written in the logs as the folder it leads to, too.
  const size_t given = terms.home_folders.size();
  // The count is taken before the loop because the loop appends to the same list.
  for (size_t k = 0; k < given; ++k) AddRedactionTerm(terms.home_folders, RealFolder(terms.home_folders[k]));
  for (const std::string& home : terms.home_folders) AddRedactionTerm(terms.user_names, LastComponent(home));
  for (const std::filesystem::path& folder : install_folders) {
    AddRedactionTerm(terms.install_folders, folder.string());
  }
  AddRedactionTerm(terms.install_folders, user_data_folder.string());
  AddRedactionTerm(terms.player_names, online_name);
  for (const std::string& name : local_player_names) AddRedactionTerm(terms.player_names, name);
  if (user_data_folder.empty()) return terms;
  const online::Identity identity = online::LoadIdentityIfPresent(user_data_folder);
  // Both lengths must fit, or neither the secrets nor the friend code are added.
  if (identity.token.size() == 64 && identity.friend_code.size() == 9) {
    AddRedactionTerm(terms.secrets, identity.token);
    // Text holding only the hash does not contain the token, so the hash needs its own term.
    AddRedactionTerm(terms.secrets, Sha256Hex("pugil-token:" + identity.token));
    AddRedactionTerm(terms.own_friend_codes, identity.friend_code);
  }
  return terms;
}

}  // namespace pugil
