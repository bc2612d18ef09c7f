/*
 * Turns typed arguments into the JSON text of the service's requests by joining strings, without
 * keeping any state. Each builder writes its members with a comma before each, and BuildRequest
 * sets "op" and "seq" in front and the closing brace behind. Requests about a match pass through
 * BuildMatchRequest, which puts the match id ahead of the other members. Text from the caller goes
 * through JsonQuote, while numbers and booleans are written bare.
 */
#include "src/online/requests.h"

namespace pugil::online {

namespace {

const char* Bool(bool value) { return value ? "true" : "false"; }

}  // namespace

// Returns the text with its surrounding quotes. Bytes of 0x80 and above pass through unchecked, so
// UTF-8 input stays UTF-8, and the caller must supply valid UTF-8 to get valid JSON.
std::string JsonQuote(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() + 2);
  out += '"';
  for (const char c : bytes) {
    // Without the unsigned cast, a UTF-8 byte such as 0xC3 would be negative where char is signed,
    // and would be taken for a control character below.
    const auto byte = static_cast<unsigned char>(c);
    switch (byte) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (byte < 0x20) {
          out += "\\u00";
          out += kHex[byte >> 4];
          out += kHex[byte & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

// With op "lobby.list", seq 7 and an empty body the result is {"op":"lobby.list","seq":7}. The
// body is inserted unchecked, so its text must already be quoted; op must not be null.
std::string BuildRequest(const char* op, int32_t seq, std::string_view body) {
  std::string out = "{\"op\":";
  out += JsonQuote(op);
  out += ",\"seq\":";
  out += std::to_string(seq);
  out += body;
  out += '}';
  return out;
}

std::string BuildPlayerRequest(const char* op, int32_t seq, std::string_view player) {
  return BuildRequest(op, seq, ",\"player\":" + JsonQuote(player));
}

// The body follows the same rule as in BuildRequest, empty or with a leading comma, because it
// comes straight after the match id.
std::string BuildMatchRequest(const char* op, int32_t seq, std::string_view match, std::string_view body) {
  std::string full = ",\"match\":" + JsonQuote(match);
  full += body;
  return BuildRequest(op, seq, full);
}

// Returns a complete object without a leading comma, so the caller writes the key before it. The
// three flags differ only by position, and the first goes out under "gorrath".
std::string WriteSecretSet(bool hidden_boss, bool dark_tavor, bool savage_dask) {
  std::string out = "{\"gorrath\":";
  out += Bool(hidden_boss);
  out += ",\"dark_tavor\":";
  out += Bool(dark_tavor);
  out += ",\"savage_dask\":";
  out += Bool(savage_dask);
  out += '}';
  return out;
}

// With supports {true, false, true} and enabled {true, true, false}, the "enabled" object reads
// true, false, false.
std::string WriteSecretCapabilities(const SecretCapabilities& caps) {
  const auto& s = caps.supports;
  const auto& e = caps.enabled;
  // A character counts as enabled only when it is also supported.
  return "{\"supports\":" + WriteSecretSet(s[0], s[1], s[2]) + ",\"enabled\":" +
         WriteSecretSet(e[0] && s[0], e[1] && s[1], e[2] && s[2]) + "}";
}

std::string BuildHello(int32_t seq, const HelloFields& fields) {
  std::string body = ",\"proto\":3,\"game\":" + JsonQuote("pugil-hd-port-pc");
  body += ",\"guest\":" + JsonQuote(fields.guest);
  body += ",\"build\":" + std::to_string(fields.build);
  body += ",\"player\":" + JsonQuote(fields.player);
  body += ",\"token\":" + JsonQuote(fields.token);
  body += ",\"name\":" + JsonQuote(fields.name);
  body += ",\"version\":" + JsonQuote(fields.version);
  body += ",\"platform\":" + JsonQuote(fields.platform);
  body += ",\"presence\":";
  body += Bool(fields.presence);
  // Relay and telemetry appear only when true, so leaving them out stands for false; presence is
  // written either way.
  if (fields.relay) {
    body += ",\"relay\":true";
  }
  if (fields.telemetry) {
    body += ",\"telemetry\":true";
  }
  body += ",\"secret\":" + WriteSecretCapabilities(fields.secret);
  return BuildRequest("hello", seq, body);
}

// Rules keep the order of the vector and become members of one object; an empty vector gives
// "rules":{}. Keys are not checked for repeats.
std::string BuildPlayerMatchHost(int32_t seq, const std::vector<SessionRule>& rules, std::string_view qos) {
  std::string body = ",\"slots\":2,\"rules\":{";
  for (size_t i = 0; i < rules.size(); ++i) {
    if (i != 0) {
      body += ',';
    }
    body += JsonQuote(rules[i].key) + ":" + std::to_string(rules[i].value);
  }
  body += '}';
  // An empty qos leaves the member out instead of sending an empty string.
  if (!qos.empty()) {
    body += ",\"qos\":" + JsonQuote(qos);
  }
  return BuildRequest("pm.host", seq, body);
}

std::string BuildPlayerMatchJoin(int32_t seq, std::string_view session) {
  return BuildRequest("pm.join", seq, ",\"session\":" + JsonQuote(session));
}

std::string BuildInviteDecline(int32_t seq, std::string_view invite) {
  return BuildRequest("invite.decline", seq, ",\"invite\":" + JsonQuote(invite));
}

std::string BuildMatchReady(int32_t seq, std::string_view match, bool ready) {
  // The std::string is needed because two plain character pointers cannot be joined with +.
  return BuildMatchRequest("match.ready", seq, match, std::string(",\"ready\":") + Bool(ready));
}

std::string BuildMatchTransport(int32_t seq, std::string_view match, std::string_view transport) {
  return BuildMatchRequest("match.transport", seq, match, ",\"transport\":" + JsonQuote(transport));
}

std::string BuildMatchEndpoint(int32_t seq, std::string_view match, uint16_t port, const std::vector<std::string>& lan,
                               std::string_view public_ip, uint16_t public_port) {
  std::string body = ",\"port\":" + std::to_string(port) + ",\"lan\":[";
  for (size_t i = 0; i < lan.size(); ++i) {
    if (i != 0) {
      body += ',';
    }
    body += JsonQuote(lan[i]);
  }
  body += ']';
  // The public address and port go out together or not at all, so half a STUN result is not sent.
  // An empty lan list is still written, as [].
  if (public_port != 0 && !public_ip.empty()) {
    body += ",\"public_ip\":" + JsonQuote(public_ip) + ",\"public_port\":" + std::to_string(public_port);
  }
  return BuildMatchRequest("match.endpoint", seq, match, body);
}

std::string BuildFightTelemetry(int32_t seq, std::string_view match, const FightTelemetry& telemetry) {
  std::string body = ",\"kind\":" + JsonQuote(telemetry.kind);
  body += ",\"fight\":" + std::to_string(telemetry.fight);
  body += ",\"p1\":" + std::to_string(telemetry.p1);
  body += ",\"p2\":" + std::to_string(telemetry.p2);
  body += ",\"build\":" + JsonQuote(telemetry.build);
  body += ",\"transport\":" + JsonQuote(telemetry.transport);
  body += ",\"platform\":" + JsonQuote(telemetry.platform);
  // The result is left out when empty, so its absence is how a report without an outcome looks.
  if (!telemetry.result.empty()) {
    body += ",\"result\":" + JsonQuote(telemetry.result);
  }
  return BuildMatchRequest("telemetry.fight", seq, match, body);
}

std::string BuildFriendsAdd(int32_t seq, std::string_view code) {
  return BuildRequest("friends.add", seq, ",\"code\":" + JsonQuote(code));
}

std::string BuildSecretUpdate(int32_t seq, const SecretCapabilities& caps) {
  return BuildRequest("secret.update", seq, ",\"secret\":" + WriteSecretCapabilities(caps));
}

std::string BuildLobbyPublish(int32_t seq, bool visible) {
  return BuildRequest("lobby.publish", seq, std::string(",\"visible\":") + Bool(visible));
}

std::string BuildLobbyList(int32_t seq, bool has_revision, int64_t revision) {
  // Revision 0 counts as held: (true, 0) writes "rev":0, while (true, -1) and (false, 5) leave the
  // member out.
  if (!has_revision || revision < 0) {
    return BuildRequest("lobby.list", seq, "");
  }
  return BuildRequest("lobby.list", seq, ",\"rev\":" + std::to_string(revision));
}

// Names are quoted like values and otherwise written as given; an empty list leaves just "op" and
// "seq".
std::string BuildIncidentFile(int32_t seq, const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string body;
  for (const auto& [key, value] : fields) {
    body += ',' + JsonQuote(key) + ':' + JsonQuote(value);
  }
  return BuildRequest("incident.file", seq, body);
}

namespace {

// Has neither braces nor a leading comma, so it fits both uses: BuildIncidentStatus wraps it in
// braces as an array element, and BuildIncidentRead puts a comma before it to make top-level
// members.
std::string TicketAndReceipt(const IncidentTicket& report) {
  return "\"ticket\":" + JsonQuote(report.ticket) + ",\"receipt\":" + JsonQuote(report.receipt);
}

}  // namespace

std::string BuildIncidentStatus(int32_t seq, const std::vector<IncidentTicket>& reports) {
  std::string body = ",\"reports\":[";
  for (size_t i = 0; i < reports.size(); ++i) {
    if (i != 0) {
      body += ',';
    }
    body += '{' + TicketAndReceipt(reports[i]) + '}';
  }
  body += ']';
  return BuildRequest("incident.status", seq, body);
}

std::string BuildIncidentRead(int32_t seq, const IncidentTicket& report) {
  return BuildRequest("incident.read", seq, "," + TicketAndReceipt(report));
}

}  // namespace pugil::online
