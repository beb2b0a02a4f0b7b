#include "devservice/SampleWorks.h"

namespace devservice {

const std::vector<SampleWork>& sampleWorks() {
    static const std::vector<SampleWork> works{
        {"0",
         "春日新品发布会",
         "扫码查看春季新品与限时优惠，转发给好友一起抢先看。",
         40,
         {120, 64, 30, 11, 3}},
        {"1042", "Summer Design Workshop", std::nullopt, 8, {45, 9, 0}},
        {"2077", "年终答谢晚宴", std::nullopt, 120, {310, 152, 77, 35, 14, 6, 2}},
        {"3150", "招聘季：加入我们", "", 0, {}},
    };
    return works;
}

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
    const auto& works = sampleWorks();
    auto addresses = [&](const SampleWork& work, nlohmann::json element) {
        element["imgPath"] = baseUrl + coverPath(work.id);
        element["previewurl"] = baseUrl + previewPath(work.id);
        return element;
    };
    return nlohmann::json::array({
        addresses(works[0], {{"id", works[0].id},
                             {"name", works[0].name},
                             {"desc", *works[0].desc},
                             {"createtime", "2016-01-05T18:30:00.000Z"},
                             {"updatetime", "2016-01-06T09:12:45.000Z"},
                             {"total", "5"},
                             {"viewcount", "1288"}}),
        // No "desc" at all; numbers as JSON numbers; keys that name no field.
        addresses(works[1], {{"id", works[1].id},
                             {"name", works[1].name},
                             {"createtime", "2015-12-28T12:00:00.000Z"},
                             {"updatetime", "2015-12-30T08:00:00.000Z"},
                             {"total", 3},
                             {"viewcount", 356},
                             {"publish", true},
                             {"tags", nlohmann::json::array({"workshop", "design"})}}),
        addresses(works[2], {{"id", works[2].id},
                             {"name", works[2].name},
                             {"desc", nullptr},
                             {"createtime", "2016-02-14T01:05:09.000Z"},
                             {"updatetime", "2016-02-14T01:05:09.000Z"},
                             {"total", "12"},
                             {"viewcount", "9021"}}),
        addresses(works[3], {{"id", works[3].id},
                             {"name", works[3].name},
                             {"desc", *works[3].desc},
                             {"createtime", "2016-03-01T23:59:59.000Z"},
                             {"updatetime", "2016-03-02T10:00:00.000Z"},
                             {"total", 1},
                             {"viewcount", "0"}}),
    });
}

} // namespace devservice
