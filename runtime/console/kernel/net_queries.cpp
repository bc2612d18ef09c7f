// Two network queries of the console SDK the lobby makes, as a console without the online service answers
// them: the NAT type the lobby publishes for its players, and the release of a finished quality-of-service
// lookup. The port's online hooks answer the lookups themselves while the online service is in use.
#include "guest/console/kernel/routines.h"

namespace guest {

// The NAT type query (a system message to the network stack): the answer of a failed query, 1.
PPC_FUNC(Console_NatTypeQuery) { ctx.r3.u64 = 1; }

// XNetQosListen: r3 the session key id, r4 the data, r5 its size, r6 bits per second, r7 flags. Nobody
// probes this console without the online service; the data is accepted, r3 = 0.
PPC_FUNC(Console_XNetQosListen) { ctx.r3.u64 = 0; }

// XNetQosLookup: r3 the number of consoles to probe, r4..r6 their addresses, key ids and keys, ... the
// twelfth argument the word for the results. Without the online service no console can be reached: the
// lookup fails (WSAENETDOWN) and no results are made, which the lobby takes as probes finished.
PPC_FUNC(Console_XNetQosLookup) { ctx.r3.u64 = 10050; }

// XNetQosRelease: r3 the lookup record. Nothing is held for a lookup here; r3 = 0.
PPC_FUNC(Console_XNetQosRelease) { ctx.r3.u64 = 0; }

}  // namespace guest
