#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <clocale>
#include <locale>
#include <vector>

#include "platform/http_client.h"
#include "platform/text.h"

namespace platform {
namespace {

// One internet handle, closed when it goes.
class InternetHandle {
 public:
  InternetHandle() = default;
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  ~InternetHandle() { Reset(); }

  void Reset(HINTERNET handle = nullptr) {
    if (_handle) InternetCloseHandle(_handle);
    _handle = handle;
  }
  // Forgets a handle that was closed elsewhere.
  void Release() { _handle = nullptr; }
  HINTERNET get() const { return _handle; }
  explicit operator bool() const { return _handle != nullptr; }

 private:
  HINTERNET _handle = nullptr;
};

std::wstring ToWide(const std::string& text) {
  if (text.empty()) return {};
  const int length = MultiByteToWideChar(949, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
  MultiByteToWideChar(949, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// Handles inherit the time-outs of the root handle on Windows; wine's
// WinINet only heeds those of the request itself, so both get them.
void SetTimeouts(HINTERNET handle) {
  DWORD connect = CHttpClientEx::kConnectTimeoutMs;
  DWORD send = CHttpClientEx::kSendTimeoutMs;
  DWORD receive = CHttpClientEx::kReceiveTimeoutMs;
  InternetSetOptionW(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &connect, 4);
  InternetSetOptionW(handle, INTERNET_OPTION_SEND_TIMEOUT, &send, 4);
  InternetSetOptionW(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &receive, 4);
}

// Closes a request handle when a page takes longer than its time: WinINet
// has no limit for a whole request, and a server that trickles its
// headers or its body holds every call for as long as it likes. Closing
// the handle from another thread ends the call that waits on it.
class Watchdog {
 public:
  Watchdog(HINTERNET request, DWORD timeout_ms)
      : _request(request), _timeout_ms(timeout_ms), _stop(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    if (_stop) _thread = CreateThread(nullptr, 0, &Watchdog::Watch, this, 0, nullptr);
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  ~Watchdog() { Disarm(); }

  // Ends the watch; true when the time ran out and the handle was closed.
  bool Disarm() {
    if (_thread) {
      SetEvent(_stop);
      WaitForSingleObject(_thread, INFINITE);
      CloseHandle(_thread);
      _thread = nullptr;
    }
    if (_stop) {
      CloseHandle(_stop);
      _stop = nullptr;
    }
    return _fired;
  }

 private:
  static DWORD WINAPI Watch(void* argument) {
    Watchdog* const self = static_cast<Watchdog*>(argument);
    if (WaitForSingleObject(self->_stop, self->_timeout_ms) == WAIT_TIMEOUT) {
      self->_fired = true;
      InternetCloseHandle(self->_request);
    }
    return 0;
  }

  HINTERNET _request;
  DWORD _timeout_ms;
  HANDLE _stop;
  HANDLE _thread = nullptr;
  volatile bool _fired = false;
};

std::string Narrow(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
  std::string narrow(static_cast<size_t>(length > 0 ? length : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(), length, nullptr, nullptr);
  return narrow;
}

// The status code of an answered request, and its Location header.
DWORD StatusCode(HINTERNET request) {
  DWORD status = 0;
  DWORD length = sizeof status;
  if (!HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr)) return 0;
  return status;
}

std::string Location(HINTERNET request) {
  std::vector<wchar_t> buffer(2048, L'\0');
  DWORD length = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
  if (!HttpQueryInfoW(request, HTTP_QUERY_LOCATION, buffer.data(), &length, nullptr)) return {};
  return Narrow(std::wstring(buffer.data(), length / sizeof(wchar_t)));
}

}  // namespace

struct CHttpClientEx::Native {
  // Released in the reverse order of their making.
  InternetHandle internet;
  InternetHandle connect;         // http, on the port Connect gave
  InternetHandle secure_connect;  // https, made for a redirect that asks for it
  InternetHandle request;
  std::string host;
  uint16_t port = 80;
  // The handles were left open after a cut body; the next page needs a new
  // session.
  bool abandoned = false;

  bool Open() {
    internet.Reset(InternetOpenW(L"Unknown", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!internet) return false;
    SetTimeouts(internet.get());
    abandoned = false;
    return true;
  }

  void CloseAll() {
    request.Reset();
    secure_connect.Reset();
    connect.Reset();
    internet.Reset();
  }

  HINTERNET ConnectionFor(bool secure) {
    InternetHandle& handle = secure ? secure_connect : connect;
    if (!handle && internet) {
      const std::wstring wide_host = ToWide(host);
      handle.Reset(InternetConnectW(internet.get(), wide_host.c_str(),
                                    secure ? INTERNET_DEFAULT_HTTPS_PORT : port, nullptr, nullptr,
                                    INTERNET_SERVICE_HTTP, 0, 0));
    }
    return handle.get();
  }
};
CHttpClientEx::CHttpClientEx() : _native(std::make_unique<Native>()) {
  // The Korean locale, process-wide, for every narrow/wide conversion.
  if (std::setlocale(LC_ALL, "kor")) {
    try {
      std::locale::global(std::locale("kor"));
    } catch (const std::runtime_error&) {
      // The C runtime has it; the stream library may not under every
      // runtime. The tool converts through the code page directly.
    }
  }
}

CHttpClientEx::~CHttpClientEx() { Close(); }

bool CHttpClientEx::Connect(const std::string& host, uint16_t port) {
  Close();
  if (!IsHostName(host)) return false;
  if (!_native->Open()) return false;
  _native->host = host;
  _native->port = port;
  if (!_native->ConnectionFor(false)) {
    _native->internet.Reset();
    return false;
  }
  return true;
}

bool CHttpClientEx::GetPage(const std::string& path, std::u16string& page) {
  if (_native->abandoned && !_native->Open()) return false;
  if (!_native->internet) return false;
  const DWORD start = GetTickCount();
  std::string object_path = RequestPath(path);
  bool secure = false;
  for (int redirects = 0;; ++redirects) {
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= kPageTimeoutMs) return false;
    const HINTERNET connection = _native->ConnectionFor(secure);
    if (!connection) return false;
    const std::wstring object = ToWide(object_path);
    // Redirects are checked here, not followed by WinINet; nothing goes to
    // the user's disk cache.
    const DWORD flags = INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_RELOAD |
                        INTERNET_FLAG_PRAGMA_NOCACHE | (secure ? INTERNET_FLAG_SECURE : 0);
    _native->request.Reset(HttpOpenRequestW(connection, nullptr, object.c_str(), nullptr, nullptr, nullptr, flags, 0));
    if (!_native->request) return false;
    SetTimeouts(_native->request.get());
    Watchdog watchdog(_native->request.get(), kPageTimeoutMs - elapsed);
    const auto give_up = [&] {
      // A handle the watchdog closed must not be closed again.
      if (watchdog.Disarm()) _native->request.Release();
      _native->request.Reset();
      return false;
    };
    if (!HttpSendRequestW(_native->request.get(), nullptr, 0, nullptr, 0)) return give_up();
    const DWORD status = StatusCode(_native->request.get());
    if (status >= 300 && status < 400) {
      RedirectTarget target;
      const std::string location = Location(_native->request.get());
      if (location.empty()) return give_up();
      if (redirects >= kMaxRedirects || !AcceptRedirect(location, _native->host, secure, target)) return give_up();
      if (watchdog.Disarm()) {
        _native->request.Release();
        return false;
      }
      _native->request.Reset();
      secure = target.secure;
      object_path = RequestPath(target.path);
      continue;
    }
    std::vector<char> buffer(kMaxBodyBytes, 0);
    size_t total = 0;
    while (total < kMaxBodyBytes) {
      // Only what has arrived is read, so that each call returns soon and
      // the page's time is looked at between calls: some WinINet builds
      // fill the whole buffer before a read returns, and a closed handle
      // does not end that wait everywhere.
      if (GetTickCount() - start >= kPageTimeoutMs) return give_up();
      DWORD available = 0;
      if (!InternetQueryDataAvailable(_native->request.get(), &available, 0, 0)) return give_up();
      if (available == 0) break;
      DWORD read = 0;
      const DWORD want = static_cast<DWORD>(std::min<size_t>(available, kMaxBodyBytes - total));
      if (!InternetReadFile(_native->request.get(), buffer.data() + total, want, &read)) return give_up();
      if (read == 0) break;
      total += read;
    }
    if (watchdog.Disarm()) {
      _native->request.Release();
      return false;
    }
    if (total == kMaxBodyBytes) {
      // The rest of the body is not wanted, but closing the request makes
      // WinINet read it to the end to reuse the connection, which for an
      // endless body never ends. The session is left open instead (until
      // the process ends) and the next page opens a new one.
      _native->request.Release();
      _native->secure_connect.Release();
      _native->connect.Release();
      _native->internet.Release();
      _native->abandoned = true;
    }
    page = Utf8ToUtf16(std::string_view(buffer.data(), total));
    const size_t nul = page.find(u'\0');
    if (nul != std::u16string::npos) page.resize(nul);
    return true;
  }
}

void CHttpClientEx::Close() { _native->CloseAll(); }

}  // namespace platform
