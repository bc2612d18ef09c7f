/*
 * Condenses the active match, the link report and the establishment's state into one plain
 * summary, and decides by age whether a notice still shows.
 */
#include "src/online/snapshot.h"

namespace pugil::online {

std::optional<MatchSummary> SummarizeMatch(const std::optional<MatchInfo>& match, bool peer_lost,
                                           const NetplayLinkReport& link, const MatchEstablishment& establishment) {
  if (!match) {
    return std::nullopt;
  }
  MatchSummary summary;
  summary.peer_player = match->peer_player;
  summary.peer_name = match->peer_name;
  summary.peer_guest = match->guest;
  summary.is_host = match->role == "host";
  summary.peer_lost = peer_lost;
  summary.path_chosen = establishment.ActiveMatch().has_value();
  summary.link = link.link;
  summary.link_detail = link.detail;
  summary.link_flag = link.flag;
  summary.transport_state = establishment.choice().transport_state;
  return summary;
}

// The limit is inclusive: a notice posted at 100.0 still shows at 112.0, and after that the result
// is an empty string.
std::string FreshNotice(const std::string& notice, double posted_at, double now) {
  return now - posted_at <= 12.0 ? notice : std::string();
}

}  // namespace pugil::online
