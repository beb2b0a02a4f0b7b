/*
 * Checks that the development service holds its limits against clients that send too much or too
 * slowly. Bodies over maxBodyBytes get 413 on every path, and refused bodies must not grow
 * resident memory. The request record cuts bodies and stays under its byte bound. Slow and silent
 * connections must neither block a signed request nor outlive requestTimeout, oversized heads are
 * dropped, and multi-range requests are refused. Most tests use the DevServiceTest fixture's
 * running service; tests that need other limits build their own DevService from a ServiceLimits
 * and call start(0). RawConnection drives sockets directly where httplib's client cannot produce
 * the traffic.
 */
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "DevServiceTestSupport.h"

namespace devservice::testing {
namespace {

// A connection driven byte by byte, for the clients httplib's own client will not play.
class RawConnection {
public:
    // Opens a TCP socket to the loopback address on the given port. A failed connect is kept in
    // connected_ rather than thrown, so each test asserts connected() itself. The 20-second
    // receive timeout makes a recv with nothing to read fail with EAGAIN or EWOULDBLOCK instead of
    // blocking forever; readUntilClosed reports that as not closed by the service.
    explicit RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // htons and htonl put port and address in network byte order; the port is narrowed to 16
        // bits first.
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        timeval patience{20, 0}; // generous: only a fault lets a read wait this long
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    }
    ~RawConnection() { ::close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }
    bool send(std::string_view bytes) {
        // Succeeds only if the whole view went out in one call. MSG_NOSIGNAL makes a write to a
        // connection the service already closed a failed send instead of a SIGPIPE that would end
        // the test process. The trickle threads rely on that failure to stop.
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }
    // Everything until the service closes the connection; nothing more when the read timed
    // out instead.
    struct Ending {
        std::string received;
        bool closedByService = false;
    };
    // Appends 4 KiB chunks until recv stops returning data. A return of 0 (orderly close), or any
    // error other than a timeout such as a reset, sets closedByService. A timeout leaves it false.
    Ending readUntilClosed() {
        Ending ending;
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
            if (got > 0) {
                ending.received.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            // When got is 0 the || short-circuits, so errno is read only after a failed recv.
            ending.closedByService = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            return ending;
        }
    }

private:
    int fd_;
    bool connected_ = false;
};

// /proc/self/statm gives sizes in pages, total program size first and resident size second, so the
// second number times the page size is the resident size in bytes. If the file cannot be read,
// resident stays 0 and so does the result.
std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

class ServiceLimitsTest : public DevServiceTest {};

// Each case posts a body of the given length and type. One byte over the limit is 413 on an
// unknown path, the sign-in form and the works list, and eight times the limit is 413 on the
// social callback. Exactly limit bytes on an unknown path passes the size check and reaches
// routing's 404, so the bound is inclusive.
TEST_F(ServiceLimitsTest, BodiesBeyondTheLimitAreRefusedOnEveryPath) {
    const std::size_t limit = service.limits().maxBodyBytes;
    ASSERT_GE(limit, 4096u) << "a sign-in form must fit";
    const std::string form = "application/x-www-form-urlencoded";
    const std::string octets = "application/octet-stream";
    const struct {
        const char* path;
        std::size_t bytes;
        std::string type;
        int status;
    } cases[] = {
        {"/nothing", limit + 1, octets, 413},
        {"/api/user/applogin", limit + 1, form, 413},
        {"/api/user/thirdcallback", 8 * limit, form, 413},
        {"/api/app/applist", limit + 1, octets, 413},
        {"/nothing", limit, octets, 404},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.bytes));
        const auto result = postForm(c.path, std::string(c.bytes, 'a'), c.type);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status);
    }
}

