#ifndef REFORGE_ARMORY_PAGE_FETCH_H_
#define REFORGE_ARMORY_PAGE_FETCH_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/http_client.h"

// Pages of one host fetched several at a time, each request by a worker
// thread with a client of its own (every client keeps the host check, the
// redirect rules and the size and time limits of HttpClient), and handed
// to the caller in the order it asks for them. All of it happens within
// one time limit counted from construction.
//
// Pages are fetched in the order they were added, at most `max_requests`
// at a time. Once a request of a wanted page has failed no further request
// starts: every page added before it has started already, and those after
// it would not be read by a caller that stops at the first failure in
// order. A page may also be fetched ahead, before the caller knows whether
// it wants it: until it is wanted its failure stops nothing and the
// progress does not count it.
//
// When the fetch goes, every request still running is stopped (see
// platform::RequestStop) and every worker joined, so that no request and
// no worker outlives it (under wine, a WinINet call may: see RequestStop):
// a caller waits at most about a second for a page it no longer wants.
// Ending the process (Ctrl-C) waits for nothing.
//
// All calls come from one thread, the caller's; workers never call back.
class PageFetch {
 public:
  // `connected`: a client already connected to `host` (Connect succeeded),
  // used by the first worker so that its connection is reused; the others
  // connect their own. `time_limit_ms`: for everything from now on.
  // `progress`, when set, is told (pages fetched, pages added) on the
  // caller's thread, from within Wait, each time that changes.
  // REQUIRES: max_requests >= 1.
  PageFetch(std::unique_ptr<platform::HttpClient> connected, std::string host, uint16_t port, int max_requests,
            uint32_t time_limit_ms, std::function<void(int fetched, int added)> progress);
  PageFetch(const PageFetch&) = delete;
  PageFetch& operator=(const PageFetch&) = delete;
  // Stops what still runs and joins the workers (see above).
  ~PageFetch();

  // Adds the page at `path` (as GetPage takes it) to those to fetch, and
  // returns its number: 0 for the first one added, then 1, 2, ...
  int Add(const std::string& path);
  // The same for a page fetched ahead: not wanted until Want says so.
  int AddAhead(const std::string& path);
  // Makes page `number`, added ahead, wanted, as if Add had added it then;
  // if its request has failed already, no further request starts.
  // A page added ahead that is never wanted is never reported.
  void Want(int number);

  enum class Outcome {
    kPage,     // `page` holds the page
    kFailed,   // its request failed
    kTimeUp,   // the time limit passed before the page came
  };
  // Waits for page `number` (as Add returned it) and gives it to `page`.
  // REQUIRES: each number is waited for at most once, and only when wanted.
  Outcome Wait(int number, std::u16string& page);
  // The same, with the status of the answer (0 when none came); on
  // kFailed after an answer, `page` holds its body (HttpClient::GetPage).
  Outcome Wait(int number, std::u16string& page, int32_t& status);

 private:
  struct State;
  // A worker's life: see page_fetch.cc.
  static void RunWorker(std::shared_ptr<State> state, std::unique_ptr<platform::HttpClient> connected);
  int AddPage(const std::string& path, bool wanted);
  void StartWorker();

  const std::shared_ptr<State> _state;
  const std::function<void(int, int)> _progress;
  const int _max_requests;
  const uint32_t _start;
  const uint32_t _time_limit_ms;
  std::unique_ptr<platform::HttpClient> _connected;  // until the first worker takes it
  int _workers = 0;
  // [worker]: joined when the fetch goes.
  std::vector<std::thread> _threads;
  int _shown_fetched = -1;
  int _shown_added = -1;
};

#endif  // REFORGE_ARMORY_PAGE_FETCH_H_
