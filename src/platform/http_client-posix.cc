// libcurl is loaded when the first client is made, not when the tool
// starts: advanced mode never makes a request, and the library with the
// ones it pulls in costs several milliseconds to load. Its header gives the
// types and constants; the functions come from the library by name.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/http_client.h"
#include "platform/text.h"

namespace platform {
namespace {

constexpr const char* kCurlLibrary = "libcurl.so.4";

// The functions of libcurl that the client calls.
struct Curl {
  CURLcode (*global_init)(long flags);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL* curl, CURLoption option, ...);
  CURLcode (*easy_perform)(CURL* curl);
  CURLcode (*easy_getinfo)(CURL* curl, CURLINFO info, ...);
  void (*easy_cleanup)(CURL* curl);
};

template <typename F>
bool Resolve(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(dlsym(library, name));
  return function != nullptr;
}

// The library, loaded and initialised once for the process (it stays
// loaded until the process ends, as libcurl wants); empty when it cannot
// be loaded or lacks a function.
std::optional<Curl> LoadCurl() {
  void* const library = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!library) return std::nullopt;
  Curl curl{};
  const bool resolved = Resolve(library, "curl_global_init", curl.global_init) &&
                        Resolve(library, "curl_easy_init", curl.easy_init) &&
                        Resolve(library, "curl_easy_setopt", curl.easy_setopt) &&
                        Resolve(library, "curl_easy_perform", curl.easy_perform) &&
                        Resolve(library, "curl_easy_getinfo", curl.easy_getinfo) &&
                        Resolve(library, "curl_easy_cleanup", curl.easy_cleanup);
  // libcurl wants one global initialisation before any handle.
  if (!resolved || curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return std::nullopt;
  return curl;
}

const std::optional<Curl>& CurlLibrary() {
  static const std::optional<Curl> curl = LoadCurl();
  return curl;
}

struct Body {
  std::string bytes;
  bool cut = false;
};

size_t CollectBody(char* data, size_t size, size_t count, void* user) {
  Body* const body = static_cast<Body*>(user);
  const size_t length = size * count;
  const size_t room = HttpClient::kMaxBodyBytes - body->bytes.size();
  if (length > room) {
    body->bytes.append(data, room);
    body->cut = true;
    return 0;  // ends the transfer; what fits is the page
  }
  body->bytes.append(data, length);
  return length;
}

// Ends the transfer (CURLE_ABORTED_BY_CALLBACK) once its stop is called.
int HeedStop(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const RequestStop*>(stop)->stopped() ? 1 : 0;
}

}  // namespace

struct RequestStop::Native {
  std::atomic<bool> stopped{false};
  std::mutex mutex;
  // The open sockets of the clients that heed the stop, guarded by `mutex`:
  // a socket is made and closed under it, so Stop never touches one that
  // has been closed (and its number perhaps taken by another file).
  std::vector<curl_socket_t> sockets;
};

RequestStop::RequestStop() : _native(std::make_unique<Native>()) {}
RequestStop::~RequestStop() = default;

// A transfer waiting for data wakes at once when its socket is shut down,
// rather than at the next call of its progress function.
void RequestStop::Stop() {
  _native->stopped = true;
  const std::lock_guard lock(_native->mutex);
  for (const curl_socket_t socket : _native->sockets) shutdown(socket, SHUT_RDWR);
}

bool RequestStop::stopped() const { return _native->stopped; }

struct HttpClient::Native {
  CURL* curl = nullptr;
  std::string host;  // UTF-8
  uint16_t port = 80;

  // libcurl's sockets made and closed here, so that the stop (`stop`,
  // the client's RequestStop) knows them; none is made once it is stopped.
  static curl_socket_t OpenSocket(void* stop, curlsocktype, curl_sockaddr* address) {
    RequestStop::Native& native = *static_cast<RequestStop*>(stop)->_native;
    const std::lock_guard lock(native.mutex);
    if (native.stopped) return CURL_SOCKET_BAD;
    const curl_socket_t socket_made = socket(address->family, address->socktype, address->protocol);
    if (socket_made != CURL_SOCKET_BAD) native.sockets.push_back(socket_made);
    return socket_made;
  }
  static int CloseSocket(void* stop, curl_socket_t socket_open) {
    RequestStop::Native& native = *static_cast<RequestStop*>(stop)->_native;
    const std::lock_guard lock(native.mutex);
    std::erase(native.sockets, socket_open);
    return close(socket_open);
  }
};

