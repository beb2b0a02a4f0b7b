/*
 * Builds and fills the work card. The constructor gives the card its shadowed look and calls each
 * lazy maker once, in layout order, because each maker places its view relative to the one made
 * before it: title under the picture, time under the title, count under the time, preview beside
 * the time, share beside the preview. refreshUI only rewrites the texts, the stored description
 * and preview address, and the cover, so a reused card keeps the frames made at its first size.
 * Both buttons reach buttonClick through makeButton's target; it handles share itself and hands
 * every other tag to the installed callback.
 */
#include "app/Cell.h"

#include "app/VerDown.h"
#include "app/XHCustomShareViewController.h"
#include "platform/components/UIImageViewWebCache.h"
#include "platform/graphics/CGPath.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/controls/UIAlertView.h"
#include "service/Extention.h"

using namespace platform;

namespace {

// The card's sizes come from a 750 x 1334 design.
double designX(double points) {
    // Scales a design width to the screen: on a 375-point-wide screen, 45 design points become 45
    // / 750 * 375 = 22.5 points.
    return points / 750 * UIScreen::mainScreen().bounds().size.width;
}
double designY(double points) {
    // Same for heights: 70 design points on a 667-point-tall screen give 70 / 1334 * 667 = 35
    // points.
    return points / 1334 * UIScreen::mainScreen().bounds().size.height;
}

// A left-aligned label in the grey (grey, grey, grey): 62 for the title, 152 for the time and the
// count.
std::shared_ptr<UILabel> makeLabel(const CGRect& frame, const UIFont& font, int grey) {
    auto label = std::make_shared<UILabel>(frame);
    label->setTextAlignment(NSTextAlignmentLeft);
    label->setFont(font);
    label->setTextColor(rgb(grey, grey, grey));
    return label;
}

} // namespace

void Cell::applyCardLook(UIView& card) {
    const auto& layer = card.layer();
    layer->setMasksToBounds(false);
    // The rasterised bitmap is taken at the screen's scale so it stays sharp on dense screens;
    // masking stays off because the shadow lies outside the bounds.
    layer->setShouldRasterize(true);
    layer->setRasterizationScale(UIScreen::mainScreen().scale());
    layer->setShadowColor(rgb(200, 200, 200));
    layer->setShadowOffset(CGSizeMake(2, 2));
    layer->setShadowRadius(3);
    layer->setShadowOpacity(1.0);
    // The shadow path is built from the bounds at this call, so it follows a later resize only if
    // this is called again.
    layer->setShadowPath(
        CGPath::createWithRoundedRect(card.bounds(), layer->cornerRadius(), layer->cornerRadius()));
}

const std::string& Cell::defaultShareText() {
    // Built on the first call only; the returned reference stays valid for the rest of the
    // program.
    static const std::string text =
        std::string("您的小伙伴在") + "\"Tovira\"" + "创作了一个新作品，快点开欣赏一下吧!";
    return text;
}

Cell::Cell(const CGRect& frame) : UICollectionViewCell(frame) {
    // imageView must come before titleLabel, which reads the picture's height straight from the
    // field rather than through its maker.
    applyCardLook(*this);
    imageView();
    titleLabel();
    timeLabel();
    total();
    previewButton();
    shareButton();
    contentView()->setBackgroundColor(UIColor::whiteColor());

    // The strip sits on the card's bottom edge: on a 667-point screen it is 35 high, so a card 200
    // high shows it from y = 165.
    const double height = designY(70);
    auto footer = std::make_shared<UILabel>(CGRectMake(0, ::h(this) - height, ::w(this), height));
    footer->setBackgroundColor(rgb(237, 236, 236));
    footer->setText("作品数据");
    footer->setTextAlignment(NSTextAlignmentCenter);
    footer->setTextColor(rgb(152, 152, 152));
    footer->setFont(UIFont::boldSystemFontOfSize(16));
    contentView()->addSubview(footer);
}

std::shared_ptr<UIImageView> Cell::imageView() {
    if (!pictureImageView_) {
        // A square cover, as wide and as tall as the card.
        pictureImageView_ = std::make_shared<UIImageView>(CGRectMake(0, 0, ::w(this), ::w(this)));
        contentView()->addSubview(pictureImageView_);
    }
    return pictureImageView_;
}

std::shared_ptr<UILabel> Cell::titleLabel() {
    if (!titleLabel_) {
        // 20 design points from the left, 15 design points below the picture, half the card wide
        // and 20 high.
        titleLabel_ = makeLabel(
            CGRectMake(designX(20), ::h(pictureImageView_) + designY(15), ::w(this) / 2, 20),
            UIFont::systemFontOfSize(15), 62);
        titleLabel_->setText("麻辣教师");
        contentView()->addSubview(titleLabel_);
    }
    return titleLabel_;
}

