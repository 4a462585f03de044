// The user interface's window onto one document view: the Effects window's owner and the
// application toolbars follow the active view, its controller and selection through it.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/prs/persistentobject.h"
#include "core/typ/subject.h"

class doc_CommandController;
class prs_PersistentObject;
class vcw_Selection;
class vcw_ViewContext;
class xtp_Property;
class xtp_Quantity;

// Attached to one view at a time (registered with its document, the view itself and its cursor
// manager, in that order) and turns their events into the hooks below. Whoever owns a derived
// observer calls UpdateView when the active view changes and detaches it before the view goes.
class cui_Observer : public typ_Observer {
public:
    cui_Observer() = default;
    ~cui_Observer() override;
    cui_Observer(const cui_Observer&) = delete;
    cui_Observer& operator=(const cui_Observer&) = delete;

    void Update(typ_Subject* source, typ_AbstractEvent* event) override;
    // Answers whether the attached view changed: with detach, the attached view (if any) is let
    // go; without, the given view is attached unless it is attached already.
    virtual bool UpdateView(vcw_ViewContext* view, bool detach);

    // Detaches from the previous view's subjects and attaches to the new view's (none clears
    // controller and selection).
    void SetViewContext(vcw_ViewContext* view);

    // Always writes the stored controller; true only with controller, view and a non-empty
    // selection.
    bool GetController(doc_CommandController*& controller) const;
    // False without a selection (out unchanged); otherwise whether it holds a handle.
    bool GetSelection(prs_PersistentObjectIterator& out) const;
    // The common value of a text property over the selected title items: true when every one
    // holds the value read from the first item's text object, which handle then names.
    bool GetSelectionProperty(prs_ObjectProxy& handle, xtp_Property& property) const;
    // Whether a selected object, or one below it, has the named property with another value.
    bool SelectionHasOtherValue(std::string_view name, const xtp_Quantity& value) const;

    vcw_ViewContext* GetViewContext() const { return m_viewContext; }
    doc_CommandController* GetCommandController() const { return m_commandController; }

protected:
    virtual void OnSelectionSet() {}
    virtual void OnPubSelectionSet() {}
    virtual void OnDirtyObject(prs_PersistentObject& /*object*/) {}
    virtual void OnCursorChanged() {}

private:
    void AttachSubjects();
    void DetachSubjects();

    doc_CommandController* m_commandController = nullptr; // the view's; not owned
    vcw_ViewContext* m_viewContext = nullptr;             // the attached view; not owned
    vcw_Selection* m_selection = nullptr; // the view's; none while it is being replaced
};

// The extent of the iterator's current object in inches, read from its "width" and "height"
// in units per inch. The four offsets are the caller's to fill.
class cui_PageExtent {
public:
    // Throws exc_NoProperty when the object lacks "width" or "height".
    cui_PageExtent(const prs_PersistentObjectIterator& objects, std::int16_t unitsPerInch);

    std::int16_t unitsPerInch;
    double width;  // inches
    double height; // inches
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};
