#include "launcher_kit/settings_store.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace lumo {

bool SettingsStore::GetBool(std::string_view key, bool default_value) const {
  const std::string text = Get(key, std::string());
  if (text == true_word_) return true;
  if (text == "1" || text == "on" || text == "yes" || text == "true") return true;
  if (text == false_word_) return false;
  if (text == "0" || text == "no" || text == "off" || text == "false") return false;
  return default_value;
}

int32_t SettingsStore::GetInt(std::string_view key, int32_t default_value) const {
  const std::string text = Get(key, std::string());
  if (text.empty()) return default_value;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str()) return default_value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

float SettingsStore::GetFloat(std::string_view key, float default_value) const {
  const std::string text = Get(key, std::string());
  if (text.empty()) return default_value;
  char* end = nullptr;
  const float value = std::strtof(text.c_str(), &end);
  if (end == text.c_str()) return default_value;
  return value;
}

void SettingsStore::SetFloat(std::string_view key, float value, int precision) {
  char buffer[48];
  std::snprintf(buffer, sizeof(buffer), "%.*f", precision, static_cast<double>(value));
  Set(key, buffer);
}

}  // namespace lumo
