/*
 * End-to-end tests of the shared image loader and setImageWithURL against a loopback HTTP server.
 * Each test gets its own disk cache folder, a 32 MiB memory bound and an empty memory cache. The
 * server counts requests by path and holds "/slow/" answers behind a gate. The tests cover: only
 * the last address asked for a view is set, overlapping requests share one transfer, a memory hit
 * is set at once, disk files carry a hash name and owner-only modes, addresses and answers that
 * are not images are rejected, pixel and length limits are kept, and decoding runs on the
 * background workers. TearDown opens the gate and lets all work finish before it stops the server.
 */
#include "platform/components/RemoteImageLoader.h"
#include "platform/components/UIImageViewWebCache.h"

#include "platform/foundation/BackgroundQueue.h"
#include "platform/foundation/NSURLSession.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PageServer.h"
#include "tests/support/Pictures.h"
#include "tests/support/RunUntilIdle.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <thread>

namespace platform {
namespace {

using testsupport::pngOf;
using testsupport::waitFor;

CGSize sizeOf(const std::shared_ptr<UIImage>& image) {
    // A null image gives a zero size, so a comparison never dereferences null.
    return image ? image->size() : CGSizeZero;
}

mode_t modeOf(const std::filesystem::path& path) {
    // If stat fails, st stays zeroed and the mode reads as 0, which fails the mode checks.
    struct stat st {};
    ::stat(path.c_str(), &st);
    // Only the permission bits are kept.
    return st.st_mode & 0777;
}

// An image server on loopback: "/img/WxH.png" answers a PNG of that size at once,
// "/slow/WxH.png" only once the gate is opened; "/page.html" is HTML, "/missing.png" a
// 404 with a PNG body, "/empty" an empty 200. The disk cache lives in a folder of its own.
class RemoteImageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        environment_.set("XDG_CACHE_HOME", dir_);
        settings_.changePlatform([](auto& s) { s.imageCacheBytes = 32 << 20; });
        cache().clearMemory();

        auto& http = server_.http();
        // The factory builds both handlers. A gated handler waits at most 10 s for the gate and
        // then answers anyway, so a gate that never opens cannot hold a server thread for good.
        const auto image = [this](bool gated) {
            return [this, gated](const httplib::Request& req, httplib::Response& res) {
                // A request is counted when it arrives, before any wait, so a gated request
                // already counts while it is held.
                count(req.path);
                if (gated) {
                    std::unique_lock lock(mutex_);
                    gateChanged_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
                }
                // matches[1] and matches[2] are the width and the height captured by the route's
                // pattern.
                res.set_content(pngOf(std::stoi(req.matches[1]), std::stoi(req.matches[2])),
                                "image/png");
            };
        };
        http.Get(R"(/img/(\d+)x(\d+)\.png)", image(false));
        http.Get(R"(/slow/(\d+)x(\d+)\.png)", image(true));
        http.Get("/page.html", [this](const httplib::Request& req, httplib::Response& res) {
            count(req.path);
            res.set_content("<html><body>not an image</body></html>", "text/html");
        });
        http.Get("/missing.png", [this](const httplib::Request& req, httplib::Response& res) {
            count(req.path);
            res.status = 404;
            // A valid PNG body on a 404 answer: the status alone must make this a failed fetch.
            res.set_content(pngOf(3, 3), "image/png");
        });
        http.Get("/empty", [this](const httplib::Request& req, httplib::Response& res) {
            count(req.path);
            res.set_content("", "image/png");
        });
        server_.start();
    }

    void TearDown() override {
        openGate();
        // Run while the server and the temporary folder still exist, so no pending transfer or
        // disk write outlives them.
        testsupport::runUntilIdle(); // transfers, decodes and disk writes
        server_.stop();
        cache().clearMemory();
    }

    // The shared loader lives across tests, which is why its memory cache is cleared in both SetUp
    // and TearDown.
    static RemoteImageCache& cache() { return RemoteImageLoader::sharedLoader()->imageCache(); }

    std::string url(const std::string& path) const { return server_.url(path); }
    int requests(const std::string& path) {
        std::lock_guard lock(mutex_);
        // A path that was never requested reads as 0.
        return counts_[path];
    }
    int allRequests() {
        std::lock_guard lock(mutex_);
        int all = 0;
        for (const auto& [path, n] : counts_)
            all += n;
        return all;
    }
    // open_ is set under the lock, and waiters are woken after the lock is released; they check
    // open_ again under the lock.
    void openGate() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        gateChanged_.notify_all();
    }
    // No notify is needed: waiters wait only for the gate to open.
    void closeGate() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    // Until the shared loader has handed out the image of `address`: it keeps the image in
    // memory just before it hands it to whoever waits for it.
    static bool waitUntilLoaded(const std::string& address) {
        return waitFor([&] { return cache().imageFromMemoryCache(address) != nullptr; });
    }

    testsupport::TemporaryFolder folder_{"tovira-images"};
    // A reference to folder_'s path; folder_ is declared first, so it is built before this
    // reference is bound.
    const std::filesystem::path& dir_ = folder_.path();
    testsupport::ScopedEnvironment environment_;
    testsupport::LoopbackServer server_;
    ScopedSettings settings_;

