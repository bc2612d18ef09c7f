#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/dialogs.h"

namespace {

using Args = std::vector<std::string>;

TEST(OsDialogs, PickerArgumentsKeepEachTextWhole) {
  const std::string title = "Choose the \"Pugilon\" package (it's the big one) $HOME `x`";
  EXPECT_EQ(pugil::os::FilePickerArgs(title, {{"Game package", "*"}, {"Executables", "*.xex;*.xexp"}}),
            (Args{"zenity", "--file-selection", "--title=" + title, "--file-filter=Game package (*) | *",
                  "--file-filter=Executables (*.xex;*.xexp) | *.xex *.xexp", "--file-filter=All files | *"}));
  EXPECT_EQ(pugil::os::FilePickerArgs("t", {}), (Args{"zenity", "--file-selection", "--title=t",
                                                      "--file-filter=All files | *"}));
  // A '|' would split zenity's filter text in the wrong place.
  EXPECT_EQ(pugil::os::FilePickerArgs("t", {{"a|b", "*.a|*.b"}})[3], "--file-filter=a/b (*.a/*.b) | *.a *.b");
  EXPECT_EQ(pugil::os::FolderPickerArgs("Where to install"),
            (Args{"zenity", "--file-selection", "--directory", "--title=Where to install"}));
}

TEST(OsDialogs, OpenArgumentsPassThePathAsOneArgument) {
  const std::string path = "/home/player/My \"Games\"/it's; rm -rf ~/logs";
  EXPECT_EQ(pugil::os::OpenArgs(path), (Args{"xdg-open", path}));
  EXPECT_EQ(pugil::os::OpenArgs("https://example.com/notes?a=1&b=2"),
            (Args{"xdg-open", "https://example.com/notes?a=1&b=2"}));
  EXPECT_EQ(pugil::os::OpenArgs("--help me.txt"), (Args{"xdg-open", "./--help me.txt"}));
}

}  // namespace
