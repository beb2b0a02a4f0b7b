/*
 * Serves one fixed HTML page and one PNG from a single catch-all GET route, set up before start().
 * The PNG is drawn once and shared. Every requested path is logged under mutex_, so a test thread
 * can read the log while the server thread appends to it.
 */
#include "tests/support/PageServer.h"

#include "tests/support/Pictures.h"

#include <string_view>

namespace testsupport {

namespace {

constexpr std::string_view kPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>春日新品发布会</title><style>
body { font-family: sans-serif; color: #3e3e3e; background: #f5f7f7; margin: 0 }
.picture { width: 100%; display: block }
.content { padding: 16px 20px }
h1 { color: #f16b23; font-size: 22px; margin: 0 0 8px }
p { line-height: 1.5; font-size: 15px; margin: 0 0 12px }
.box { background: white; margin-bottom: 12px; padding: 12px; border: 1px solid #e8e8e7 }
.end { color: #989898; font-size: 12px; text-align: center; padding: 12px }
</style></head><body>
<img class="picture" src="/pictures/cover.png" alt="">
<div class="content">
<h1>春日新品发布会</h1>
<div class="box"><p>扫码查看春季新品与限时优惠，转发给好友一起看。</p></div>
<div class="box"><p>活动时间：每周六 14:00</p><p>活动地点：线上直播</p></div>
</div>
<div class="end">Tovira</div>
</body></html>
)";

} // namespace

PageServer::PageServer() {
    picture(); // drawn before the first request, not on the server's thread
    // ".*" matches every path, so unknown paths reach the 404 branch below rather than the
    // server's own answer for a missing route; only GET is routed.
    http().Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        {
            // The path is recorded before the answer is chosen, so paths that get a 404 are listed
            // too; the lock is released before the body is built.
            std::lock_guard lock(mutex_);
            paths_.push_back(req.path);
        }
        if (req.path == kPagePath) {
            res.set_content(std::string(kPage), "text/html;charset=UTF-8");
        } else if (req.path == kPicturePath) {
            res.set_content(picture(), "image/png");
        } else {
            res.status = 404;
            res.set_content("<html><body>no such page</body></html>", "text/html;charset=UTF-8");
        }
    });
    // Started last, so the route is in place before any connection is taken.
    start();
}

const std::string& PageServer::picture() {
    // A function-local static, built once under the language's thread-safe initialisation and
    // shared by every PageServer in the process.
    static const std::string bytes = pngOf(400, 400);
    return bytes;
}

// Returns a copy made under the lock, so the caller can read it while the server thread keeps
// appending.
std::vector<std::string> PageServer::requestedPaths() {
    std::lock_guard lock(mutex_);
    return paths_;
}

} // namespace testsupport
