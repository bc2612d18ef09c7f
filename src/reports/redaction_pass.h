// The redaction of a whole text that is about to leave the machine: the term tables built once from a
// RedactionTerms, every line through RedactLine as it came and then, made valid UTF-8 with no control characters
// but tab and line feed, again until it settles.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "src/reports/line_redaction.h"
#include "src/reports/redaction_terms.h"

namespace pugil {

// How often a line is run through the rules at most before it counts as one that never settles.
inline constexpr int kRedactionRuns = 8;

// Any bytes in; as many line feeds out as came in. A terminal's colour code becomes a space; every line runs
// through the rules, where a control byte parts the words beside it, then is cleaned and runs again until a run
// changes nothing, so redacting the result again gives the result. The terms must not change while it runs.
std::string RedactLogText(std::string_view text, const RedactionTerms& terms);

// Each folder without its trailing separators, when at least 3 bytes remain.
void AppendPathTerms(std::vector<PathTerm>& path_terms, const std::vector<std::string>& folders,
                     std::string_view label);
// Each name of at least 2 bytes that is not a generic word ("player", "admin", ...); views into the list.
void AppendWordTerms(std::vector<WordTerm>& word_terms, const std::vector<std::string>& names, std::string_view label);
// Valid UTF-8 with tab, line feed and printable characters only: C0 and C1 controls and DEL dropped, every byte
// that starts no valid sequence a '?'.
std::string CleanUtf8Text(std::string_view text);

}  // namespace pugil
