#pragma once

#include "platform/ui/collections/UICollectionViewCell.h"
#include "platform/ui/controls/UIButton.h"
#include "platform/ui/controls/UIImageView.h"
#include "platform/ui/controls/UILabel.h"
#include "service/CellModel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The work card of the works grid: cover, name, creation time and visit count over a grey
// "作品数据" strip, with a share button (the share panel) and a preview button (which asks
// the grid, through the installed callback, to open the work's preview). Its views are
// made once, at the card's size when it is made; reuse only refills them.
class Cell : public platform::UICollectionViewCell {
public:
    using ButtonClickBlock = std::function<void(Cell& cell)>;
    using Text = std::optional<std::string>;

    static constexpr long kShareTag = 1;
    static constexpr long kPreviewTag = 2;

    // The shadowed, rasterised look that the grid's placeholder cards share.
    static void applyCardLook(platform::UIView& card);
    // What a share carries when the work has no description.
    static const std::string& defaultShareText();

    explicit Cell(const platform::CGRect& frame);

    // Overwrites the texts, desc, previewurl and the cover.
    void refreshUI(const CellModel& model);
    // Replaces the preview callback.
    void setButtonClickBlock(ButtonClickBlock block);
    // Both buttons: share (tag 1) opens the share panel or explains why it cannot; any
    // other tag is remembered in flag and goes to the callback.
    void buttonClick(platform::UIButton* sender);

    // Each maker builds its view on the first call, into the content view.
    std::shared_ptr<platform::UIImageView> imageView();
    std::shared_ptr<platform::UILabel> titleLabel();
    std::shared_ptr<platform::UILabel> timeLabel();
    std::shared_ptr<platform::UILabel> total();
    std::shared_ptr<platform::UIButton> previewButton();
    std::shared_ptr<platform::UIButton> shareButton();

    long flag() const { return flag_; }
    void setFlag(long flag) { flag_ = flag; }
    const Text& desc() const { return desc_; }
    void setDesc(Text desc) { desc_ = std::move(desc); }
    const Text& previewurl() const { return previewurl_; }
    void setPreviewurl(Text previewurl) { previewurl_ = std::move(previewurl); }
    const std::shared_ptr<platform::UIImageView>& pictureImageView() const {
        return pictureImageView_;
    }
    void setPictureImageView(std::shared_ptr<platform::UIImageView> v) {
        pictureImageView_ = std::move(v);
    }
    void setTitleLabel(std::shared_ptr<platform::UILabel> v) { titleLabel_ = std::move(v); }
    void setTimeLabel(std::shared_ptr<platform::UILabel> v) { timeLabel_ = std::move(v); }
    void setTotal(const std::shared_ptr<platform::UILabel>& v) { total_ = v; }
    void setPreviewButton(std::shared_ptr<platform::UIButton> v) { previewButton_ = std::move(v); }
    void setShareButton(std::shared_ptr<platform::UIButton> v) { shareButton_ = std::move(v); }

private:
    std::shared_ptr<platform::UIButton> makeButton(const platform::CGRect& frame,
                                                   const std::string& image, long tag);

    ButtonClickBlock buttonClickBlock_;
    long flag_ = 0;
    std::shared_ptr<platform::UILabel> titleLabel_;
    std::shared_ptr<platform::UILabel> timeLabel_;
    std::shared_ptr<platform::UIImageView> pictureImageView_;
    std::shared_ptr<platform::UIButton> shareButton_;
    std::shared_ptr<platform::UIButton> previewButton_;
    Text desc_;
    Text previewurl_;
    std::weak_ptr<platform::UILabel> total_;
};
