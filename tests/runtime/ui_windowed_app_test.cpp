/*
 * Checks what a WindowedApp keeps from its constructor and how BindPositionalOptions pairs words
 * with the declared names. Every case builds a fresh TestApp on one shared HeadlessAppContext,
 * binds twice and compares the resulting map.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "runtime/vela/ui/app_context.h"
#include "runtime/vela/ui/windowed_app.h"

namespace vela::ui {
namespace {

class TestApp : public WindowedApp {
 public:
  TestApp(WindowedAppContext& context, std::vector<std::string> names)
      : WindowedApp(context, "pugil_hd_port", "") {
    // The base constructor takes no names, so they are declared here, before a test can bind words
    // to them.
    set_positional_option_names(std::move(names));
  }
  bool OnInitialize() override { return true; }
};

TEST(WindowedAppTest, HoldsItsContextAndName) {
  HeadlessAppContext context;
  TestApp app(context, {});
  EXPECT_EQ(&app.app_context(), &context);
  EXPECT_EQ(app.name(), "pugil_hd_port");
  EXPECT_TRUE(app.positional_usage().empty());
  EXPECT_TRUE(app.positional_options().empty());
}

TEST(WindowedAppTest, PositionalWordsBindToTheDeclaredNamesInOrder) {
  using Options = std::map<std::string, std::string>;
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> words;
    Options expected;
  };
  // Pairing stops at the shorter list: a name without a word gets no entry at all, while an empty
  // word still counts and is stored under its name.
  const Case cases[] = {
      {{}, {}, {}},
      {{}, {"extra", "words"}, {}},  // no names declared: the words have no effect
      {{"target"}, {"game.xex"}, {{"target", "game.xex"}}},
      {{"target", "mode"}, {"game.xex"}, {{"target", "game.xex"}}},
      {{"target"}, {"game.xex", "dropped"}, {{"target", "game.xex"}}},
      {{"a", "b"}, {"", "b value"}, {{"a", ""}, {"b", "b value"}}},
  };
  HeadlessAppContext context;
  for (const Case& c : cases) {
    TestApp app(context, c.names);
    app.BindPositionalOptions({"stale"});
    app.BindPositionalOptions(c.words);  // replaces the earlier values
    EXPECT_EQ(app.positional_options(), c.expected);
  }
}

}  // namespace
}  // namespace vela::ui
