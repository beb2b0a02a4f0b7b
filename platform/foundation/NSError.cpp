/*
 * Formats an error as one line: domain, code, then the quoted message.
 */
#include "platform/foundation/NSError.h"

namespace platform {

std::string NSError::description() const {
    return "Error Domain=" + domain + " Code=" + std::to_string(code) + " \"" + message + "\"";
}

} // namespace platform