HttpClient::HttpClient() : _native(std::make_unique<Native>()) {}

std::optional<std::string> HttpClient::Unavailable() {
  if (CurlLibrary()) return std::nullopt;
  return std::string("HTTP 라이브러리 ") + kCurlLibrary + "를 불러올 수 없습니다. libcurl4 꾸러미를 설치해 주세요.";
}

HttpClient::~HttpClient() { Close(); }

bool HttpClient::Connect(const std::string& host, uint16_t port) {
  Close();
  if (!IsHostName(host) || !CurlLibrary()) return false;
  const Curl& library = *CurlLibrary();
  CURL* const curl = library.easy_init();
  if (!curl) return false;
  library.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(kConnectTimeoutMs));
  // A transfer that moves nothing for the receive time-out ends.
  library.easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  library.easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(kReceiveTimeoutMs / 1000));
  // Redirects are checked and followed by GetPage itself.
  library.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  library.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  library.easy_setopt(curl, CURLOPT_USERAGENT, "Unknown");
  library.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  library.easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CollectBody);
  _native->curl = curl;
  _native->host = Cp949ToUtf8(host);
  _native->port = port;
  return true;
}

bool HttpClient::GetPage(const std::string& path, std::u16string& page, int32_t& status) {
  status = 0;
  if (!_native->curl || (_stop && _stop->stopped())) return false;
  CURL* const curl = _native->curl;
  const Curl& library = *CurlLibrary();
  if (_stop) {
    void* const stop = const_cast<void*>(static_cast<const void*>(_stop));
    library.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &HeedStop);
    library.easy_setopt(curl, CURLOPT_XFERINFODATA, stop);
    library.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    library.easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, &Native::OpenSocket);
    library.easy_setopt(curl, CURLOPT_OPENSOCKETDATA, stop);
    library.easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, &Native::CloseSocket);
    library.easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, stop);
  }
  const uint32_t start = MillisecondClock();
  std::string url = "http://" + _native->host + ":" + std::to_string(_native->port) + RequestPath(path);
  bool secure = false;
  for (int redirects = 0;; ++redirects) {
    const uint32_t elapsed = MillisecondClock() - start;
    if (elapsed >= kPageTimeoutMs) return false;
    Body body;
    library.easy_setopt(curl, CURLOPT_URL, url.c_str());
    library.easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    library.easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(kPageTimeoutMs - elapsed));
    const CURLcode result = library.easy_perform(curl);
    library.easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
    // libcurl itself fails a body shorter than its Content-Length and
    // chunks whose framing is broken (CURLE_PARTIAL_FILE, CURLE_RECV_ERROR).
    if (result != CURLE_OK && !(result == CURLE_WRITE_ERROR && body.cut)) return false;
    long answered = 0;
    library.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answered);
    char* location = nullptr;
    if (answered >= 300 && answered < 400 && library.easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK &&
        location) {
      RedirectTarget target;
      if (redirects >= kMaxRedirects || !AcceptRedirect(location, _native->host, secure, target)) return false;
      secure = target.secure;
      url = (secure ? "https://" : "http://") + _native->host + RequestPath(target.path);
      continue;
    }
    page = Utf8ToUtf16(body.bytes);
    const size_t nul = page.find(u'\0');
    if (nul != std::u16string::npos) page.resize(nul);
    if (answered == 200) return true;
    status = static_cast<int32_t>(answered);
    return false;
  }
}

void HttpClient::Close() {
  if (_native->curl) CurlLibrary()->easy_cleanup(_native->curl);
  _native->curl = nullptr;
}

}  // namespace platform
