// The settings file reader and writer (settings.toml and the shipped configuration are such files) on any
// content: it never throws; the lines it still reads from a broken file make a TOML document; every file it saves
// parses as TOML; and what it saves reads back with the values it held (bytes that are not UTF-8 become U+FFFD).
// After a zero byte, the rest of the input is a value set under a key of its own before saving.
#include <toml++/toml.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz/support/fuzz_check.h"
#include "launcher_kit/text_settings.h"

namespace {

constexpr const char* kUnset = "\x01unset";

// The text as a saved file can hold it: every byte that starts no well-formed UTF-8 sequence becomes U+FFFD.
std::string AsSaved(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    if (lumo::NextCodePoint(text, i) < 0) {
      out += "\xEF\xBF\xBD";
    } else {
      out.append(text.substr(start, i - start));
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t zero = input.find('\0');
  const std::string_view file = input.substr(0, zero);

  const std::filesystem::path path = pugil::fuzz::ScratchFolder("text_settings") / "settings.toml";
  pugil::fuzz::WriteBytes(path, file.data(), file.size());

  lumo::TextFileSettings settings(path.string());
  settings.Load();

  // The lines that still apply when the file as a whole is not TOML always make a TOML document.
  const lumo::ReadableSettingLines readable = lumo::SplitReadableLines(settings.lines());
  try {
    (void)toml::parse(readable.document);
  } catch (const toml::parse_error& e) {
    std::fprintf(stderr, "the readable lines are not TOML: %s\n", e.what());
    FUZZ_CHECK(!"the readable lines of a settings file parse as TOML");
  }
  for (size_t i = 0; i < readable.unreadable.size(); ++i) {
    FUZZ_CHECK(readable.unreadable[i] >= 1 && size_t(readable.unreadable[i]) <= settings.lines().size());
    FUZZ_CHECK(i == 0 || readable.unreadable[i] > readable.unreadable[i - 1]);
  }
  if (zero != std::string_view::npos) settings.Set("fuzz_value", std::string(input.substr(zero + 1)));

  // The keys the file names, with the values the store gives for them.
  std::map<std::string, std::string> held;
  std::istringstream lines{std::string(file)};
  for (std::string line; std::getline(lines, line);) {
    if (const std::optional<lumo::SettingLine> setting = lumo::ParseSettingLine(line, false)) {
      held[setting->key] = settings.Get(setting->key, kUnset);
    }
  }
  held["fuzz_value"] = settings.Get("fuzz_value", kUnset);

  FUZZ_CHECK(settings.Save());
  std::string saved;
  for (const std::string& line : settings.lines()) saved += line + "\n";
  try {
    (void)toml::parse(saved);
  } catch (const toml::parse_error& e) {
    std::fprintf(stderr, "saved file is not TOML: %s\n", e.what());
    FUZZ_CHECK(!"the saved settings file parses as TOML");
  }

  lumo::TextFileSettings reread(path.string());
  reread.Load();
  for (const auto& [key, value] : held) {
    const std::string now = reread.Get(key, kUnset);
    FUZZ_CHECK(now == value || now == AsSaved(value));
  }
  return 0;
}
