/*
 * Exercises a registry of named flags: how a flag is registered, set, checked, reset and watched,
 * and how the command line, the environment and TOML files feed it. CvarTest ties three flags to
 * its own members, so a test changes a flag by name and then looks at the member; the names are
 * free again when the test ends. The runtime's own flags live as long as the process, so tests
 * that put paths into them reset them afterwards. Failures are observed through captured log text
 * and through the report kept for each configuration file.
 */
#include "runtime/vela/cvar.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/vela/logging.h"
#include "tests/src/support/scoped_env.h"
#include "tests/support/temp_folder.h"

namespace {

// Defined the way the program defines its flags: at namespace scope, registered before main runs.
VELA_CVAR_DEFINE_BOOL(cvar_test_static_bool, true, "A flag defined by a static definition", "TEST")
    .allowed({"true", "false"});
// Carries an empty default and a lifecycle other than the usual one, so a later test can tell that
// both survived the static definition.
VELA_CVAR_DEFINE_STRING(cvar_test_static_text, "", "A text flag with an empty default", "TEST")
    .lifecycle(vela::cvar::Lifecycle::kRequiresRestart);

}  // namespace

namespace vela::cvar {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Collects the log lines written while it lives.
class LogCapture {
 public:
  // The sink writes into stream_, with the level before each message, so a test can search for a
  // word such as "warning" as well as for the message.
  LogCapture() : sink_(std::make_shared<spdlog::sinks::ostream_sink_mt>(stream_)) {
    sink_->set_pattern("%l %v");
    AddSink(sink_);
  }
  // The sink must leave the loggers before the members go, because it writes into stream_ by
  // reference.
  ~LogCapture() { RemoveSink(sink_); }
  // Returns everything collected since construction and clears nothing, so two calls can be
  // compared to see whether something was logged in between.
  std::string Text() {
    sink_->flush();
    return stream_.str();
  }

 private:
  // Declared before sink_, so it exists when the sink is built around it and is destroyed after
  // the sink.
  std::ostringstream stream_;
  std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink_;
};

// Makes `folder` the current folder while it lives, then goes back.
class InOtherFolder {
 public:
  explicit InOtherFolder(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
  }
  ~InOtherFolder() { std::filesystem::current_path(before_); }
  // A copy would change the current folder back a second time, at a moment of its own, so copying
  // is ruled out.
  InOtherFolder(const InOtherFolder&) = delete;
  InOtherFolder& operator=(const InOtherFolder&) = delete;

 private:
  // This initializer runs before the constructor's body, so it still sees the folder that was
  // current before the change.
  std::filesystem::path before_ = std::filesystem::current_path();
};

// Three flags, one of each kind, registered for the length of one test.
class CvarTest : public ::testing::Test {
 protected:
  // Without a temporary folder the tests would write their files relative to the current folder,
  // so the test stops here.
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }

  // Writes the bytes exactly as given and replaces a file of the same name. The stream is a
  // temporary that closes at the end of its statement, so the file is complete when the path is
  // returned.
  std::filesystem::path WriteFile(const std::string& file, const std::string& text) {
    std::filesystem::path path = dir_ / file;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // The first word stands for the program's path, as in main; the result holds the words that Init
  // did not use.
  std::vector<std::string> RunInit(std::vector<const char*> words) {
    return Init(static_cast<int>(words.size()), words.data());
  }

  // The registered entries keep the addresses of these variables. They are declared before the
  // registrars, so they are destroyed after them and no entry points at a variable that is gone.
  bool flag_ = false;
  int32_t number_ = 7;
  std::string text_ = "start";
  FlagRegistrar bool_reg_{BoolFlag("cvt_bool", &flag_, false, "test boolean", "TEST")};
  FlagRegistrar int_reg_{Int32Flag("cvt_int", &number_, 7, "test integer", "TEST")};
  FlagRegistrar text_reg_{StringFlag("cvt_text", &text_, "start", "test text", "TEST")};
  // Must stay above dir_, whose initializer asks it for the path.
  pugil::testing::TempFolder folder_;
  std::filesystem::path dir_ = folder_.path();
};

// --- Registration ---------------------------------------------------------------------------------------------

TEST_F(CvarTest, RegistersAndRefusesADuplicateName) {
  EXPECT_EQ(bool_reg_.name(), "cvt_bool");
  bool other = true;
  FlagRegistrar duplicate(BoolFlag("cvt_bool", &other, true, "second definition", "OTHER"));
  // An empty name marks a registrar whose entry was refused; it owns nothing and so has nothing to
  // remove when it ends.
  EXPECT_EQ(duplicate.name(), "");
  EXPECT_FALSE(RegisterFlag(BoolFlag("cvt_bool", &other, true, "third", "OTHER")).has_value());

  auto info = GetFlagInfo("cvt_bool");
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->description, "test boolean");
  EXPECT_EQ(info->category, "TEST");
  EXPECT_EQ(info->value_type, kFlagBool);
  // The default is kept as text, in the same form in which the flag's value is written.
  EXPECT_EQ(info->default_value, "false");
  EXPECT_EQ(info->lifecycle, Lifecycle::kLive);
  EXPECT_THAT(info->allowed_values, IsEmpty());

  // The refused definition's variable still works, and its end leaves the first registration alone.
  EXPECT_TRUE(other);
  { FlagRegistrar gone = std::move(duplicate); }
  EXPECT_TRUE(GetFlagInfo("cvt_bool").has_value());
  ASSERT_TRUE(SetFlagByName("cvt_bool", "true"));
  EXPECT_TRUE(flag_);
  EXPECT_TRUE(other);
}

TEST_F(CvarTest, RefusesUnusableEntries) {
  bool value = false;
  EXPECT_FALSE(RegisterFlag(BoolFlag("", &value, false, "", "TEST")));
  // Init splits a word at its first equals sign, so a flag with that sign in its name could not be
  // reached from the command line.
  EXPECT_FALSE(RegisterFlag(BoolFlag("a=b", &value, false, "", "TEST")));
  EXPECT_FALSE(RegisterFlag(BoolFlag("a b", &value, false, "", "TEST")));
  // An entry needs both directions, from text to value and back; each half is removed in turn and
  // the entry is refused.
  FlagEntry no_parse = BoolFlag("cvt_no_parse", &value, false, "", "TEST");
  no_parse.parse = nullptr;
  EXPECT_FALSE(RegisterFlag(std::move(no_parse)));
  FlagEntry no_format = BoolFlag("cvt_no_format", &value, false, "", "TEST");
  no_format.format = nullptr;
  EXPECT_FALSE(RegisterFlag(std::move(no_format)));
  EXPECT_FALSE(GetFlagInfo("cvt_no_parse"));
  EXPECT_FALSE(GetFlagInfo("cvt_no_format"));
}

