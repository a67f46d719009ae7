/*
 * Runs a small HTTP server on the loopback interface for tests. An accept thread gives each
 * connection a thread of its own, which parses requests, logs them, holds the answer if told to,
 * and looks up the page. Complete pages keep the connection open for the next request; the other
 * behaviours end it after a slow, broken or endless answer. One mutex guards the pages, logs and
 * counters shared with the test's thread, and the destructor stops and joins the threads before
 * closing the listener.
 */
#include "support/stand_in_armory.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

// Repeats because send may take only part of the bytes. MSG_NOSIGNAL turns a connection closed by
// the client into a false result instead of a SIGPIPE that would end the test process.
bool SendAll(int socket, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// The path of a request target: "/x" as it is, "http://host:port/x" as "/x".
std::string PathOf(const std::string& target) {
  const size_t scheme = target.find("://");
  if (scheme == std::string::npos) return target;
  // Skips the three characters of "://", whose slashes would otherwise be taken for the start of
  // the path.
  const size_t path = target.find('/', scheme + 3);
  return path == std::string::npos ? "/" : target.substr(path);
}

}  // namespace

struct StandInArmory::State {
  void AcceptLoop();
  void ServeConnection(int socket);
  void ServeHostile(int socket, const Page& page);
  bool Pause(double seconds);
  bool Hold(int socket, double seconds);
  Page Lookup(const std::string& path) const;

  // The listener and the port are set before the acceptor starts and not changed afterwards, so
  // they are read without the mutex.
  int listener = -1;
  int port = 0;
  // Atomic because the serving loops test it without taking the mutex.
  std::atomic<bool> stopping{false};
  std::atomic<int> connections{0};
  mutable std::mutex mutex;
  std::condition_variable stopped;
  std::map<std::string, Page> pages;
  double hold_every_answer = 0;
  std::map<std::string, double> holds;
  // Requests logged but not yet finished, the time they are held included.
  int answering = 0;
  int most_at_once = 0;
  std::vector<std::string> requests;
  std::vector<std::string> targets;
  std::vector<std::string> hosts;
  std::vector<int> sockets;
  std::vector<std::thread> threads;
  std::thread acceptor;
};

int StandInArmory::port() const { return _state->port; }
int StandInArmory::Connections() const { return _state->connections; }

int StandInArmory::Answering() const {
  std::lock_guard lock(_state->mutex);
  return _state->answering;
}

int StandInArmory::MostAtOnce() const {
  std::lock_guard lock(_state->mutex);
  return _state->most_at_once;
}

// A hold for a path takes precedence over the general one, so 0 seconds for a path exempts it.
void StandInArmory::HoldAnswers(double seconds, const std::string& path) {
  std::lock_guard lock(_state->mutex);
  if (path.empty()) {
    _state->hold_every_answer = seconds;
  } else {
    _state->holds[path] = seconds;
  }
}

StandInArmory::StandInArmory() : _state(std::make_unique<State>()) {
  State& st = *_state;
  st.listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, so servers running side by side do not collide;
  // getsockname below reads back which one it was.
  address.sin_port = 0;
  const int yes = 1;
  setsockopt(st.listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (bind(st.listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(st.listener, 16) != 0) {
    throw std::runtime_error("stand-in armory: cannot listen");
  }
  socklen_t length = sizeof address;
  getsockname(st.listener, reinterpret_cast<sockaddr*>(&address), &length);
  st.port = ntohs(address.sin_port);
  // Starts last, when the socket is already listening and the port is known. The thread refers to
  // the State on the heap, which the destructor keeps until the thread is joined.
  st.acceptor = std::thread([&st] { st.AcceptLoop(); });
}

StandInArmory::~StandInArmory() {
  State& st = *_state;
  st.stopping = true;
  st.stopped.notify_all();
  // The acceptor goes first because it alone adds sockets and threads; once it is joined, neither
  // list can grow while it is walked.
  st.acceptor.join();
  {
    std::lock_guard lock(st.mutex);
    // Shutting down wakes a thread blocked in recv or send but leaves the descriptor for that
    // thread to close.
    for (const int socket : st.sockets) shutdown(socket, SHUT_RDWR);
  }
  // The mutex must be free here: each connection thread takes it on its way out, and joining while
  // holding it would deadlock.
  for (std::thread& thread : st.threads) thread.join();
  close(st.listener);
}

void StandInArmory::Serve(const std::string& path, Page page) {
  std::lock_guard lock(_state->mutex);
  _state->pages[path] = std::move(page);
}

std::vector<std::string> StandInArmory::Requests() const {
  std::lock_guard lock(_state->mutex);
  return _state->requests;
}

std::vector<std::string> StandInArmory::Hosts() const {
  std::lock_guard lock(_state->mutex);
  return _state->hosts;
}

std::vector<std::string> StandInArmory::Targets() const {
  std::lock_guard lock(_state->mutex);
  return _state->targets;
}

// Returns a copy, so Serve can replace the page while the old one is still being sent.
StandInArmory::Page StandInArmory::State::Lookup(const std::string& path) const {
  std::lock_guard lock(mutex);
  const auto found = pages.find(path);
  if (found != pages.end()) return found->second;
  return Page{404, "<html><body><h1>404 Not Found</h1><p>페이지가 사라졌다</p></body></html>", COMPLETE};
}

void StandInArmory::State::AcceptLoop() {
  while (!stopping) {
    pollfd poll_fd{listener, POLLIN, 0};
    // Waits at most 50 ms at a time, so that the loop comes back to check `stopping` instead of
    // blocking in accept.
    if (poll(&poll_fd, 1, 50) <= 0) continue;
    const int socket = accept(listener, nullptr, nullptr);
    if (socket < 0) continue;
    ++connections;
    std::lock_guard lock(mutex);
    // Listed before its thread starts, so the thread finds the socket to remove when it ends.
    sockets.push_back(socket);
    threads.emplace_back([this, socket] { ServeConnection(socket); });
  }
}

// Sleeps up to `seconds`, less when the stand-in stops; false when it does.
bool StandInArmory::State::Pause(double seconds) {
  std::unique_lock lock(mutex);
  return !stopped.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping.load(); });
}

