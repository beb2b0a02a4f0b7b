/*
 * Hands each data task, and the count of running transfers, straight to the shared CurlEngine; the
 * session keeps no state.
 */
#include "platform/foundation/NSURLSession.h"

#include "platform/foundation/CurlEngine.h"

namespace platform {

NSURLSession& NSURLSession::sharedSession() {
    // Created once, on the first call.
    static NSURLSession session;
    return session;
}

void NSURLSession::dataTaskWithRequest(const NSURLRequest& request, DataTaskCompletion completion) {
    CurlEngine::shared().start(request, std::move(completion));
}

int NSURLSession::runningTransfers() const {
    return CurlEngine::shared().running();
}

} // namespace platform