TEST_F(CvarTest, RegistrarUnregistersAtScopeEndAndOnlyOnce) {
  bool value = false;
  {
    FlagRegistrar outer(BoolFlag("cvt_scoped", &value, false, "", "TEST"));
    {
      // Moving hands over the duty to unregister. The emptied registrar keeps no name, so the flag
      // goes away when the inner scope ends, not when the outer one does.
      FlagRegistrar moved = std::move(outer);
      EXPECT_EQ(outer.name(), "");
      EXPECT_EQ(moved.name(), "cvt_scoped");
    }
    EXPECT_FALSE(GetFlagInfo("cvt_scoped"));
    // The name is free again; the moved-from registrar must not remove this new registration.
    FlagRegistrar again(BoolFlag("cvt_scoped", &value, false, "", "TEST"));
    EXPECT_EQ(again.name(), "cvt_scoped");
  }
  EXPECT_FALSE(GetFlagInfo("cvt_scoped"));
  // For an unknown name the value reads as empty text, which a text flag may also hold;
  // GetFlagInfo is the call that tells the two apart.
  EXPECT_EQ(GetFlagByName("cvt_scoped"), "");
  EXPECT_FALSE(SetFlagByName("cvt_scoped", "true"));
  EXPECT_FALSE(UnregisterFlag("cvt_scoped"));
}

TEST(CvarStatic, DefinitionsRegisterBeforeMainWithTheirModifiers) {
  // The macro puts the variable into the namespace cvars, and the flag of the same name reads that
  // variable.
  EXPECT_TRUE(cvars::cvar_test_static_bool);
  EXPECT_EQ(GetFlagByName("cvar_test_static_bool"), "true");
  auto info = GetFlagInfo("cvar_test_static_bool");
  ASSERT_TRUE(info);
  EXPECT_THAT(info->allowed_values, ElementsAre("true", "false"));
  EXPECT_EQ(info->lifecycle, Lifecycle::kLive);

  auto text = GetFlagInfo("cvar_test_static_text");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->value_type, kFlagString);
  EXPECT_EQ(text->lifecycle, Lifecycle::kRequiresRestart);
  EXPECT_EQ(GetFlagByName("cvar_test_static_text"), "");
}

TEST(CvarStatic, RuntimeOwnsItsFolderAndLogFlags) {
  struct Expected {
    const char* name;
    int32_t type;
    const char* value;
  };
  // None of these flags is defined here, so finding them shows that the runtime registers them
  // itself. The current value is compared with the default too, so a test that changes one has to
  // put it back.
  for (const Expected& e : {Expected{"game_data_root", kFlagString, ""}, Expected{"user_data_root", kFlagString, ""},
                            Expected{"update_data_root", kFlagString, ""}, Expected{"cache_root", kFlagString, ""},
                            Expected{"metadata_root", kFlagString, ""}, Expected{"log_file", kFlagString, ""},
                            Expected{"log_level", kFlagString, "info"}, Expected{"log_verbose", kFlagBool, "false"}}) {
    SCOPED_TRACE(e.name);
    auto info = GetFlagInfo(e.name);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->value_type, e.type);
    EXPECT_EQ(info->default_value, e.value);
    EXPECT_EQ(GetFlagByName(e.name), e.value);
  }
}

// A change of the log_level flag reaches the loggers once the callback is registered (twice registers it once).
TEST(CvarStatic, TheLogLevelFlagSetsTheLevelOfCategoriesWithoutTheirOwn) {
  vela::RegisterLogLevelCallback();
  vela::RegisterLogLevelCallback();
  // This category is given no level of its own, which is what makes it follow the flag.
  spdlog::logger* logger = vela::GetLoggerRaw(vela::RegisterLogCategory("cvar_level_follow"));
  ASSERT_NE(logger, nullptr);
  ASSERT_TRUE(SetFlagByName("log_level", "error"));
  EXPECT_EQ(logger->level(), spdlog::level::err);
  ASSERT_TRUE(SetFlagByName("log_level", "trace"));
  EXPECT_EQ(logger->level(), spdlog::level::trace);
  // Puts the process-wide level back and also shows that a reset reaches the callback, as a normal
  // set does.
  ASSERT_TRUE(ResetToDefault("log_level"));
  EXPECT_EQ(logger->level(), spdlog::level::info);
  EXPECT_EQ(GetFlagByName("log_level"), "info");
}

// --- Value kinds ----------------------------------------------------------------------------------------------

TEST_F(CvarTest, BooleanIsTrueOnlyForOneYesAndTrueInLowerCase) {
  struct Case {
    const char* text;
    bool expected;
  };
  // Only three exact spellings mean true. Any other text is not refused: the call succeeds and
  // stores false, even for "TRUE" or for "true" with a space after it.
  for (const Case& c : {Case{"1", true}, Case{"yes", true}, Case{"true", true}, Case{"0", false},
                        Case{"no", false}, Case{"false", false}, Case{"TRUE", false}, Case{"Yes", false},
                        Case{"on", false}, Case{"", false}, Case{"true ", false}, Case{"11", false}}) {
    SCOPED_TRACE(c.text);
    // Starting from the opposite value makes a call that changes nothing fail the check.
    flag_ = !c.expected;
    EXPECT_TRUE(SetFlagByName("cvt_bool", c.text));
    EXPECT_EQ(flag_, c.expected);
    EXPECT_EQ(GetFlagByName("cvt_bool"), c.expected ? "true" : "false");
  }
}

TEST_F(CvarTest, IntegerParseRules) {
  struct Case {
    const char* text;
    bool accepted;
    int32_t value;  // value afterwards; the old value 7 when refused
  };
  // Digits are read from the start and the rest is dropped, so "12px" gives 12. A plus sign, a
  // leading space, a lone minus or a number outside 32 bits is refused, and the old 7 stays:
  // 2147483648 is just one too many.
  for (const Case& c : {Case{"0", true, 0}, Case{"-2147483648", true, INT32_MIN}, Case{"2147483647", true, INT32_MAX},
                        Case{"2147483648", false, 7}, Case{"-2147483649", false, 7}, Case{"12px", true, 12},
                        Case{"0042", true, 42}, Case{"-5", true, -5}, Case{"+5", false, 7}, Case{" 5", false, 7},
                        Case{"-", false, 7}, Case{"", false, 7}, Case{"99999999999999999999", false, 7}}) {
    SCOPED_TRACE(c.text);
    number_ = 7;
    EXPECT_EQ(SetFlagByName("cvt_int", c.text), c.accepted);
    EXPECT_EQ(number_, c.value);
    EXPECT_EQ(GetFlagByName("cvt_int"), FormatInt32(c.value));
  }
}

