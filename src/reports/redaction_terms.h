// The personal terms of a bug report, collected right before each package is built: the user's and the
// computer's names, the home folders, the folders of the game, the program and its user data, the online
// identity's secret token in its two forms, the player's own friend code and the player names. No term outlives
// its package.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pugil {

// Each list keeps its collection order and holds no empty string and no two equal ones.
struct RedactionTerms {
  std::vector<std::string> user_names;
  std::vector<std::string> computer_names;
  std::vector<std::string> home_folders;
  std::vector<std::string> install_folders;
  std::vector<std::string> secrets;
  std::vector<std::string> own_friend_codes;
  std::vector<std::string> player_names;
};

// Appends the term unless it is empty or the list already holds the same bytes.
void AddRedactionTerm(std::vector<std::string>& list, std::string term);

// From the environment (USERNAME, USER, LOGNAME; COMPUTERNAME, USERDOMAIN, HOSTNAME; USERPROFILE, HOME), the first
// line of "/etc/hostname", the folders that the home folders lead to through links (after the homes as written),
// the install folders (game data first, then the program's folder) and the user-data folder, the names, and the
// online identity of the user-data folder, which is read and never created.
RedactionTerms CollectRedactionTerms(const std::vector<std::filesystem::path>& install_folders,
                                     const std::filesystem::path& user_data_folder, const std::string& online_name,
                                     const std::vector<std::string>& local_player_names);

// The file the computer's own name is read from; tests point it elsewhere.
void SetHostnameFileForTesting(std::filesystem::path file);

}  // namespace pugil
