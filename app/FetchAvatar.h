#pragma once

#include "platform/ui/controls/UIImageView.h"

#include <memory>
#include <string>

// Downloads the avatar at `url` into the shared user record and shows it in `shownIn` if
// that view is still there. The latest fetch, whichever screen started it, supersedes the
// earlier ones, and so does a sign-in naming another avatar; both are checked again once
// the picture is decoded off the main thread. Main thread only.
void fetchAvatar(const std::string& url, std::weak_ptr<platform::UIImageView> shownIn = {});
