// The online records' copy and destroy operations by name, for the callers that hand the records across (the
// invite prompt and picker, the launcher's Online page, the online glue). The records are plain values: a copy
// is member-wise and deep, destruction releases the members in reverse order and the optional members only when
// present.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "src/online/connection_report.h"
#include "src/online/online_service.h"
#include "src/online/service_records.h"

namespace pugil::online {

// One line of the invite picker, made from a friend's record.
struct InviteCandidate {
  std::string player;
  std::string name;
  std::string status;  // already translated
  bool can_invite = false;
};

inline SessionRecord SessionRecord_Copy(const SessionRecord& record) { return record; }

// Destroying a record leaves it empty, as a value freshly made.
template <class Record>
inline void DestroyRecord(Record& record) {
  Record released = std::move(record);
  record = Record{};
}

inline void SessionRecord_Destroy(SessionRecord& record) { DestroyRecord(record); }
inline void SessionRecordList_Destroy(std::vector<InviteEntry>& invites) { DestroyRecord(invites); }
inline void OnlinePlayerRecord_Destroy(OnlinePlayerRecord& record) { DestroyRecord(record); }
inline void InviteCandidateList_Destroy(std::vector<InviteCandidate>& candidates) { DestroyRecord(candidates); }
inline void ConnectionReport_Destroy(ConnectionReport& report) { DestroyRecord(report); }
inline void Snapshot_Destroy(Snapshot& snapshot) { DestroyRecord(snapshot); }

}  // namespace pugil::online
