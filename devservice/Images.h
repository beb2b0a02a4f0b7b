#pragma once

#include <map>
#include <string>

namespace devservice {

// The images the stand-in serves (covers, the avatar, the banners), drawn by this program
// as PNG the first time they are asked for; keyed by their path on the server. The banner
// paths keep the ".jpg" names the app asks for, but the bytes are PNG and are served as such.
const std::map<std::string, std::string>& sampleImages();

} // namespace devservice
