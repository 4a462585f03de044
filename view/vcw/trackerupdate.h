// The command that writes a finished tracker gesture (move, resize, rotate, skew) into the
// document.
#pragma once

#include "document/doc/propertycommands.h"

class vcw_FrameManagerImpl;

// Undoable. The first run takes each frame's object and changed properties from the frame
// manager, which must live until then; redo replays those values without asking the frames again.
class vcw_cmdTrackerUpdate : public doc_cmdSetProperties {
public:
    vcw_cmdTrackerUpdate(typ_String name, doc_DocDocument& document, doc_CursorManager& cursor,
                         vcw_Selection& selection, vcw_FrameManagerImpl& frames);

    void Do() override;

private:
    vcw_FrameManagerImpl* m_frames; // not owned; read on the first run only
};
