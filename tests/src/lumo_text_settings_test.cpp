/*
 * Checks the TOML-backed settings store mostly through round trips: a test writes a file, loads it
 * into a store, edits values in memory, saves, and compares the exact bytes on disk. The file
 * tests share a fixture that owns a temporary folder and one path in it, and saved results are
 * often parsed again as TOML to show that both readers agree. Line parsing is also tested alone,
 * without a file, as is the split of a broken document into the lines TOML can read and the
 * numbers of those it cannot.
 */
#include <gtest/gtest.h>

#include <toml++/toml.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "launcher_kit/text_settings.h"
#include "tests/src/settings_test_support.h"
#include "tests/src/support/temp_folder.h"

namespace {

using pugil::testing::TempFolder;

// The written file must always be TOML that the configuration loader can read.
using pugil::testing::ReadToml;

class LumoTextSettings : public ::testing::Test {
 protected:
  // Must stay above file_: members are initialised in declaration order, and that path is built
  // from this folder.
  TempFolder temp_;
  std::string file_ = temp_.File("settings.toml");

  // Writes the file, loads it, applies edit, saves, and returns the bytes written.
  template <typename Edit>
  std::string Rewrite(const std::string& content, Edit edit) {
    TempFolder::Write(file_, content);
    lumo::TextFileSettings settings(file_);
    edit(settings);
    EXPECT_TRUE(settings.Save());
    // Save goes through a sibling file with this suffix, so a finished save must leave none
    // behind.
    EXPECT_FALSE(std::filesystem::exists(file_ + ".tmp"));
    // The parsed table is dropped: the call only puts each rewritten file through the TOML reader.
    ReadToml(file_);
    return TempFolder::Read(file_);
  }
};

TEST_F(LumoTextSettings, WritesLfLineEndsWithoutByteOrderMark) {
  // The input combines a byte order mark, CRLF ends and a last line without an end, so the
  // expected text also shows that the final line gains its LF.
  const std::string written = Rewrite("\xEF\xBB\xBF# Pugilon\r\nfullscreen = true\r\n\r\nwindow_width = 1280",
                                      [](lumo::TextFileSettings& s) { s.Set("window_width", "1920"); });
  EXPECT_EQ(written, "# Pugilon\nfullscreen = true\n\nwindow_width = 1920\n");
}

TEST_F(LumoTextSettings, UnchangedLinesKeepTheirTextAndComments) {
  const std::string content =
      "# Player settings\n"
      "  fullscreen=true   # inline comment\n"
      "\n"
      "pugil_language = 'pt-BR'\n"
      "monitor = 2 # second screen\n";
  const std::string written = Rewrite(content, [](lumo::TextFileSettings& s) { s.Set("monitor", "1"); });
  // Only the line whose value was set is built anew, which costs it the comment "# second screen";
  // the odd spacing and the single quotes elsewhere survive.
  EXPECT_EQ(written,
            "# Player settings\n"
            "  fullscreen=true   # inline comment\n"
            "\n"
            "pugil_language = 'pt-BR'\n"
            "monitor = 1\n");
}

TEST_F(LumoTextSettings, ReadsValuesAsTomlTextOrRawText) {
  struct Case {
    const char* line;
    std::optional<std::string> value;  // nullopt: the line carries no setting
  };
  // The first = splits key from value, so "1 = 2" can be a value. In unquoted text a # starts a
  // comment only after a space or tab: "5\t# five" gives 5, but "abc#def" stays whole. Quoted text
  // that is not one complete TOML string, such as one with a word after the closing quote, is kept
  // raw with its quotes.
  const Case cases[] = {
      {"name = \"Player One\" # who plays", "Player One"},
      {"name = \"a # b\"", "a # b"},
      {"name = \"say \\\"hi\\\"\\\\\"", "say \"hi\"\\"},
      {"name = \"caf\\u00E9\"", "caf\xC3\xA9"},
      {"name = 'C:\\games'", "C:\\games"},
      {"name = 5 # five", "5"},
      {"name = 5\t# five", "5"},
      {"name = abc#def", "abc#def"},
      {"name = \"unterminated", "\"unterminated"},
      {"name = \"quoted\" trailing", "\"quoted\" trailing"},
      {"name = 1 = 2", "1 = 2"},
      {"name =", ""},
      {"bad key = 1", std::nullopt},
      {"= 1", std::nullopt},
      {"# name = 1", std::nullopt},
      {"[section]", std::nullopt},
      {"just text", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // With false, a line behind # carries no setting; the call below the loop passes true and
    // reads through the #.
    auto parsed = lumo::ParseSettingLine(c.line, false);
    // Has to be fatal: *c.value below may be read only when both sides hold a value.
    ASSERT_EQ(parsed.has_value(), c.value.has_value());
    if (parsed) {
      EXPECT_EQ(parsed->value, *c.value);
    }
  }
  auto commented = lumo::ParseSettingLine("  #  pugil_language = \"en-US\"", true);
  ASSERT_TRUE(commented);
  EXPECT_EQ(commented->key, "pugil_language");
  EXPECT_EQ(commented->value, "en-US");
}

TEST_F(LumoTextSettings, GetTreatsEmptyValuesAsAbsent) {
  TempFolder::Write(file_, "a =\nb = \"\"\nc = x\n");
  lumo::TextFileSettings settings(file_);
  EXPECT_EQ(settings.Get("a", "default"), "default");
  EXPECT_EQ(settings.Get("b", "default"), "default");
  EXPECT_EQ(settings.Get("c", "default"), "x");
  EXPECT_EQ(settings.Get("missing", "default"), "default");
}

TEST_F(LumoTextSettings, LinesThatCarryNoSettingAreKeptAsComments) {
  const std::string written = Rewrite(
      "[window]\n"
      "x = 1\n"
      "bad key = 2\n"
      "= 3\n"
      "just text\n"
      "# caf\xFF comment\x01\n"
      "\r# note\n"
      " \x0B\t# spaced\n",
      [](lumo::TextFileSettings&) {});
  // The invalid byte \xFF and the control characters \x01 and \x0B each become U+FFFD, as TOML
  // allows none of them in a comment. Leading blanks and the stray \r are dropped, so "# note"
  // needs no second #, while the line that starts with \x0B does get one.
  EXPECT_EQ(written,
            "# [window]\n"
            "x = 1\n"
            "# bad key = 2\n"
            "# = 3\n"
            "# just text\n"
            "# caf\xEF\xBF\xBD comment\xEF\xBF\xBD\n"
            "# note\n"
            "# \xEF\xBF\xBD\t# spaced\n");
  // The key under the former table header is a top-level key, as the store read it.
  EXPECT_EQ(ReadToml(file_)["x"].value<int64_t>(), 1);
}

TEST_F(LumoTextSettings, ValuesThatAreNotTomlAreWrittenAsStrings) {
  const std::string written = Rewrite("name = Player One\nempty =\nhash = a#b\n", [](lumo::TextFileSettings&) {});
  // A value that TOML would not read bare gets quotes on save, so a file can change even when no
  // value was set.
  EXPECT_EQ(written, "name = \"Player One\"\nempty = \"\"\nhash = \"a#b\"\n");
  lumo::TextFileSettings reread(file_);
  EXPECT_EQ(reread.Get("name", ""), "Player One");
  EXPECT_EQ(reread.Get("hash", ""), "a#b");
}

TEST_F(LumoTextSettings, DuplicateKeysKeepTheLastValueAndOneLine) {
  TempFolder::Write(file_, "k = 1\nother = 0\nk = 2\n");
  lumo::TextFileSettings settings(file_);
  EXPECT_EQ(settings.Get("k", ""), "2");
  ASSERT_TRUE(settings.Save());
  // TOML rejects a repeated key, so the first line takes the last value, 2, and the later line
  // becomes a comment.
  EXPECT_EQ(TempFolder::Read(file_), "k = 2\nother = 0\n# k = 2\n");
  EXPECT_EQ(ReadToml(file_)["k"].value<int64_t>(), 2);
}

TEST_F(LumoTextSettings, CommentedSettingComesBackInPlace) {
  // The store finds the key behind the # and reuses that line, so the setting keeps its place
  // instead of being appended.
  const std::string written = Rewrite("# Pugilon\n# pugil_language = \"en-US\"\nfullscreen = false\n",
                                      [](lumo::TextFileSettings& s) { s.Set("pugil_language", "pt-BR"); });
  EXPECT_EQ(written, "# Pugilon\npugil_language = \"pt-BR\"\nfullscreen = false\n");
}

TEST_F(LumoTextSettings, NewKeysAreAppendedSortedUnderTheLauncherHeading) {
  TempFolder::Write(file_, "# Pugilon\nfullscreen = false");
  lumo::TextFileSettings settings(file_);
  settings.Set("window_width", "1920");
  settings.Set("pugil_language", "\"pt-BR\"");  // already a TOML string: taken as that string
  settings.Set("fullscreen", settings.true_word());
  ASSERT_TRUE(settings.Save());
  // window_width was set first but comes second: new keys are sorted by name, not by the order of
  // the calls. fullscreen already has a line and is changed there.
  EXPECT_EQ(TempFolder::Read(file_),
            "# Pugilon\nfullscreen = true\n\n# Set from the launcher\npugil_language = \"pt-BR\"\n"
            "window_width = 1920\n");
  settings.Set("monitor", "2");
  ASSERT_TRUE(settings.Save());
  // Sorting covers one save only: monitor would come first by name, but it goes under a second
  // heading after the lines already written.
  EXPECT_EQ(TempFolder::Read(file_),
            "# Pugilon\nfullscreen = true\n\n# Set from the launcher\npugil_language = \"pt-BR\"\n"
            "window_width = 1920\n\n# Set from the launcher\nmonitor = 2\n");
  const toml::table table = ReadToml(file_);
  EXPECT_EQ(table["fullscreen"].value<bool>(), true);
  EXPECT_EQ(table["pugil_language"].value<std::string>(), "pt-BR");
  EXPECT_EQ(table["window_width"].value<int64_t>(), 1920);
}

TEST_F(LumoTextSettings, NewFileStartsWithTheHeadingOnly) {
  // The file does not exist yet, which is no error: the store starts empty, and the heading then
  // needs no blank line before it.
  lumo::TextFileSettings settings(file_);
  settings.Set("mnk_mode", settings.false_word());
  ASSERT_TRUE(settings.Save());
  EXPECT_EQ(TempFolder::Read(file_), "# Set from the launcher\nmnk_mode = false\n");
  EXPECT_EQ(ReadToml(file_)["mnk_mode"].value<bool>(), false);
}

TEST_F(LumoTextSettings, ResetToDefaultsCommentsOutEveryActiveLine) {
  const std::string written = Rewrite("a = 1\n  b = \"two\"  # note\nc = 3\n", [](lumo::TextFileSettings& s) {
    // The values are gone for Get at once, but their lines stay as comments. Setting c again
    // therefore revives its own line in place as c = 30, while a and b stay commented out.
    s.ResetToDefaults();
    EXPECT_EQ(s.Get("a", "none"), "none");
    s.Set("c", "30");
  });
  EXPECT_EQ(written, "# a = 1\n# b = \"two\"  # note\nc = 30\n");
}

TEST_F(LumoTextSettings, ValuesReadBackAsTheyWereSet) {
  struct Case {
    const char* name;
    std::string value;
    std::string read_back;
  };
  // Text that is valid TOML as it stands, such as 42 or [1, 2], can keep its spelling; other text
  // must be quoted to survive. 007 is no TOML integer, and "1 # x" written bare would come back as
  // 1. Text that is already a TOML string is unwrapped, so its quotes do not come back. Some
  // literals are split because a hex escape takes all the hex digits after it: "\x01b" would be
  // one character.
  const Case cases[] = {
      {"boolean", "true", "true"},
      {"integer", "42", "42"},
      {"negative", "-7", "-7"},
      {"float", "1.50", "1.50"},
      {"word", "on", "on"},
      {"spaces", "Player One", "Player One"},
      {"padded", "  padded ", "  padded "},
      {"leading zero", "007", "007"},
      {"quote", "say \"hi\"", "say \"hi\""},
      {"backslash", "C:\\games\\", "C:\\games\\"},
      {"line break", "one\ntwo\r\n", "one\ntwo\r\n"},
      {"control", std::string("a\x01" "b\x7F", 4), std::string("a\x01" "b\x7F", 4)},
      {"hash", "#1 fan", "#1 fan"},
      {"comment lookalike", "x # y", "x # y"},
      {"number and comment", "1 # x", "1 # x"},
      {"toml string", "\"pt-BR\"", "pt-BR"},
      {"literal string", "'x'", "x"},
      {"array", "[1, 2]", "[1, 2]"},
      {"unicode", "Jo\xC3\xA3o \xF0\x9F\x8E\xAE", "Jo\xC3\xA3o \xF0\x9F\x8E\xAE"},
      {"not utf-8", "a\xFF" "b", "a\xEF\xBF\xBD" "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the next store would load the previous case's value and edit that line instead
    // of adding a new one.
    std::filesystem::remove(file_);
    {
      lumo::TextFileSettings settings(file_);
      settings.Set("value", c.value);
      ASSERT_TRUE(settings.Save());
    }
    const toml::table table = ReadToml(file_);
    ASSERT_TRUE(table.contains("value")) << TempFolder::Read(file_);
    // Booleans, numbers and arrays are not TOML strings and skip this check; the reread below
    // compares the text in each case.
    if (const auto* text = table["value"].as_string()) {
      EXPECT_EQ(text->get(), c.read_back);
    }
    lumo::TextFileSettings reread(file_);
    EXPECT_EQ(reread.Get("value", "<none>"), c.read_back);
    // Saving again without a change leaves the bytes alone.
    const std::string before = TempFolder::Read(file_);
    ASSERT_TRUE(reread.Save());
    EXPECT_EQ(TempFolder::Read(file_), before);
  }
}

TEST_F(LumoTextSettings, FailedSaveLeavesTheTargetUntouched) {
  TempFolder::Write(file_, "a = 1\n");
  {
    // The temporary file cannot be created.
    std::filesystem::create_directory(file_ + ".tmp");
    lumo::TextFileSettings settings(file_);
    settings.Set("a", "2");
    EXPECT_FALSE(settings.Save());
    EXPECT_EQ(TempFolder::Read(file_), "a = 1\n");
    // The blocking directory has to go, or the next save would fail because of it and not because
    // of its bad key.
    std::filesystem::remove(file_ + ".tmp");
  }
  {
    // A key TOML cannot hold as a top-level key: nothing is written.
    lumo::TextFileSettings settings(file_);
    settings.Set("a", "3");
    settings.Set("bad key", "1");
    // One key that cannot be written fails the whole save, so the valid change of a to 3 is held
    // back too.
    EXPECT_FALSE(settings.Save());
    EXPECT_EQ(TempFolder::Read(file_), "a = 1\n");
  }
  {
    lumo::TextFileSettings settings(temp_.File("missing/settings.toml"));
    settings.Set("a", "1");
    EXPECT_FALSE(settings.Save());
    // A missing parent folder makes the save fail; it is not created along the way.
    EXPECT_FALSE(std::filesystem::exists(temp_.File("missing")));
  }
}

TEST_F(LumoTextSettings, SetFloatUsesTheGivenPrecision) {
  lumo::TextFileSettings settings(file_);
  // Get sees a value as soon as it is set, without a save. The float is rounded to the given
  // number of decimals, 0.756 to 0.76, and with 0 decimals no point is left.
  settings.SetFloat("resolution_scale", 0.756f, 2);
  EXPECT_EQ(settings.Get("resolution_scale", ""), "0.76");
  settings.SetFloat("resolution_scale", 2.0f, 0);
  EXPECT_EQ(settings.Get("resolution_scale", ""), "2");
}

}  // namespace

namespace {

// From a file that is not TOML as a whole, the lines TOML reads by themselves still make a document; the others
// are numbered.
TEST(LumoReadableLines, KeepsTheLinesTomlReadsAndNumbersTheOthers) {
  struct Case {
    std::vector<std::string> lines;
    std::string document;
    std::vector<int> unreadable;
  };
  // Line numbers start at 1 and count blank lines and comments, though readable ones are left out
  // of the document without being listed. A line must also fit with those kept before it: after
  // a.b = 1, a is a table, so a = 2 is refused. In the case with [y], a = 2 is refused although
  // the earlier a stands in another table, [x].
  const Case cases[] = {
      {{"# comment", "a = 1", "b = tru", "", "c = \"x\""}, "a = 1\nc = \"x\"\n", {3}},
      {{"[broken", "a = 1", "a = 2"}, "a = 1\n", {1, 3}},
      {{"[x]", "a = 1", "[x]", "x = 3"}, "[x]\na = 1\n", {3, 4}},
      {{"a.b = 1", "a = 2", "s = \"\"\"", "\x01 # \xFF"}, "a.b = 1\n", {2, 3, 4}},
      {{"# caf\xFF"}, "", {1}},
      {{"a = 1", "\xEF\xBB\xBF# a mark that starts only a file"}, "a = 1\n", {2}},
      {{"[x]", "a = 1", "[y]", "a = 2"}, "[x]\na = 1\n[y]\n", {4}},
      {{}, "", {}},
  };
  for (const Case& c : cases) {
    const lumo::ReadableSettingLines readable = lumo::SplitReadableLines(c.lines);
    EXPECT_EQ(readable.document, c.document);
    EXPECT_EQ(readable.unreadable, c.unreadable) << c.document;
    // Lines that each read alone could still clash once joined, so the joined document is parsed
    // as a whole.
    EXPECT_NO_THROW((void)toml::parse(readable.document));
  }
}

}  // namespace
