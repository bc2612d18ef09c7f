// The connection test's findings turned into what the Online page shows: rows, a verdict, the sign-in time and the
// diagnostic log. Pure computation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pugil::online {

struct ConnectionReportItem {
  int32_t state = 0;  // 0 ok, 1 notice, 2 problem
  std::string title;  // English; the page translates it
  std::string detail;  // translated
};

struct ConnectionReport {
  std::vector<ConnectionReportItem> items;
  bool ready = false;
  std::string summary;  // English; the page translates it
  int32_t sign_in_ms = -1;
  std::vector<std::string> log;
};

struct ConnectionFindings {
  bool identity_ok = false;
  bool service_ok = false;
  std::string service_detail;
  int64_t sign_in_ms = -1;
  bool relay_offered = false;
  bool stun_list_empty = false;
  bool first_stun_ok = false;
  bool not_behind_nat = false;
  bool second_stun_ok = false;
  bool stun_consistent = false;
  int32_t router_class = 0;  // 0 no mapping, 1 mapped with a public router address, 2 mapped otherwise
  uint16_t local_port = 0;
  std::string port_error;
};

ConnectionReport AssembleConnectionReport(const ConnectionFindings& findings, const std::vector<std::string>& probes);

}  // namespace pugil::online
