#pragma once

namespace platform {

// Opens one public call to one class: only Caller can make the key the call takes, so the
// callee befriends nothing and keeps the rest of itself private.
template <typename Caller> class Passkey {
    friend Caller;
    Passkey() = default;
};

} // namespace platform
