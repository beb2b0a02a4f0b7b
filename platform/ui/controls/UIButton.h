#pragma once

#include "platform/graphics/UIImage.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/controls/UIImageView.h"
#include "platform/ui/controls/UILabel.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {

enum UIButtonType {
    UIButtonTypeCustom,
    // Tinted title (blue unless set) that fades while highlighted.
    UIButtonTypeSystem,
};

// A control showing a title, an image and a background image chosen by its state
// (normal, highlighted, selected). A state without its own value shows the selected
// one's (when selected) or else the normal one's. The image and the title sit side by
// side, centred; the image keeps its size unless it does not fit. While highlighted, an
// image without a highlighted one of its own is drawn darker.
class UIButton : public UIControl {
public:
    static std::shared_ptr<UIButton> buttonWithType(UIButtonType type);
    // A custom button.
    UIButton();
    explicit UIButton(const CGRect& frame, UIButtonType type = UIButtonTypeCustom);

    UIButtonType buttonType() const { return type_; }

    void setTitle(std::optional<std::string> title, UIControlState state);
    std::optional<std::string> titleForState(UIControlState state) const;
    void setTitleColor(const UIColor& color, UIControlState state);
    UIColor titleColorForState(UIControlState state) const;
    void setImage(std::shared_ptr<UIImage> image, UIControlState state);
    std::shared_ptr<UIImage> imageForState(UIControlState state) const;
    void setBackgroundImage(std::shared_ptr<UIImage> image, UIControlState state);
    std::shared_ptr<UIImage> backgroundImageForState(UIControlState state) const;

    // The title's font is set here; its text and colour follow the state.
    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<UIImageView>& imageView() const { return imageView_; }

    // What a highlighted button shows of an image that has no highlighted variant.
    static std::shared_ptr<UIImage> dimmedImage(const UIImage& image);

    void layoutSubviews() override;
    void drawRect(CGContext& context, const CGRect& rect) override;

protected:
    void stateDidChange() override;

private:
    template <typename T>
    static std::optional<T> lookup(const std::map<UIControlState, T>& values, UIControlState state);
    void update();

    UIButtonType type_;
    std::map<UIControlState, std::string> titles_;
    std::map<UIControlState, UIColor> titleColors_;
    std::map<UIControlState, std::shared_ptr<UIImage>> images_;
    std::map<UIControlState, std::shared_ptr<UIImage>> backgroundImages_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIImageView> imageView_;
    std::shared_ptr<UIImage> dimmedSource_;
    std::shared_ptr<UIImage> dimmed_;
};

} // namespace platform