// Sends 16 refused 4 MiB bodies on one keep-alive connection and checks that resident memory grows
// by less than 24 MiB.
TEST_F(ServiceLimitsTest, RefusedBodiesLeaveNoMemoryBehind) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "freed memory stays in the address sanitizer's quarantine";
#endif
    const std::string body(4 * 1024 * 1024, 'x');
    auto keeper = client();
    keeper.set_keep_alive(true);
    // This first post brings in the buffers one body needs before the baseline is taken, so only
    // growth from the later bodies is measured.
    ASSERT_TRUE(keeper.Post("/nothing", body, "text/plain")); // first use of the buffers
    const std::size_t before = residentBytes();
    for (int i = 0; i < 16; ++i) {
        const auto result = keeper.Post("/nothing", body, "text/plain");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 413);
    }
    // 16 bodies of 4 MiB: kept, they would be 64 MiB.
    EXPECT_LT(residentBytes(), before + 24 * 1024 * 1024);
}

// Runs its own service with a 100-byte body cap in the record and a 256 KiB record bound. Forty 60
// KiB posts record at most 4000 body bytes once cut. Sixty gets, each with a 7 KiB header, add
// about 420 KiB, more than the bound, so older entries must go. kept sums target, body and header
// bytes. Fewer than the 100 requests sent may remain, and the last must be a get of /nothing.
TEST(ServiceRecordTest, BodiesAreCutAndTheRecordIsBoundedInBytes) {
    ServiceLimits limits;
    limits.recordedBodyBytes = 100;
    limits.maxRecordBytes = 256 * 1024;
    DevService service(limits);
    ASSERT_NE(service.start(0), 0);
    httplib::Client client("127.0.0.1", service.port());
    const std::string body(60 * 1024, 'b');
    for (int i = 0; i < 40; ++i) {
        const auto result = client.Post(("/nothing/" + std::to_string(i)).c_str(), body,
                                        "application/octet-stream");
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 404);
    }
    const std::string header(7 * 1024, 'h');
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(client.Get("/nothing", {{"X-Filler", header}}));
    }
    const auto recorded = service.requests();
    ASSERT_FALSE(recorded.empty());
    std::size_t kept = 0;
    for (const auto& request : recorded) {
        EXPECT_LE(request.body.size(), 100u);
        kept += request.target.size() + request.body.size();
        for (const auto& [name, value] : request.headers) {
            kept += name.size() + value.size();
        }
    }
    EXPECT_LE(kept, limits.maxRecordBytes);
    EXPECT_LT(recorded.size(), 100u);
    EXPECT_EQ(recorded.back().path, "/nothing"); // the newest are the ones kept
}

// 64 connections are opened: every fourth (index 0, 4, 8, ...) stays idle, and the rest send an
// unfinished head. Meanwhile a signed statistics request must still get its 200 with a timecount
// array.
TEST_F(ServiceLimitsTest, ASignedRequestIsAnsweredWhileDozensOfSlowClientsHang) {
    // Slow clients trickle a header line now and then and never finish their head; idle ones
    // send nothing at all.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 64; ++i) {
        slow.push_back(std::make_unique<RawConnection>(service.port()));
        ASSERT_TRUE(slow.back()->connected());
        if (i % 4 != 0) {
            slow.back()->send("GET /images/avatar.png HTTP/1.1\r\nHost: x\r\n");
        }
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        while (!done) {
            // Starting at 1 with a step of 4 touches only connections that sent a request line,
            // adding one header every 100 ms.
            for (std::size_t i = 1; i < slow.size(); i += 4) {
                slow[i]->send("X-Slow: 1\r\n");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });

    const auto answer = get(statsTarget("/analysis/app/appId", "2077", 0));
    // done is set before join, so the thread leaves after at most one more round. The connections
    // close when slow goes out of scope.
    done = true;
    trickle.join();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_TRUE(parsed(answer)["data"]["timecount"].is_array());
}

