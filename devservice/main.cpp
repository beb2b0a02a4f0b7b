// devservice [--port N] [--failure KIND] [--help]: the stand-in works and statistics service
// on 127.0.0.1 until Ctrl-C. KIND is one of close, error-json, error-text, not-json, delay:MS,
// large:BYTES.

#include <pthread.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "config/Settings.h"
#include "devservice/DevService.h"
#include "devservice/Signing.h"

namespace {

// The port of an address such as "http://127.0.0.1:8765".
int portOf(const std::string& url) {
    std::string_view rest = url;
    if (const auto scheme = rest.find("://"); scheme != std::string_view::npos) {
        rest.remove_prefix(scheme + 3);
    }
    rest = rest.substr(0, rest.find('/'));
    const auto colon = rest.rfind(':');
    if (colon == std::string_view::npos) {
        return 80;
    }
    try {
        return std::stoi(std::string(rest.substr(colon + 1)));
    } catch (const std::exception&) {
        return -1;
    }
}

// The text after `prefix` must be read whole by stoll, and negatives are refused. "delay:250"
// gives 250, while "delay:25ms" and "delay:-1" give nothing. A value out of range makes stoll
// throw, which also gives nothing.
std::optional<long long> numberAfter(std::string_view kind, std::string_view prefix) {
    if (!kind.starts_with(prefix)) {
        return std::nullopt;
    }
    try {
        std::size_t used = 0;
        const std::string digits(kind.substr(prefix.size()));
        const long long value = std::stoll(digits, &used);
        if (used != digits.size() || value < 0) {
            return std::nullopt;
        }
        return value;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Exact kinds are tested before the numbered ones. Each call sets one failure, delay or body size.
// An unknown kind returns false, so main prints the usage.
bool applyFailure(devservice::DevService& service, std::string_view kind) {
    using devservice::Failure;
    if (kind == "close") {
        service.setFailure(Failure::CloseWithoutAnswer);
    } else if (kind == "error-json") {
        service.setFailure(Failure::ServerErrorJson);
    } else if (kind == "error-text") {
        service.setFailure(Failure::ServerErrorNotJson);
    } else if (kind == "not-json") {
        service.setFailure(Failure::NotJson);
    } else if (const auto ms = numberAfter(kind, "delay:")) {
        service.setDelay(std::chrono::milliseconds(*ms));
    } else if (const auto bytes = numberAfter(kind, "large:")) {
        service.setLargeBody(static_cast<std::size_t>(*bytes));
    } else {
        return false;
    }
    return true;
}

void printUsage(std::ostream& out) {
    out << "usage: devservice [--port N] [--failure close|error-json|error-text|not-json|"
           "delay:MS|large:BYTES] [--help]\n";
}

// The numbers come from a default-built ServiceLimits and from kClockTolerance, so the text
// follows those values.
void printHelp(std::ostream& out) {
    const devservice::ServiceLimits limits;
    // Durations print as whole hours, whole seconds or milliseconds. For example, 7,200,000 ms
    // gives "2 h", 30,000 ms gives "30 s" and 1,500 ms gives "1500 ms".
    const auto seconds = [](auto duration) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
        if (ms % 3'600'000 == 0) {
            return std::to_string(ms / 3'600'000) + " h";
        }
        return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
    };
    const auto minutes =
        std::chrono::duration_cast<std::chrono::minutes>(devservice::kClockTolerance).count();
    printUsage(out);
    out << "\nThe stand-in works and statistics service on 127.0.0.1 (port: that of the works\n"
           "service address setting) until Ctrl-C. --failure makes every API request fail so.\n"
           "\nLimits:\n"
        << "  request body       " << limits.maxBodyBytes
        << " bytes, on every path (larger: 413; httplib refuses forms over 8192 bytes)\n"
        << "  request head       " << limits.maxHeadBytes << " bytes, arriving within "
        << seconds(limits.requestTimeout)
        << " of connecting or of the previous answer\n"
           "                     (else the connection is closed; idle connections close then "
           "too)\n"
        << "  connections        " << limits.workers << " served at once, " << limits.listenBacklog
        << " waiting to be accepted\n"
        << "  signed time stamps within " << minutes
        << " minutes of the service's clock (works head: errorcode 1003;\n"
           "                     statistics signature: 403)\n"
        << "  sessions           end after " << seconds(limits.sessionLifetime)
        << " unused; at most " << limits.maxSessions << " (the longest unused ends first)\n"
        << "  request record     " << limits.maxRecords << " requests or " << limits.maxRecordBytes
        << " bytes, each body cut to " << limits.recordedBodyBytes << " bytes\n"
        << "  ranges             one range is ignored (whole answer); several: 416\n";
}

// Exit status 2 marks a usage error; a failed listen exits with 1.
int usage() {
    printUsage(std::cerr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const config::Settings& settings = config::settings();
    // The default port comes from the works address setting, and --port overrides it. --port or
    // --failure as the last argument, with no value after it, falls to the usage branch.
    int port = portOf(settings.worksBaseUrl);
    std::string failure;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            try {
                port = std::stoi(argv[++i]);
            } catch (const std::exception&) {
                return usage();
            }
        } else if (arg == "--help" || arg == "-h") {
            printHelp(std::cout);
            return 0;
        } else if (arg == "--failure" && i + 1 < argc) {
            failure = argv[++i];
        } else {
            return usage();
        }
    }

    // Blocked before the server's threads exist, so that only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    devservice::DevService service;
    // The failure kind is checked and set before the service starts, so it applies from the first
    // request.
    if (!failure.empty() && !applyFailure(service, failure)) {
        return usage();
    }
    // The mutex orders the observer's lines and the startup message below, so they are written
    // whole, one after another.
    std::mutex outputMutex;
    service.setRequestObserver([&outputMutex](const devservice::RecordedRequest& request) {
        std::lock_guard lock(outputMutex);
        std::cout << request.method << ' ' << request.path << ' ' << request.status;
        if (!request.refusal.empty()) {
            std::cout << " (" << request.refusal << ')';
        }
        std::cout << std::endl;
    });

    // A negative port skips start altogether. Either way, a result of 0 is taken as nothing bound.
    const int bound = port >= 0 ? service.start(port) : 0;
    if (bound == 0) {
        std::cerr << "devservice: cannot listen on 127.0.0.1:" << port << '\n';
        return 1;
    }
    {
        std::lock_guard lock(outputMutex);
        std::cout << "listening on " << service.baseUrl() << '\n'
                  << "sample account: " << settings.demoAccount
                  << "  password: " << settings.demoPassword << '\n'
                  << "account without works: " << devservice::sample::emptyAccount
                  << "  password: " << settings.demoPassword << std::endl;
    }

    int received = 0;
    // main sleeps here until SIGINT or SIGTERM arrives. The service is then stopped on this
    // thread.
    sigwait(&stopSignals, &received);
    service.stop();
    std::cout << "stopped" << std::endl;
    return 0;
}
