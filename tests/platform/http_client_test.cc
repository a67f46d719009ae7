#include "platform/http_client.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/text.h"
#include "support/stand_in_armory.h"

namespace {

// The client reaches the stand-in through the proxy variable, as the tool
// would reach any proxy; the host it names is the armory's.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("http_proxy", _armory.ProxyUrl().c_str(), 1);
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    ASSERT_TRUE(_client.Connect("armory.korea.example", 80));
  }
  void TearDown() override { unsetenv("http_proxy"); }

  StandInArmory _armory;
  platform::HttpClient _client;
};

TEST_F(HttpClientTest, PagesOnOneConnection) {
  const std::u8string utf8 = u8"한글 page \U0001F600 end";
  _armory.Serve("/a", {200, std::string(utf8.begin(), utf8.end()), StandInArmory::COMPLETE});
  _armory.Serve("/b", {200, "second", StandInArmory::COMPLETE});
  std::u16string page;
  ASSERT_TRUE(_client.GetPage("/a", page));
  EXPECT_EQ(page, u"한글 page \U0001F600 end");
  page.clear();
  ASSERT_TRUE(_client.GetPage("b", page));  // relative to the root
  EXPECT_EQ(page, u"second");
  EXPECT_EQ(_armory.Requests(), (std::vector<std::string>{"/a", "/b"}));
  // Through the proxy: absolute URLs on the armory host.
  for (const std::string& target : _armory.Targets()) {
    EXPECT_EQ(target.rfind("http://armory.korea.example", 0), 0u) << target;
  }
  EXPECT_EQ(_armory.Connections(), 1);
}

// Any status but 200 fails the request, with the status and the body,
// which may say why (the stand-in's own 404 page, here for "/missing").
TEST_F(HttpClientTest, ErrorStatusFailsAndStillGivesThePage) {
  const struct {
    int status;
    const char* body;
  } cases[] = {
      {404, "404 Not Found"}, {500, "server error"}, {407, "proxy wants a password"}, {201, "created"}, {204, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    if (c.status != 404) _armory.Serve("/missing", {c.status, c.body, StandInArmory::COMPLETE});
    std::u16string page;
    int32_t status = 0;
    EXPECT_FALSE(_client.GetPage("/missing", page, status));
    EXPECT_EQ(status, c.status);
    EXPECT_NE(page.find(platform::Utf8ToUtf16(c.body)), std::u16string::npos);
  }
}

// A body that ends before its length, or chunks that break their framing,
// are no page; the status that came with them is not the reason.
TEST_F(HttpClientTest, BrokenBodiesFail) {
  const std::string body(5000, 'p');
  for (const StandInArmory::Behaviour behaviour : {StandInArmory::SHORT_BODY, StandInArmory::BAD_CHUNK}) {
    SCOPED_TRACE(behaviour);
    _armory.Serve("/broken", {200, body, behaviour});
    std::u16string page;
    int32_t status = -1;
    EXPECT_FALSE(_client.GetPage("/broken", page, status));
    EXPECT_EQ(status, 0);
  }
  // The same bodies whole are pages.
  _armory.Serve("/whole", {200, body, StandInArmory::COMPLETE});
  std::u16string page;
  EXPECT_TRUE(_client.GetPage("/whole", page));
  EXPECT_EQ(page.size(), body.size());
}

TEST_F(HttpClientTest, BodyIsCutAtTheLimitAndAtNul) {
  const struct {
    const char* name;
    std::string body;
    size_t length;
  } cases[] = {
      {"limit", std::string(1048575, 'x'), 1048575},
      {"one over", std::string(1048576, 'y'), 1048575},
      {"far over", std::string(3000000, 'z'), 1048575},
      {"nul", std::string("before\0after", 12), 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    _armory.Serve("/body", {200, c.body, StandInArmory::COMPLETE});
    std::u16string page;
    ASSERT_TRUE(_client.GetPage("/body", page));
    EXPECT_EQ(page.size(), c.length);
    EXPECT_EQ(page.find(u'\0'), std::u16string::npos);
  }
}

TEST_F(HttpClientTest, PathsCannotLeaveTheHostOrTheRequestLine) {
  // Both are answered with the stand-in's 404 page: they reached it.
  std::u16string page;
  int32_t status = 0;
  EXPECT_FALSE(_client.GetPage("/wow/a b\r\nHost: other\x7f", page, status));
  EXPECT_EQ(status, 404);
  EXPECT_FALSE(_client.GetPage("//other.example/x", page, status));
  EXPECT_EQ(status, 404);
  const std::vector<std::string> requests = _armory.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0], "/wow/a%20b%0D%0AHost:%20other%7F");
  EXPECT_EQ(requests[1], "//other.example/x");
}

// Headers, then silence: nothing moves after the headers, so only the
// receive time-out (10 s) can end the request.
TEST_F(HttpClientTest, ResponseThatNeverEndsTimesOut) {
  _armory.Serve("/slow", {200, "", StandInArmory::NEVER_FINISHES});
  const uint32_t start = platform::MillisecondClock();
  std::u16string page;
  EXPECT_FALSE(_client.GetPage("/slow", page));
  const double seconds = (platform::MillisecondClock() - start) / 1000.0;
  EXPECT_GE(seconds, 9.0);
  EXPECT_LT(seconds, 30.0);
}

