/*
 * Reads and writes one frame value at a time on a raw view pointer, and forwards a shared_ptr to
 * any view subclass to those pointer forms through get(), so one set of helpers serves both kinds
 * of caller.
 */
#pragma once

#include "platform/ui/UIView.h"

#include <memory>

// Frame shortcuts for hand-built screens. No view reads as 0; setting on no view does
// nothing; a setter keeps the other three frame values.

double x(const platform::UIView* view);
double y(const platform::UIView* view);
double w(const platform::UIView* view);
double h(const platform::UIView* view);
void setX(platform::UIView* view, double value);
void setY(platform::UIView* view, double value);
void setW(platform::UIView* view, double value);
void setH(platform::UIView* view, double value);

// An empty shared_ptr passes a null pointer, so it follows the no-view rule above; T* must convert
// to a platform::UIView pointer.
template <typename T> double x(const std::shared_ptr<T>& view) {
    return x(view.get());
}
template <typename T> double y(const std::shared_ptr<T>& view) {
    return y(view.get());
}
template <typename T> double w(const std::shared_ptr<T>& view) {
    return w(view.get());
}
template <typename T> double h(const std::shared_ptr<T>& view) {
    return h(view.get());
}
template <typename T> void setX(const std::shared_ptr<T>& view, double v) {
    setX(view.get(), v);
}
template <typename T> void setY(const std::shared_ptr<T>& view, double v) {
    setY(view.get(), v);
}
template <typename T> void setW(const std::shared_ptr<T>& view, double v) {
    setW(view.get(), v);
}
template <typename T> void setH(const std::shared_ptr<T>& view, double v) {
    setH(view.get(), v);
}
