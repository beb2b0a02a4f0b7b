#pragma once

#include "platform/ui/collections/UICollectionViewCell.h"

#include <string>
#include <string_view>

// The card for a user without works: a grey page, "暂无作品" and where to create works (the
// host of the service's home page). Its views are placed by constraints made on the
// card's first layout pass.
class XHDefaultCell : public platform::UICollectionViewCell {
public:
    explicit XHDefaultCell(const platform::CGRect& frame);

    void layoutSubviews() override;

    // The host name of an address ("http://www.tovira.com:80/x" -> "www.tovira.com"); the
    // text itself when it has no scheme.
    static std::string hostOfAddress(std::string_view address);

private:
    void buildViews();

    bool built_ = false;
};
