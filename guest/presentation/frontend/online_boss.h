// The hidden boss's availability in online play, which the character-select roster asks for at each of its
// uses: the online glue, which knows the capabilities agreed for the match, answers it.
#pragma once

namespace guest::presentation_frontend {

// Answers whether the hidden boss is available in the online match being set up.
using OnlineBossQuery = bool (*)();

// Sets the answerer (nullptr: none). Until one is set, the hidden boss counts as not available online.
void SetOnlineBossQuery(OnlineBossQuery query);

}  // namespace guest::presentation_frontend
