#pragma once

#include <vector>

// The social apps installed on the device, asked afresh at each call: 1 WeChat, 2 QQ,
// 3 Weibo, always in that order.
std::vector<int> verDown();
