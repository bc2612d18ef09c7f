// The parts of the service's state copies that come from the match's transport: the match summary of the
// snapshot the pages read, and the rule by which a notice is still shown. The service takes its mutex, copies its
// own members and fills these from the establishment; the chosen path itself is MatchEstablishment::ActiveMatch.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "src/online/establishment.h"
#include "src/online/service_records.h"

namespace pugil::online {

struct MatchSummary {
  std::string peer_player;
  std::string peer_name;
  std::string peer_guest;
  bool is_host = false;
  bool peer_lost = false;
  bool path_chosen = false;
  int32_t link = 0;  // the netplay link as the fight runtime last reported it
  int32_t link_detail = 0;
  bool link_flag = false;
  int32_t transport_state = kTransportPending;
};

struct NetplayLinkReport {
  int32_t link = 0;
  int32_t detail = 0;
  bool flag = false;
};

// Present only while a match is active.
std::optional<MatchSummary> SummarizeMatch(const std::optional<MatchInfo>& match, bool peer_lost,
                                           const NetplayLinkReport& link, const MatchEstablishment& establishment);

// A notice is shown for 12 s after it was posted.
std::string FreshNotice(const std::string& notice, double posted_at, double now);

}  // namespace pugil::online
