/*
 * Builds a custom back item for a screen's navigation item, routing three tap sources through one
 * closure, and supplies a pop action to pass to it.
 */
#include "service/XHBackItem.h"

#include "platform/graphics/UIImage.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/controls/UIButton.h"
#include "platform/ui/navigation/UINavigationController.h"

using namespace platform;

void installBackItem(const std::shared_ptr<UIViewController>& screen,
                     std::function<void(UIViewController&)> singleTap) {
    // The closures keep only a weak reference, so a tap after the screen is gone does nothing and
    // the item does not keep the screen alive.
    std::weak_ptr<UIViewController> weak = screen;
    auto tap = [weak, singleTap] {
        if (auto strong = weak.lock())
            singleTap(*strong);
    };
    auto container = std::make_shared<UIView>(CGRectMake(0, 0, 50, 22));
    auto arrow = std::make_shared<UIButton>(CGRectMake(0, 0, 18, 22));
    arrow->setImage(UIImage::imageNamed("jt"), UIControlStateNormal);
    arrow->addTarget([tap](UIControl&) { tap(); }, UIControlEventTouchUpInside);
    container->addSubview(arrow);
    // This button has no image, so it only widens the tap target beside the arrow.
    auto wider = std::make_shared<UIButton>(CGRectMake(20, 0, 32, 22));
    wider->addTarget([tap](UIControl&) { tap(); }, UIControlEventTouchUpInside);
    container->addSubview(wider);
    container->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([tap](UITapGestureRecognizer&) { tap(); }));
    screen->navigationItem()->setLeftBarButtonItem(std::make_shared<UIBarButtonItem>(container));
}

void popScreenAnimated(UIViewController& screen) {
    // A screen outside a navigation controller is left as it is.
    if (auto navigation = screen.navigationController())
        navigation->popViewControllerAnimated(true);
}
