#pragma once

#include "platform/ui/Passkey.h"

namespace platform {

class CALayer;
class CGContext;

// What a layer asks of the object it serves, as a view serves its layer: the picture to
// record, and whether to carry out its removal from the superlayer. The layer does not
// own its delegate; a delegate that goes first clears itself from the layer.
class CALayerDelegate {
public:
    virtual ~CALayerDelegate() = default;

    // The layer's picture, in the layer's own coordinates.
    virtual void drawLayerInContext(CALayer& layer, CGContext& context) = 0;
    // The layer was asked to leave its superlayer: true when the delegate took it out
    // itself (a view leaves its superview, taking its layer along).
    virtual bool removeLayerFromSuperlayer(CALayer& layer) = 0;

protected:
    // Opens the layer's calls that are meant for its delegate alone.
    static Passkey<CALayerDelegate> layerKey() { return {}; }
};

} // namespace platform
