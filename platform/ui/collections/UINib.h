#pragma once

#include "platform/ui/UIView.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace platform {

// A layout file: a JSON description of a view tree (a cell, most often) that is built
// anew at each instantiate(). Each view is an object:
//
//   "class"      UIView, UILabel, UIImageView, UIButton, UICollectionViewCell or a name
//                registered in NSClassRegistry<UIView, const CGRect&> (made with its frame)
//   "frame"      [x, y, width, height]; "name" instead places the view by "constraints"
//   "backgroundColor", "textColor", "titleColor"   [r, g, b] from 0 to 255, or [r, g, b, a]
//   "text", "fontSize", "bold", "textAlignment" ("left", "center", "right"), "numberOfLines"
//   "image" (a resource image), "contentMode" ("scaleToFill", "scaleAspectFit",
//   "scaleAspectFill", "center")
//   "title", "backgroundImage", "action" (buttons; the action is looked up by name on the
//   root view, a UINibActionTarget, and runs while the root lives)
//   "subviews"   [views]; in a cell they go into its content view
//   "constraints" ["H:|-20-[name]-20-|", ...] in the visual format, over the named subviews
//
// What cannot be read (a missing file, bad JSON, an unknown class or action) is logged.
class UINib {
public:
    // `name`.json in the resource folder; null when it cannot be read.
    static std::shared_ptr<UINib> nibWithNibName(const std::string& name);
    explicit UINib(nlohmann::json root);

    // Null when the root class is unknown.
    std::shared_ptr<UIView> instantiate() const;

private:
    nlohmann::json root_;
};

} // namespace platform