private:
    void count(const std::string& path) {
        std::lock_guard lock(mutex_);
        ++counts_[path];
    }

    std::mutex mutex_;
    std::condition_variable gateChanged_;
    bool open_ = false;
    std::map<std::string, int> counts_;
};

TEST_F(RemoteImageLoaderTest, ThePictureOfAPageArrivesAndIsSet) {
    testsupport::PageServer pages;
    const auto expected = UIImage::imageWithData(testsupport::PageServer::picture());
    ASSERT_TRUE(expected);

    auto view = std::make_shared<UIImageView>();
    setImageWithURL(view.get(), pages.url(testsupport::PageServer::kPicturePath));
    EXPECT_FALSE(view->image()) << "set later, on the main thread";
    ASSERT_TRUE(waitFor([&] { return view->image() != nullptr; }));
    EXPECT_EQ(view->image()->size(), expected->size());
    // The view's pixels must equal a decode of the very bytes the page server sends.
    EXPECT_EQ(view->image()->pixels(), expected->pixels());
    EXPECT_EQ(pages.requestedPaths(),
              std::vector<std::string>{testsupport::PageServer::kPicturePath});
}

TEST_F(RemoteImageLoaderTest, OnlyTheLastAddressAskedForAViewShows) {
    struct Case {
        const char* name;
        std::string first;
        std::string last;
    };
    // Both orders of arrival: the last address answers first, or the first address answers first.
    const std::vector<Case> cases = {
        {"the first answers later", "/slow/10x10.png", "/img/20x20.png"},
        {"the first answers sooner", "/img/11x11.png", "/slow/21x21.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closeGate();
        auto view = std::make_shared<UIImageView>();
        setImageWithURL(view.get(), url(c.first));
        setImageWithURL(view.get(), url(c.last));
        // In the second case the first image arrives while the gate is still closed, and it must
        // not be set because a later address was asked for.
        if (c.first.starts_with("/img/")) {
            ASSERT_TRUE(waitUntilLoaded(url(c.first)));
            EXPECT_FALSE(view->image()) << "the first image arrived and was not set";
        }
        openGate();
        ASSERT_TRUE(waitUntilLoaded(url(c.first)));
        ASSERT_TRUE(waitUntilLoaded(url(c.last)));
        // Runs the main-thread work that sets images, so the view ends up with the last address's
        // image whichever answer came first.
        RunLoop::main().runPending();
        EXPECT_EQ(view->image(), cache().imageFromMemoryCache(url(c.last)));
    }
}

TEST_F(RemoteImageLoaderTest, AReusedViewShowsNoEarlierImageWhileTheNextOneLoads) {
    auto view = std::make_shared<UIImageView>();
    setImageWithURL(view.get(), url("/img/10x10.png"));
    ASSERT_TRUE(waitFor([&] { return view->image() != nullptr; }));

    setImageWithURL(view.get(), url("/slow/30x20.png"));
    // Asking for a new address empties the view at once.
    EXPECT_FALSE(view->image());
    openGate();
    ASSERT_TRUE(waitFor([&] { return view->image() != nullptr; }));
    EXPECT_EQ(sizeOf(view->image()), CGSizeMake(30, 20));
}

TEST_F(RemoteImageLoaderTest, AViewThatGoesBeforeItsImageArrivesIsLeftAlone) {
    auto view = std::make_shared<UIImageView>();
    setImageWithURL(view.get(), url("/slow/10x10.png"));
    // The view is released before its answer comes; the image that arrives later must go to no
    // view, not even a new one that may sit at the same memory address.
    view.reset();
    auto other = std::make_shared<UIImageView>(); // may take the same address
    openGate();
    ASSERT_TRUE(waitUntilLoaded(url("/slow/10x10.png")));
    RunLoop::main().runPending();
    EXPECT_FALSE(other->image());
}

TEST_F(RemoteImageLoaderTest, AnImageInMemoryIsSetAtOnceWithoutAnotherRequest) {
    auto first = std::make_shared<UIImageView>();
    setImageWithURL(first.get(), url("/img/10x12.png"));
    ASSERT_TRUE(waitFor([&] { return first->image() != nullptr; }));

    auto second = std::make_shared<UIImageView>();
    setImageWithURL(second.get(), url("/img/10x12.png"));
    EXPECT_EQ(second->image(), first->image()) << "before the call returns";
    RunLoop::main().runPending();
    // The memory hit needed no request of its own, even after pending main-thread work has run.
    EXPECT_EQ(requests("/img/10x12.png"), 1);
}

TEST_F(RemoteImageLoaderTest, RequestsForOneAddressThatOverlapShareOneTransfer) {
    auto first = std::make_shared<UIImageView>();
    auto second = std::make_shared<UIImageView>();
    setImageWithURL(first.get(), url("/slow/8x8.png"));
    // Both requests are made while the gate is closed, so the second one finds the first one's
    // transfer still running.
    setImageWithURL(second.get(), url("/slow/8x8.png"));
    openGate();
    ASSERT_TRUE(waitFor([&] { return first->image() && second->image(); }));
    EXPECT_EQ(first->image(), second->image());
    EXPECT_EQ(requests("/slow/8x8.png"), 1);
}

TEST_F(RemoteImageLoaderTest, TheDiskKeepsTheBytesOwnerOnlyUnderAHashOfTheAddress) {
    // Path-like pieces in the address must not reach the file name.
    const std::string address = url("/img/12x8.png?name=../../escape");
    auto view = std::make_shared<UIImageView>();
    setImageWithURL(view.get(), address);
    ASSERT_TRUE(waitFor([&] { return view->image() != nullptr; }));

    const std::filesystem::path file = RemoteImageCache::diskCachePath(address);
    // The disk write can finish after the image is set, so the test waits for the file.
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(file); }));
    const std::filesystem::path folder = paths::cacheDir() / "images";
    EXPECT_EQ(file.parent_path(), folder);
    // 64 lowercase hex digits, the shape of the SHA-256 digest used for names, so nothing from the
    // query reaches the file name.
    EXPECT_TRUE(std::regex_match(file.filename().string(), std::regex("[0-9a-f]{64}")))
        << file.filename();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left behind";
    // The folder is for the owner only, and the file can be read and written only by the owner.
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(file), 0600u);
    std::ifstream in(file, std::ios::binary);
    const std::string stored((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    EXPECT_EQ(stored, pngOf(12, 8));

    cache().clearMemory(); // as after a new start of the app
    auto again = std::make_shared<UIImageView>();
    setImageWithURL(again.get(), address);
    EXPECT_FALSE(again->image()) << "the disk is read on a later turn";
    ASSERT_TRUE(waitFor([&] { return again->image() != nullptr; }));
    EXPECT_EQ(sizeOf(again->image()), CGSizeMake(12, 8));
    // Still one request: the second load was served from the disk.
    EXPECT_EQ(requests("/img/12x8.png"), 1);
}

TEST_F(RemoteImageLoaderTest, AStoredFileThatNoLongerDecodesIsFetchedAgain) {
    const std::string address = url("/img/5x7.png");
    // The stored bytes fail to decode, so the loader fetches the address once. The wait below
    // gives the fetched bytes time to replace the stored ones on disk; its result is not checked.
    ASSERT_TRUE(RemoteImageCache::storeDataOnDisk(address, "garbage"));
    auto view = std::make_shared<UIImageView>();
    setImageWithURL(view.get(), address);
    ASSERT_TRUE(waitFor([&] { return view->image() != nullptr; }));
    EXPECT_EQ(sizeOf(view->image()), CGSizeMake(5, 7));
    EXPECT_EQ(requests("/img/5x7.png"), 1);
    const std::filesystem::path file = RemoteImageCache::diskCachePath(address);
    waitFor([&] {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {}) == pngOf(5, 7);
    });
}