TEST_F(CvarTest, TextTakesAnyTextIncludingEmpty) {
  EXPECT_TRUE(SetFlagByName("cvt_text", ""));
  EXPECT_EQ(text_, "");
  // Quotes, equals signs and bytes beyond ASCII come back exactly as they went in, because a text
  // flag neither trims nor unescapes.
  EXPECT_TRUE(SetFlagByName("cvt_text", "a = \"b\" \xC3\xA9"));
  EXPECT_EQ(GetFlagByName("cvt_text"), "a = \"b\" \xC3\xA9");
}

TEST_F(CvarTest, ResetToDefaultParsesTheDefaultText) {
  ASSERT_TRUE(SetFlagByName("cvt_int", "99"));
  ASSERT_TRUE(SetFlagByName("cvt_text", "changed"));
  EXPECT_TRUE(ResetToDefault("cvt_int"));
  EXPECT_TRUE(ResetToDefault("cvt_text"));
  EXPECT_EQ(number_, 7);
  EXPECT_EQ(text_, "start");
  // A name that is not registered has no default to return to, so the reset reports failure.
  EXPECT_FALSE(ResetToDefault("cvt_unknown"));
}

TEST_F(CvarTest, ChangeCallbacksSeeEachChangeOnce) {
  std::vector<std::string> seen;
  std::vector<std::string> notified;
  // The entry carries its own notify function, separate from the callbacks registered by name.
  // Both are told of a change, but only the second kind can be taken away by its id.
  ASSERT_TRUE(ModifyFlagEntry("cvt_text", [&](FlagEntry& e) {
    e.notify = [&](const std::string& v) { notified.push_back(v); };
    e.name = "renamed";  // the name stays
  }));
  EXPECT_TRUE(GetFlagInfo("cvt_text"));
  ChangeCallbackId id = RegisterChangeCallback("cvt_text", [&](const std::string& v) { seen.push_back(v); });
  SetFlagByName("cvt_text", "a");
  SetFlagByName("cvt_text", "a");  // no change
  SetFlagByName("cvt_int", "1");   // another flag
  // A reset counts as a change when the value differs, so "start" is seen as well.
  ResetToDefault("cvt_text");
  // From here on only notify hears of changes, which is why "b" appears in one list and not in the
  // other.
  UnregisterChangeCallback(id);
  SetFlagByName("cvt_text", "b");
  EXPECT_THAT(seen, ElementsAre("a", "start"));
  EXPECT_THAT(notified, ElementsAre("a", "start", "b"));
}

TEST_F(CvarTest, CallbacksMayUseTheRegistry) {
  // This callback sets another flag while the first set is still under way. A registry that held
  // an ordinary lock while it ran callbacks would hang here.
  ChangeCallbackId id =
      RegisterChangeCallback("cvt_bool", [](const std::string& v) { SetFlagByName("cvt_text", "bool is " + v); });
  bool extra = false;
  FlagEntry e = BoolFlag("cvt_reentrant", &extra, false, "", "TEST");
  // The parse function also asks the registry for a value, so parsing must not run under such a
  // lock either.
  e.parse = [&](const std::string& text) {
    extra = ParseBool(text);
    return !GetFlagByName("cvt_int").empty();
  };
  FlagRegistrar reg(std::move(e));
  EXPECT_TRUE(SetFlagByName("cvt_reentrant", "yes"));
  EXPECT_TRUE(SetFlagByName("cvt_bool", "1"));
  EXPECT_EQ(text_, "bool is true");
  UnregisterChangeCallback(id);
}

// --- Command line ---------------------------------------------------------------------------------------------

TEST_F(CvarTest, InitWithOnlyTheProgramPathReturnsNothing) {
  EXPECT_THAT(RunInit({"/opt/pugilon/pugil_hd_port"}), IsEmpty());
  // A count of 0 with no array at all must be accepted, without even a program path to skip.
  EXPECT_THAT(Init(0, nullptr), IsEmpty());
}

TEST_F(CvarTest, InitConsumesFlagsAndReturnsTheRestInOrder) {
  LogCapture log;
  // Only words of the form --name=value are used up, and --cvt_nope=1 is among them although no
  // such flag exists. The single dash, the flag without a value, the empty word and the bare --
  // all come back in their order.
  auto positional = RunInit({"prog", "first", "--cvt_bool=yes", "", "--cvt_text=caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC",
                             "-cvt_int=3", "--cvt_int", "--cvt_nope=1", "--", "last"});
  EXPECT_THAT(positional, ElementsAre("first", "", "-cvt_int=3", "--cvt_int", "--", "last"));
  EXPECT_TRUE(flag_);
  EXPECT_EQ(text_, "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC");
  // Neither -cvt_int=3 nor --cvt_int set the number; of the two, the second is mentioned in the
  // log.
  EXPECT_EQ(number_, 7);
  std::string text = log.Text();
  EXPECT_THAT(text, HasSubstr("unknown flag cvt_nope"));
  EXPECT_THAT(text, HasSubstr("--cvt_int has no value"));
}

TEST_F(CvarTest, InitValueMayBeEmptyOrHoldEqualsSigns) {
  // The split is at the first equals sign only, so the rest of the word, a=b=c, is the value.
  RunInit({"prog", "--cvt_text=a=b=c"});
  EXPECT_EQ(text_, "a=b=c");
  RunInit({"prog", "--cvt_text="});
  EXPECT_EQ(text_, "");
}

TEST_F(CvarTest, InitLogsARefusedValueAndKeepsTheDefault) {
  LogCapture log;
  // A refused value is still used up: the word does not come back among the positional ones.
  EXPECT_THAT(RunInit({"prog", "--cvt_int=lots"}), IsEmpty());
  EXPECT_EQ(number_, 7);
  EXPECT_THAT(log.Text(), HasSubstr("flag cvt_int does not accept the value \"lots\""));
}

