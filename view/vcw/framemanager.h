// The editing view's frame manager as the command controller calls it. The view's own
// vcw_FrameManager fulfils this interface.
#pragma once

#include "core/typ/subject.h"

// The tracker frames of the selected objects of one view; owned by its view context.
class vcw_FrameManager : public typ_Subject {
public:
    ~vcw_FrameManager() override = default;

    // Without temporary the value becomes the standing value; every frame gets the value as its
    // temporary (temporary set) or standing (clear) hidden state; with temporary set and a
    // standing value set, each frame then gets the standing value back as its standing state. A
    // frame is hidden while either state is set.
    virtual void SetHidden(bool value, bool temporary) = 0;
};
