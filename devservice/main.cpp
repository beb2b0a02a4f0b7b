// devservice [--port N] [--failure KIND]: the stand-in works and statistics service on
// 127.0.0.1 until Ctrl-C. KIND is one of close, error-json, error-text, not-json, delay:MS,
// large:BYTES.

#include <pthread.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "config/Settings.h"
#include "devservice/DevService.h"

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

int usage() {
    std::cerr << "usage: devservice [--port N] [--failure close|error-json|error-text|not-json|"
                 "delay:MS|large:BYTES]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const config::Settings& settings = config::settings();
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
    if (!failure.empty() && !applyFailure(service, failure)) {
        return usage();
    }
    std::mutex outputMutex;
    service.setRequestObserver([&outputMutex](const devservice::RecordedRequest& request) {
        std::lock_guard lock(outputMutex);
        std::cout << request.method << ' ' << request.path << ' ' << request.status;
        if (!request.refusal.empty()) {
            std::cout << " (" << request.refusal << ')';
        }
        std::cout << std::endl;
    });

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
    sigwait(&stopSignals, &received);
    service.stop();
    std::cout << "stopped" << std::endl;
    return 0;
}
