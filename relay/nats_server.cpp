#include "relay/nats_server.h"

#include <charconv>
#include <stdexcept>
#include <utility>

namespace dtsdb::relay {
namespace {

constexpr std::string_view kScheme = "nats://";
constexpr std::string_view kTlsScheme = "tls://";
constexpr unsigned kLastPort = 65535;

[[noreturn]] void Refuse(const std::string& what) { throw std::invalid_argument(what); }

std::string Decoded(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      bytes += text[i];
      continue;
    }
    unsigned char byte = 0;
    const std::string_view digits = text.substr(i + 1, 2);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), byte, 16);
    if (digits.size() != 2 || end != digits.data() + 2 || error != std::errc()) {
      Refuse("the login of the URL has a % without two hexadecimal digits behind it; write %25 for %");
    }
    bytes += static_cast<char>(byte);
    i += 2;
  }
  return bytes;
}

NatsLogin LoginOf(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return {Decoded(text), {}};
  return {Decoded(text.substr(0, colon)), Decoded(text.substr(colon + 1))};
}

/// Whether the text is HOST[:PORT]; a host of numbers with colons stands in brackets.
bool IsPlace(std::string_view text) {
  const std::size_t hostEnd = text.starts_with('[') ? text.find(']') : text.find(':');
  if (hostEnd == std::string_view::npos) return !text.empty() && !text.starts_with('[');
  const std::string_view port = text.substr(hostEnd + (text.starts_with('[') ? 1 : 0));
  if (hostEnd == 0 || port.empty()) return hostEnd > 1;
  unsigned number = 0;
  const auto [end, error] = std::from_chars(port.data() + 1, port.data() + port.size(), number);
  return port[0] == ':' && error == std::errc() && end == port.data() + port.size() && number > 0 &&
         number <= kLastPort;
}

/// False where it is no URL of a server.
bool AddUrl(std::string_view url, ServerUrls& to) {
  const bool isTls = url.starts_with(kTlsScheme);
  if (!isTls && !url.starts_with(kScheme)) return false;
  const std::string_view scheme = isTls ? kTlsScheme : kScheme;
  url.remove_prefix(scheme.size());
  if (const std::size_t at = url.rfind('@'); at != std::string_view::npos) {
    NatsLogin login = LoginOf(url.substr(0, at));
    if (to.login && *to.login != login) Refuse("the URLs have different logins; give one for all");
    to.login = std::move(login);
    url.remove_prefix(at + 1);
  }
  if (url.ends_with('/')) url.remove_suffix(1);
  to.isTls = to.isTls || isTls;
  to.urls.push_back(std::string(scheme) + std::string(url));
  return IsPlace(url);
}

}  // namespace

std::string ServerUrls::Shown() const {
  std::string shown;
  for (const std::string& url : urls) shown += (shown.empty() ? "" : ",") + url;
  return shown;
}

ServerUrls ParseServerUrls(std::string_view text) {
  ServerUrls parsed;
  for (std::string_view rest = text;;) {
    const std::size_t end = rest.find(',');
    const std::string_view url = rest.substr(0, end);
    if (!AddUrl(url, parsed)) {
      // Whatever stands in a text with a login may be a part of it.
      if (text.find('@') == std::string_view::npos) {
        Refuse("'" + std::string(url) + "' is no server; one is written nats://HOST[:PORT] or tls://HOST[:PORT]");
      }
      Refuse(
          "the URL is none of a server; one is written nats://USER:PASSWORD@HOST[:PORT], with %2C for a comma in it");
    }
    if (end == std::string_view::npos) return parsed;
    rest.remove_prefix(end + 1);
  }
}

}  // namespace dtsdb::relay