TEST_F(CvarTest, OutsideValuesMustSuitTheFlagsKindBoundsChoicesAndRule) {
  // The bounds sit in the entry and the choices come from a rule; both are consulted when a value
  // arrives from outside the program.
  ASSERT_TRUE(ModifyFlagEntry("cvt_int", [](FlagEntry& e) {
    e.minimum = -10;
    e.maximum = 100;
  }));
  SetValueRule("cvt_text", OneOf({"start", "north", "south"}));
  struct Case {
    const char* name;
    const char* value;
    const char* problem;  // empty: accepted
  };
  // These checks are stricter than SetFlagByName: "12px" and "TRUE" are problems here although the
  // direct call takes both. The bounds themselves are allowed, so 100 passes and 101 does not.
  const Case cases[] = {
      {"cvt_bool", "true", ""},
      {"cvt_bool", "no", ""},
      {"cvt_bool", "", ""},
      {"cvt_bool", "banana", "not true or false"},
      {"cvt_bool", "2", "not true or false"},
      {"cvt_bool", "TRUE", "not true or false"},
      {"cvt_int", "-10", ""},
      {"cvt_int", "100", ""},
      {"cvt_int", "0042", ""},
      {"cvt_int", "101", "above the largest value, 100"},
      {"cvt_int", "-11", "below the smallest value, -10"},
      {"cvt_int", "3.7", "not a whole number"},
      {"cvt_int", "12px", "not a whole number"},
      {"cvt_int", "wide", "not a whole number"},
      {"cvt_int", "99999999999", "not a whole number"},
      {"cvt_int", "-", "not a whole number"},
      {"cvt_text", "north", ""},
      {"cvt_text", "east", "not one of start, north, south"},
      // A choice is taken whole: neither a part of one nor more than one nor nothing.
      {"cvt_text", "nor", "not one of start, north, south"},
      {"cvt_text", "northern", "not one of start, north, south"},
      {"cvt_text", "", "not one of start, north, south"},
      {"cvt_text", "North", "not one of start, north, south"},
      {"cvt_nope", "1", "unknown flag"},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckOutsideValue(c.name, c.value), c.problem) << c.name << "=" << c.value;
  // A rule returns the problem as text, and empty text means that the value is fine; both ends of
  // the range belong to it.
  EXPECT_EQ(IntegerRange(1, 4)("5"), "not between 1 and 4");
  EXPECT_EQ(IntegerRange(1, 4)("4"), "");

  // Each source refuses such a value with its reason, and the flag keeps its value; the program itself may set it.
  LogCapture log;
  RunInit({"prog", "--cvt_bool=banana", "--cvt_text=east"});
  {
    // The variable's name is VELA_ followed by the flag's name in capitals. It is set only inside
    // this block, so later loads do not see it.
    const ::pugil::testing::ScopedEnv wide("VELA_CVT_INT", "wide");
    ApplyEnvironment();
  }
  // The load succeeds although its only value is refused, because the file itself could be read.
  // The number 3.7 becomes the text 3.700000 before it is checked, and the message shows that
  // form.
  ASSERT_TRUE(LoadConfig(WriteFile("bad.toml", "cvt_int = 3.7\n")));
  EXPECT_FALSE(flag_);
  EXPECT_EQ(text_, "start");
  EXPECT_EQ(number_, 7);
  const std::string text = log.Text();
  EXPECT_THAT(text, HasSubstr("Command line: flag cvt_bool does not accept the value \"banana\" (not true or false)"));
  EXPECT_THAT(text, HasSubstr("flag cvt_text does not accept the value \"east\" (not one of start, north, south)"));
  EXPECT_THAT(text, HasSubstr("Environment: cvt_int does not accept the value \"wide\" of VELA_CVT_INT (not a whole"));
  EXPECT_THAT(text, HasSubstr("bad.toml: flag cvt_int does not accept the value \"3.700000\" (not a whole number); "
                              "it keeps \"7\""));
  // A set by the program skips the rule, so "east" is stored although it is not among the choices.
  EXPECT_TRUE(SetFlagByName("cvt_text", "east"));
  EXPECT_EQ(text_, "east");
  // A null rule takes the restriction away again.
  SetValueRule("cvt_text", nullptr);
  EXPECT_EQ(CheckOutsideValue("cvt_text", "anything"), "");
}

// --- Sources and precedence -----------------------------------------------------------------------------------

TEST_F(CvarTest, CommandLineWinsOverEnvironmentAndEnvironmentOverConfig) {
  {
    const ::pugil::testing::ScopedEnv text("VELA_CVT_TEXT", "from env");
    const ::pugil::testing::ScopedEnv number("VELA_CVT_INT", "21");
    // A variable that is set but empty still counts as a value: it turns the flag from true to
    // false.
    const ::pugil::testing::ScopedEnv flag("VELA_CVT_BOOL", "");
    flag_ = true;
    // The command line is applied first and the environment second, yet the text keeps the command
    // line's value. Precedence therefore rests on the recorded source and not on which call came
    // last.
    RunInit({"prog", "--cvt_text=from cmd"});
    ApplyEnvironment();
  }
  EXPECT_EQ(text_, "from cmd");
  EXPECT_EQ(number_, 21);
  EXPECT_FALSE(flag_);
  // Each value is known by where it came from.
  EXPECT_EQ(GetFlagSource("cvt_text"), FlagSource::kCommandLine);
  EXPECT_EQ(GetFlagSource("cvt_int"), FlagSource::kEnvironment);
  EXPECT_EQ(GetFlagSource("cvt_bool"), FlagSource::kEnvironment);

  // All three flags already have a stronger source, so a file that names each of them changes
  // nothing.
  ASSERT_TRUE(LoadConfig(WriteFile("a.toml", "cvt_text = \"cfg\"\ncvt_int = 5\ncvt_bool = true\n")));
  EXPECT_EQ(text_, "from cmd");
  EXPECT_EQ(number_, 21);
  EXPECT_FALSE(flag_);
  EXPECT_EQ(GetFlagSource("cvt_text"), FlagSource::kCommandLine);
  EXPECT_EQ(GetFlagSource("cvt_int"), FlagSource::kEnvironment);

  // A change by the program is the newest word; later files apply again.
  ASSERT_TRUE(SetFlagByName("cvt_text", "program"));
  EXPECT_EQ(GetFlagSource("cvt_text"), FlagSource::kProgram);
  // The set above replaced the command line as the source, and a value from the program does not
  // hold back a file.
  ASSERT_TRUE(LoadConfig(WriteFile("b.toml", "cvt_text = \"cfg\"\n")));
  EXPECT_EQ(text_, "cfg");
  EXPECT_EQ(GetFlagSource("cvt_text"), FlagSource::kConfigFile);

  // Gives the value the same rank as one that Init has read, so the next file cannot replace it.
  ASSERT_TRUE(SetFlagFromCommandLine("cvt_text", "handed over"));
  ASSERT_TRUE(LoadConfig(WriteFile("c.toml", "cvt_text = \"cfg again\"\n")));
  EXPECT_EQ(text_, "handed over");
  EXPECT_EQ(GetFlagSource("cvt_text"), FlagSource::kCommandLine);
  // After a reset the source is the program again, which opens the flag to files once more. An
  // unknown flag gives the same answer, so it is no test for existence.
  ASSERT_TRUE(ResetToDefault("cvt_text"));
  EXPECT_EQ(GetFlagSource("cvt_text"), FlagSource::kProgram);
  EXPECT_EQ(GetFlagSource("cvt_no_such_flag"), FlagSource::kProgram);
}

