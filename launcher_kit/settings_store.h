// The launcher kit's settings interface: text values under text keys, with typed reads on top. The true and
// false words are what a toggle writes for a boolean; reads accept them and the usual spellings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace lumo {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  // The stored value when the key holds a non-empty one, else the default.
  virtual std::string Get(std::string_view key, const std::string& default_value) const = 0;
  virtual void Set(std::string_view key, std::string value) = 0;
  virtual bool Save() = 0;
  virtual void ResetToDefaults() {}

  // Exact, case-sensitive: the true word, "1", "on", "yes", "true" read as true; the false word, "0", "no",
  // "off", "false" as false; anything else (also a missing key) gives the default.
  bool GetBool(std::string_view key, bool default_value) const;
  // Base-10 with leading blanks and a sign; reading stops at the first non-digit ("12abc" is 12). No digit gives
  // the default; values beyond 32 bits read as the range's end.
  int32_t GetInt(std::string_view key, int32_t default_value) const;
  // strtof; "1.5x" is 1.5, nothing readable gives the default.
  float GetFloat(std::string_view key, float default_value) const;
  // Stores the value with the given number of decimals.
  void SetFloat(std::string_view key, float value, int precision);

  const std::string& true_word() const { return true_word_; }
  const std::string& false_word() const { return false_word_; }

 protected:
  SettingsStore() = default;
  SettingsStore(std::string true_word, std::string false_word)
      : true_word_(std::move(true_word)), false_word_(std::move(false_word)) {}

  std::string true_word_ = "on";
  std::string false_word_ = "off";
};

}  // namespace lumo
