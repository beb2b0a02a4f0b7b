#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

using HTTPHeaders = std::vector<std::pair<std::string, std::string>>;

// What to load. Only http and https addresses are loaded; anything else fails with
// NSURLErrorUnsupportedURL.
struct NSURLRequest {
    std::string url;
    std::string httpMethod = "GET";
    std::optional<std::string> httpBody;
    double timeoutInterval = 60.0;
    HTTPHeaders headers;
    // The longest answer body this request accepts, below the platform's own limit.
    std::optional<std::size_t> maxBodyBytes;

    static NSURLRequest requestWithURL(std::string url, double timeoutInterval = 60.0) {
        NSURLRequest request;
        request.url = std::move(url);
        request.timeoutInterval = timeoutInterval;
        return request;
    }
};

struct NSHTTPURLResponse {
    long statusCode = 0;
    std::string url; // after redirects
    HTTPHeaders headers;
};

} // namespace platform
