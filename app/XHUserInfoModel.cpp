#include "app/XHUserInfoModel.h"

XHUserInfoModel& XHUserInfoModel::sharedUser() {
    static XHUserInfoModel* shared = new XHUserInfoModel(); // lives for the whole run
    return *shared;
}
