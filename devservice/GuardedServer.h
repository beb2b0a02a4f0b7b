#pragma once

#include <chrono>
#include <cstddef>

#include <httplib.h>

namespace devservice {

// An httplib server whose connections cannot hold a worker for long: each request's head
// must arrive whole within a time and a byte limit, counted from the opening of the
// connection or from its previous answer, and an idle connection closes at the same time.
// Range requests are not served: one range is ignored (the whole answer goes out), and a
// request for several is refused.
class GuardedServer : public httplib::Server {
public:
    struct Bounds {
        std::chrono::milliseconds requestTimeout{5000};
        std::size_t maxHeadBytes = 64 * 1024;
        std::size_t maxRequestsPerConnection = 1000;
    };

    explicit GuardedServer(Bounds bounds);

    // Widens the listen queue of a bound server; httplib listens with a queue of five.
    bool setListenBacklog(int backlog);

    // How many ranges the request being handled on this thread asked for (0 without a Range
    // header). They are dropped before routing.
    static std::size_t rangesAsked();

private:
    bool process_and_close_socket(socket_t sock) override;

    Bounds bounds_;
};

} // namespace devservice
