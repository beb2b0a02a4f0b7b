/*
 * Collects the layer properties changed inside an animation block on a stack of open blocks,
 * recording the shown value once per layer and key path. After the block ends, run turns each
 * change whose layer still exists into an ease-in-out basic animation from that value. A shared
 * Group counts these animations down and calls the completion once, reporting finished only if
 * every animation finished. A non-positive duration, or a block that recorded nothing, posts
 * completion(true) to the main run loop.
 */
#include "platform/ui/UIViewAnimation.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

struct Change {
    std::weak_ptr<CALayer> layer;
    std::string keyPath;
    CAAnimationValue from;
};

struct Block {
    std::vector<Change> changes;
};

std::vector<Block*>& openBlocks() {
    // Nested run calls push their own block, and record writes to the innermost one. Each entry
    // points to a local in run, so it is valid only while animations runs.
    static std::vector<Block*> blocks;
    return blocks;
}

struct Group {
    std::function<void(bool)> completion;
    std::size_t remaining = 0;
    bool finished = true;
};

void completeLater(std::function<void(bool)> completion) {
    if (completion)
        RunLoop::main().post([completion = std::move(completion)] { completion(true); });
}

} // namespace

bool UIViewAnimation::isCollecting() {
    return !openBlocks().empty();
}

void UIViewAnimation::record(const std::shared_ptr<CALayer>& layer, const std::string& keyPath) {
    if (openBlocks().empty() || !layer)
        return;
    auto& changes = openBlocks().back()->changes;
    // The first recording wins: setting frame twice in one block animates from the value shown
    // before the first set.
    const bool known = std::any_of(changes.begin(), changes.end(), [&](const Change& c) {
        return c.layer.lock() == layer && c.keyPath == keyPath;
    });
    if (!known)
        changes.push_back({layer, keyPath, layer->presentationValueForKeyPath(keyPath)});
}

void UIViewAnimation::run(double duration, std::function<void()> animations,
                          std::function<void(bool)> completion) {
    // Negative durations land here too. With no block opened here, the setters record into an
    // enclosing block if one is open; otherwise they cancel running animations.
    if (duration <= 0) {
        if (animations)
            animations();
        completeLater(std::move(completion));
        return;
    }
    Block block;
    openBlocks().push_back(&block);
    if (animations)
        animations();
    openBlocks().pop_back();

    auto group = std::make_shared<Group>();
    group->completion = std::move(completion);
    std::vector<std::pair<std::shared_ptr<CALayer>, std::shared_ptr<CABasicAnimation>>> started;
    for (const Change& change : block.changes) {
        auto layer = change.layer.lock();
        // Layers destroyed during the block are skipped and are not counted in remaining.
        if (!layer)
            continue;
        auto animation = CABasicAnimation::animationWithKeyPath(change.keyPath);
        animation->setFromValue(change.from);
        animation->setDuration(duration);
        animation->setTimingFunction(
            CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseInEaseOut));
        animation->setDidStop([group](bool finished) {
            // A single interrupted animation makes the whole group report not finished.
            group->finished = group->finished && finished;
            if (--group->remaining == 0 && group->completion)
                group->completion(group->finished);
        });
        started.emplace_back(std::move(layer), std::move(animation));
    }
    if (started.empty()) {
        completeLater(std::move(group->completion));
        return;
    }
    // remaining is set before any animation is added, so a stop reported during addAnimation
    // counts against the full total.
    group->remaining = started.size();
    for (const auto& [layer, animation] : started)
        layer->addAnimation(animation, animation->keyPath());
}

} // namespace platform
