// The readers of what a home router sends the connection test's UPnP probe: SSDP answers, HTTP answers, device
// descriptions and SOAP replies.
//
// The first byte chooses: 0 an SSDP answer, 1 an HTTP answer holding a device description, anything else an HTTP
// answer holding a SOAP reply.
#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_check.h"
#include "src/online/upnp.h"

namespace upnp = pugil::online::net::upnp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t* rest = data + 1;
  const size_t left = size - 1;
  const std::string text(reinterpret_cast<const char*>(rest), left);
  if (data[0] == 0) {
    const std::string location = upnp::SsdpLocation(rest, left);
    FUZZ_CHECK(location.find('\r') == std::string::npos);
    upnp::UpnpDevice device;
    if (upnp::ParseDeviceUrl(location, device)) {
      FUZZ_CHECK(device.address != 0 && device.port != 0);
      FUZZ_CHECK(!device.path.empty() && device.path[0] == '/');
    }
  } else if (data[0] == 1) {
    std::string body;
    upnp::ParseHttpAnswer(text, body);
    FUZZ_CHECK(body.size() <= text.size());
    const upnp::UpnpDevice device{0xC0A80101, 5000, "/desc.xml"};
    if (const auto service = upnp::ChooseGatewayService(device, body)) {
      // A control point is never on another machine than the device.
      FUZZ_CHECK(service->control.address == device.address);
      FUZZ_CHECK(!service->control_path.empty() && service->control_path[0] == '/');
      FUZZ_CHECK(service->service_type.find("Connection:") != std::string::npos);
    }
  } else {
    std::string body;
    upnp::ParseHttpAnswer(text, body);
    size_t close = 0;
    const std::string code = upnp::XmlElementText(body, "errorCode", &close);
    if (!code.empty()) FUZZ_CHECK(close < body.size());
    upnp::XmlElementText(body, "NewExternalIPAddress");
  }
  return 0;
}