TEST_F(CvarTest, LaterConfigFilesOverrideEarlierOnes) {
  // Between files the last one loaded wins, flag by flag: the second names only the number, so the
  // text from the first stays.
  ASSERT_TRUE(LoadConfig(WriteFile("shipped.toml", "cvt_int = 1\ncvt_text = \"shipped\"\n")));
  ASSERT_TRUE(LoadConfig(WriteFile("settings.toml", "cvt_int = 2\n")));
  EXPECT_EQ(number_, 2);
  EXPECT_EQ(text_, "shipped");
}

// --- Configuration files --------------------------------------------------------------------------------------

TEST_F(CvarTest, LoadConfigTurnsTomlValuesIntoText) {
  std::string real;
  // A text flag receives the decimal here, which shows the text the loader makes of it: six digits
  // after the point, so 1.5 becomes 1.500000.
  FlagRegistrar real_reg(StringFlag("cvt_real", &real, "", "", "TEST"));
  LogCapture log;
  auto path = WriteFile("good.toml",
                        "# comment\n"
                        "cvt_bool = true\n"
                        "cvt_int = -12\n"
                        "cvt_text = 'caf\xC3\xA9 \"quoted\"'\n"
                        "cvt_real = 1.5\n");
  EXPECT_TRUE(LoadConfig(path));
  EXPECT_TRUE(flag_);
  EXPECT_EQ(number_, -12);
  EXPECT_EQ(text_, "caf\xC3\xA9 \"quoted\"");
  EXPECT_EQ(real, "1.500000");
  EXPECT_THAT(log.Text(), Not(HasSubstr("warning")));
}

TEST_F(CvarTest, LoadConfigOfAMalformedFileChangesNothing) {
  LogCapture log;
  // The first line is correct by itself. It must still have no effect, since a file is either
  // understood as a whole or not used at all.
  auto path = WriteFile("broken.toml", "cvt_int = 3\ncvt_text = \"unterminated\ncvt_bool = true\n");
  EXPECT_FALSE(LoadConfig(path));
  EXPECT_EQ(number_, 7);
  EXPECT_EQ(text_, "start");
  EXPECT_FALSE(flag_);
  std::string text = log.Text();
  EXPECT_THAT(text, HasSubstr(path.string()));
  EXPECT_THAT(text, HasSubstr("line 2"));
  EXPECT_THAT(text, HasSubstr("no flags were changed"));
}

TEST_F(CvarTest, LoadConfigOfAMissingFileOrAFolderFails) {
  LogCapture log;
  auto missing = dir_ / "missing.toml";
  EXPECT_FALSE(LoadConfig(missing));
  // A folder exists but cannot be read as a file, so it fails in the same way as a missing one.
  EXPECT_FALSE(LoadConfig(dir_));
  std::string text = log.Text();
  EXPECT_THAT(text, HasSubstr("Cannot read config file " + missing.string()));
  EXPECT_THAT(text, HasSubstr("Cannot read config file " + dir_.string()));
  EXPECT_EQ(text_, "start");
}

TEST_F(CvarTest, LoadConfigSkipsWhatNoFlagCanTake) {
  LogCapture log;
  // Each entry but the text fails in its own way: no such flag, an array, a value of the wrong
  // kind, and a table where a single value is expected. The good entry among them must still be
  // applied.
  auto path = WriteFile("mixed.toml",
                        "cvt_unknown = 1\n"
                        "cvt_list = [1, 2]\n"
                        "cvt_int = \"many\"\n"
                        "cvt_text = \"kept\"\n"
                        "[cvt_bool]\n"
                        "value = true\n");
  EXPECT_TRUE(LoadConfig(path));
  EXPECT_EQ(text_, "kept");
  EXPECT_EQ(number_, 7);
  EXPECT_FALSE(flag_);
  std::string text = log.Text();
  EXPECT_THAT(text, HasSubstr("unknown flag cvt_unknown"));
  EXPECT_THAT(text, HasSubstr("cvt_list holds an array"));
  EXPECT_THAT(text, HasSubstr("cvt_bool holds a table"));
  EXPECT_THAT(text, HasSubstr("flag cvt_int does not accept the value \"many\""));
}

// The report of a file's last load names each line that set nothing and why, or the whole file.
TEST_F(CvarTest, TheConfigReportNamesEachUnusedLineOrTheWholeFile) {
  LogCapture log;
  const auto mixed = WriteFile("mixed.toml",
                               "cvt_text = \"kept\"\n"
                               "cvt_unknown = 1\n"
                               "cvt_int = \"many\"\n"
                               "cvt_list = [1, 2]\n");
  EXPECT_TRUE(LoadConfig(mixed));
  std::optional<ConfigReport> report = GetConfigReport(mixed);
  ASSERT_TRUE(report.has_value());
  EXPECT_TRUE(report->read);
  EXPECT_EQ(report->file, mixed);
  ASSERT_EQ(report->problems.size(), 3u);
  EXPECT_EQ(report->problems[0].line, 2);
  EXPECT_EQ(report->problems[0].text, "cvt_unknown is not a setting of this program");
  EXPECT_EQ(report->problems[1].line, 3);
  EXPECT_EQ(report->problems[1].text, "cvt_int does not take the value \"many\" (not a whole number)");
  EXPECT_EQ(report->problems[2].line, 4);
  EXPECT_EQ(report->problems[2].text, "cvt_list holds an array, which sets nothing");

  const auto broken = WriteFile("broken.toml", "cvt_int = 3\ncvt_text = \"unterminated\n");
  EXPECT_FALSE(LoadConfig(broken));
  report = GetConfigReport(broken);
  ASSERT_TRUE(report.has_value());
  // This tells a file that could not be used at all from one that was used with some lines left
  // out; the second kind has read set to true.
  EXPECT_FALSE(report->read);
  ASSERT_EQ(report->problems.size(), 1u);
  EXPECT_EQ(report->problems[0].line, 2);
  EXPECT_THAT(report->problems[0].text, HasSubstr("is not TOML"));
  EXPECT_THAT(report->problems[0].text, HasSubstr("nothing in the file was used"));

  EXPECT_FALSE(LoadConfig(dir_));  // a folder where the file should be
  report = GetConfigReport(dir_);
  ASSERT_TRUE(report.has_value());
  EXPECT_FALSE(report->read);
  ASSERT_EQ(report->problems.size(), 1u);
  EXPECT_EQ(report->problems[0].line, 0);
  EXPECT_THAT(report->problems[0].text, HasSubstr("cannot be read: "));

  // A later load of the same file, mended, replaces its report; a file never loaded has none.
  WriteFile("mixed.toml", "cvt_text = \"kept\"\n");
  EXPECT_TRUE(LoadConfig(mixed));
  ASSERT_TRUE(GetConfigReport(mixed).has_value());
  EXPECT_TRUE(GetConfigReport(mixed)->problems.empty());
  EXPECT_FALSE(GetConfigReport(dir_ / "never.toml").has_value());
}

