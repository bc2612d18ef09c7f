/*
 * Checks functions that find, cut and insert parts of XML and script text held in a std::string,
 * mostly through tables of inputs with the expected text or a refusal. The finders return offsets
 * into the text, while the editors return whether they changed it. ExpectEdits serves most editor
 * tables and also requires a refused edit to leave the text as it was. An element, reference or
 * condition that must be unique is refused when it occurs twice; InsertBeforeInScript instead
 * takes the first of several anchors.
 */
#include "src/online_menu_hook/xml_text_patch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace om = pugil::online_menu;

struct FindCase {
  const char* label;
  const char* text;
  const char* kind;
  const char* name;
  bool found;
  const char* element;  // the text of the range when found
};

// Uniqueness is counted within one kind, so a UIGraphic called x neither hides nor doubles the
// UIText called x. A nested opening tag of the same kind is refused, since the first closing tag
// would belong to the inner element and end the range too early.
TEST(XmlTextPatch, FindElementTakesOnlyTheOneElementNamedByItsFirstChild) {
  const FindCase cases[] = {
      {"plain", "<a><UIText><name>x</name><pos>1</pos></UIText></a>", "UIText", "x", true,
       "<UIText><name>x</name><pos>1</pos></UIText>"},
      {"blank before name", "<UIText>\r\n\t <name>x</name></UIText>", "UIText", "x", true,
       "<UIText>\r\n\t <name>x</name></UIText>"},
      {"name not first child", "<UIText><pos>1</pos><name>x</name></UIText>", "UIText", "x", false, ""},
      {"text before name", "<UIText>t<name>x</name></UIText>", "UIText", "x", false, ""},
      {"two of a kind", "<UIText><name>x</name></UIText><UIText><name>x</name></UIText>", "UIText", "x", false, ""},
      {"other kind same name", "<UIGraphic><name>x</name></UIGraphic><UIText><name>x</name></UIText>", "UIText", "x",
       true, "<UIText><name>x</name></UIText>"},
      {"other kind found under its kind", "<UIGraphic><name>x</name></UIGraphic><UIText><name>x</name></UIText>",
       "UIGraphic", "x", true, "<UIGraphic><name>x</name></UIGraphic>"},
      {"no close", "<UIText><name>x</name>", "UIText", "x", false, ""},
      {"nested open", "<UIText><name>x</name><UIText></UIText></UIText>", "UIText", "x", false, ""},
      {"no open", "<name>x</name></UIText>", "UIText", "x", false, ""},
      {"name is a prefix", "<UIText><name>xy</name></UIText>", "UIText", "x", false, ""},
      {"empty text", "", "UIText", "x", false, ""},
  };
  for (const FindCase& c : cases) {
    const std::string text = c.text;
    const om::ElementRange range = om::FindElement(text, c.kind, c.name);
    EXPECT_EQ(range.found, c.found) << c.label;
    // The range is half open and includes the element's own tags. Testing range.found as well
    // keeps a missed match from reaching substr with offsets that mean nothing.
    if (c.found && range.found) EXPECT_EQ(text.substr(range.start, range.end - range.start), c.element) << c.label;
  }
}

struct EditCase {
  const char* label;
  const char* before;
  bool changed;
  const char* after;  // when changed; otherwise the text must stay as it was
};

// Checks the returned bool and the text separately, so an editor that reports failure after a
// partial change is caught. The `after` of a refused row is not read. `edit` is a plain function
// pointer, so the lambdas passed in must capture nothing.
void ExpectEdits(const EditCase* begin, const EditCase* end, bool (*edit)(std::string&)) {
  for (const EditCase* c = begin; c != end; ++c) {
    std::string text = c->before;
    EXPECT_EQ(edit(text), c->changed) << c->label;
    EXPECT_EQ(text, c->changed ? c->after : c->before) << c->label;
  }
}

// In the first row the cut runs from the two tabs before x through its \r\n, so y keeps its own
// indentation. Where other text shares the line, only the element goes. A last line without a line
// end still loses its leading blanks.
TEST(XmlTextPatch, RemoveElementTakesItsLineAndNothingOfTheNext) {
  const EditCase cases[] = {
      {"tabs and crlf", "<s>\r\n\t\t<UIText><name>x</name></UIText>\r\n\t\t<UIText><name>y</name></UIText>\r\n</s>", true,
       "<s>\r\n\t\t<UIText><name>y</name></UIText>\r\n</s>"},
      {"spaces and lf", "<s>\n  <UIText><name>x</name></UIText>  \n  <b/>\n</s>", true, "<s>\n  <b/>\n</s>"},
      {"inline keeps the rest of the line", "<s><UIText><name>x</name></UIText><b/></s>", true, "<s><b/></s>"},
      {"at the very end", "  <UIText><name>x</name></UIText>", true, ""},
      {"duplicate names untouched", "<UIText><name>x</name></UIText>\n<UIText><name>x</name></UIText>\n", false, ""},
      {"missing", "<UIText><name>y</name></UIText>", false, ""},
  };
  ExpectEdits(std::begin(cases), std::end(cases), [](std::string& t) { return om::RemoveElement(t, "UIText", "x"); });
}

