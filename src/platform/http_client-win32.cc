#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <system_error>
#include <thread>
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

// One manual-reset event, closed when it goes.
class EventHandle {
 public:
  EventHandle() : _handle(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  EventHandle(const EventHandle&) = delete;
  EventHandle& operator=(const EventHandle&) = delete;
  ~EventHandle() {
    if (_handle) CloseHandle(_handle);
  }
  HANDLE get() const { return _handle; }
  explicit operator bool() const { return _handle != nullptr; }

 private:
  const HANDLE _handle;
};

// The host and the request paths are ASCII (IsHostName, RequestPath); the
// code page is named all the same, so that no process-wide locale matters.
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
  DWORD connect = HttpClient::kConnectTimeoutMs;
  DWORD send = HttpClient::kSendTimeoutMs;
  DWORD receive = HttpClient::kReceiveTimeoutMs;
  InternetSetOptionW(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &connect, 4);
  InternetSetOptionW(handle, INTERNET_OPTION_SEND_TIMEOUT, &send, 4);
  InternetSetOptionW(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &receive, 4);
}

// How long a stopped request's thread is waited for once its request is
// closed.
constexpr DWORD kStopGraceMs = 1000;

// One request, sent and read on a thread of its own, so that the page's
// time limit holds whatever the server does: WinINet has no limit for a
// whole request, a server that trickles its headers holds HttpSendRequest
// for as long as it likes, and closing the handle does not end that wait
// under every WinINet. The caller joins the thread once the transfer is
// over; when the time runs out first it leaves, the thread (detached) and
// the handles it uses end whenever the call returns, and the state, shared
// by both, goes with the last of the two.
struct Transfer {
  explicit Transfer(HINTERNET opened) : request(opened) {}
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() { CloseRequest(); }

  // Wakes the caller.
  void Finish() { SetEvent(done.get()); }
  enum class Waited { kDone, kStopped, kTimeOut };
  // How the wait of at most `milliseconds` ended: the transfer finished,
  // `stop` (an event; none when null) was set first, or neither came.
  Waited WaitFor(uint32_t milliseconds, HANDLE stop) {
    const HANDLE events[] = {done.get(), stop};
    const DWORD woken = WaitForMultipleObjects(stop ? 2 : 1, events, FALSE, milliseconds);
    if (woken == WAIT_OBJECT_0) return Waited::kDone;
    return woken == WAIT_OBJECT_0 + 1 ? Waited::kStopped : Waited::kTimeOut;
  }
  // Closes the request, once, from whichever side comes first: from the
  // waiting side while the thread is in a call, it makes that call fail.
  void CloseRequest() {
    if (!closed.exchange(true)) InternetCloseHandle(request);
  }
  // Leaves the request open for good (see a cut body in GetPage).
  void LeaveOpen() { closed = true; }

  const HINTERNET request;
  std::atomic<bool> closed{false};
  // Set once the results are in (a manual-reset event: a wait without
  // <chrono>, whose literals a CP949 build cannot hold).
  EventHandle done;
  // Results, read by the caller only after `done`.
  bool sent = false;
  bool read_ok = false;
  DWORD status = 0;
  std::string location;
  // An answer with a transfer coding (chunked), whose body is left unread.
  bool chunked = false;
  std::vector<char> body;
  size_t total = 0;
};

DWORD StatusCode(HINTERNET request);
std::string Location(HINTERNET request);
bool HasTransferCoding(HINTERNET request);
bool ShorterThanItsLength(HINTERNET request, size_t total);

void ReadBody(Transfer& t) {
  t.body.assign(HttpClient::kMaxBodyBytes, 0);
  t.read_ok = true;
  while (t.total < HttpClient::kMaxBodyBytes) {
    // Only what has arrived, so that a call returns soon.
    DWORD available = 0;
    if (!InternetQueryDataAvailable(t.request, &available, 0, 0)) {
      t.read_ok = false;
      return;
    }
    if (available == 0) break;
    DWORD read = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(available, HttpClient::kMaxBodyBytes - t.total));
    if (!InternetReadFile(t.request, t.body.data() + t.total, want, &read)) {
      t.read_ok = false;
      return;
    }
    if (read == 0) break;
    t.total += read;
  }
  // WinINet ends a body whose connection closed early as if it were whole.
  if (t.total < HttpClient::kMaxBodyBytes && ShorterThanItsLength(t.request, t.total)) t.read_ok = false;
}

void RunTransfer(Transfer& t) {
  t.sent = HttpSendRequestW(t.request, nullptr, 0, nullptr, 0) != FALSE;
  if (t.sent) {
    t.status = StatusCode(t.request);
    if (t.status >= 300 && t.status < 400) {
      t.location = Location(t.request);
      t.read_ok = true;
    } else if (HasTransferCoding(t.request)) {
      t.chunked = true;
    } else {
      ReadBody(t);
    }
  }
  t.Finish();
}

// Starts `transfer` on a thread of its own that shares it; the thread is
// not joinable when none could be made.
std::thread StartTransfer(const std::shared_ptr<Transfer>& transfer) {
  try {
    return std::thread([transfer] { RunTransfer(*transfer); });
  } catch (const std::system_error&) {
    return std::thread();
  }
}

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