std::shared_ptr<UILabel> Cell::timeLabel() {
    if (!timeLabel_) {
        const auto title = titleLabel();
        // The title's left inset is reused as the vertical gap: a title at x = 10 gets the time
        // label 10 points below its bottom edge.
        const double inset = ::x(title);
        timeLabel_ =
            makeLabel(CGRectMake(inset, ::y(title) + ::h(title) + inset, ::w(this) / 2, 15),
                      UIFont::boldSystemFontOfSize(12), 152);
        contentView()->addSubview(timeLabel_);
    }
    return timeLabel_;
}

std::shared_ptr<UILabel> Cell::total() {
    // total_ is held weakly, so once nothing else keeps the label alive the next call makes and
    // adds a new one.
    if (auto existing = total_.lock())
        return existing;
    const auto time = timeLabel();
    const double inset = ::x(time);
    auto label = makeLabel(CGRectMake(inset, ::y(time) + ::h(time) + inset, ::w(this) / 2, 15),
                           UIFont::boldSystemFontOfSize(12), 152);
    contentView()->addSubview(label);
    total_ = label;
    return label;
}

std::shared_ptr<UIButton> Cell::makeButton(const CGRect& frame, const std::string& image,
                                           long tag) {
    auto button = std::make_shared<UIButton>(frame, UIButtonTypeCustom);
    button->setImage(UIImage::imageNamed(image), UIControlStateNormal);
    button->setTag(tag);
    // The button finds its card through its superviews, so that an action can never reach
    // a card that is gone (the card cannot be held weakly while it is being made).
    button->addTarget(
        [](UIControl& sender) {
            // Walks up from the button to its nearest Cell ancestor; a button not inside a card
            // does nothing.
            for (auto view = sender.superview(); view; view = view->superview())
                if (auto* card = dynamic_cast<Cell*>(view.get())) {
                    card->buttonClick(dynamic_cast<UIButton*>(&sender));
                    return;
                }
        },
        UIControlEventTouchUpInside);
    contentView()->addSubview(button);
    return button;
}

std::shared_ptr<UIButton> Cell::previewButton() {
    if (!previewButton_) {
        const auto time = timeLabel();
        const double width = designX(45);
        // The button is 45 design points wide, ends 35 design points from the card's right edge,
        // and starts 5 design points above the time label while being 15 design points taller. On
        // a 375-point screen: width 22.5, x = w - 17.5 - 22.5 = w - 40.
        previewButton_ =
            makeButton(CGRectMake(::w(this) - designX(35) - width, ::y(time) - designY(5), width,
                                  ::h(time) + designY(15)),
                       "share_icon2.png", kPreviewTag);
    }
    return previewButton_;
}

std::shared_ptr<UIButton> Cell::shareButton() {
    if (!shareButton_) {
        const auto preview = previewButton();
        // Same size and y as the preview button, at x = w - (2 * 22.5 + 35) = w - 80 on a
        // 375-point screen, so it ends at w - 57.5, leaving 17.5 points before the preview button.
        shareButton_ = makeButton(CGRectMake(::w(this) - (2 * ::w(preview) + designX(70)),
                                             ::y(preview), ::w(preview), ::h(preview)),
                                  "share_icon1", kShareTag);
    }
    return shareButton_;
}

void Cell::refreshUI(const CellModel& model) {
    // A missing or null description shares the default text; an empty one stays empty.
    desc_ = model.desc() ? model.desc() : Text(defaultShareText());
    // An absent name or time shows as empty text.
    titleLabel()->setText(model.name().value_or(""));
    timeLabel()->setText(model.createtime().value_or(""));
    previewurl_ = model.previewurl();
    // "%@" formats an absent count as "(null)", as the statistics screen shows it too.
    total()->setText("总浏览量:" + model.viewcount().value_or("(null)"));
    // Replaces a load still running for this view, so a reused card never shows the cover
    // of the work it showed before.
    setImageWithURL(imageView().get(), model.imgPath().value_or(""));
}

void Cell::setButtonClickBlock(ButtonClickBlock block) {
    buttonClickBlock_ = std::move(block);
}

void Cell::buttonClick(UIButton* sender) {
    // A null sender is ignored.
    if (sender == nullptr)
        return;
    if (sender->tag() == kShareTag) {
        XHCustomShareViewController::ShareContent content;
        // The title is set only when the label has text; otherwise the share content keeps its own
        // default.
        if (!titleLabel()->text().empty())
            content.title = titleLabel()->text();
        content.text = desc_;
        content.url = previewurl_;
        content.image = imageView()->image();
        // The share panel opens only when verDown() gives a non-empty result; otherwise the alert
        // explains why sharing cannot continue.
        if (!verDown().empty()) {
            XHCustomShareViewController::customShareViewWithArr(std::move(content));
            return;
        }
        auto alert = std::make_shared<UIAlertView>(
            "温馨提示", "您的手机安装QQ、微信、新浪微博客户端后，可以继续分享。", nullptr, "确定");
        alert->show();
        return;
    }
    // The tag is stored before the callback runs, so the callback can read which button was
    // pressed.
    flag_ = sender->tag();
    if (buttonClickBlock_) {
        // A copy: the callback may replace itself by refilling this card.
        const ButtonClickBlock block = buttonClickBlock_;
        block(*this);
    }
}