TEST_F(RemoteImageLoaderTest, AddressesThatAreNotWebAddressesSetNothingAndFetchNothing) {
    const std::string picture = (dir_ / "local.png").string();
    std::ofstream(picture, std::ios::binary) << pngOf(4, 4);
    const std::string host = "127.0.0.1:" + std::to_string(server_.port());
    const std::vector<std::string> addresses = {"file://" + picture,
                                                "data:image/png;base64,iVBORw0KGgo=",
                                                "img/4x4.png",
                                                "",
                                                "ftp://" + host + "/img/4x4.png",
                                                "//" + host + "/img/4x4.png",
                                                "http://",
                                                "http:///img/4x4.png",
                                                "http://" + host + "/img/4x4.png with spaces"};
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        auto view = std::make_shared<UIImageView>();
        // The view holds an image beforehand, which shows that a rejected address clears it.
        view->setImage(UIImage::imageWithData(pngOf(2, 2)));
        setImageWithURL(view.get(), address);
        EXPECT_FALSE(view->image()) << "no placeholder: the view is emptied";
        RunLoop::main().runPending();
        EXPECT_FALSE(view->image());
    }
    // A null view must not crash and must not start a fetch.
    setImageWithURL(nullptr, url("/img/4x4.png"));
    UIImageView unowned; // not in a std::shared_ptr: nothing to hold weakly
    setImageWithURL(&unowned, url("/img/4x4.png"));
    RunLoop::main().runPending();
    // Nothing ran at all: no transfer, no request, and not even the images folder was made.
    EXPECT_EQ(NSURLSession::sharedSession().runningTransfers(), 0);
    EXPECT_EQ(allRequests(), 0);
    EXPECT_FALSE(std::filesystem::exists(paths::cacheDir() / "images"));
}

