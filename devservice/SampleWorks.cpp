/*
 * Holds the four sample works in a function-local static list that is built on the first call.
 * Because the list lives on, the pointers from findSampleWork stay valid for the rest of the
 * program. sampleWorksJson walks the list in order and joins each work's id, name and addresses to
 * extra fields kept per id.
 */
#include "devservice/SampleWorks.h"

#include <map>

namespace devservice {

const std::vector<SampleWork>& sampleWorks() {
    // The first card is an ordinary work; the work "0", which opens no statistics when
    // tapped, comes second.
    static const std::vector<SampleWork> works{
        {"2077", "年终答谢晚宴", std::nullopt, 120, {310, 152, 77, 35, 14, 6, 2}},
        {"0",
         "春日新品发布会",
         "扫码查看春季新品与限时优惠，转发给好友一起抢先看。",
         40,
         {120, 64, 30, 11, 3}},
        {"1042", "Summer Design Workshop", std::nullopt, 8, {45, 9, 0}},
        {"3150", "招聘季：加入我们", "", 0, {}},
    };
    return works;
}

// A linear search over the list that returns nullptr for an unknown id.
const SampleWork* findSampleWork(std::string_view id) {
    for (const auto& work : sampleWorks()) {
        if (work.id == id) {
            return &work;
        }
    }
    return nullptr;
}

std::string coverPath(std::string_view id) {
    return "/images/cover/" + std::string(id) + ".png";
}

std::string previewPath(std::string_view id) {
    return "/preview/" + std::string(id);
}

nlohmann::json sampleWorksJson(const std::string& baseUrl) {
    // The fields of each work besides id, name and addresses.
    const std::map<std::string_view, nlohmann::json> rest{
        {"0",
         {{"desc", *findSampleWork("0")->desc},
          {"createtime", "2016-01-05T18:30:00.000Z"},
          {"updatetime", "2016-01-06T09:12:45.000Z"},
          {"total", "5"},
          {"viewcount", "1288"}}},
        // No "desc" at all; numbers as JSON numbers; keys that name no field.
        {"1042",
         {{"createtime", "2015-12-28T12:00:00.000Z"},
          {"updatetime", "2015-12-30T08:00:00.000Z"},
          {"total", 3},
          {"viewcount", 356},
          {"publish", true},
          {"tags", nlohmann::json::array({"workshop", "design"})}}},
        {"2077",
         {{"desc", nullptr},
          {"createtime", "2016-02-14T01:05:09.000Z"},
          {"updatetime", "2016-02-14T01:05:09.000Z"},
          {"total", "12"},
          {"viewcount", "9021"}}},
        {"3150",
         {{"desc", *findSampleWork("3150")->desc},
          {"createtime", "2016-03-01T23:59:59.000Z"},
          {"updatetime", "2016-03-02T10:00:00.000Z"},
          {"total", 1},
          {"viewcount", "0"}}},
    };
    nlohmann::json list = nlohmann::json::array();
    for (const auto& work : sampleWorks()) {
        // at throws std::out_of_range for a work that has no entry here, so every work in the list
        // needs one.
        nlohmann::json element = rest.at(work.id);
        element["id"] = work.id;
        element["name"] = work.name;
        // The paths begin with '/' and are appended as they are, so a baseUrl ending in '/' gives
        // a double slash.
        element["imgPath"] = baseUrl + coverPath(work.id);
        element["previewurl"] = baseUrl + previewPath(work.id);
        list.push_back(std::move(element));
    }
    return list;
}

} // namespace devservice