// With a 300 ms request timeout, the service must close each connection itself, answering 200 only
// to the complete request and never more than once. RawConnection's 20-second read timeout is far
// beyond 300 ms, so closedByService false means the deadline did not hold.
TEST(ServiceDeadlineTest, ConnectionsThatDoNotFinishAHeadInTimeAreClosed) {
    ServiceLimits limits;
    limits.requestTimeout = std::chrono::milliseconds(300);
    DevService service(limits);
    ASSERT_NE(service.start(0), 0);
    const std::string request = "GET /images/avatar.png HTTP/1.1\r\nHost: x\r\n\r\n";
    const struct {
        const char* what;
        std::string first;
        std::string trickled; // sent every 50 ms until the connection ends
        bool answered;
    } cases[] = {
        {"silent", "", "", false},
        {"head trickled forever", "GET / HTTP/1.1\r\n", "X-Slow: 1\r\n", false},
        {"idle after an answer", request, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawConnection connection(service.port());
        ASSERT_TRUE(connection.connected());
        // For the silent case this is a zero-length send, which puts nothing on the wire.
        connection.send(c.first);
        std::atomic<bool> ended{false};
        std::thread trickle([&] {
            // Stops on ended or on the first failed send after the service closes. Cases with no
            // trickled text never send.
            while (!ended && !c.trickled.empty() && connection.send(c.trickled)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        const auto ending = connection.readUntilClosed();
        ended = true;
        trickle.join();
        EXPECT_TRUE(ending.closedByService);
        EXPECT_EQ(ending.received.starts_with("HTTP/1.1 200"), c.answered) << ending.received;
        // Searching from position 1 skips the first status line, so any second "HTTP/1.1" in the
        // stream fails the check.
        EXPECT_EQ(ending.received.find("HTTP/1.1", 1), std::string::npos) << "one answer at most";
    }
}

// Appends 1 KiB filler headers until the head exceeds maxHeadBytes, then ends it. The service must
// close the connection without a 200, whether it sends an error status or nothing.
TEST_F(ServiceLimitsTest, OversizedHeadsAreNotRead) {
    const std::string filler(1024, 'h');
    RawConnection connection(service.port());
    ASSERT_TRUE(connection.connected());
    std::string head = "GET /images/avatar.png HTTP/1.1\r\nHost: x\r\n";
    // Using <= makes the head strictly longer than the limit. With a limit of 8192, the loop stops
    // at the first length above 8192.
    while (head.size() <= service.limits().maxHeadBytes) {
        head += "X-Filler: " + filler + "\r\n";
    }
    connection.send(head + "\r\n");
    const auto ending = connection.readUntilClosed();
    EXPECT_TRUE(ending.closedByService);
    EXPECT_FALSE(ending.received.starts_with("HTTP/1.1 200")) << ending.received.substr(0, 100);
}

// The avatar is fetched whole first. A single range, closed or open, must be ignored and answered
// 200 with that same body and no Content-Range. Two ranges, or 201 overlapping ranges from
// "bytes=0-" plus 200 ",0-", must get 416 with a body under 100 bytes.
TEST_F(ServiceLimitsTest, RangesAreNotServed) {
    const auto whole = get("/images/avatar.png");
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->status, 200);
    std::string overlapping = "bytes=0-";
    for (int i = 0; i < 200; ++i) {
        overlapping += ",0-";
    }
    const struct {
        const char* what;
        std::string range;
        int status;
    } cases[] = {
        {"one range: the whole answer", "bytes=0-9", 200},
        {"an open range: the whole answer", "bytes=5-", 200},
        {"two ranges", "bytes=0-0,2-3", 416},
        {"many overlapping ranges", overlapping, 416},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = client().Get("/images/avatar.png", {{"Range", c.range}});
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status);
        EXPECT_FALSE(result->has_header("Content-Range"));
        if (c.status == 200) {
            EXPECT_EQ(result->body, whole->body);
        } else {
            EXPECT_LT(result->body.size(), 100u);
        }
    }
}

} // namespace
} // namespace devservice::testing
