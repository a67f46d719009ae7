#include <curl/curl.h>

#include <string>

#include "platform/clock.h"
#include "platform/http_client.h"
#include "platform/text.h"

namespace platform {
namespace {

// libcurl wants one global initialisation before any handle.
void InitialiseCurlOnce() {
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)initialised;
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

}  // namespace

struct HttpClient::Native {
  CURL* curl = nullptr;
  std::string host;  // UTF-8
  uint16_t port = 80;
};

HttpClient::HttpClient() : _native(std::make_unique<Native>()) { InitialiseCurlOnce(); }

HttpClient::~HttpClient() { Close(); }

bool HttpClient::Connect(const std::string& host, uint16_t port) {
  Close();
  if (!IsHostName(host)) return false;
  CURL* const curl = curl_easy_init();
  if (!curl) return false;
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(kConnectTimeoutMs));
  // A transfer that moves nothing for the receive time-out ends.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(kReceiveTimeoutMs / 1000));
  // Redirects are checked and followed by GetPage itself.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Unknown");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CollectBody);
  _native->curl = curl;
  _native->host = Cp949ToUtf8(host);
  _native->port = port;
  return true;
}

bool HttpClient::GetPage(const std::string& path, std::u16string& page) {
  if (!_native->curl) return false;
  CURL* const curl = _native->curl;
  const uint32_t start = MillisecondClock();
  std::string url = "http://" + _native->host + ":" + std::to_string(_native->port) + RequestPath(path);
  bool secure = false;
  for (int redirects = 0;; ++redirects) {
    const uint32_t elapsed = MillisecondClock() - start;
    if (elapsed >= kPageTimeoutMs) return false;
    Body body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(kPageTimeoutMs - elapsed));
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
    if (result != CURLE_OK && !(result == CURLE_WRITE_ERROR && body.cut)) return false;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    char* location = nullptr;
    if (status >= 300 && status < 400 && curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK &&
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
    return true;
  }
}

void HttpClient::Close() {
  if (_native->curl) curl_easy_cleanup(_native->curl);
  _native->curl = nullptr;
}

}  // namespace platform
