// The editing view's commands that the command controller builds and submits. The view defines
// the commands (vcw_cmdTrackerUpdate, vcw_ChangePlacementType, vcw_cmdSelectByZOrder, ...) and
// installs one factory that makes them, since the controller sits below the view and cannot
// name their classes. Each maker takes the arguments of that command's constructor.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/cmd/command.h"
#include "core/mat/point.h"
#include "core/typ/string.h"
#include "core/xtp/property.h"

class doc_CursorManager;
class doc_DocDocument;
class vcw_FrameManager;
class vcw_Selection;
class vcw_ViewContext;

using vcw_CommandPtr = std::unique_ptr<cmd_AbstractCommand>;

class vcw_CommandFactory {
public:
    virtual ~vcw_CommandFactory() = default;

    // vcw_cmdTrackerUpdate: a property command applying a move, resize, skew or rotate drag;
    // on its first run it takes the frames' pending edits. Undoable.
    virtual vcw_CommandPtr MakeTrackerUpdate(const typ_String& name, doc_DocDocument& document,
                                             doc_CursorManager& cursor, vcw_Selection& selection,
                                             vcw_FrameManager& frames) = 0;
    // vcw_ChangePlacementType: changes the placement kind of the selected objects.
    virtual vcw_CommandPtr MakeChangePlacementType(const typ_String& name,
                                                   doc_DocDocument& document,
                                                   doc_CursorManager& cursor,
                                                   vcw_Selection& selection,
                                                   std::int16_t placementKind) = 0;
    // vcw_cmdSelectByZOrder: selects the object before (direction 0) or after (1) the selected
    // one in the stacking order. Type 0.
    virtual vcw_CommandPtr MakeSelectByZOrder(const typ_String& name,
                                              const typ_String& secondTypeText,
                                              const typ_String& firstTypeText,
                                              doc_CursorManager& cursor, vcw_Selection& selection,
                                              std::int16_t direction) = 0;
    // vcw_cmdSelectObject: selects the object of that GUID text.
    virtual vcw_CommandPtr MakeSelectObject(const typ_String& name, doc_DocDocument& document,
                                            doc_CursorManager& cursor, vcw_Selection& selection,
                                            const typ_String& objectIdText) = 0;
    // vcw_cmdSelectAllObjectTypes: selects the current page's objects of the kind that code
    // (0 to 7) names; code 0 with flag set selects every object of the page. Type 0.
    virtual vcw_CommandPtr MakeSelectAllObjectTypes(const typ_String& name,
                                                    doc_DocDocument& document,
                                                    doc_CursorManager& cursor,
                                                    vcw_Selection& selection, std::int16_t code,
                                                    bool flag) = 0;
    // vcw_cmdSetSelection: makes selection the view's selection.
    virtual vcw_CommandPtr MakeSetSelection(vcw_ViewContext& view, const vcw_Selection& selection,
                                            cmd_CommandType type) = 0;
    // vcw_cmdViewAllLayers. Type 0.
    virtual vcw_CommandPtr MakeViewAllLayers(const typ_String& name, vcw_ViewContext& view,
                                             doc_CursorManager& cursor, bool flag) = 0;
    // vcw_cmdSizeViewport (new size) and vcw_cmdScrollViewport (offset dx, dy).
    virtual vcw_CommandPtr MakeSizeViewport(const typ_String& name, vcw_ViewContext& view,
                                            Point2<float> size) = 0;
    virtual vcw_CommandPtr MakeScrollViewport(const typ_String& name, vcw_ViewContext& view,
                                              Point2<float> offset) = 0;
    // vcw_cmdZoom (percent; -1 fits the page), vcw_cmdZoomOnSelection, vcw_cmdFitInWindow. Type 0.
    virtual vcw_CommandPtr MakeZoom(const typ_String& name, vcw_ViewContext& view,
                                    std::int32_t zoom) = 0;
    virtual vcw_CommandPtr MakeZoomOnSelection(const typ_String& name, vcw_ViewContext& view) = 0;
    virtual vcw_CommandPtr MakeFitInWindow(const typ_String& name, vcw_ViewContext& view) = 0;
    // vcw_cmdDraw draws the view, vcw_cmdRefresh redraws it. Type 0.
    virtual vcw_CommandPtr MakeDraw(const typ_String& name, vcw_ViewContext& view) = 0;
    virtual vcw_CommandPtr MakeRefresh(const typ_String& name, vcw_ViewContext& view,
                                       bool flag) = 0;

    // The installed factory, or null before the view installs one. Not owned: whoever
    // installs it keeps it alive until they install the previous value again.
    static vcw_CommandFactory* Get();
    // Answers the factory installed before.
    static vcw_CommandFactory* Install(vcw_CommandFactory* factory);
};
