#pragma once

#include "platform/components/SocialResponse.h"

namespace platform {

// Told by the social client what its screens and operations did. Every callback has an
// empty default, so a delegate answers only what it cares about.
class SocialUIDelegate {
public:
    virtual ~SocialUIDelegate() = default;
    virtual void didCloseUIViewController(int /*kind*/) {}
    virtual void didFinishGetUMSocialDataInViewController(const SocialResponse&) {}
    virtual void didFinishShareInShakeView(const SocialResponse&) {}
};

} // namespace platform
