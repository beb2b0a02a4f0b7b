#pragma once

#include "platform/ui/UIControl.h"
#include "platform/ui/collections/UICollectionViewCell.h"
#include "platform/ui/collections/UINibActionTarget.h"

#include <functional>
#include <string>

// The card shown after the works list failed to load. Its views come from the layout
// file "XHReloadCollectionViewCell", whose control sends "reload:" to it.
class XHReloadCollectionViewCell : public platform::UICollectionViewCell,
                                   public platform::UINibActionTarget {
public:
    using Block = std::function<void()>;

    explicit XHReloadCollectionViewCell(const platform::CGRect& frame);

    const Block& block() const { return block_; }
    void setBlock(Block block) { block_ = std::move(block); }

    // Calls block, when one is set.
    void reload(platform::UIControl* sender);

    platform::UIControl::Action actionNamed(const std::string& name) override;
    void layoutSubviews() override;

private:
    Block block_;
};
