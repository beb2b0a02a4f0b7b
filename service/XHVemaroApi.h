#pragma once

#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSError.h"
#include "service/CellModel.h"
#include "service/XHLoginModel.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using JsonCompletionHandle =
    std::function<void(std::optional<nlohmann::json> json, std::optional<platform::NSError> error)>;
using RequestDataCompletionHandle =
    std::function<void(std::optional<nlohmann::json> json, std::optional<platform::NSError> error,
                       std::optional<platform::NSDate> date)>;
using AppListCompletionHandle =
    std::function<void(std::optional<std::vector<std::shared_ptr<CellModel>>> items,
                       std::optional<platform::NSError> error)>;

// The app's one road to the works service and the statistics service. Every request is
// signed; none is sent while HHWebState says there is no network; completions run on
// the main thread. Statistics and sign-in answers longer than their limits (settings
// maxStatisticsAnswerBytes, maxSignInAnswerBytes), and statistics answers with more list
// entries than maxStatisticsEntries, count as answers that are not JSON; long ones are
// read off the main thread, and the completions of both kinds run in the order their
// answers arrived.
class XHVemaroApi : public std::enable_shared_from_this<XHVemaroApi> {
public:
    // Statistics of a work: type 0 reading quantity, 1 share ratio, 2 heat propagation,
    // 3 spread level; time 0 today, 1..6 days ago, 8 the last seven days. The completion
    // runs at most once, and never for a type outside 0..3.
    static void apiRequestDataWithNameId(const std::string& nameId, long time, int type,
                                         RequestDataCompletionHandle completion);

    // Sign-in: type 0 own account, 1 WeChat, 2 QQ, 3 Weibo. Every stored cookie is deleted
    // first. Without network the toast shows and the completion is never called.
    static void apiLoginWithLoginModel(const XHLoginModel& model, int type,
                                       JsonCompletionHandle completion);

    // The signed-in user's works; the completion runs exactly once, after the completions
    // of earlier calls whose answers came first (an offline answer comes at the call): a
    // failure never overtakes a list still being read. A list of more works than the
    // setting maxWorks fails (NSURLErrorDataLengthExceedsMaximum).
    static void apiGetAppListDataCompletionHandle(AppListCompletionHandle completion);

    // The signed head of a works-service request: apikey, noncestr, timestamp, signature.
    static std::string signedHead();
    static std::string loginParamWithLoginModel(const XHLoginModel& model, int type);
    static std::string setSdkLoginType(int type, const XHLoginModel& model);
    // The works of a works-list answer; the one placeholder item when it holds none, or
    // when it is not JSON or nests deeper than `maxDepth`. Absent when it holds more than
    // `maxWorks` works. The settings maxJsonDepth and maxWorks when not given; any thread
    // when given.
    static std::optional<std::vector<std::shared_ptr<CellModel>>>
    appListFromBody(std::string_view body);
    static std::optional<std::vector<std::shared_ptr<CellModel>>>
    appListFromBody(std::string_view body, std::size_t maxDepth, std::size_t maxWorks);
    // Converts a createtime as the works service writes it; absent when it is no date.
    static std::optional<std::string> convertCreatetime(const std::string& serviceTime);

    // One statistics request.
    const std::string& nameID() const { return nameID_; }
    void setNameID(std::string v) { nameID_ = std::move(v); }
    long time() const { return time_; }
    void setTime(long v) { time_ = v; }
    const std::optional<platform::NSDate>& date() const { return date_; }
    void setDate(std::optional<platform::NSDate> v) { date_ = v; }

    // The statistics signature for nameID: {"nonce":..,"timeStamp":..,"encode":..}.
    std::string signature() const;
    // The full address for the types with a period; sets date.
    std::string lineNstring(const std::string& baseWithPath);
    void requestWithReadingQuantity(JsonCompletionHandle completion);
    void requestWithShareRatio(JsonCompletionHandle completion);
    void requestWithHeatPropagation(JsonCompletionHandle completion);
    void requestWithSpreadLevelPropagation(JsonCompletionHandle completion);
    void requestDataWithUrl(const std::string& url, JsonCompletionHandle completion);

    // A statistics or sign-in answer: the JSON of `body` when it is a list or an object
    // nested no deeper than `maxDepth` with at most `maxEntries` list entries in all;
    // else absent, and `error`, when given, says why. Any thread.
    static std::optional<nlohmann::json> answerFromBody(std::string_view body, std::size_t maxDepth,
                                                        std::size_t maxEntries,
                                                        platform::NSError* error = nullptr);

private:
    void requestPeriod(const char* path, JsonCompletionHandle completion);

    std::string nameID_;
    long time_ = 0;
    std::optional<platform::NSDate> date_;
};

// Escapes for the statistics address: everything but ASCII letters, digits and
// !$&'()*+,-./:;=?@_~%#[] becomes %XX of its UTF-8 bytes. The percent sign stays.
std::string escapeStatisticsAddress(std::string_view address);
// application/x-www-form-urlencoded escaping of one value.
std::string formURLEncode(std::string_view value);