// In the row with the reference outside any event, an opening tag stands before A and a closing
// tag after it, but the earlier event has already closed. Cutting between those two tags would
// take B's event as well.
TEST(XmlTextPatch, RemoveAnimEventTakesTheWholeEventThatPlaysTheAnimation) {
  const EditCase cases[] = {
      {"one event",
       "<e>\n\t<animEvent><time>1</time><anim>A</anim></animEvent>\n\t<animEvent><anim>B</anim></animEvent>\n</e>",
       true, "<e>\n\t<animEvent><anim>B</anim></animEvent>\n</e>"},
      {"referenced twice", "<animEvent><anim>A</anim></animEvent>\n<animEvent><anim>A</anim></animEvent>\n", false,
       ""},
      {"reference outside any event", "<animEvent><anim>B</anim></animEvent><anim>A</anim></animEvent>", false, ""},
      {"no event open", "<anim>A</anim></animEvent>", false, ""},
      {"no event close", "<animEvent><anim>A</anim>", false, ""},
      {"prefix name is another animation", "<animEvent><anim>AB</anim></animEvent>", false, ""},
  };
  ExpectEdits(std::begin(cases), std::end(cases), [](std::string& t) { return om::RemoveAnimEvent(t, "A"); });
}

// An occurrence counts only when it lies wholly inside the half-open range. "ab" stands at 0, 3
// and 6: the range 0 to 4 cuts the second one, which ends at 5, so the first is unique, while 0 to
// 5 holds both and is refused.
TEST(XmlTextPatch, ReplaceUniqueInRangeCountsOnlyOccurrencesInsideTheRange) {
  struct Case {
    const char* label;
    size_t start, end;
    bool changed;
    const char* after;
  };
  const std::string original = "ab-ab-ab";
  const Case cases[] = {
      {"second outside the range", 0, 4, true, "XY-ab-ab"},
      {"two inside", 0, 5, false, "ab-ab-ab"},
      {"found one runs past the end", 2, 4, false, "ab-ab-ab"},
      {"from a later start", 5, 8, true, "ab-ab-XY"},
      {"whole text is ambiguous", 0, 8, false, "ab-ab-ab"},
      {"start past the text", 9, 9, false, "ab-ab-ab"},
  };
  for (const Case& c : cases) {
    std::string text = original;
    EXPECT_EQ(om::ReplaceUniqueInRange(text, c.start, c.end, "ab", "XY"), c.changed) << c.label;
    EXPECT_EQ(text, c.after) << c.label;
  }
}

TEST(XmlTextPatch, PatchUiScreenEditsACopyOfTheOneScreenAndKeepsItOnlyOnSuccess) {
  const std::string set =
      "<UIScreenSet>\n<UIScreen>\n  <name>A</name>\n  <x>1</x>\n</UIScreen>\n<UIScreen><name>B</name></UIScreen>\n"
      "</UIScreenSet>";
  std::string seen;
  std::string text = set;
  EXPECT_TRUE(om::PatchUiScreen(text, "A", [&](std::string& screen) {
    seen = screen;
    return om::ReplaceUniqueInRange(screen, 0, screen.size(), "<x>1</x>", "<x>2</x>");
  }));
  // The copy stops right before </UIScreen>, so text that an edit appends lands inside the screen.
  EXPECT_EQ(seen, "<UIScreen>\n  <name>A</name>\n  <x>1</x>\n");
  EXPECT_EQ(text, "<UIScreenSet>\n<UIScreen>\n  <name>A</name>\n  <x>2</x>\n</UIScreen>\n"
                  "<UIScreen><name>B</name></UIScreen>\n</UIScreenSet>");

  // An edit that changes its copy and then fails leaves the set as it was.
  text = set;
  EXPECT_FALSE(om::PatchUiScreen(text, "A", [](std::string& screen) {
    screen.clear();
    return false;
  }));
  EXPECT_EQ(text, set);

  // Two screens of one name, a missing screen, and a screen without a closing tag are not edited.
  const auto touch = [](std::string& screen) {
    // Accepts whatever it is given, so a refusal below has to come from the search for the screen,
    // and an edit kept by mistake would show as an added "!".
    screen += "!";
    return true;
  };
  for (const std::string& bad : {std::string("<UIScreen><name>A</name></UIScreen><UIScreen><name>A</name></UIScreen>"),
                                 std::string("<UIScreen><name>C</name></UIScreen>"),
                                 std::string("<UIScreen><name>A</name>"),
                                 std::string("<UIText><name>A</name></UIText>")}) {
    text = bad;
    EXPECT_FALSE(om::PatchUiScreen(text, "A", touch)) << bad;
    EXPECT_EQ(text, bad);
  }
}