// Whether the answer names any transfer coding: to an HTTP/1.0 request
// only a server that breaks the protocol sends one.
bool HasTransferCoding(HINTERNET request) {
  std::vector<wchar_t> buffer(64, L'\0');
  DWORD length = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
  if (HttpQueryInfoW(request, HTTP_QUERY_TRANSFER_ENCODING, buffer.data(), &length, nullptr)) return true;
  return GetLastError() != ERROR_HTTP_HEADER_NOT_FOUND;
}

bool ShorterThanItsLength(HINTERNET request, size_t total) {
  DWORD length = 0;
  DWORD size = sizeof length;
  if (!HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &size, nullptr)) {
    return false;
  }
  return total < length;
}

std::string Location(HINTERNET request) {
  std::vector<wchar_t> buffer(2048, L'\0');
  DWORD length = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
  if (!HttpQueryInfoW(request, HTTP_QUERY_LOCATION, buffer.data(), &length, nullptr)) return {};
  return Narrow(std::wstring(buffer.data(), length / sizeof(wchar_t)));
}

}  // namespace

struct RequestStop::Native {
  std::atomic<bool> stopped{false};
  EventHandle event;  // set with `stopped`, for a wait to wake on
};

RequestStop::RequestStop() : _native(std::make_unique<Native>()) {}
RequestStop::~RequestStop() = default;

void RequestStop::Stop() {
  _native->stopped = true;
  if (_native->event) SetEvent(_native->event.get());
}

bool RequestStop::stopped() const { return _native->stopped; }

struct HttpClient::Native {
  // Released in the reverse order of their making.
  InternetHandle internet;
  InternetHandle connect;         // http, on the port Connect gave
  InternetHandle secure_connect;  // https, made for a redirect that asks for it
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
// WinINet is part of every Windows.
std::optional<std::string> HttpClient::Unavailable() { return std::nullopt; }

HttpClient::HttpClient() : _native(std::make_unique<Native>()) {}

HttpClient::~HttpClient() { Close(); }

bool HttpClient::Connect(const std::string& host, uint16_t port) {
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

bool HttpClient::GetPage(const std::string& path, std::u16string& page, int32_t& status) {
  status = 0;
  if (_stop && _stop->stopped()) return false;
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
    // HTTP/1.0 (see the header) with the connection kept, as HTTP/1.1 keeps
    // it.
    const DWORD flags = INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_RELOAD |
                        INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_KEEP_CONNECTION |
                        (secure ? INTERNET_FLAG_SECURE : 0);
    const HINTERNET request =
        HttpOpenRequestW(connection, nullptr, object.c_str(), L"HTTP/1.0", nullptr, nullptr, flags, 0);
    if (!request) return false;
    SetTimeouts(request);
    const std::shared_ptr<Transfer> transfer = std::make_shared<Transfer>(request);
    if (!transfer->done) return false;
    std::thread thread = StartTransfer(transfer);
    if (!thread.joinable()) return false;
    const HANDLE stop = _stop ? _stop->_native->event.get() : nullptr;
    Transfer::Waited waited = transfer->WaitFor(kPageTimeoutMs - elapsed, stop);
    if (waited == Transfer::Waited::kStopped) {
      // Windows fails the call the thread is in once its request is
      // closed. Wine's WinINet finishes the call first (a handle in use
      // goes only when the call lets go of it), so a thread that has not
      // ended soon is left to end on its own, as after a time-out.
      transfer->CloseRequest();
      waited = transfer->WaitFor(kStopGraceMs, nullptr);
      if (waited == Transfer::Waited::kDone) {
        thread.join();
        return false;
      }
    }
    if (waited != Transfer::Waited::kDone) {
      // The thread still uses the request, and through it the session:
      // both are left to it, and the next page opens a new session.
      thread.detach();
      _native->connect.Release();
      _native->secure_connect.Release();
      _native->internet.Release();
      _native->abandoned = true;
      return false;
    }
    thread.join();
    const Transfer& t = *transfer;
    bool ok = t.sent && t.read_ok && !t.chunked;
    bool redirected = false;
    RedirectTarget target;
    if (ok && t.status >= 300 && t.status < 400) {
      ok = !t.location.empty() && redirects < kMaxRedirects && AcceptRedirect(t.location, _native->host, secure, target);
      redirected = ok;
    } else if (ok) {
      page = Utf8ToUtf16(std::string_view(t.body.data(), t.total));
      const size_t nul = page.find(u'\0');
      if (nul != std::u16string::npos) page.resize(nul);
    }
    const bool cut = t.total == kMaxBodyBytes || t.chunked;
    if (cut) {
      // The rest of the body (a chunked one: all of it) is not wanted, but
      // closing the request makes WinINet read it to the end to reuse the
      // connection, which for an endless body never ends. The session is
      // left open instead (until the process ends) and the next page opens
      // a new one.
      transfer->LeaveOpen();
      _native->connect.Release();
      _native->secure_connect.Release();
      _native->internet.Release();
      _native->abandoned = true;
    }
    if (!ok) return false;
    if (!redirected && t.status != 200) {
      status = static_cast<int32_t>(t.status);
      return false;
    }
    if (!redirected) return true;
    if (cut && !_native->Open()) return false;
    secure = target.secure;
    object_path = RequestPath(target.path);
  }
}

void HttpClient::Close() { _native->CloseAll(); }

}  // namespace platform
