/*
 * Runs cui_Observer against a real view, its selection and its command controller. The fixture
 * adds titles and graphics to a world, Select replaces the view's selection, and the view's
 * notices reach the hooks of CountingObserver, which records them for the checks. An observer has
 * to be given the view through SetViewContext or UpdateView before it can answer about a
 * selection. The last test reads a page extent from a set of objects and needs no observer.
 */
#include "editors/cui/observer.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/document.h"
#include "editors/tests/cui_effectsfixture.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include "core/exc/exception.h"
#include "core/prs/accessors.h"
#include "core/prs/objectset.h"
#include "core/xtp/keys.h"
#include "core/xtp/property.h"

#include <gtest/gtest.h>

namespace {

// Counts the hooks and records what the selection query answers inside OnSelectionSet.
class CountingObserver : public cui_Observer {
public:
    int selectionSets = 0;
    int dirtyObjects = 0;
    // Stays -1 until the hook has run, so a hook that was not called differs from one that found
    // no selection, which gives 0.
    std::int16_t selectedInHook = -1;

protected:
    void OnSelectionSet() override {
        ++selectionSets;
        prs_PersistentObjectIterator selection;
        selectedInHook = GetSelection(selection) ? selection.GetCount() : 0;
    }
    void OnDirtyObject(prs_PersistentObject&) override { ++dirtyObjects; }
};

// Asks the observer under test while the view's selection is being replaced.
class WhileReplacing : public typ_Observer {
public:
    explicit WhileReplacing(const cui_Observer& observed) : m_observed(observed) {}
    void Update(typ_Subject*, typ_AbstractEvent* event) override {
        // The cast gives null for other events, which are ignored. This one arrives while the old
        // selection is being given up, when the observed object should answer that it knows none.
        if (dynamic_cast<vcw_ViewContextImpl::SelectionAboutToBeSet*>(event)) {
            prs_PersistentObjectIterator selection;
            answeredDuringChange = m_observed.GetSelection(selection);
        }
    }
    // Starts as true so that the test also fails if the event does not arrive.
    bool answeredDuringChange = true;

private:
    const cui_Observer& m_observed;
};

class CuiObserver : public CuiEffectsFixture {};

// The selected items are titles, but the font belongs to their text, so the handle names the
// content of one of them; either will do. Two fonts have no common value, nor does a selection led
// by a graphic, even if the titles after it agree.
TEST_F(CuiObserver, SelectionPropertyIsTheTitlesCommonValue) {
    const prs_ObjectProxy arial1 = AddTitle("Arial");
    const prs_ObjectProxy arial2 = AddTitle("Arial");
    const prs_ObjectProxy times = AddTitle("Times");
    const prs_ObjectProxy graphic = AddGraphic(1);
    struct Case {
        const char* name;
        std::initializer_list<prs_ObjectProxy> selection;
        bool common;
    };
    const Case cases[] = {
        {"one font", {arial1, arial2}, true},
        {"two fonts", {arial1, times}, false},
        {"graphic first", {graphic, arial1, arial2}, false},
        {"nothing", {}, false},
    };
    CountingObserver observer;
    observer.SetViewContext(&m_world.GetView());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.selection);
        prs_ObjectProxy handle;
        // The property goes in with the key and an empty quantity, and a common value comes back
        // in that quantity.
        xtp_Property property(pk_fontname, xtp_Quantity());
        EXPECT_EQ(observer.GetSelectionProperty(handle, property), c.common);
        if (c.common) {
            typ_String font;
            property.GetQuantity().GetString(font);
            EXPECT_EQ(font, "Arial");
            EXPECT_TRUE(handle.GetGUID() == Content(arial1).GetGUID() ||
                        handle.GetGUID() == Content(arial2).GetGUID());
        }
    }
}

// The answer is true just when a differing value is found. A property that no object has, or an
// empty selection, gives false, so false does not mean that the value is present.
TEST_F(CuiObserver, OtherValueIsFoundBelowTheSelectedObjects) {
    const prs_ObjectProxy title = AddTitle("Arial"); // the item lacks "fontname", its text has it
    CountingObserver observer;
    observer.SetViewContext(&m_world.GetView());
    Select({title});
    EXPECT_TRUE(observer.SelectionHasOtherValue(pk_fontname, xtp_Quantity("Times")));
    EXPECT_FALSE(observer.SelectionHasOtherValue(pk_fontname, xtp_Quantity("Arial")));
    EXPECT_FALSE(observer.SelectionHasOtherValue("nosuchproperty", xtp_Quantity("Arial")));
    Select({});
    EXPECT_FALSE(observer.SelectionHasOtherValue(pk_fontname, xtp_Quantity("Times")));
}