TEST_F(RemoteImageLoaderTest, AnswersThatAreNotImagesSetNothingAndKeepNothing) {
    // A port where nobody listens, so the connection is refused.
    const testsupport::PortWithNobodyListening refusing;
    const std::vector<std::string> addresses = {url("/page.html"), url("/missing.png"),
                                                url("/empty"), refusing.baseUrl() + "/img/4x4.png"};
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        auto view = std::make_shared<UIImageView>();
        setImageWithURL(view.get(), address);
        // Joins the view's transfer and hears of its end right after the view.
        bool done = false;
        std::shared_ptr<UIImage> got;
        RemoteImageLoader::sharedLoader()->loadImageWithURL(address,
                                                            [&](std::shared_ptr<UIImage> image) {
                                                                done = true;
                                                                got = std::move(image);
                                                            });
        // The lambda captures locals by reference; the test stays here until done is set.
        ASSERT_TRUE(waitFor([&] { return done; }));
        EXPECT_FALSE(got);
        EXPECT_FALSE(view->image());
        RunLoop::main().runPending();
        EXPECT_FALSE(std::filesystem::exists(RemoteImageCache::diskCachePath(address)));
    }
    EXPECT_EQ(cache().memoryCost(), 0u);
    // Each address was requested exactly once: the view and the extra load shared one request, and
    // a failure is not retried.
    EXPECT_EQ(requests("/page.html") + requests("/missing.png") + requests("/empty"), 3);
}

TEST_F(RemoteImageLoaderTest, APictureBeyondThePixelLimitIsAFailedFetchKeptNowhere) {
    // A limit of 100 pixels: 11 × 10 = 110 is over it, while 10 × 10 = 100 is exactly at it and is
    // accepted.
    settings_.changePlatform([](auto& s) { s.maxImagePixels = 10 * 10; });
    struct Case {
        const char* path;
        bool shown;
    };
    for (const Case c : {Case{"/img/11x10.png", false}, Case{"/img/10x10.png", true}}) {
        SCOPED_TRACE(c.path);
        const std::string address = url(c.path);
        auto view = std::make_shared<UIImageView>();
        setImageWithURL(view.get(), address);
        bool done = false;
        std::shared_ptr<UIImage> got;
        RemoteImageLoader::sharedLoader()->loadImageWithURL(address,
                                                            [&](std::shared_ptr<UIImage> image) {
                                                                done = true;
                                                                got = std::move(image);
                                                            });
        ASSERT_TRUE(waitFor([&] { return done; }));
        // Lets the background work finish so that any disk write has happened before the file is
        // checked.
        BackgroundQueue::shared().waitUntilIdle();
        RunLoop::main().runPending();
        EXPECT_EQ(got != nullptr, c.shown);
        EXPECT_EQ(view->image(), got);
        EXPECT_EQ(cache().imageFromMemoryCache(address) != nullptr, c.shown);
        EXPECT_EQ(std::filesystem::exists(RemoteImageCache::diskCachePath(address)), c.shown);
        EXPECT_EQ(requests(c.path), 1);
    }
    // Only the 10 × 10 picture is kept: 10 × 10 × 4 = 400 bytes.
    EXPECT_EQ(cache().memoryCost(), 10u * 10 * 4);
}