// The runtime's folders take only a string from a file, and a relative one is read from the file's folder: a number
// or a boolean is refused with its line, and the flag keeps its value.
TEST_F(CvarTest, AConfigFileSetsTheFoldersOnlyWithTextReadFromItsOwnFolder) {
  struct Refused {
    const char* line;
    const char* problem;
  };
  const Refused refused[] = {
      {"game_data_root = 5", "game_data_root = 5 is a number, not a folder: a folder is written in quotes"},
      {"game_data_root = true", "game_data_root = true is true or false, not a folder: a folder is written in quotes"},
      {"user_data_root = 1.5", "user_data_root = 1.5 is a number, not a folder: a folder is written in quotes"},
      {"cache_root = -3", "cache_root = -3 is a number, not a folder: a folder is written in quotes"},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.line);
    // The flag's name is the part of the line before the first space.
    const std::string name = std::string(c.line).substr(0, std::string(c.line).find(' '));
    // Sets a known empty value and makes the program its source, so the file is free to replace it
    // and a refusal can be seen in both the value and the source.
    ASSERT_TRUE(SetFlagByName(name, ""));
    LogCapture log;
    const auto path = WriteFile("folders.toml", "log_level = \"info\"\n" + std::string(c.line) + "\n");
    EXPECT_TRUE(LoadConfig(path));
    EXPECT_EQ(GetFlagByName(name), "") << "a value that is not a folder is refused";
    EXPECT_EQ(GetFlagSource(name), FlagSource::kProgram);
    const std::optional<ConfigReport> report = GetConfigReport(path);
    ASSERT_TRUE(report.has_value());
    ASSERT_EQ(report->problems.size(), 1u);
    EXPECT_EQ(report->problems[0].line, 2);
    EXPECT_EQ(report->problems[0].text, c.problem);
    EXPECT_THAT(log.Text(), HasSubstr("is not a folder"));
  }

  // Relative folders from the file's folder, whatever the current folder; absolute ones as they stand; the
  // empty text stays empty. Flags that are not folders keep their text.
  const InOtherFolder elsewhere(dir_ / "elsewhere");
  const auto path = WriteFile("relative.toml",
                              "game_data_root = \"game\"\n"
                              "user_data_root = \"../data/./user\"\n"
                              "cache_root = \"/absolute/cache\"\n"
                              "metadata_root = \"\"\n"
                              "cvt_text = \"game\"\n");
  EXPECT_TRUE(LoadConfig(path));
  EXPECT_EQ(GetFlagByName("game_data_root"), (dir_ / "game").string());
  // The dots are worked out as well: "../data/./user" goes up from the file's folder and leaves
  // neither ".." nor "." in the stored text.
  EXPECT_EQ(GetFlagByName("user_data_root"), (dir_.parent_path() / "data" / "user").string());
  EXPECT_EQ(GetFlagByName("cache_root"), "/absolute/cache");
  EXPECT_EQ(GetFlagByName("metadata_root"), "");
  EXPECT_EQ(text_, "game");
  ASSERT_TRUE(GetConfigReport(path).has_value());
  EXPECT_TRUE(GetConfigReport(path)->problems.empty());
  // These flags outlive the test, and their paths lead into its temporary folder, so they go back
  // to their defaults.
  for (const char* name : {"game_data_root", "user_data_root", "cache_root", "metadata_root"}) {
    ResetToDefault(name);
  }
}

