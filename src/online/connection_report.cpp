/*
 * Turns the raw findings of one connection test into the rows, summary and log lines the Online
 * page shows. It first condenses the findings into a few facts, such as whether the NAT is
 * favourable and whether the relay could carry a match, then builds the rows, the log and the
 * verdict from them. A usable relay softens the direct-connection problems and by itself makes the
 * game ready. Nothing is kept between calls, so the result depends on the findings, the probe
 * lines and the language alone.
 */
#include "src/online/connection_report.h"

#include "src/localization/ui_text.h"

namespace pugil::online {

namespace {

std::string L(const char* english) { return LocalizeUiText(english); }

constexpr const char* kVerify = " Direct peer connectivity will be verified when joining a match.";

// The port list with its " or " translated, searching on after each replacement.
std::string TranslatedPortList(const std::string& list) {
  const std::string word = " or ";
  const std::string translated = L(" or ");
  std::string text = list;
  size_t at = 0;
  // Moving past the inserted text keeps the search from matching it again, which would loop for
  // ever in a language whose word is still " or ".
  while ((at = text.find(word, at)) != std::string::npos) {
    text.replace(at, word.size(), translated);
    at += translated.size();
  }
  return text;
}

}  // namespace

ConnectionReport AssembleConnectionReport(const ConnectionFindings& f, const std::vector<std::string>& probes) {
  ConnectionReport report;
  // A single STUN answer is enough only when it shows this PC's own address; otherwise two answers
  // must agree. With one answer from behind a NAT, nat_ok is false and single_answer true.
  const bool nat_ok = f.first_stun_ok && (f.not_behind_nat || f.stun_consistent);
  const bool single_answer = f.first_stun_ok && !nat_ok && !f.second_stun_ok;
  const bool relay_usable = f.port_error.empty() && f.relay_offered && f.service_ok && f.identity_ok;
  const std::string on_port = f.local_port != 0 ? L(" on UDP port ") + std::to_string(f.local_port) : "";
  // Titles stay in English, since the softening loop below compares them, while details arrive
  // translated.
  auto row = [&report](int32_t state, const char* title, std::string detail) {
    report.items.push_back({state, title, std::move(detail)});
  };

  if (!f.identity_ok) {
    row(2, "Online service", L("Your online identity could not be created."));
  } else if (f.service_ok) {
    report.sign_in_ms = static_cast<int32_t>(f.sign_in_ms);
    // A negative time means it was not measured, so the row leaves it out.
    row(0, "Online service",
        f.sign_in_ms < 0 ? L("Connected.") : L("Connected \u00b7 ") + std::to_string(f.sign_in_ms) + L(" ms"));
  } else {
    row(2, "Online service",
        !f.service_detail.empty() ? f.service_detail
                                  : L("Cannot reach the online service. Check your internet connection."));
  }

  if (!f.port_error.empty()) {
    row(2, "Direct connections",
        L("Cannot open UDP port ") + TranslatedPortList(f.port_error) +
            L(". Another program may already be using it, or network security may be blocking it."));
  } else if (f.stun_list_empty) {
    row(1, "Direct connections", L("Not checked."));
  } else if (f.first_stun_ok && nat_ok) {
    row(0, "Direct connections", L("UDP endpoint available") + on_port + "." + L(kVerify));
  } else if (f.first_stun_ok && single_answer) {
    row(1, "Direct connections",
        L("UDP endpoint available") + on_port +
            L(", but your network's NAT type could not be confirmed (only one STUN server answered).") + L(kVerify));
  } else if (f.first_stun_ok && f.router_class == 1) {
    // Two STUN answers that differ mean the NAT maps per destination; the UPnP mapping makes up
    // for it.
    row(0, "Direct connections", L("UDP endpoint available through your router") + on_port + "." + L(kVerify));
  } else if (f.first_stun_ok) {
    row(2, "Direct connections", L("Your router may stop some players from connecting to you."));
    row(2, "Router configuration",
        f.router_class == 2
            ? L("Another router is in front of yours (often your provider's), so it cannot be opened automatically.")
            : L("Automatic setup is not available on your router."));
  } else {
    row(2, "Direct connections", L("May be blocked by your network or firewall") + on_port + ".");
  }
  if (relay_usable) {
    // With the relay as a way round, direct-path problems drop from 2 to 1. A failed service row
    // cannot occur here, as relay_usable needs service_ok.
    for (ConnectionReportItem& item : report.items) {
      if (item.state == 2 && (item.title == "Router configuration" || item.title == "Direct connections")) {
        item.state = 1;
      }
    }
    row(0, "Relay", L("Available. A match that cannot connect directly connects through the online service."));
  }

  report.log = probes;
  if (f.first_stun_ok && f.second_stun_ok && !f.stun_consistent && !f.not_behind_nat) {
    report.log.push_back("NAT: another public port per destination (symmetric NAT)");
  } else if (f.first_stun_ok && !f.second_stun_ok) {
    report.log.push_back("NAT: type unknown, only one STUN server answered");
  }
  if (f.first_stun_ok) {
    report.log.push_back(relay_usable ? "peer: direct UDP is only proven by a match's punch; without it the match is "
                                        "relayed"
                                      : "peer: direct UDP is only proven by a match's punch; there is no relay");
  }
  report.log.push_back(relay_usable      ? "relay: available"
                       : f.relay_offered ? "relay: needs the UDP port"
                                         : "relay: not offered by the service");
  report.log.push_back(f.router_class == 1   ? "router: UPnP mapping made"
                       : f.router_class == 2 ? "router: UPnP mapping made, but the router's own address is not "
                                               "public (double NAT or carrier-grade NAT)"
                                             : "router: no UPnP mapping");

  // An unopened port or an unreachable service ends here, whatever STUN and the router found; when
  // both fail, the service's text wins.
  if (!f.port_error.empty() || !(f.identity_ok && f.service_ok)) {
    report.ready = false;
    if (!(f.identity_ok && f.service_ok)) {
      report.summary = f.identity_ok && !f.service_detail.empty()
                           ? "Not ready: the online service did not accept this game"
                           : "Not ready: cannot reach the online service";
    } else {
      report.summary = "Limited: the multiplayer UDP port could not be opened";
    }
    return report;
  }
  // For example, no STUN answer at all still ends in ready when the relay is usable.
  report.ready = relay_usable || nat_ok || f.router_class == 1;
  if (report.ready) {
    report.summary = "Ready for online play";
  } else if (single_answer) {
    report.summary = "Probably ready: your network's NAT type could not be fully tested";
  } else if (f.first_stun_ok || f.stun_list_empty) {
    // Here neither a relay nor a mapping helps: either two STUN answers disagreed or there was no
    // server to ask.
    report.summary = "Limited: some players may not be able to connect to you";
  } else {
    report.summary = "Limited: direct connections may be blocked by your network";
  }
  return report;
}

}  // namespace pugil::online