TEST_F(RemoteImageLoaderTest, AStoredFileBeyondTheLimitsIsRemovedUndecodedAndFetchedAgain) {
    struct Case {
        const char* name;
        std::string planted; // each a picture that would decode
        std::size_t maxPixels;
        std::size_t maxBodyBytes;
    };
    const std::size_t pixels = platformSettings().maxImagePixels;
    // The first case breaks the pixel limit (20 × 20 = 400 pixels against 100). The second keeps
    // the default pixel limit but is longer than the 4096-byte maxBodyBytes.
    const std::vector<Case> cases = {
        {"more pixels than the limit", pngOf(20, 20), 10 * 10, 1 << 20},
        {"longer than any answer", pngOf(20, 20) + std::string(8192, '\0'), pixels, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings_.changePlatform([&c](auto& s) {
            s.maxImagePixels = c.maxPixels;
            s.maxBodyBytes = c.maxBodyBytes;
        });
        // A different query for each case gives it its own disk and memory entry, while the server
        // sees the same path; so the two fetches add up to 2 requests.
        const std::string address = url("/img/5x5.png?case=" + std::to_string(&c - cases.data()));
        ASSERT_TRUE(RemoteImageCache::storeDataOnDisk(address, c.planted));
        auto view = std::make_shared<UIImageView>();
        setImageWithURL(view.get(), address);
        ASSERT_TRUE(waitFor([&] { return view->image() != nullptr; }));
        EXPECT_EQ(sizeOf(view->image()), CGSizeMake(5, 5)) << "the fetched picture";
        const std::filesystem::path file = RemoteImageCache::diskCachePath(address);
        // Waits for the fetched bytes to replace the removed file.
        waitFor([&] {
            std::ifstream in(file, std::ios::binary);
            return std::string((std::istreambuf_iterator<char>(in)), {}) == pngOf(5, 5);
        });
    }
    EXPECT_EQ(requests("/img/5x5.png"), 2);
}

TEST_F(RemoteImageLoaderTest, PicturesAreDecodedByTheWorkersWhileTheMainLoopTurns) {
    const std::string address = url("/img/6x6.png");
    ASSERT_TRUE(RemoteImageCache::storeDataOnDisk(address, pngOf(6, 6)));
    // Every worker waits at the gate; the decode queues behind them.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
    };
    const auto gate = std::make_shared<Gate>();
    const auto release = [gate] {
        {
            std::lock_guard lock(gate->mutex);
            gate->open = true;
        }
        gate->changed.notify_all();
    };
    // Eight blocking tasks are queued ahead of the load.
    for (int i = 0; i < 8; ++i)
        BackgroundQueue::shared().async([gate] {
            std::unique_lock lock(gate->mutex);
            gate->changed.wait(lock, [&] { return gate->open; });
        });

    bool done = false;
    std::shared_ptr<UIImage> got;
    RemoteImageLoader::sharedLoader()->loadImageWithURL(address,
                                                        [&](std::shared_ptr<UIImage> image) {
                                                            done = true;
                                                            got = std::move(image);
                                                        });
    // Ten turns of the main loop with the workers blocked: if the decode ran on the main thread,
    // done would already be set.
    for (int turn = 0; turn < 10; ++turn)
        RunLoop::main().runPending();
    const bool doneWhileWorkersWereBusy = done;
    // The workers are released before any check, so they are free whatever the checks find.
    release();
    EXPECT_FALSE(doneWhileWorkersWereBusy);
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(sizeOf(got), CGSizeMake(6, 6));
    EXPECT_EQ(allRequests(), 0) << "decoded from the disk";
}

TEST(RemoteImageLoaderAddressTest, OnlyHttpAndHttpsAddressesWithAHostAreLoadable) {
    // The scheme is not case sensitive, and a user part or a missing path is accepted. An empty
    // host, a port without a host, a space anywhere and a trailing newline are all rejected.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"http://127.0.0.1:8765/images/cover/0.png", true},
        {"https://img.example.com/a.jpg?size=2#top", true},
        {"HTTP://IMG.EXAMPLE.COM/A.PNG", true},
        {"https://user@img.example.com/a.png", true},
        {"http://img.example.com", true},
        {"file:///tmp/a.png", false},
        {"data:image/png;base64,AAAA", false},
        {"ftp://img.example.com/a.png", false},
        {"httpx://img.example.com/a.png", false},
        {"//img.example.com/a.png", false},
        {"/images/a.png", false},
        {"a.png", false},
        {"", false},
        {"http://", false},
        {"http:///a.png", false},
        {"http://:80/a.png", false},
        {"http://img.example.com/a b.png", false},
        {" http://img.example.com/a.png", false},
        {"http://img.example.com/a.png\n", false},
    };
    for (const auto& [address, loadable] : cases)
        EXPECT_EQ(RemoteImageLoader::isLoadableURL(address), loadable) << address;
}

} // namespace
} // namespace platform
