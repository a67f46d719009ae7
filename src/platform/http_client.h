#ifndef REFORGE_PLATFORM_HTTP_CLIENT_H_
#define REFORGE_PLATFORM_HTTP_CLIENT_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// A stop for the requests of several clients, each on a thread of its own:
// once Stop has been called, a request in progress on a client that heeds
// it fails soon, and every later one fails at once. (On Linux Stop shuts
// down the clients' sockets, which wakes a transfer at once; libcurl's
// progress function, asked about once a second, ends one that has none
// yet. On Windows the request handle is closed from the waiting side,
// which fails the call in progress; wine's WinINet lets that call run on,
// so its thread is left after a second to end on its own, as after a
// time-out, and the client's call returns all the same.) Stop and stopped
// may be called from any thread.
class RequestStop {
 public:
  RequestStop();
  RequestStop(const RequestStop&) = delete;
  RequestStop& operator=(const RequestStop&) = delete;
  ~RequestStop();

  void Stop();
  bool stopped() const;

 private:
  friend class HttpClient;
  struct Native;
  const std::unique_ptr<Native> _native;
};

// A small synchronous HTTP client for one host: Connect, then any number
// of GetPage on the same connection, then Close. It goes through the
// system's configured proxy (on Linux the standard proxy environment
// variables). Time-outs: 5 s to connect, 5 s to send, 10 s without data
// while receiving, and 30 s for a whole page whatever the server does.
// Redirects are followed only to the same host (http or https on their
// default ports), at most 5 in a row; any other is a failed request. No
// page is written to a disk cache.
class HttpClient {
 public:
  HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;
  ~HttpClient();

  // Why this system can make no request at all (the HTTP library cannot
  // be loaded; it is loaded on first use, not at start-up), in CP949,
  // naming what is missing; empty when requests can be made.
  static std::optional<std::string> Unavailable();

  // Makes every later request heed `stop` (see RequestStop); none when
  // null. Not owned. REQUIRES: called before the first request, at most
  // once; `stop` outlives the client (its connection is closed through it).
  void StopOn(const RequestStop* stop);

  // Releases whatever was open first. False for anything but a plain host
  // name (letters, digits, dots and hyphens): no user, port or path can
  // ride along.
  bool Connect(const std::string& host, uint16_t port);
  // Fetches `path` (CP949; taken from the host's root when it lacks the
  // leading "/") and decodes the body from UTF-8. The body is cut at
  // 1,048,575 bytes and at its first NUL character. Bytes of the path
  // that cannot stand in a request line (controls, space, non-ASCII) are
  // percent-encoded, so a path never reaches another host or header.
  //
  // A page is only an answer of status 200, after the redirects above,
  // with its whole body: one shorter than its Content-Length, or chunks
  // that break their framing, fail the request. (The Windows client asks
  // in HTTP/1.0, to which no chunked answer is due, and refuses every
  // one: WinINet reads chunk sizes too leniently to tell a broken one.)
  // When the answer's status is another, `status` is that status and
  // `page` holds its body, which may say why (an armory's own "not found"
  // page); on any other failure `status` is 0.
  bool GetPage(const std::string& path, std::u16string& page, int32_t& status);
  // The same, for a caller that does not ask why a request failed.
  bool GetPage(const std::string& path, std::u16string& page);
  void Close();

  static constexpr uint32_t kConnectTimeoutMs = 5000;
  static constexpr uint32_t kSendTimeoutMs = 5000;
  static constexpr uint32_t kReceiveTimeoutMs = 10000;
  static constexpr uint32_t kPageTimeoutMs = 30000;
  static constexpr size_t kMaxBodyBytes = 1048575;
  static constexpr int kMaxRedirects = 5;

 private:
  struct Native;
  std::unique_ptr<Native> _native;
  const RequestStop* _stop = nullptr;
};

// The request path as it goes on the wire: a leading "/" and every byte
// that is not printable ASCII percent-encoded.
std::string RequestPath(const std::string& path);

bool IsHostName(const std::string& host);

// Where a redirect from `host` may lead: "http://host/..." or
// "https://host/..." (the host in any case, the default port written or
// not), or a path on the same host ("/..."). Anything else, a user name or
// another port included, is refused. `secure` tells whether it is https;
// `path` is what follows the host (at least "/").
struct RedirectTarget {
  bool secure = false;
  std::string path;
};
bool AcceptRedirect(const std::string& location, const std::string& host, bool secure_now, RedirectTarget& target);

}  // namespace platform

#endif  // REFORGE_PLATFORM_HTTP_CLIENT_H_
