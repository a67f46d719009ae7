#include "armory/page_fetch.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/clock.h"

struct PageFetch::State {
  State(std::string host_name, uint16_t host_port) : host(std::move(host_name)), port(host_port) {}

  struct Result {
    bool wanted = true;
    bool done = false;
    bool ok = false;
    int32_t status = 0;  // of the answer, when one came
    std::u16string page;
  };

  const std::string host;
  const uint16_t port;
  // Heeded by every worker's client; stopped when the fetch goes.
  platform::RequestStop stop;
  std::mutex mutex;
  // Told when a page is added or has come, and when the fetch stops.
  std::condition_variable changed;
  // Guarded by `mutex`; a worker copies out what it needs and holds no
  // reference into them while it is in a request.
  std::vector<std::string> paths;  // every page added, in order
  std::vector<Result> results;     // one per path
  size_t next = 0;                 // the first path not yet started
  int wanted = 0;                  // pages wanted
  int fetched = 0;                 // results of wanted pages done, failed ones too
  bool failed = false;             // a wanted page's request failed: start no more
  bool stopped = false;            // the fetch went: start no more
};

// Takes the pages in order until the fetch stops or a wanted page's
// request fails. The client is `connected` when given, else one of its own.
void PageFetch::RunWorker(std::shared_ptr<State> state, std::unique_ptr<platform::HttpClient> connected) {
  std::unique_ptr<platform::HttpClient> client = std::move(connected);
  bool usable = client != nullptr;
  if (!client) {
    client = std::make_unique<platform::HttpClient>();
    usable = client->Connect(state->host, state->port);
  }
  client->StopOn(&state->stop);
  for (;;) {
    size_t number = 0;
    std::string path;
    {
      std::unique_lock lock(state->mutex);
      state->changed.wait(lock, [&] { return state->stopped || state->failed || state->next < state->paths.size(); });
      if (state->stopped || state->failed) return;
      number = state->next++;
      path = state->paths[number];
    }
    std::u16string page;
    int32_t status = 0;
    const bool ok = usable && client->GetPage(path, page, status);
    {
      const std::lock_guard lock(state->mutex);
      State::Result& result = state->results[number];
      result.done = true;
      result.ok = ok;
      result.status = status;
      result.page = std::move(page);
      if (result.wanted) {
        ++state->fetched;
        if (!ok) state->failed = true;
      }
    }
    state->changed.notify_all();
  }
}

PageFetch::PageFetch(std::unique_ptr<platform::HttpClient> connected, std::string host, uint16_t port,
                     int max_requests, uint32_t time_limit_ms, std::function<void(int, int)> progress)
    : _state(std::make_shared<State>(std::move(host), port)),
      _progress(std::move(progress)),
      _max_requests(max_requests),
      _start(platform::MillisecondClock()),
      _time_limit_ms(time_limit_ms),
      _connected(std::move(connected)) {}

PageFetch::~PageFetch() {
  {
    const std::lock_guard lock(_state->mutex);
    _state->stopped = true;
  }
  _state->stop.Stop();
  _state->changed.notify_all();
  // A process that ends while a thread still closes its connection may
  // crash on the way out: every worker is waited for, its request stopped.
  for (std::thread& thread : _threads) thread.join();
}

int PageFetch::Add(const std::string& path) { return AddPage(path, true); }

int PageFetch::AddAhead(const std::string& path) { return AddPage(path, false); }

int PageFetch::AddPage(const std::string& path, bool wanted) {
  int number = 0;
  {
    const std::lock_guard lock(_state->mutex);
    _state->paths.push_back(path);
    _state->results.emplace_back();
    _state->results.back().wanted = wanted;
    if (wanted) ++_state->wanted;
    number = static_cast<int>(_state->paths.size()) - 1;
  }
  _state->changed.notify_all();
  if (_workers < _max_requests && _workers <= number) StartWorker();
  return number;
}

void PageFetch::Want(int number) {
  const std::lock_guard lock(_state->mutex);
  State::Result& result = _state->results[static_cast<size_t>(number)];
  if (result.wanted) return;
  result.wanted = true;
  ++_state->wanted;
  if (result.done) {
    ++_state->fetched;
    if (!result.ok) _state->failed = true;
  }
}

// One that cannot be made leaves its pages to the others.
void PageFetch::StartWorker() {
  try {
    _threads.emplace_back(RunWorker, _state, std::move(_connected));
    ++_workers;
  } catch (const std::system_error&) {
  }
}

PageFetch::Outcome PageFetch::Wait(int number, std::u16string& page) {
  int32_t status = 0;
  return Wait(number, page, status);
}

PageFetch::Outcome PageFetch::Wait(int number, std::u16string& page, int32_t& status) {
  status = 0;
  std::unique_lock lock(_state->mutex);
  for (;;) {
    const int fetched = _state->fetched;
    const int added = _state->wanted;
    if (_progress && (fetched != _shown_fetched || added != _shown_added)) {
      _shown_fetched = fetched;
      _shown_added = added;
      lock.unlock();
      _progress(fetched, added);
      lock.lock();
      continue;
    }
    State::Result& result = _state->results[static_cast<size_t>(number)];
    if (result.done) {
      status = result.status;
      page = std::move(result.page);
      return result.ok ? Outcome::kPage : Outcome::kFailed;
    }
    // Without a single worker nothing would ever come.
    if (_workers == 0) return Outcome::kFailed;
    const uint32_t elapsed = platform::MillisecondClock() - _start;
    if (elapsed >= _time_limit_ms) return Outcome::kTimeUp;
    _state->changed.wait_for(lock, std::chrono::milliseconds(_time_limit_ms - elapsed));
  }
}
