#pragma once

#include "platform/ui/controls/UIImageView.h"

#include <string_view>

namespace platform {

// Remote images on image views, through the shared RemoteImageLoader.
//
// Shows the image of `url` in `imageView`: the view shows no image from this call on
// (there is no placeholder) until the image arrives, which is set on the main thread.
// An image already in memory is set before the call returns. A later call for the same
// view replaces this one, so only the last address asked for ever shows. An address that
// is not loadable (RemoteImageLoader::isLoadableURL), a failed fetch or a body that is not
// an image, or is one beyond the pixel limit, set nothing. A null view, or one not owned by a
// std::shared_ptr, is ignored.
void setImageWithURL(UIImageView* imageView, std::string_view url);

} // namespace platform
