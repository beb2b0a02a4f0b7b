/*
 * Builds the card shown when there are no works. The constructor gives it the card look and a
 * white background. The first layoutSubviews builds four views once (a grey picture, two labels
 * and the home page's host) and pins them with visual-format constraints scaled from the screen's
 * width. hostOfAddress strips an address down to its host for the last label.
 */
#include "app/XHDefaultCell.h"

#include "app/Cell.h"
#include "config/Settings.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/controls/UIImageView.h"
#include "platform/ui/controls/UILabel.h"
#include "service/Format.h"

#include <memory>

using namespace platform;

namespace {

std::shared_ptr<UILabel> centredLabel(const std::string& text, const UIColor& color) {
    auto label = std::make_shared<UILabel>();
    label->setText(text);
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setTextColor(color);
    return label;
}

} // namespace

XHDefaultCell::XHDefaultCell(const CGRect& frame) : UICollectionViewCell(frame) {
    Cell::applyCardLook(*this);
    setBackgroundColor(UIColor::whiteColor());
}

std::string XHDefaultCell::hostOfAddress(std::string_view address) {
    const auto scheme = address.find("://");
    if (scheme != std::string_view::npos)
        address.remove_prefix(scheme + 3);
    address = address.substr(0, address.find_first_of("/?#"));
    if (const auto user = address.rfind('@'); user != std::string_view::npos)
        address.remove_prefix(user + 1);
    // A bracketed IPv6 host keeps its brackets and ends after ']', so "[::1]:8080" gives "[::1]"
    // and its colons are not taken for a port.
    if (!address.empty() && address.front() == '[')
        return std::string(address.substr(0, address.find(']') + 1));
    return std::string(address.substr(0, address.find(':')));
}

void XHDefaultCell::layoutSubviews() {
    UICollectionViewCell::layoutSubviews();
    // built_ makes the views and constraints only once, although layout runs many times.
    if (!built_) {
        built_ = true;
        buildViews();
    }
}

void XHDefaultCell::buildViews() {
    auto image = std::make_shared<UIImageView>(UIImage::imageNamed("grayDefault"));
    auto empty = centredLabel("暂无作品", rgb(204, 204, 204));
    auto hint = centredLabel("请登录“Tovira官方网站”创作", rgb(204, 203, 201));
    hint->setFont(UIFont::systemFontOfSize(15));
    auto address = centredLabel(hostOfAddress(config::settings().homePageUrl), rgb(204, 203, 201));
    address->setFont(UIFont::systemFontOfSize(12));

    const NSLayoutConstraint::Views views{
        {"view0", image}, {"view1", empty}, {"view2", hint}, {"view3", address}};
    for (const auto& name : {"view0", "view1", "view2", "view3"}) {
        const auto& view = views.at(name);
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(view);
    }

    // Every length is a fraction of the screen's width, the vertical ones too.
    const double unit = UIScreen::mainScreen().bounds().size.width / 375;
    const auto constrain = [&](const std::string& visualFormat) {
        addConstraints(NSLayoutConstraint::constraintsWithVisualFormat(visualFormat, 0, {}, views));
    };
    constrain(format("H:|-%f-[view0]-%f-|", 119.5 * unit, 119.5 * unit));
    constrain("H:|[view1]|");
    constrain("H:|[view2]|");
    constrain("H:|[view3]|");
    constrain(format("V:|-%f-[view0(==%f)]", 69.5 * unit, 69.5 * unit));
    constrain(format("V:[view0]-%f-[view1(==%f)]", 6 * unit, 18 * unit));
    constrain(format("V:[view1]-%f-[view2(==%f)]", 200 * unit, 14 * unit));
    constrain(format("V:[view2]-%f-[view3(==%f)]", 8 * unit, 18 * unit));
}
