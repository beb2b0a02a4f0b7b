#pragma once

#include <string>
#include <vector>

namespace testsupport {

// A JPEG written by libjpeg whose every line is `row` (width x components bytes):
// components 1 is grey, 3 RGB, 4 CMYK as Adobe writes it (inverted).
std::string jpegOfRows(int width, int height, int components, const std::vector<unsigned char>& row,
                       bool progressive = false, int quality = 95);

} // namespace testsupport
