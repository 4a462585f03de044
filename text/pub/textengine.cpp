/*
 * Puts the text engine behind three seams: the text services, the text command factory and the
 * document model's makers for the story and frame classes. Registration swaps the engine's
 * implementations in and keeps what each seam held before; unregistration hands those back. In
 * between, callers see just the abstract interfaces, and the factory turns their requests into the
 * engine's own command objects. A context made by the factory comes back to it later as its
 * abstract base, so the methods that need the engine's own context cast it down and must cope with
 * a foreign one.
 */
#include "text/pub/textengine.h"

#include "text/pub/attributeproperty.h"
#include "text/pub/attributevalue.h"
#include "text/pub/editcommands.h"
#include "text/pub/edittarget.h"
#include "text/pub/publishingobject.h"
#include "text/pub/pubobject.h"
#include "text/pub/storyobject.h"

#include "document/mre/documentobject.h"
#include "view/vcw/selection.h"

#include "core/prs/accessors.h"
#include "core/prs/textservices.h"
#include "core/xtp/property.h"

#include <utility>

namespace {

class TextServices : public prs_TextServices {
public:
    // Runs the real conversion and drops its result, so a property is accepted here exactly when
    // pub_PropertyToAttribute can convert it.
    bool PropertyToAttribute(std::string_view name, const xtp_Quantity& value) const override {
        pub_AttributeValue attribute;
        return pub_PropertyToAttribute(xtp_Property(typ_String(name), value), attribute);
    }
};

// Each call must give the same address, because registration and unregistration recognise the
// engine's own services by comparing pointers.
const TextServices& TheServices() {
    static const TextServices services; // lives for the process
    return services;
}

const prs_TextServices* g_previousServices = nullptr; // what registration replaced

// The makers of the engine's editing commands and contexts.
class TextCommands final : public pub_TextCommandFactory {
public:
    std::unique_ptr<pub_QNContext> MakeContext(vcw_Selection& selection) override {
        return std::make_unique<pub_QNContextImpl>(selection.GetViewContext());
    }
    std::shared_ptr<pub_SessionToken> OpenSession(pub_PublishingObject& story,
                                                  pub_QNContext& context) override {
        IPubObject* object = story.GetPubObject();
        // A context that some other factory made casts to null. That, like a publishing object
        // without an in-memory story, gives the caller a null session.
        auto* editing = dynamic_cast<pub_QNContextImpl*>(&context);
        return object && editing ? object->OpenSession(*editing) : nullptr;
    }
    std::unique_ptr<pub_SetAttributes> MakeSetAttributes(std::vector<xtp_Property> attributes,
                                                         const prs_ObjectProxy& frame,
                                                         pub_QNContext& context) override {
        auto* editing = dynamic_cast<pub_QNContextImpl*>(&context);
        // With a foreign context the command is still made, but gets a null view.
        return std::make_unique<pub_SetAttributesImpl>(attributes, frame,
                                                       editing ? editing->GetView() : nullptr);
    }
    CommandPtr MakeInsertText(const typ_String& name, const typ_String& text,
                              vcw_ViewContext& view) override {
        return std::make_unique<pub_cmdInsertText>(name, text, view);
    }
    CommandPtr MakeDeleteText(const typ_String& name, vcw_ViewContext& view) override {
        return std::make_unique<pub_cmdDeleteText>(name, view);
    }
    // The two values carry no rectangle: the whole frame of the selected item is repainted.
    CommandPtr MakeInvalidateRegion(vcw_ViewContext& view, std::int32_t, std::int32_t) override {
        const pub_EditTarget target(view);
        const prs_ObjectProxy& item = target.GetItemRef();
        std::int32_t width = 0, height = 0;
        // An item without a broker is not asked for its size, so the command gets a rectangle of 0
        // by 0.
        if (item.GetBroker()) {
            prs_GetLongByProxy(item, "width", width);
            prs_GetLongByProxy(item, "height", height);
        }
        return std::make_unique<pub_cmdInvalidateRegion>(
            view, item,
            doc_RectF{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)});
    }
    CommandPtr MakeBackfillToSite(const typ_String& name, vcw_ViewContext& view,
                                  std::int32_t value) override {
        // The command takes a single UTF-16 unit, so only the low 16 bits of value count: 65
        // arrives as 'A', and so does 0x10041.
        return std::make_unique<pub_cmdBackfillToSite>(name, view, static_cast<char16_t>(value));
    }
    CommandPtr MakeSetMode(vcw_ViewContext& view, std::int16_t mode) override {
        // Every mode other than 0 enters text editing: 1 and -1 both pass true.
        return std::make_unique<pub_cmdSetMode>(view, mode != 0);
    }
    CommandPtr MakeBreakPrevLink(const typ_String& name, doc_DocDocument& document,
                                 vcw_ViewContext& view, const prs_ObjectProxy& frame) override {
        return std::make_unique<pub_cmdBreakPrevLink>(name, document, view, frame);
    }
    CommandPtr MakeBreakNextLink(const typ_String& name, doc_DocDocument& document,
                                 vcw_ViewContext& view, const prs_ObjectProxy& frame) override {
        return std::make_unique<pub_cmdBreakNextLink>(name, document, view, frame);
    }
    CommandPtr MakeLinkObjects(const typ_String& name, doc_DocDocument& document,
                               vcw_ViewContext& view, const prs_ObjectProxy& first,
                               const prs_ObjectProxy& second) override {
        return std::make_unique<pub_cmdLinkObjects>(name, document, view, first, second);
    }
    CommandPtr MakeInsert(const typ_String& name, bool select, doc_DocDocument& document,
                          doc_CursorManager& cursor, vcw_Selection& selection,
                          vcw_ViewContext& view, const typ_String& parentTypeText,
                          std::optional<Point2<float>> point, const typ_String& text,
                          const typ_String& fontName, std::int16_t pointSize) override {
        return std::make_unique<pub_cmdInsert>(name, select, document, cursor, selection, view,
                                               parentTypeText, point, text, fontName, pointSize);
    }
    CommandPtr MakeSetRichText(const typ_String& name, vcw_ViewContext& view,
                               doc_DocDocument& document, const prs_ObjectProxy& object,
                               const typ_String& richText) override {
        return std::make_unique<pub_cmdSetRichText>(name, view, document, object, richText);
    }
};

