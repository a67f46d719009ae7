#ifndef REFORGE_TESTS_SUPPORT_STAND_IN_ARMORY_H_
#define REFORGE_TESTS_SUPPORT_STAND_IN_ARMORY_H_

#include <memory>
#include <string>
#include <vector>

// A small HTTP server on 127.0.0.1 that stands in for the web armory. It
// answers plain requests and proxy-form ones (an absolute URL in the
// request line), so the tool reaches it through the standard proxy
// variable. Connections are kept alive. It stops, with every connection,
// when the object goes.
class StandInArmory {
 public:
  enum Behaviour {
    COMPLETE,         // the whole body
    NEVER_FINISHES,   // headers and part of the body, then silence
    REDIRECT,         // `status` (a 3xx) with the body as the Location header
    SLOW_BODY,        // the body at two bytes a second
    TRICKLING_HEADS,  // the status line, then one header line a second, forever
    ENDLESS_CHUNKS,   // a chunked body, the body first, that never ends, as fast as it goes
    HUGE_BODY,        // 100 MB of body, the body first, as fast as it goes
    SHORT_BODY,       // a Content-Length 100 bytes beyond the body, then the connection closes
    BAD_CHUNK,        // a chunked body whose first chunk size is "-5", then the body as one chunk
    SLOW_REDIRECT,    // seven seconds of silence, then REDIRECT
  };
  struct Page {
    int status = 200;
    std::string body;  // the bytes on the wire (UTF-8)
    Behaviour behaviour = COMPLETE;
  };

  StandInArmory();
  StandInArmory(const StandInArmory&) = delete;
  StandInArmory& operator=(const StandInArmory&) = delete;
  ~StandInArmory();

  int port() const;
  std::string ProxyUrl() const { return "http://127.0.0.1:" + std::to_string(port()); }

  // Serves `page` at `path` ("/wow/..."); other paths get a 404 page.
  void Serve(const std::string& path, Page page);
  // Holds every answer `seconds` before it goes out, or with `path` only
  // the answers to that path (which then holds them that long, whatever
  // every answer is held). A hold ends early when the stand-in stops, and
  // with no answer when the client closes the connection.
  void HoldAnswers(double seconds, const std::string& path = "");
  // The paths requested so far, in order.
  std::vector<std::string> Requests() const;
  // The request targets as they stood in the request lines (an absolute
  // URL when the request came through a proxy).
  std::vector<std::string> Targets() const;
  // The Host header of every request, in order.
  std::vector<std::string> Hosts() const;
  // Connections accepted so far.
  int Connections() const;
  // The most requests that were being answered (held or sent) at once.
  int MostAtOnce() const;
  // The requests being answered (held or sent) now.
  int Answering() const;

 private:
  struct State;
  std::unique_ptr<State> _state;
};

#endif  // REFORGE_TESTS_SUPPORT_STAND_IN_ARMORY_H_