TEST_F(CuiObserver, UpdateViewAttachesAndDetaches) {
    vcw_ViewContextImpl& view = m_world.GetView();
    const prs_ObjectProxy title = AddTitle();
    struct Case {
        const char* name;
        bool attachedBefore;
        bool passView;
        bool detach;
        bool changed;
        bool attachedAfter;
    };
    // The result tells whether something changed, with one exception to know: detaching while a
    // view is passed answers true even if none was attached. Passing the view that is already
    // attached answers false and must not register the observer a second time.
    constexpr Case cases[] = {
        {"attach", false, true, false, true, true},
        {"same view again", true, true, false, false, true},
        {"detach", true, false, true, true, false},
        {"detach the attached view", true, true, true, true, false},
        {"detach nothing, a view passed", false, true, true, true, false},
        {"detach nothing, none passed", false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingObserver observer;
        if (c.attachedBefore)
            observer.SetViewContext(&view);
        EXPECT_EQ(observer.UpdateView(c.passView ? &view : nullptr, c.detach), c.changed);
        EXPECT_EQ(observer.GetViewContext() != nullptr, c.attachedAfter);
        Select({title});
        // Registered once at most: one selection change is one hook.
        EXPECT_EQ(observer.selectionSets, c.attachedAfter ? 1 : 0);
        // Empties the selection of the view that the cases share, so that the next case's Select
        // changes it again.
        Select({});
    }
}

// The selection cannot be queried during the replacement, but it is complete when OnSelectionSet
// runs, so the hook already counts both titles. The asking observer is detached before it leaves
// scope, since the view outlives it.
TEST_F(CuiObserver, SelectionIsReplacedBeforeTheHookAndUnknownWhileReplaced) {
    const prs_ObjectProxy first = AddTitle();
    const prs_ObjectProxy second = AddTitle();
    CountingObserver observer;
    observer.SetViewContext(&m_world.GetView());
    WhileReplacing asking(observer);
    m_world.GetView().Attach(&asking);
    Select({first, second});
    m_world.GetView().Detach(&asking);
    EXPECT_FALSE(asking.answeredDuringChange);
    EXPECT_EQ(observer.selectedInHook, 2);

    doc_CommandController* controller = nullptr;
    EXPECT_TRUE(observer.GetController(controller));
    EXPECT_EQ(controller, &m_world.GetController());
}

// The result and the written pointer tell different things: false means that nothing is selected
// or no view is attached, while the pointer depends on the view alone. Without a view it is
// overwritten with null, so a controller from an earlier call does not linger.
TEST_F(CuiObserver, ControllerIsWrittenAlsoForAnEmptySelection) {
    CountingObserver observer;
    observer.SetViewContext(&m_world.GetView());
    Select({});
    doc_CommandController* controller = nullptr;
    EXPECT_FALSE(observer.GetController(controller));
    EXPECT_EQ(controller, &m_world.GetController());
    observer.SetViewContext(nullptr);
    EXPECT_FALSE(observer.GetController(controller));
    EXPECT_EQ(controller, nullptr);
}

TEST_F(CuiObserver, EditedObjectReachesTheHook) {
    const prs_ObjectProxy title = AddTitle();
    CountingObserver observer;
    observer.SetViewContext(&m_world.GetView());
    Select({title});
    ASSERT_TRUE(m_world.GetController().SetTilted(true));
    // One edit may report more than one object as dirty, so the count has only a lower bound.
    EXPECT_GE(observer.dirtyObjects, 1);
}

// Sizes are stored in pixels and divided by the resolution: 600 / 300 gives 2 inches and 150 / 300
// gives 0.5. The title's content, put in place of the title, makes the constructor throw instead
// of yielding an extent of zero.
TEST_F(CuiObserver, PageExtentReadsInchesOrThrows) {
    const prs_ObjectProxy title = AddTitle();
    prs_SetLongByProxy(title, pk_width, 600);
    prs_SetLongByProxy(title, pk_height, 150);
    prs_PersistentObjectSet set;
    set.GetIterator().Append(title);
    const cui_PageExtent extent(set.GetIterator(), 300);
    EXPECT_DOUBLE_EQ(extent.width, 2.0);
    EXPECT_DOUBLE_EQ(extent.height, 0.5);
    EXPECT_DOUBLE_EQ(extent.left + extent.top + extent.right + extent.bottom, 0.0);

    prs_PersistentObjectSet lacking;
    lacking.GetIterator().Append(Content(title));
    EXPECT_THROW(cui_PageExtent(lacking.GetIterator(), 300), exc_NoProperty);
}

} // namespace