TextCommands& TheCommands() {
    static TextCommands commands; // lives for the process
    return commands;
}

pub_TextCommandFactory* g_previousCommands = nullptr; // what registration replaced

// What registration replaced of the document model's class makers.
bool g_registered = false;
// Both makers hold something to put back only while g_registered is true; unregistration empties
// them again.
mre_ClassMaker g_previousStory;
mre_ClassMaker g_previousFrame;

// Object is fixed when the maker is built, while the type GUID arrives with each call. It needs a
// constructor taking a GUID and a bool; the frame class inherits its own from its base. For a
// story the true is autoId.
template <class Object>
mre_ClassMaker MakerOf() {
    return [](const typ_GUID& type) -> std::unique_ptr<prs_PersistentObject> {
        return std::make_unique<Object>(type, true);
    };
}

} // namespace

void pub_RegisterTextEngine() {
    const prs_TextServices* previous = prs_TextServices::Install(&TheServices());
    // On a repeated call Install answers the engine's own services. Recording them would make
    // unregistration put the engine back in place of what it replaced. If A was installed first,
    // the first call saves A and the second leaves A saved.
    if (previous != &TheServices())
        g_previousServices = previous;
    pub_TextCommandFactory* replaced = pub_TextCommandFactory::Install(&TheCommands());
    if (replaced != &TheCommands())
        g_previousCommands = replaced;
    // The flag does for the makers what the pointer comparisons do above: a second call would
    // otherwise save the engine's own makers as the previous ones.
    if (!g_registered) {
        g_previousStory = mre_SetClassMaker(mre_ObjectClass::PublishingObject,
                                            MakerOf<pub_PublishingObjectImpl>());
        g_previousFrame = mre_SetClassMaker(mre_ObjectClass::PublishingObjectProxy,
                                            MakerOf<pub_PublishingObjectProxyImpl>());
        g_registered = true;
    }
}

// Without an earlier registration this changes nothing: neither installed pointer is the engine's
// and the flag is false.
void pub_UnregisterTextEngine() {
    // Services that someone else installed after registration stay in place; the saved pointer is
    // put back only over the engine's own.
    if (prs_TextServices::Get() == &TheServices())
        prs_TextServices::Install(g_previousServices);
    // Forgotten even when it was not put back, so no pointer to an object owned elsewhere outlives
    // the registration.
    g_previousServices = nullptr;
    if (pub_TextCommandFactory::Get() == &TheCommands())
        pub_TextCommandFactory::Install(g_previousCommands);
    g_previousCommands = nullptr;
    if (g_registered) {
        // Unlike the two pointers above, the makers are put back without looking at which ones are
        // current, so whoever set others after registration takes them back first. The exchange
        // also empties the saved maker, releasing whatever it held.
        mre_SetClassMaker(mre_ObjectClass::PublishingObject, std::exchange(g_previousStory, {}));
        mre_SetClassMaker(mre_ObjectClass::PublishingObjectProxy,
                          std::exchange(g_previousFrame, {}));
        g_registered = false;
    }
}