// Only a regular file is read: a named pipe with no writer is refused at once (it would hold the start for good),
// as are a folder and a device, each named for what it is.
TEST_F(CvarTest, OnlyARegularFileIsReadAndAnythingElseIsNamedAtOnce) {
  // The pipe has no writer, so a plain blocking open for reading would wait until one came.
  const std::filesystem::path pipe = dir_ / "pipe.toml";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  struct Case {
    std::filesystem::path path;
    const char* words;
  };
  const Case cases[] = {
      {pipe, "cannot be read: it is a named pipe, not a file"},
      {dir_, "cannot be read: it is a folder, not a file"},
      {"/dev/null", "cannot be read: it is a device, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    LogCapture log;
    // The load runs in a thread of its own so that the test can stop waiting for it after 20
    // seconds.
    std::future<bool> loaded = std::async(std::launch::async, [&c] { return LoadConfig(c.path); });
    if (loaded.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      // Lets a blocked reader go, so that the failure is reported rather than the test program held.
      const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
      // Opening for writing without blocking succeeds only if a reader is waiting. Closing
      // straight away then gives that reader the end of the file, so the get() below can return.
      if (writer >= 0) ::close(writer);
      ADD_FAILURE() << "the load waited on " << c.path;
    }
    EXPECT_FALSE(loaded.get());
    const std::optional<ConfigReport> report = GetConfigReport(c.path);
    ASSERT_TRUE(report.has_value());
    EXPECT_FALSE(report->read);
    ASSERT_EQ(report->problems.size(), 1u);
    EXPECT_EQ(report->problems[0].line, 0);
    EXPECT_EQ(report->problems[0].text, c.words);
    EXPECT_THAT(log.Text(), HasSubstr("Cannot read config file " + c.path.string()));
  }
  EXPECT_EQ(text_, "start");
}

// Every path of the file is read the one way: "~" and "~/..." from the home folder, as a shell reads them; any
// other relative path (the log file's too) from the file's folder; "~name/..." is refused with its line.
TEST_F(CvarTest, EveryPathOfTheFileIsReadFromTheHomeOrTheFilesFolder) {
  const std::filesystem::path home = dir_ / "home";
  // The home folder is set to a place inside the temporary folder, so the expected paths do not
  // depend on who runs the test.
  pugil::testing::ScopedEnv home_variable("HOME", home.string());
  const InOtherFolder elsewhere(dir_ / "elsewhere");
  struct Case {
    const char* line;
    const char* flag;
    std::string value;  // empty: refused with `problem`
    const char* problem;
  };
  // Only a tilde at the very start has a meaning: "meta~/x" is an ordinary relative path. With
  // ~/a/../game/ the step up cancels a, and the slash at the end is kept.
  const Case cases[] = {
      {"user_data_root = \"~/pugil_ud\"", "user_data_root", (home / "pugil_ud").string(), ""},
      {"user_data_root = \"~\"", "user_data_root", home.string(), ""},
      {"game_data_root = \"~/a/../game/\"", "game_data_root", (home / "game/").string(), ""},
      {"cache_root = \"~pugil/cache\"", "cache_root", "",
       "cache_root = \"~pugil/cache\": a path that starts with ~pugil is not read here: write the whole path, or ~/ "
       "for your own home folder"},
      {"log_file = \"logs/run.log\"", "log_file", (dir_ / "logs/run.log").string(), ""},
      {"log_file = \"~/run.log\"", "log_file", (home / "run.log").string(), ""},
      {"log_file = \"/var/log/run.log\"", "log_file", "/var/log/run.log", ""},
      {"log_file = 5", "log_file", "", "log_file = 5 is a number, not a file: a file is written in quotes"},
      {"metadata_root = \"meta~/x\"", "metadata_root", (dir_ / "meta~/x").string(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Emptied first, so that after a refusal the flag reads as empty, which is the expected value
    // of the refused cases.
    ASSERT_TRUE(SetFlagByName(c.flag, ""));
    const auto path = WriteFile("paths.toml", std::string(c.line) + "\n");
    EXPECT_TRUE(LoadConfig(path));
    EXPECT_EQ(GetFlagByName(c.flag), c.value);
    const std::optional<ConfigReport> report = GetConfigReport(path);
    ASSERT_TRUE(report.has_value());
    if (c.value.empty()) {
      ASSERT_EQ(report->problems.size(), 1u);
      EXPECT_EQ(report->problems[0].line, 1);
      EXPECT_EQ(report->problems[0].text, c.problem);
      // The problem is marked as one that concerns a path, for the log file as well as for the
      // folders.
      EXPECT_TRUE(report->problems[0].path);
    } else {
      EXPECT_THAT(report->problems, IsEmpty());
    }
    ResetToDefault(c.flag);
  }
}

// A folder or a text written without quotes is told in the player's words; [log_levels] is read, and only a level
// it cannot use is named; only a problem that may leave a path of the file unused is marked as one.
TEST_F(CvarTest, TheReportSpeaksOfQuotesLogLevelsAndWhichProblemsTouchAPath) {
  struct Case {
    std::string text;
    std::vector<std::string> problems;  // "line: text"
    bool read;
    bool touches_a_path;
  };
  // Unquoted words make the whole file invalid, so even the good first line of the first case has
  // no effect. Its problem is marked as touching a path because the faulty line would have set a
  // folder; the same mistake in a text flag is not.
  const Case cases[] = {
      {"cvt_text = \"kept\"\nuser_data_root = /home/me/pugil\n",
       {"2: user_data_root = /home/me/pugil: a folder is written in quotes (user_data_root = \"/home/me/pugil\"): "
        "nothing in the file was used"},
       false, true},
      {"cvt_text = kept words\n",
       {"1: cvt_text = kept words: a text is written in quotes (cvt_text = \"kept words\"): nothing in the file was "
        "used"},
       false, false},
      {"cvt_int = 3\ncvt_text = \"unterminated\n", {}, false, false},
      {"[log_levels]\ncore = \"debug\"\nnet = \"WARNING\"\n", {}, true, false},
      {"cvt_text = \"x\"\n[log_levels]\ncore = \"loud\"\nnet = 5\n",
       {"3: log_levels: core = \"loud\" is not a log level (trace, debug, info, warning, error, critical or off)",
        "4: log_levels: net = 5 is not a log level (trace, debug, info, warning, error, critical or off)"},
       true, false},
      {"cvt_unknown = 1\n", {"1: cvt_unknown is not a setting of this program"}, true, false},
      {"game_data_root = [1]\n", {"1: game_data_root holds an array, which sets nothing"}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto path = WriteFile("words.toml", c.text);
    EXPECT_EQ(LoadConfig(path), c.read);
    const std::optional<ConfigReport> report = GetConfigReport(path);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->read, c.read);
    std::vector<std::string> got;
    bool touches = false;
    for (const ConfigProblem& p : report->problems) {
      got.push_back(std::to_string(p.line) + ": " + p.text);
      // One marked problem is enough for the whole file.
      touches = touches || p.path;
    }
    // An unread file with no expected wording is the unterminated text, where the exact words come
    // from the TOML parser; only the fixed beginning of the message is compared.
    if (c.problems.empty() && !c.read) {
      ASSERT_EQ(got.size(), 1u);
      EXPECT_THAT(got[0], HasSubstr("is not TOML ("));
    } else {
      EXPECT_EQ(got, c.problems);
    }
    EXPECT_EQ(touches, c.touches_a_path);
  }
  // The text comes from the case with the bad log levels: those lines are reported without
  // stopping the rest of the file. The earlier files with "kept" were not used at all.
  EXPECT_EQ(text_, "x");
}

// A file loaded twice in a start (for the image, then by the shell) has each of its problems logged once; a new
// problem of the same file is logged.
TEST_F(CvarTest, EachProblemOfAFileIsLoggedOncePerStart) {
  // Counts by searching again one character after each match, up to the end of the text.
  const auto count = [](const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  LogCapture log;
  const auto path = WriteFile("twice.toml", "cvt_unknown = 1\ngame_data_root = 5\n");
  EXPECT_TRUE(LoadConfig(path));
  EXPECT_TRUE(LoadConfig(path));
  std::string text = log.Text();
  EXPECT_EQ(count(text, "unknown flag cvt_unknown"), 1u);
  EXPECT_EQ(count(text, "game_data_root = 5 is not a folder"), 1u);
  ASSERT_TRUE(GetConfigReport(path).has_value());
  // Only the log is kept short. The report is built anew on each load and lists both problems
  // again.
  EXPECT_EQ(GetConfigReport(path)->problems.size(), 2u) << "the second load reports what it found, as the first";
  WriteFile("twice.toml", "cvt_other = 1\n");
  EXPECT_TRUE(LoadConfig(path));
  EXPECT_TRUE(LoadConfig(path));
  EXPECT_EQ(count(log.Text(), "unknown flag cvt_other"), 1u) << "a changed file is told of, once";
  // What is remembered are the problems of the file's last load, not everything ever logged for
  // it. The load in between had others, so these count as new and the total rises to 2.
  WriteFile("twice.toml", "cvt_unknown = 1\ngame_data_root = 5\n");
  EXPECT_TRUE(LoadConfig(path));
  EXPECT_EQ(count(log.Text(), "unknown flag cvt_unknown"), 2u) << "changed back, it is told of again";
  const auto pipe = dir_ / "pipe.toml";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // A file that cannot be read follows the same rule: two failed loads, one line in the log.
  EXPECT_FALSE(LoadConfig(pipe));
  EXPECT_FALSE(LoadConfig(pipe));
  EXPECT_EQ(count(log.Text(), "Cannot read config file " + pipe.string()), 1u);
}

// Files written as a new user writes them, seeded (PUGIL_CONFIG_SEED, PUGIL_CONFIG_ROUNDS): every folder the file
// sets is absolute and lies where the line says (the home folder, the file's folder, or as written); every problem
// names a line of the file; a second load logs nothing new and reports the same.
TEST_F(CvarTest, SeededFilesSetOnlyWholeFoldersAndTellEachProblemOnce) {
  const char* seed_text = std::getenv("PUGIL_CONFIG_SEED");
  const char* rounds_text = std::getenv("PUGIL_CONFIG_ROUNDS");
  // Without the two variables the run is the same each time, with 150 rounds; a failing seed shown
  // in the trace can be passed in again.
  const uint32_t seed = seed_text ? uint32_t(std::strtoul(seed_text, nullptr, 10)) : 9401u;
  const uint32_t rounds = rounds_text ? uint32_t(std::strtoul(rounds_text, nullptr, 10)) : 150u;
  std::mt19937 rng(seed);
  const std::filesystem::path home = dir_ / "home";
  pugil::testing::ScopedEnv home_variable("HOME", home.string());
  // Folders, the log file, two flags of the fixture and a name no flag has are mixed, so good and
  // refused lines meet in one file.
  const std::vector<std::string> keys = {"game_data_root", "user_data_root", "cache_root", "metadata_root",
                                         "update_data_root", "log_file", "cvt_text", "cvt_int", "pugil_unknown"};
  const std::vector<std::string> values = {"\"~/pugil_ud\"", "\"~\"", "\"~other/x\"", "\"rel/dir\"", "\"/abs/dir\"",
                                           "\"\"", "5", "true", "/unquoted/path", "\"a/../b/./c\"", "[1]",
                                           "\"meta~/x\"", "'literal/dir'"};
  for (uint32_t round = 0; round < rounds; ++round) {
    SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round));
    for (const std::string& key : keys) {
      // Clears what the last round left in the runtime's flags. The fixture's flags are skipped
      // since no path is checked in them, and the unknown name has nothing to reset.
      if (key.rfind("cvt_", 0) != 0 && key != "pugil_unknown") ResetToDefault(key);
    }
    std::string text;
    const size_t lines = 1 + rng() % 6;
    for (size_t i = 0; i < lines; ++i) {
      // Two of eight draws give a comment or a log level table, the other six an assignment. Keys
      // and tables may repeat, which TOML forbids, so some files are refused as a whole; the
      // checks below must hold for those too.
      switch (rng() % 8) {
        case 0: text += "# a comment\n"; break;
        case 1: text += "[log_levels]\ncore = " + std::string(rng() % 2 ? "\"debug\"" : "\"loud\"") + "\n"; break;
        default: text += keys[rng() % keys.size()] + " = " + values[rng() % values.size()] + "\n"; break;
      }
    }
    const auto path = WriteFile("seeded.toml", text);
    LogCapture log;
    const bool loaded = LoadConfig(path);
    const std::string first_log = log.Text();
    const std::optional<ConfigReport> report = GetConfigReport(path);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->read, loaded);
    const int line_count = int(std::count(text.begin(), text.end(), '\n'));
    for (const ConfigProblem& p : report->problems) {
      EXPECT_TRUE(p.line >= 0 && p.line <= line_count + 1) << p.line << ": " << p.text << "\n" << text;
      EXPECT_FALSE(p.text.empty());
    }
    for (const char* flag : {"game_data_root", "user_data_root", "cache_root", "metadata_root", "update_data_root",
                             "log_file"}) {
      const std::string value = GetFlagByName(flag);
      // Empty means not set, refused, or set to empty text; none of these has a place to check.
      if (value.empty()) continue;
      const std::filesystem::path folder(value);
      EXPECT_TRUE(folder.is_absolute()) << flag << " = " << value << "\n" << text;
      const size_t meta = value.find("meta~");
      // The one tilde that may remain is that of "meta~", four characters after the start of the
      // word. Without that word both sides are npos, so any other tilde fails.
      EXPECT_EQ(value.find('~'), meta == std::string::npos ? meta : meta + 4) << flag << " = " << value
                                                                               << " keeps no ~ that stood for a home";
      // A stored path must begin with the home folder, the file's folder or the absolute path used
      // in the list above.
      const bool placed = value.rfind(home.string(), 0) == 0 || value.rfind(dir_.string(), 0) == 0 ||
                          value.rfind("/abs/", 0) == 0;
      EXPECT_TRUE(placed) << flag << " = " << value << "\n" << text;
    }
    EXPECT_EQ(LoadConfig(path), loaded);
    // The capture still holds the first load's lines, so equal text means that the second load
    // added none.
    EXPECT_EQ(log.Text(), first_log) << "the second load logs nothing new";
    ASSERT_TRUE(GetConfigReport(path).has_value());
    EXPECT_EQ(GetConfigReport(path)->problems.size(), report->problems.size());
    // Stops at the first bad round, so the output shows one seed and round and not a long run of
    // failures that follow from it.
    if (HasFailure()) break;
  }
  // The last round also leaves paths in flags that outlive the test, so they are reset once more
  // after the loop.
  for (const std::string& key : keys) {
    if (key.rfind("cvt_", 0) != 0 && key != "pugil_unknown") ResetToDefault(key);
  }
}

TEST_F(CvarTest, LoadConfigOfAnEmptyFileSucceeds) {
  // No content is still valid TOML, so the load succeeds and no flag changes; only a file that
  // cannot be read or parsed counts as a failure.
  EXPECT_TRUE(LoadConfig(WriteFile("empty.toml", "")));
  EXPECT_EQ(text_, "start");
}

}  // namespace
}  // namespace vela::cvar
