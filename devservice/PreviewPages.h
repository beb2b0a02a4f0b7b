#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace devservice {

// The preview page of a sample work (plain HTML and CSS, images on `baseUrl`); nothing for
// an unknown work.
std::optional<std::string> previewPage(std::string_view id, const std::string& baseUrl);

} // namespace devservice