// Redirects go only to the armory host itself, at most five in a row;
// every request the stand-in saw named that host.
TEST_F(HttpClientTest, RedirectsStayOnTheArmoryHost) {
  const auto redirect = [](const std::string& location) {
    return StandInArmory::Page{302, location, StandInArmory::REDIRECT};
  };
  _armory.Serve("/page", {200, "the page", StandInArmory::COMPLETE});
  _armory.Serve("/same", redirect("http://armory.korea.example/page"));
  _armory.Serve("/same-port", redirect("http://ARMORY.korea.example:80/page"));
  _armory.Serve("/relative", redirect("/page"));
  _armory.Serve("/other-host", redirect("http://evil.example.net/page"));
  _armory.Serve("/other-port", redirect("http://armory.korea.example:22/page"));
  _armory.Serve("/user", redirect("http://armory.korea.example@evil.example.net/page"));
  _armory.Serve("/ftp", redirect("ftp://armory.korea.example/page"));
  _armory.Serve("/multiple-choices", StandInArmory::Page{300, "/page", StandInArmory::REDIRECT});
  _armory.Serve("/scheme-relative", redirect("//evil.example.net/page"));
  _armory.Serve("/loop", redirect("/loop"));
  for (int k = 1; k <= 5; ++k) {
    _armory.Serve("/chain" + std::to_string(k), redirect(k == 5 ? "/page" : "/chain" + std::to_string(k + 1)));
  }
  const struct {
    const char* path;
    bool ok;
    size_t requests;
  } cases[] = {
      {"/same", true, 2},      {"/same-port", true, 2},  {"/relative", true, 2}, {"/chain1", true, 6},
      {"/other-host", false, 1}, {"/other-port", false, 1}, {"/user", false, 1},    {"/ftp", false, 1},
      {"/loop", false, 6},       {"/multiple-choices", true, 2}, {"/scheme-relative", false, 1},
  };
  size_t seen = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::u16string page;
    EXPECT_EQ(_client.GetPage(c.path, page), c.ok);
    if (c.ok) {
      EXPECT_EQ(page, u"the page");
    }
    const std::vector<std::string> requests = _armory.Requests();
    EXPECT_EQ(requests.size() - seen, c.requests);
    seen = requests.size();
  }
  for (const std::string& host : _armory.Hosts()) EXPECT_EQ(host, "armory.korea.example");
}

// The rule itself, also for what the stand-in cannot serve (https): the
// host in any case on either side, a default port only for its scheme, a
// location of "//" naming a host of its own.
// A stop ends a request that waits for a held answer, from another
// thread, and fails every later one at once, with nothing sent.
TEST_F(HttpClientTest, StopEndsARequestAndEveryLaterOne) {
  platform::RequestStop stop;
  platform::HttpClient client;
  client.StopOn(&stop);
  ASSERT_TRUE(client.Connect("armory.korea.example", 80));
  _armory.Serve("/held", {200, "late", StandInArmory::COMPLETE});
  _armory.HoldAnswers(20, "/held");
  bool ok = true;
  std::thread request([&] {
    std::u16string page;
    ok = client.GetPage("/held", page);
  });
  while (_armory.Answering() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const uint32_t start = platform::MillisecondClock();
  stop.Stop();
  request.join();
  // Not a time goal: the held answer would take 20 s (10 s to the
  // client's receive limit).
  EXPECT_LT(platform::MillisecondClock() - start, 3000u);
  EXPECT_FALSE(ok);
  std::u16string page;
  EXPECT_FALSE(client.GetPage("/held", page));
  EXPECT_EQ(_armory.Requests().size(), 1u);
}

// Stop shuts down only the sockets still open: the number of one that a
// client closed may belong to another file by then (socket pairs here,
// enough of them to take every number the client let go).
TEST_F(HttpClientTest, StopLeavesClosedSocketsAlone) {
  _armory.Serve("/a", {200, "page", StandInArmory::COMPLETE});
  platform::RequestStop stop;
  {
    platform::HttpClient client;
    client.StopOn(&stop);
    ASSERT_TRUE(client.Connect("armory.korea.example", 80));
    std::u16string page;
    ASSERT_TRUE(client.GetPage("/a", page));
  }
  std::vector<std::array<int, 2>> pairs(8);
  for (std::array<int, 2>& pair : pairs) ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair.data()), 0);
  stop.Stop();
  for (const std::array<int, 2>& pair : pairs) {
    char byte = 'x';
    EXPECT_EQ(send(pair[0], &byte, 1, MSG_NOSIGNAL), 1) << pair[0];
    EXPECT_EQ(recv(pair[1], &byte, 1, MSG_DONTWAIT), 1) << pair[1];
    close(pair[0]);
    close(pair[1]);
  }
}

