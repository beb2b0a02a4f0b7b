/*
 * Reads and sets single frame coordinates of a view; a null view reads as 0 and ignores any set.
 */
#include "service/Extention.h"

using platform::CGRect;
using platform::UIView;

double x(const UIView* view) {
    return view ? view->frame().origin.x : 0;
}
double y(const UIView* view) {
    return view ? view->frame().origin.y : 0;
}
double w(const UIView* view) {
    return view ? view->frame().size.width : 0;
}
double h(const UIView* view) {
    return view ? view->frame().size.height : 0;
}

// Each setter copies the whole frame, changes one value and sets the frame back, so the other
// three values stay and setFrame runs once per call.
void setX(UIView* view, double value) {
    if (!view)
        return;
    CGRect frame = view->frame();
    frame.origin.x = value;
    view->setFrame(frame);
}

void setY(UIView* view, double value) {
    if (!view)
        return;
    CGRect frame = view->frame();
    frame.origin.y = value;
    view->setFrame(frame);
}

void setW(UIView* view, double value) {
    if (!view)
        return;
    CGRect frame = view->frame();
    frame.size.width = value;
    view->setFrame(frame);
}

void setH(UIView* view, double value) {
    if (!view)
        return;
    CGRect frame = view->frame();
    frame.size.height = value;
    view->setFrame(frame);
}
