#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "devservice/Sample.h"

namespace devservice {

struct SampleWork {
    std::string id;
    std::string name;
    std::optional<std::string> desc;
    double viewsPerHour = 0; // scale of the generated statistics; 0 = no statistics
    std::vector<int> levels; // counts of the spread levels
};

const std::vector<SampleWork>& sampleWorks();
const SampleWork* findSampleWork(std::string_view id);

// The "data" list of the works list, addresses pointing at `baseUrl`. Each element shows
// one of the shapes that clients meet: a missing or null "desc", numbers as JSON numbers
// or texts, keys that are no fields.
nlohmann::json sampleWorksJson(const std::string& baseUrl);

std::string coverPath(std::string_view id);
std::string previewPath(std::string_view id);
inline constexpr std::string_view avatarPath = "/images/avatar.png";

} // namespace devservice
