#include <windows.h>
#include <wininet.h>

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

}  // namespace

struct CHttpClientEx::Native {
  // Released in the reverse order of their making.
  InternetHandle internet;
  InternetHandle connect;
  InternetHandle request;

  void CloseAll() {
    request.Reset();
    connect.Reset();
    internet.Reset();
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
  _native->internet.Reset(InternetOpenW(L"Unknown", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!_native->internet) return false;
  SetTimeouts(_native->internet.get());
  const std::wstring wide_host = ToWide(host);
  _native->connect.Reset(InternetConnectW(_native->internet.get(), wide_host.c_str(), port, nullptr, nullptr,
                                          INTERNET_SERVICE_HTTP, 0, 0));
  if (!_native->connect) {
    _native->internet.Reset();
    return false;
  }
  return true;
}

bool CHttpClientEx::GetPage(const std::string& path, std::u16string& page) {
  if (!_native->connect) return false;
  const std::wstring object = ToWide(RequestPath(path));
  _native->request.Reset(
      HttpOpenRequestW(_native->connect.get(), nullptr, object.c_str(), nullptr, nullptr, nullptr, 0, 0));
  if (!_native->request) return false;
  SetTimeouts(_native->request.get());
  if (!HttpSendRequestW(_native->request.get(), nullptr, 0, nullptr, 0)) {
    _native->request.Reset();
    return false;
  }
  std::vector<char> buffer(kMaxBodyBytes + 1, 0);
  size_t total = 0;
  for (;;) {
    DWORD read = 0;
    const DWORD want = static_cast<DWORD>(buffer.size() - total - 1);
    if (!InternetReadFile(_native->request.get(), buffer.data() + total, want, &read)) {
      _native->request.Reset();
      return false;
    }
    if (read == 0) break;
    total += read;
  }
  page = Utf8ToUtf16(std::string_view(buffer.data(), total));
  const size_t nul = page.find(u'\0');
  if (nul != std::u16string::npos) page.resize(nul);
  return true;
}

void CHttpClientEx::Close() { _native->CloseAll(); }

}  // namespace platform
