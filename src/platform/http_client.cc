/*
 * Decides, as plain text work, where a request may go and how its path is spelled, without
 * touching a connection. A caller's path is encoded for the request line, while a redirect's
 * target is split into scheme, authority and path, and its authority compared with the present
 * host. The free functions keep no state, so their order does not matter.
 */
#include "platform/http_client.h"

namespace platform {

void HttpClient::StopOn(const RequestStop* stop) { _stop = stop; }

bool HttpClient::GetPage(const std::string& path, std::u16string& page) {
  int32_t status = 0;
  return GetPage(path, page, status);
}

std::string RequestPath(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string encoded = "/";
  const size_t skip = (!path.empty() && path[0] == '/') ? 1 : 0;
  for (size_t i = skip; i < path.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    // "%" passes unchanged, so an already encoded path is not encoded twice; a byte 0xB0 becomes
    // "%B0".
    if (c <= 0x20 || c >= 0x7F) {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 0x0F];
    } else {
      encoded += static_cast<char>(c);
    }
  }
  return encoded;
}

namespace {

bool SameHost(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

// `target` counts only on true: a refused host may already have changed `secure`.
bool AcceptRedirect(const std::string& location, const std::string& host, bool secure_now, RedirectTarget& target) {
  if (location.rfind("/", 0) == 0 && location.rfind("//", 0) != 0) {
    target.secure = secure_now;
    target.path = location;
    return true;
  }
  std::string_view rest = location;
  if (rest.rfind("http://", 0) == 0) {
    target.secure = false;
    rest.remove_prefix(7);
  } else if (rest.rfind("https://", 0) == 0) {
    target.secure = true;
    rest.remove_prefix(8);
  } else {
    return false;
  }
  const size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  const std::string_view default_port = target.secure ? ":443" : ":80";
  // Only the scheme's own port is cut: "h:443" matches host "h" under https, but "h:80" keeps its
  // port and is refused.
  if (authority.size() > default_port.size() &&
      authority.substr(authority.size() - default_port.size()) == default_port) {
    authority.remove_suffix(default_port.size());
  }
  if (!SameHost(authority, host)) return false;
  target.path = end == std::string_view::npos ? "/" : std::string(rest.substr(end));
  if (target.path[0] != '/') target.path = "/" + target.path;
  return true;
}

bool IsHostName(const std::string& host) {
  if (host.empty()) return false;
  for (const char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace platform
