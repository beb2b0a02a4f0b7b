#pragma once

#include "tests/support/LoopbackServer.h"

#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

// A loopback server, started, of a preview page and its picture. kPagePath answers a page
// in Chinese with styles of its own: the picture across the page's width at the top, then
// a title and two bordered sections, longer in all than one screen. kPicturePath answers
// picture(); any other path a 404 page reading "no such page". The paths asked are kept
// in the order they came.
class PageServer : public LoopbackServer {
public:
    static constexpr const char* kPagePath = "/preview";
    static constexpr const char* kPicturePath = "/pictures/cover.png";

    PageServer();

    // A PNG of 400 x 400 pixels.
    static const std::string& picture();
    std::vector<std::string> requestedPaths();

private:
    std::mutex mutex_;
    std::vector<std::string> paths_;
};

} // namespace testsupport
