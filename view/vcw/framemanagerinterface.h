// The frame manager as the document model's command controller and the selection call it. The
// view's vcw_FrameManagerImpl fulfils it.
#pragma once

#include <cstddef>

#include "core/prs/persistentobject.h"

class trkr_Frame;

class vcw_FrameManager {
public:
    virtual std::size_t GetFrameCount() const = 0;
    // The frame of that object; null when it is not framed.
    virtual trkr_Frame* FindFrameFor(const prs_ObjectProxy& handle) const = 0;
    // Drops every frame's pending changes; the first frame is primary again.
    virtual void ResetFrames() = 0;
    // The user's transient request or, without temporary, the standing option, which a temporary
    // change leaves in force. No event.
    virtual void SetCentreResize(bool value, bool temporary) = 0;

protected:
    ~vcw_FrameManager() = default; // owned by its view context
};