TEST(AcceptRedirectTest, SameHostOnItsDefaultPortsOnly) {
  const struct {
    const char* location;
    const char* host;
    bool secure_now;
    bool ok;
    bool secure;
    const char* path;
  } cases[] = {
      {"/next", "armory.korea.example", true, true, true, "/next"},
      {"/next", "armory.korea.example", false, true, false, "/next"},
      {"https://armory.korea.example/p", "armory.korea.example", false, true, true, "/p"},
      {"https://armory.korea.example:443/p", "armory.korea.example", false, true, true, "/p"},
      {"http://armory.korea.example:80/p", "armory.korea.example", true, true, false, "/p"},
      {"https://armory.korea.example:80/p", "armory.korea.example", false, false, false, ""},
      {"http://armory.korea.example:443/p", "armory.korea.example", false, false, false, ""},
      {"http://armory.korea.example/p", "Armory.KOREA.example", false, true, false, "/p"},
      {"http://ARMORY.korea.example/p", "armory.Korea.example", false, true, false, "/p"},
      {"http://armory.korea.example", "armory.korea.example", false, true, false, "/"},
      {"http://armory.korea.example?q=1", "armory.korea.example", false, true, false, "/?q=1"},
      {"//armory.korea.example/p", "armory.korea.example", false, false, false, ""},
      {"//evil.example.net/p", "armory.korea.example", false, false, false, ""},
      {"http://armory.korea.example.evil.example.net/p", "armory.korea.example", false, false, false, ""},
      {"http://armory.korea.exampl/p", "armory.korea.example", false, false, false, ""},
      {"", "armory.korea.example", false, false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.location) + " from " + c.host);
    platform::RedirectTarget target;
    ASSERT_EQ(platform::AcceptRedirect(c.location, c.host, c.secure_now, target), c.ok);
    if (c.ok) {
      EXPECT_EQ(target.secure, c.secure);
      EXPECT_EQ(target.path, c.path);
    }
  }
}

// Whatever the server does, a page ends: at the body cut, or failed.
TEST_F(HttpClientTest, EndlessBodiesAreCut) {
  _armory.Serve("/chunks", {200, "", StandInArmory::ENDLESS_CHUNKS});
  _armory.Serve("/huge", {200, "", StandInArmory::HUGE_BODY});
  for (const char* path : {"/chunks", "/huge"}) {
    SCOPED_TRACE(path);
    const uint32_t start = platform::MillisecondClock();
    std::u16string page;
    ASSERT_TRUE(_client.GetPage(path, page));
    EXPECT_EQ(page.size(), platform::HttpClient::kMaxBodyBytes);
    EXPECT_LT(platform::MillisecondClock() - start, 20000u);
  }
}

// A server that keeps sending, too slowly to end, and redirects that each
// take seven seconds: only the limit for a whole page (30 s, counted from
// the first request of a chain) ends the request. Slow; a test program of
// its own, the cases at once, each on a client of its own.
TEST_F(HttpClientTest, SlowPagesEndAtTheirTimeLimit) {
  _armory.Serve("/slow-body", {200, std::string(400, 'b'), StandInArmory::SLOW_BODY});
  _armory.Serve("/slow-head", {200, "", StandInArmory::TRICKLING_HEADS});
  // Five redirects of seven seconds each, then the page: each step is
  // well within the receive time-out, the chain is not.
  for (int k = 1; k <= 5; ++k) {
    const std::string next = k == 5 ? "/page" : "/slow-chain" + std::to_string(k + 1);
    _armory.Serve("/slow-chain" + std::to_string(k), {302, next, StandInArmory::SLOW_REDIRECT});
  }
  _armory.Serve("/page", {200, "the page", StandInArmory::COMPLETE});
  // The body arrives at two bytes a second and would take 200 s: it ends
  // at the limit, and so does the chain (35 s). Headers that trickle may
  // also be refused sooner.
  struct Case {
    const char* path;
    double at_least, below;
    bool ok = true;
    double seconds = 0;
  };
  Case cases[] = {{"/slow-body", 29.0, 40.0}, {"/slow-head", 0.0, 40.0}, {"/slow-chain1", 29.0, 33.0}};
  std::vector<std::thread> runs;
  for (Case& c : cases) {
    runs.emplace_back([&c] {
      platform::HttpClient client;
      if (!client.Connect("armory.korea.example", 80)) return;
      const uint32_t start = platform::MillisecondClock();
      std::u16string page;
      c.ok = client.GetPage(c.path, page);
      c.seconds = (platform::MillisecondClock() - start) / 1000.0;
    });
  }
  for (std::thread& run : runs) run.join();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_FALSE(c.ok);
    EXPECT_GE(c.seconds, c.at_least);
    EXPECT_LT(c.seconds, c.below);
  }
}

TEST(HttpClientNoServerTest, NothingListeningFails) {
  setenv("http_proxy", "http://127.0.0.1:9", 1);
  platform::HttpClient client;
  ASSERT_TRUE(client.Connect("armory.korea.example", 80));
  std::u16string page;
  EXPECT_FALSE(client.GetPage("/", page));
  client.Close();
  client.Close();
  unsetenv("http_proxy");
}

}  // namespace
