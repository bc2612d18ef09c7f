// The flag parser on any command line, configuration file or value: it never throws, and a flag only ever holds
// a value of its type: a refused value leaves the flag as it was, an accepted one is what the flag then gives.
// Values from outside the program (the configuration file and the command line) also keep to each flag's range
// and choices.
//
// The first byte chooses the input: 0 a configuration file (the rest of the input), 1 a command line (words
// separated by zero bytes), anything else pairs of a flag name and a value (also separated by zero bytes).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "runtime/vela/cvar.h"

namespace {

namespace cvar = vela::cvar;

bool g_bool = false;
int32_t g_int = 0;
std::string g_string;
int32_t g_scale = 1;
std::string g_ratio;

struct Flags {
  Flags() {
    cvar::RegisterFlag(cvar::BoolFlag("fuzz_bool", &g_bool, false, "A boolean", "Fuzz"));
    cvar::RegisterFlag(cvar::Int32Flag("fuzz_int", &g_int, 60, "An integer", "Fuzz"));
    cvar::RegisterFlag(cvar::StringFlag("fuzz_string", &g_string, "text", "A text", "Fuzz"));
    cvar::RegisterFlag(cvar::Int32Flag("fuzz_scale", &g_scale, 1, "An integer from 1 to 4", "Fuzz"));
    cvar::SetValueRule("fuzz_scale", cvar::IntegerRange(1, 4));
    cvar::RegisterFlag(cvar::StringFlag("fuzz_ratio", &g_ratio, "16:9", "One of two choices", "Fuzz"));
    cvar::SetValueRule("fuzz_ratio", cvar::OneOf({"16:9", "4:3"}));
  }
};

void CheckHeldValues() {
  FUZZ_CHECK(cvar::GetFlagByName("fuzz_bool") == cvar::FormatBool(g_bool));
  FUZZ_CHECK(cvar::GetFlagByName("fuzz_int") == cvar::FormatInt32(g_int));
  FUZZ_CHECK(cvar::GetFlagByName("fuzz_string") == g_string);
}

// The program's own changes are not checked, so only values from outside keep to these.
void CheckRuledValues() {
  FUZZ_CHECK(g_scale >= 1 && g_scale <= 4);
  FUZZ_CHECK(g_ratio == "16:9" || g_ratio == "4:3");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Flags flags;
  for (const char* name : {"fuzz_bool", "fuzz_int", "fuzz_string", "fuzz_scale", "fuzz_ratio"}) {
    FUZZ_CHECK(cvar::ResetToDefault(name));
  }
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);

  if (data[0] == 0) {
    const std::filesystem::path path = pugil::fuzz::ScratchFolder("flags") / "pugil_hd_port.toml";
    pugil::fuzz::WriteBytes(path, input.data(), input.size());
    cvar::LoadConfig(path);
    // Every load leaves its report: each problem names a line of the file (0 for the whole file) and says why.
    const std::optional<cvar::ConfigReport> report = cvar::GetConfigReport(path);
    FUZZ_CHECK(report.has_value());
    for (const cvar::ConfigProblem& problem : report->problems) FUZZ_CHECK(problem.line >= 0 && !problem.text.empty());
    CheckRuledValues();
  } else if (data[0] == 1) {
    std::vector<std::string> words = pugil::fuzz::Split(input, '\0');
    words.insert(words.begin(), "pugil_hd_port");
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    const std::vector<std::string> positional = cvar::Init(int(argv.size()), argv.data());
    FUZZ_CHECK(positional.size() < words.size());
    CheckRuledValues();
  } else {
    const std::vector<std::string> parts = pugil::fuzz::Split(input, '\0');
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
      const std::string before = cvar::GetFlagByName(parts[i]);
      const bool accepted = cvar::SetFlagByName(parts[i], parts[i + 1]);
      const std::string after = cvar::GetFlagByName(parts[i]);
      if (!accepted) FUZZ_CHECK(after == before);
      if (accepted && parts[i] == "fuzz_string") FUZZ_CHECK(after == parts[i + 1]);
      if (accepted && parts[i] == "fuzz_int") FUZZ_CHECK(cvar::ParseInt32(parts[i + 1]) == g_int);
      if (accepted && parts[i] == "fuzz_bool") FUZZ_CHECK(cvar::ParseBool(parts[i + 1]) == g_bool);
    }
  }
  CheckHeldValues();
  return 0;
}
