#include "platform/http_client.h"

namespace platform {

std::string RequestPath(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string encoded = "/";
  const size_t skip = (!path.empty() && path[0] == '/') ? 1 : 0;
  for (size_t i = skip; i < path.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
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

bool IsHostName(const std::string& host) {
  if (host.empty()) return false;
  for (const char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace platform
