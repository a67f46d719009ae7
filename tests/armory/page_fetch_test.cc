#include "armory/page_fetch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "support/stand_in_armory.h"

namespace {

class PageFetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("http_proxy", _armory.ProxyUrl().c_str(), 1);
    unsetenv("no_proxy");
    for (const char* path : {"/a", "/b", "/c", "/d", "/e", "/f"}) {
      _armory.Serve(path, {200, std::string("page ") + path, StandInArmory::COMPLETE});
    }
  }
  void TearDown() override { unsetenv("http_proxy"); }

  // A fetch of the stand-in's host through a client connected as the
  // reader connects its own.
  std::unique_ptr<PageFetch> Fetch(uint32_t time_limit_ms, std::function<void(int, int)> progress = nullptr) {
    auto client = std::make_unique<platform::HttpClient>();
    EXPECT_TRUE(client->Connect("armory.example", 80));
    return std::make_unique<PageFetch>(std::move(client), "armory.example", 80, 4, time_limit_ms, std::move(progress));
  }

  StandInArmory _armory;
};

// The progress is told on the waiting thread only (the console is not the
// workers'), each count once, up to every page added.
TEST_F(PageFetchTest, ProgressOnTheCallersThread) {
  std::vector<std::pair<int, int>> told;
  std::vector<std::thread::id> threads;
  _armory.HoldAnswers(0.05);
  std::unique_ptr<PageFetch> fetch = Fetch(60000, [&](int fetched, int added) {
    told.emplace_back(fetched, added);
    threads.push_back(std::this_thread::get_id());
  });
  for (const char* path : {"/a", "/b", "/c", "/d", "/e", "/f"}) fetch->Add(path);
  for (int number = 0; number < 6; ++number) {
    std::u16string page;
    ASSERT_EQ(fetch->Wait(number, page), PageFetch::Outcome::kPage);
    EXPECT_EQ(page, std::u16string(u"page /") + static_cast<char16_t>(u'a' + number));
  }
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.back(), std::make_pair(6, 6));
  for (size_t i = 1; i < told.size(); ++i) EXPECT_NE(told[i], told[i - 1]);
  for (const std::thread::id id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

// A fetch that goes while a worker is in a request does not wait for it;
// a page that does not come within the limit is late.
TEST_F(PageFetchTest, NeitherTheLimitNorTheEndWaitsForAHeldPage) {
  _armory.HoldAnswers(20, "/b");
  const uint32_t start = platform::MillisecondClock();
  {
    std::unique_ptr<PageFetch> fetch = Fetch(500);
    fetch->Add("/a");
    fetch->Add("/b");
    std::u16string page;
    EXPECT_EQ(fetch->Wait(0, page), PageFetch::Outcome::kPage);
    EXPECT_EQ(fetch->Wait(1, page), PageFetch::Outcome::kTimeUp);
  }
  // Not a time goal: the held page would take 20 s (10 s to the client's
  // receive limit).
  EXPECT_LT(platform::MillisecondClock() - start, 5000u);
}

// When the fetch goes, a request still held is stopped and its connection
// closed: the stand-in sees the client leave long before the hold ends or
// the client's own limits would end the request; so does a page fetched
// ahead and never wanted.
TEST_F(PageFetchTest, NoRequestOutlivesTheFetch) {
  for (const bool ahead : {false, true}) {
    SCOPED_TRACE(ahead);
    _armory.HoldAnswers(20, "/b");
    uint32_t ending = 0;
    {
      std::unique_ptr<PageFetch> fetch = Fetch(60000);
      fetch->Add("/a");
      if (ahead) {
        fetch->AddAhead("/b");
      } else {
        fetch->Add("/b");
      }
      std::u16string page;
      EXPECT_EQ(fetch->Wait(0, page), PageFetch::Outcome::kPage);
      // The held request has reached the stand-in.
      for (int tries = 0; _armory.Answering() == 0 && tries < 200; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      ASSERT_EQ(_armory.Answering(), 1);
      ending = platform::MillisecondClock();
    }
    while (_armory.Answering() > 0 && platform::MillisecondClock() - ending < 15000) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Not a time goal: a stopped request ends within about a second, and
    // the stand-in notices the closed connection within 20 ms; left
    // running, the request would hold it until the client's receive limit
    // (10 s).
    EXPECT_EQ(_armory.Answering(), 0);
    EXPECT_LT(platform::MillisecondClock() - ending, 3000u);
  }
}

// A page fetched ahead counts for nothing until it is wanted: its failure
// stops no later page, and the progress leaves it out. Once wanted, its
// failure is the page's and stops every page not yet started.
TEST_F(PageFetchTest, PageFetchedAhead) {
  _armory.Serve("/bad", {500, "no", StandInArmory::COMPLETE});
  std::vector<std::pair<int, int>> told;
  {
    std::unique_ptr<PageFetch> fetch = Fetch(5000, [&](int fetched, int added) { told.emplace_back(fetched, added); });
    const int bad = fetch->AddAhead("/bad");
    std::u16string page;
    const int a = fetch->Add("/a");
    EXPECT_EQ(fetch->Wait(a, page), PageFetch::Outcome::kPage);
    const int b = fetch->Add("/b");
    EXPECT_EQ(fetch->Wait(b, page), PageFetch::Outcome::kPage);
    EXPECT_EQ(told.back(), std::make_pair(2, 2));
    // Its answer is in (it went first and is not held).
    while (_armory.Answering() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    fetch->Want(bad);
    const int c = fetch->Add("/c");
    int32_t status = 0;
    EXPECT_EQ(fetch->Wait(bad, page, status), PageFetch::Outcome::kFailed);
    EXPECT_EQ(status, 500);
    EXPECT_EQ(told.back(), std::make_pair(3, 4));
    // Time for a worker to start the page after it, if it would.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    (void)c;
  }
  const std::vector<std::string> requests = _armory.Requests();
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "/c"), 0);
}

}  // namespace
