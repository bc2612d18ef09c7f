// A launcher kit settings store in memory for the tests: every write is recorded, saves and resets are counted.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "launcher_kit/settings_store.h"

namespace lumo_test {

// Serves reads from a map that Set fills and ResetToDefaults empties, while a separate log keeps
// the Set calls in order, repeats included.
class MemoryStore : public lumo::SettingsStore {
 public:
  MemoryStore() = default;
  MemoryStore(std::string true_word, std::string false_word)
      : SettingsStore(std::move(true_word), std::move(false_word)) {}
  std::string Get(std::string_view key, const std::string& default_value) const override {
    auto it = values.find(std::string(key));
    // A key stored as "" reads like an absent one: after Set("a", ""), Get("a", "1") gives "1".
    return it == values.end() || it->second.empty() ? default_value : it->second;
  }
  void Set(std::string_view key, std::string value) override {
    // The log takes its copy first, because the next line moves the value away.
    writes.emplace_back(std::string(key), value);
    values[std::string(key)] = std::move(value);
  }
  bool Save() override {
    ++saves;
    return save_result;
  }
  void ResetToDefaults() override {
    ++resets;
    // The write log and the counters outlive a reset.
    values.clear();
  }

  std::map<std::string, std::string> values;
  std::vector<std::pair<std::string, std::string>> writes;
  // Set to false to make Save report failure; the call is still counted.
  bool save_result = true;
  int saves = 0;
  int resets = 0;
};

}  // namespace lumo_test
