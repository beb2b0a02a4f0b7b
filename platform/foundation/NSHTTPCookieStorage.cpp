/*
 * Passes cookie listing and deletion straight to the shared CurlEngine; the storage object itself
 * keeps no state.
 */
#include "platform/foundation/NSHTTPCookieStorage.h"

#include "platform/foundation/CurlEngine.h"

namespace platform {

NSHTTPCookieStorage& NSHTTPCookieStorage::sharedHTTPCookieStorage() {
    // Created once, on the first call.
    static NSHTTPCookieStorage storage;
    return storage;
}

std::vector<NSHTTPCookie> NSHTTPCookieStorage::cookies() const {
    return CurlEngine::shared().cookies();
}

void NSHTTPCookieStorage::deleteAllCookies() {
    CurlEngine::shared().deleteAllCookies();
}

} // namespace platform