// The range starts at the opening tag and ends right before </script>: 9 characters of <scripts>,
// 17 of the opening tag and 4 of body give 9 to 30.
TEST(XmlTextPatch, FindScriptNeedsOneOpeningTagAndItsClose) {
  struct Case {
    const char* text;
    bool found;
    size_t start, end;
  };
  const Case cases[] = {
      {"<scripts><script name=\"S\">body</script></scripts>", true, 9, 30},
      {"<script name=\"S\">a</script><script name=\"S\">b</script>", false, 0, 0},
      {"<script name=\"S\">a", false, 0, 0},
      {"<script name=\"SX\">a</script>", false, 0, 0},
  };
  for (const Case& c : cases) {
    const om::ScriptRange range = om::FindScript(c.text, "S");
    EXPECT_EQ(range.found, c.found) << c.text;
    if (c.found) {
      EXPECT_EQ(range.start, c.start) << c.text;
      EXPECT_EQ(range.end, c.end) << c.text;
    }
  }
}

// The block ends where its braces balance, not counting those in comments. In the first row the
// inner if takes the depth from 1 to 2 and back; counting the } in the comment would then reach 0
// and leave the real closing brace behind. The block and its comments must also end before
// </script>.
TEST(XmlTextPatch, RemoveElseIfBranchTakesTheBlockWithItsNestedBraces) {
  const EditCase cases[] = {
      {"nested block and comment brace",
       "<script name=\"S\">\nif (a)\n{\n}\n\telse if (b)\n\t{\n\t\tif (c) { Call(); }\n\t\t/* } */\n\t}\n\tx();\n"
       "</script>",
       true, "<script name=\"S\">\nif (a)\n{\n}\n\tx();\n</script>"},
      {"required call missing", "<script name=\"S\">else if (b) { Other(); }</script>", false, ""},
      {"condition in two heads", "<script name=\"S\">else if (b) { Call(); } else if (b) { Call(); }</script>", false,
       ""},
      {"text between head and brace", "<script name=\"S\">else if (b) x { Call(); }</script>", false, ""},
      {"block not closed in the script", "<script name=\"S\">else if (b) { Call(); </script> }", false, ""},
      {"comment not closed in the script", "<script name=\"S\">else if (b) { Call(); /* </script> */ }", false, ""},
      {"head after the script", "<script name=\"S\">x</script>else if (b) { Call(); }", false, ""},
      {"no script", "else if (b) { Call(); }", false, ""},
  };
  ExpectEdits(std::begin(cases), std::end(cases),
              [](std::string& t) { return om::RemoveElseIfBranch(t, "S", "b", "Call("); });
}

// The script is given by its whole opening tag here, not by its name as in FindScript. With two
// anchors in the script, the first gets the new text and the second stays as it is.
TEST(XmlTextPatch, InsertBeforeInScriptPutsTheTextBeforeTheFirstAnchorOfTheScript) {
  const EditCase cases[] = {
      {"inserted", "<script name=\"S\">a; ANCHOR; ANCHOR;</script>", true,
       "<script name=\"S\">a; new ANCHOR; ANCHOR;</script>"},
      {"anchor after the script", "<script name=\"S\">a;</script><script name=\"T\">ANCHOR</script>", false, ""},
      {"anchor only before the script", "ANCHOR<script name=\"S\">a;</script>", false, ""},
      {"no script", "<script name=\"T\">ANCHOR</script>", false, ""},
      {"no close", "<script name=\"S\">ANCHOR", false, ""},
  };
  ExpectEdits(std::begin(cases), std::end(cases),
              [](std::string& t) { return om::InsertBeforeInScript(t, "<script name=\"S\">", "ANCHOR", "new "); });
}

}  // namespace
