#pragma once

#include "platform/ui/UIViewController.h"

#include <functional>
#include <memory>

// The back item of a pushed screen, in place of the platform's back button: a 50 x 22
// container with the "jt" arrow button (0, 0, 18, 22) and a wider plain button
// (20, 0, 32, 22); both buttons and a tap on the container call `singleTap`, which runs
// only while the screen lives.
void installBackItem(const std::shared_ptr<platform::UIViewController>& screen,
                     std::function<void(platform::UIViewController&)> singleTap);

// The usual `singleTap`: pops the screen, animated.
void popScreenAnimated(platform::UIViewController& screen);
