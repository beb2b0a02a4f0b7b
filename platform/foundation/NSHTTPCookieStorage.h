#pragma once

#include <string>
#include <vector>

namespace platform {

struct NSHTTPCookie {
    std::string domain;
    std::string path;
    std::string name;
    std::string value;
    long long expires = 0; // seconds since 1970; 0 for a session cookie
    bool secure = false;
    bool httpOnly = false;
};

// The shared cookie store of URL loading: cookies that answers set are kept here and
// sent with later requests. Kept on disk in an owner-only file under the data folder.
class NSHTTPCookieStorage {
public:
    static NSHTTPCookieStorage& sharedHTTPCookieStorage();

    std::vector<NSHTTPCookie> cookies() const;
    // Every cookie of every host, in memory and on disk.
    void deleteAllCookies();
};

} // namespace platform