// Holds an answer up to `seconds`, watching the connection; false when the
// stand-in stops or the client closes the connection first.
bool StandInArmory::State::Hold(int socket, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (stopping) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return true;
    // Waits in slices of 20 ms or less to notice a stop in between; with 7 ms left, the slice is
    // 7.
    const int slice = static_cast<int>(std::min<long long>(20, left.count()));
    pollfd poll_fd{socket, POLLIN | POLLRDHUP, 0};
    if (poll(&poll_fd, 1, slice) <= 0) continue;
    char byte = 0;
    // A closed connection shows as a hang-up or as a read of 0 bytes. MSG_PEEK leaves any real
    // data in place for ServeConnection to read.
    if ((poll_fd.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0 ||
        recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0) {
      return false;
    }
    // A next request already: it waits for this answer.
    std::this_thread::sleep_for(std::chrono::milliseconds(slice));
  }
}

// The caller closes the connection after this returns, so returning early is also how an answer is
// cut off.
void StandInArmory::State::ServeHostile(int socket, const Page& page) {
  const std::string type = "Content-Type: text/html; charset=utf-8\r\n";
  switch (page.behaviour) {
    case SLOW_REDIRECT:
      if (!Pause(7.0)) return;
      [[fallthrough]];
    case REDIRECT:
      // For redirects the page's body is the Location value and is not sent as content.
      SendAll(socket, "HTTP/1.1 " + std::to_string(page.status) + " Found\r\nLocation: " + page.body +
                          "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      return;
    case SLOW_BODY:
      if (!SendAll(socket, "HTTP/1.1 200 OK\r\n" + type + "Content-Length: " + std::to_string(page.body.size()) +
                               "\r\n\r\n")) {
        return;
      }
      // Two bytes a second: a body of 10 bytes takes five pieces and about 5 seconds. The
      // announced length is right, so a patient client gets it all.
      for (size_t i = 0; i < page.body.size(); i += 2) {
        if (!SendAll(socket, page.body.substr(i, 2)) || !Pause(1.0)) return;
      }
      return;
    case TRICKLING_HEADS:
      if (!SendAll(socket, "HTTP/1.1 200 OK\r\n")) return;
      // The blank line that would end the head is never sent; it goes on until sending fails or
      // the server stops.
      for (int i = 0; SendAll(socket, "X-Slow-" + std::to_string(i) + ": 1\r\n") && Pause(1.0); ++i) {
      }
      return;
    case ENDLESS_CHUNKS: {
      std::ostringstream size;
      size << std::hex << page.body.size();
      if (!SendAll(socket, "HTTP/1.1 200 OK\r\n" + type + "Transfer-Encoding: chunked\r\n\r\n")) return;
      // An empty body is skipped, since a chunk of size 0 would end the response.
      if (!page.body.empty() && !SendAll(socket, size.str() + "\r\n" + page.body + "\r\n")) return;
      // Chunk sizes are hexadecimal: 1000 is the 4096 bytes that follow.
      const std::string chunk = "1000\r\n" + std::string(4096, 'c') + "\r\n";
      while (!stopping && SendAll(socket, chunk)) {
      }
      return;
    }
    case HUGE_BODY: {
      const size_t size = 100'000'000;
      if (!SendAll(socket,
                   "HTTP/1.1 200 OK\r\n" + type + "Content-Length: " + std::to_string(size) + "\r\n\r\n" + page.body)) {
        return;
      }
      const std::string block(1 << 16, 'h');
      // The page's body counts towards the announced length; the same block is sent again and
      // again, so the whole is not built in memory.
      for (size_t sent = page.body.size(); sent < size && !stopping && SendAll(socket, block); sent += block.size()) {
      }
      return;
    }
    case SHORT_BODY:
      // Announces 100 bytes more than it sends: a body of 50 is declared as 150, and the close
      // comes early.
      SendAll(socket, "HTTP/1.1 200 OK\r\n" + type + "Content-Length: " + std::to_string(page.body.size() + 100) +
                          "\r\n\r\n" + page.body);
      return;
    case BAD_CHUNK: {
      std::ostringstream size;
      size << std::hex << page.body.size();
      // The size -5 is no valid chunk size, yet a well-formed chunk with the page and a proper end
      // follow it.
      SendAll(socket, "HTTP/1.1 200 OK\r\n" + type + "Transfer-Encoding: chunked\r\n\r\n-5\r\nabcde\r\n" + size.str() +
                          "\r\n" + page.body + "\r\n0\r\n\r\n");
      return;
    }
    default:
      return;
  }
}

void StandInArmory::State::ServeConnection(int socket) {
  std::string buffer;
  char chunk[4096];
  while (!stopping) {
    // The buffer may hold part of a head or several requests; only the head that was parsed is
    // erased, so the rest serves the next round. Requests are expected to have no body.
    const size_t header_end = buffer.find("\r\n\r\n");
    if (header_end == std::string::npos) {
      const ssize_t n = recv(socket, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      buffer.append(chunk, static_cast<size_t>(n));
      continue;
    }
    const std::string request_line = buffer.substr(0, buffer.find("\r\n"));
    std::string host;
    // Each step starts at the line break before a header. The last header's line break is at
    // header_end, which ends the loop.
    for (size_t line = buffer.find("\r\n"); line != std::string::npos && line < header_end;) {
      const size_t next = buffer.find("\r\n", line + 2);
      const std::string header = buffer.substr(line + 2, next - line - 2);
      if (header.size() > 5 && (header.compare(0, 5, "Host:") == 0 || header.compare(0, 5, "host:") == 0)) {
        host = header.substr(header.find_first_not_of(' ', 5));
      }
      line = next;
    }
    buffer.erase(0, header_end + 4);
    const size_t first_space = request_line.find(' ');
    const size_t second_space = request_line.find(' ', first_space + 1);
    // In "GET /x HTTP/1.1" the spaces are at 3 and 6, so the target is the 6 - 3 - 1 = 2
    // characters from 4.
    const std::string target = request_line.substr(first_space + 1, second_space - first_space - 1);
    const std::string path = PathOf(target);
    double hold = 0;
    {
      std::lock_guard lock(mutex);
      requests.push_back(path);
      targets.push_back(target);
      hosts.push_back(host);
      const auto held = holds.find(path);
      hold = held != holds.end() ? held->second : hold_every_answer;
      most_at_once = std::max(most_at_once, ++answering);
    }
    // Counts the request as answered however the answer ends.
    struct Answered {
      State& state;
      ~Answered() {
        std::lock_guard lock(state.mutex);
        --state.answering;
      }
    } answered{*this};
    if (hold > 0 && !Hold(socket, hold)) break;
    // Looked up after the hold, so a page served in the meantime is the one sent.
    const Page page = Lookup(path);
    if (page.behaviour != COMPLETE && page.behaviour != NEVER_FINISHES) {
      ServeHostile(socket, page);
      break;
    }
    // An answer that never finishes announces 1000 bytes more than its body and then leaves the
    // connection open.
    std::string head = "HTTP/1.1 " + std::to_string(page.status) + (page.status == 200 ? " OK" : " Not Found") +
                       "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                       std::to_string(page.body.size() + (page.behaviour == NEVER_FINISHES ? 1000 : 0)) +
                       "\r\nConnection: keep-alive\r\n\r\n";
    if (!SendAll(socket, head + page.body)) break;
    if (page.behaviour == NEVER_FINISHES) {
      // This lock ends with its block, before the destructor of `answered` takes the same mutex.
      std::unique_lock lock(mutex);
      stopped.wait_for(lock, std::chrono::seconds(60), [this] { return stopping.load(); });
      break;
    }
  }
  std::lock_guard lock(mutex);
  // Removing and closing under one lock keeps the destructor from shutting down a descriptor
  // number that has already been reused.
  std::erase(sockets, socket);
  close(socket);
}
