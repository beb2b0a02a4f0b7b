/*
 * Builds view trees from JSON layout descriptions. nibWithNibName reads and parses a file once.
 * Each instantiate makes the root view with makeView and hands it to a Builder. The Builder
 * applies the node's properties, recurses into subviews, then adds visual-format constraints over
 * the subviews named at that level. It keeps the root so that button actions are looked up on it
 * and bound to it weakly.
 */
#include "platform/ui/collections/UINib.h"

#include "platform/foundation/Log.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/NSClassRegistry.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/collections/UICollectionViewCell.h"
#include "platform/ui/collections/UINibActionTarget.h"
#include "platform/ui/controls/UIButton.h"
#include "platform/ui/controls/UIImageView.h"
#include "platform/ui/controls/UILabel.h"

#include <fstream>
#include <map>

namespace platform {

namespace {

using Json = nlohmann::json;
using Registry = NSClassRegistry<UIView, const CGRect&>;

// Five class names are built in; any other goes to the registry, whose result may be null, so
// callers log and skip that view.
std::shared_ptr<UIView> makeView(const std::string& name, const CGRect& frame) {
    if (name == "UIView")
        return std::make_shared<UIView>(frame);
    if (name == "UILabel")
        return std::make_shared<UILabel>(frame);
    if (name == "UIImageView")
        return std::make_shared<UIImageView>(frame);
    if (name == "UIButton")
        return std::make_shared<UIButton>(frame);
    if (name == "UICollectionViewCell")
        return std::make_shared<UICollectionViewCell>(frame);
    return Registry::make(name, frame);
}

// A missing or non-numeric value gives the fallback instead of a conversion.
double number(const Json& value, double otherwise) {
    return value.is_number() ? value.get<double>() : otherwise;
}

// Anything but a four-element array is the zero rectangle; non-numeric entries become 0.
CGRect rect(const Json& value) {
    if (!value.is_array() || value.size() != 4)
        return CGRectZero;
    return CGRectMake(number(value[0], 0), number(value[1], 0), number(value[2], 0),
                      number(value[3], 0));
}

// RGB are divided by 255 and alpha is taken as is, 1 by default: [255, 51, 0] gives 1, 0.2, 0 with
// alpha 1. Other lengths give no colour, so the view keeps its own.
std::optional<UIColor> color(const Json& value) {
    if (!value.is_array() || (value.size() != 3 && value.size() != 4))
        return std::nullopt;
    return UIColor::colorWithRed(number(value[0], 0) / 255, number(value[1], 0) / 255,
                                 number(value[2], 0) / 255,
                                 value.size() == 4 ? number(value[3], 1) : 1);
}

// Missing or non-string values give an empty string.
std::string text(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

class Builder {
public:
    explicit Builder(std::shared_ptr<UIView> root) : root_(std::move(root)) {}

    void apply(const Json& node, UIView& view) {
        if (const auto c = color(node.value("backgroundColor", Json())))
            view.setBackgroundColor(*c);
        // Set only when the key is present; unknown names give scale to fill.
        if (node.contains("contentMode"))
            view.setContentMode(contentMode(text(node, "contentMode")));
        if (auto* label = dynamic_cast<UILabel*>(&view))
            applyLabel(node, *label);
        if (auto* imageView = dynamic_cast<UIImageView*>(&view);
            imageView && node.contains("image"))
            imageView->setImage(UIImage::imageNamed(text(node, "image")));
        if (auto* button = dynamic_cast<UIButton*>(&view))
            applyButton(node, *button);

        // A cell's children and constraints go into its content view.
        UIView& container = contentOf(view);
        // Names are local to this node: constraints can refer only to its direct subviews, and a
        // repeated name keeps the later view.
        NSLayoutConstraint::Views named;
        for (const Json& child : node.value("subviews", Json::array())) {
            if (!child.is_object())
                continue;
            const std::string className = child.contains("class") ? text(child, "class") : "UIView";
            auto subview = makeView(className, rect(child.value("frame", Json())));
            if (!subview) {
                NSLog("UINib: no view class named " + className);
                // An unknown class drops the child together with its whole subtree.
                continue;
            }
            if (child.contains("name")) {
                // Named views are positioned by the constraints below, so their frames are no
                // longer turned into constraints.
                subview->setTranslatesAutoresizingMaskIntoConstraints(false);
                named[text(child, "name")] = subview;
            }
            // The subview joins the tree before its own node is applied, so its descendants and
            // constraints are built on a view already in place.
            container.addSubview(subview);
            apply(child, *subview);
        }
        // Constraints come after every subview exists, so each name they use is in named;
        // non-string entries are skipped.
        for (const Json& format : node.value("constraints", Json::array()))
            if (format.is_string())
                container.addConstraints(NSLayoutConstraint::constraintsWithVisualFormat(
                    format.get<std::string>(), 0, {}, named));
    }

private:
    static UIView& contentOf(UIView& view) {
        if (auto* cell = dynamic_cast<UICollectionViewCell*>(&view))
            return *cell->contentView();
        return view;
    }

    static UIViewContentMode contentMode(const std::string& name) {
        static const std::map<std::string, UIViewContentMode> modes{
            {"scaleToFill", UIViewContentModeScaleToFill},
            {"scaleAspectFit", UIViewContentModeScaleAspectFit},
            {"scaleAspectFill", UIViewContentModeScaleAspectFill},
            {"center", UIViewContentModeCenter},
        };
        const auto it = modes.find(name);
        return it != modes.end() ? it->second : UIViewContentModeScaleToFill;
    }

    static UIFont font(const Json& node, double size) {
        size = number(node.value("fontSize", Json()), size);
        return node.value("bold", false) ? UIFont::boldSystemFontOfSize(size)
                                         : UIFont::systemFontOfSize(size);
    }

    // Text and font are always set, so a label without those keys gets empty text and keeps its
    // point size. An unknown alignment keeps the current one, and numberOfLines defaults to 1,
    // truncated toward zero.
    static void applyLabel(const Json& node, UILabel& label) {
        label.setText(text(node, "text"));
        label.setFont(font(node, label.font().pointSize()));
        if (const auto c = color(node.value("textColor", Json())))
            label.setTextColor(*c);
        const std::string alignment = text(node, "textAlignment");
        if (alignment == "center")
            label.setTextAlignment(NSTextAlignmentCenter);
        else if (alignment == "right")
            label.setTextAlignment(NSTextAlignmentRight);
        else if (alignment == "left")
            label.setTextAlignment(NSTextAlignmentLeft);
        label.setNumberOfLines(static_cast<long>(number(node.value("numberOfLines", Json()), 1)));
    }

    // Title, images and action apply only when their keys are present; the title font is always
    // reapplied, keeping its size unless fontSize is given.
    void applyButton(const Json& node, UIButton& button) {
        if (node.contains("title"))
            button.setTitle(text(node, "title"), UIControlStateNormal);
        if (const auto c = color(node.value("titleColor", Json())))
            button.setTitleColor(*c, UIControlStateNormal);
        button.titleLabel()->setFont(font(node, button.titleLabel()->font().pointSize()));
        if (node.contains("image"))
            button.setImage(UIImage::imageNamed(text(node, "image")), UIControlStateNormal);
        if (node.contains("backgroundImage"))
            button.setBackgroundImage(UIImage::imageNamed(text(node, "backgroundImage")),
                                      UIControlStateNormal);
        if (node.contains("action"))
            connect(text(node, "action"), button);
    }

    // The lookup happens once and only on the root; a root that is not a UINibActionTarget, or
    // lacks the name, leaves the control without a handler and logs.
    void connect(const std::string& name, UIControl& control) {
        auto* target = dynamic_cast<UINibActionTarget*>(root_.get());
        UIControl::Action action = target ? target->actionNamed(name) : UIControl::Action{};
        if (!action) {
            NSLog("UINib: no action named " + name);
            return;
        }
        control.addTarget(
            [root = std::weak_ptr<UIView>(root_), action = std::move(action)](UIControl& sender) {
                if (const auto alive = root.lock())
                    action(sender);
            },
            UIControlEventTouchUpInside);
    }

    std::shared_ptr<UIView> root_;
};

} // namespace

std::shared_ptr<UINib> UINib::nibWithNibName(const std::string& name) {
    // The file sits in the image resource folder as name.json.
    const std::string path = UIImage::resourceDirectory() + "/" + name + ".json";
    std::ifstream file(path);
    // Parsing without exceptions turns bad JSON into a discarded value, which fails the object
    // check just as a missing file or a top-level array does.
    Json root = file ? Json::parse(file, nullptr, false) : Json();
    if (!root.is_object()) {
        NSLog("UINib: cannot read the layout file " + path);
        return nullptr;
    }
    return std::make_shared<UINib>(std::move(root));
}

UINib::UINib(nlohmann::json root) : root_(std::move(root)) {}

std::shared_ptr<UIView> UINib::instantiate() const {
    // The constructor accepts any JSON, so the object check is repeated here.
    if (!root_.is_object())
        return nullptr;
    const std::string className = root_.contains("class") ? text(root_, "class") : "UIView";
    auto view = makeView(className, rect(root_.value("frame", Json())));
    if (!view) {
        NSLog("UINib: no view class named " + className);
        return nullptr;
    }
    // Each call builds a new tree; the Builder lives only for this call, with the new view as its
    // root.
    Builder(view).apply(root_, *view);
    return view;
}

} // namespace platform
