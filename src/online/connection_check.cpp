/*
 * Copies the service's configuration into a test request field by field, leaving the UPnP mapper
 * and the local address lookup at the request's own defaults.
 */
#include "src/online/connection_check.h"

namespace pugil::online {

ConnectionTestRequest BuildConnectionTestRequest(const ConnectionTestSource& source) {
  ConnectionTestRequest request;
  request.lobby_url = source.lobby_url;
  request.identity = source.identity;
  request.player_name = source.player_name;
  request.guest = source.guest;
  request.build = source.build;
  request.stun_servers = source.stun_servers;
  request.upnp = source.upnp;
  request.ports = source.ports;
  return request;
}

}  // namespace pugil::online
