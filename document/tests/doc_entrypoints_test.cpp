// The command controller's editing entry points: one table walks every entry point with a
// recording submit and checks the command each one builds, its name, and the property key and
// kind or the view's maker; then the macros and the entry points that decide before submitting.

#include "document/doc/commandcontroller.h"

#include "document/doc/addlayercommands.h"
#include "document/doc/alignmentcommands.h"
#include "document/doc/arrangecommands.h"
#include "document/doc/deletecommands.h"
#include "document/doc/formatcommands.h"
#include "document/doc/groupcommands.h"
#include "document/doc/insertcommands.h"
#include "document/doc/layercommands.h"
#include "document/doc/navigationcommands.h"
#include "document/doc/pagecommands.h"
#include "document/doc/selectionbuildcommands.h"
#include "document/doc/selectioncommands.h"
#include "document/doc/titlecommands.h"
#include "document/doc/typecommands.h"
#include "document/tests/doc_commandfixture.h"
#include "document/tests/doc_testdoubles.h"
#include "document/tests/flt_testworld.h"

#include "text/pub/textcommands.h"
#include "view/vcw/commands.h"
#include "view/vcw/framemanagerinterface.h"

#include "interchange/clp/commands.h"

#include "core/aim/seam.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "resources/resourcedll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace {

// Calls the controller's entry points with a recorder in place of the submit step, so the commands
// are inspected and not run. Two recording factories, installed through seam guards for the life
// of the fixture, take the place of the view and the text engine and return commands that carry
// their maker's name and numbers. The recorder copies what the checks need out of a command before
// it is destroyed, and logs the start and end of macros apart from the submits. Entry points that
// build a single command are checked by the table, while macros, refused calls and passed values
// have tests of their own. One test uses a plain controller instead, which runs its commands and
// lets the changed document be checked.
const QN_ResourceDLL s_resourceDll;

// A command of the view, made by the recording factory; it only knows which maker made it.
class ViewCommand : public cmd_AbstractCommand {
public:
    // The name goes to the base class, where GetName finds it; the maker and the numbers stay here
    // for Submit and ArgumentsOf to read back.
    ViewCommand(const typ_String& name, std::string maker, std::vector<std::int32_t> arguments)
        : cmd_AbstractCommand(name, cmd_CommandType::ctNoChange), maker(std::move(maker)),
          arguments(std::move(arguments)) {}
    // Does nothing on purpose, so a controller that really runs its commands can be given one
    // without any change to the document.
    void Do() override {}
    std::string maker;
    std::vector<std::int32_t> arguments; // the codes, flags and sizes the maker was given
};

// Makes a ViewCommand for every maker and keeps the last values it was given.
class RecordingViewFactory : public vcw_CommandFactory {
public:
    // The move, resize, skew and rotate entry points all end up here, so their table rows differ
    // by command name alone. The frame manager passed in is ignored.
    vcw_CommandPtr MakeTrackerUpdate(const typ_String& name, doc_DocDocument&, doc_CursorManager&,
                                     vcw_Selection&, vcw_FrameManager&) override {
        return Make(name, "TrackerUpdate");
    }
    vcw_CommandPtr MakeChangePlacementType(const typ_String& name, doc_DocDocument&,
                                           doc_CursorManager&, vcw_Selection&,
                                           std::int16_t kind) override {
        value = kind;
        return Make(name, "ChangePlacementType", {kind});
    }
    // The texts are stored in the order in which they arrive, with the parameter called second in
    // front. SelectBefore("first", "second") therefore leaves {"second", "first"} here.
    vcw_CommandPtr MakeSelectByZOrder(const typ_String& name, const typ_String& second,
                                      const typ_String& first, doc_CursorManager&, vcw_Selection&,
                                      std::int16_t direction) override {
        texts = {std::string(second), std::string(first)};
        value = direction;
        return Make(name, "SelectByZOrder", {direction});
    }
    vcw_CommandPtr MakeSelectObject(const typ_String& name, doc_DocDocument&, doc_CursorManager&,
                                    vcw_Selection&, const typ_String& id) override {
        texts = {std::string(id)};
        return Make(name, "SelectObject");
    }
    // The flag is kept twice: as a bool for direct checks and as a number among the arguments.
    // Code 7 with true is recorded as {7, 1}.
    vcw_CommandPtr MakeSelectAllObjectTypes(const typ_String& name, doc_DocDocument&,
                                            doc_CursorManager&, vcw_Selection&, std::int16_t code,
                                            bool flag) override {
        value = code;
        this->flag = flag;
        return Make(name, "SelectAllObjectTypes", {code, flag});
    }
    // Makes the selection the view's when it runs.
    class SetSelectionCommand : public ViewCommand {
    public:
        // Keeps references, not copies, so the view and the selection must both outlive the
        // command. The selection's content is read when Do runs, and objects added to it by
        // earlier commands of the same macro are therefore included.
        SetSelectionCommand(vcw_ViewContext& view, const vcw_Selection& selection)
            : ViewCommand("", "SetSelection", {}), m_view(view), m_selection(selection) {}
        void Do() override { m_view.GetSelection().Assign(m_selection); }

    private:
        vcw_ViewContext& m_view;
        const vcw_Selection& m_selection;
    };
    // The one maker here whose command does real work. The test that runs a replacement checks the
    // view's selection afterwards, which an empty command would leave as it was. The command type
    // is dropped, since the base class constructor of ViewCommand sets its own.
    vcw_CommandPtr MakeSetSelection(vcw_ViewContext& view, const vcw_Selection& selection,
                                    cmd_CommandType) override {
        return std::make_unique<SetSelectionCommand>(view, selection);
    }
    vcw_CommandPtr MakeViewAllLayers(const typ_String& name, vcw_ViewContext&, doc_CursorManager&,
                                     bool flag) override {
        this->flag = flag;
        return Make(name, "ViewAllLayers", {flag});
    }
    // The float size is kept in full in point for exact comparison, while the arguments hold it
    // cut to whole numbers so that it fits the table: 640 by 480 becomes {640, 480}.
    vcw_CommandPtr MakeSizeViewport(const typ_String& name, vcw_ViewContext&,
                                    Point2<float> size) override {
        point = size;
        return Make(name, "SizeViewport",
                    {static_cast<std::int32_t>(size.x), static_cast<std::int32_t>(size.y)});
    }
    // Shares point with MakeSizeViewport, so a check has to come before the next call of either
    // maker.
    vcw_CommandPtr MakeScrollViewport(const typ_String& name, vcw_ViewContext&,
                                      Point2<float> position) override {
        point = position;
        return Make(name, "ScrollViewport",
                    {static_cast<std::int32_t>(position.x), static_cast<std::int32_t>(position.y)});
    }
    vcw_CommandPtr MakeZoom(const typ_String& name, vcw_ViewContext&, std::int32_t zoom) override {
        value = zoom;
        return Make(name, "Zoom", {zoom});
    }
    vcw_CommandPtr MakeZoomOnSelection(const typ_String& name, vcw_ViewContext&) override {
        return Make(name, "ZoomOnSelection");
    }
    vcw_CommandPtr MakeFitInWindow(const typ_String& name, vcw_ViewContext&) override {
        return Make(name, "FitInWindow");
    }
    vcw_CommandPtr MakeDraw(const typ_String& name, vcw_ViewContext&) override {
        return Make(name, "Draw");
    }
    vcw_CommandPtr MakeRefresh(const typ_String& name, vcw_ViewContext&, bool flag) override {
        this->flag = flag;
        return Make(name, "Refresh", {flag});
    }

    // Starts at a number that no test expects, so a check fails if the maker was not called. Like
    // the flag and the point, it is overwritten by later calls and not gathered in a list.
    std::int32_t value = -99;
    bool flag = false;
    Point2<float> point{};
    std::vector<std::string> texts;

private:
    // The default of no arguments matches the default in EntryPoint, which is why rows for makers
    // without numbers can leave that column out.
    static vcw_CommandPtr Make(const typ_String& name, std::string maker,
                               std::vector<std::int32_t> arguments = {}) {
        return std::make_unique<ViewCommand>(name, std::move(maker), std::move(arguments));
    }
};

// Makes a ViewCommand for every text command; the text engine's other services are not used.
class RecordingTextFactory : public doc_test::NoTextCommands {
public:
    // Texts are appended and not replaced, unlike in the view factory, so the tests look at the
    // last element after several calls.
    CommandPtr MakeInsertText(const typ_String& name, const typ_String& text,
                              vcw_ViewContext&) override {
        texts.push_back(std::string(text));
        return Make(name, "InsertText");
    }
    CommandPtr MakeDeleteText(const typ_String& name, vcw_ViewContext&) override {
        return Make(name, "DeleteText");
    }
    // This maker is given no name by its caller and has to supply one itself; the same goes for
    // MakeSetMode.
    CommandPtr MakeInvalidateRegion(vcw_ViewContext&, std::int32_t, std::int32_t) override {
        return Make("Invalidate Region", "InvalidateRegion");
    }
    CommandPtr MakeSetMode(vcw_ViewContext&, std::int16_t mode) override {
        modes.push_back(mode);
        return Make("Edit Pub Object", "SetMode");
    }
    CommandPtr MakeBackfillToSite(const typ_String& name, vcw_ViewContext&, std::int32_t) override {
        return Make(name, "BackfillToSite");
    }
    // The frame is added to the list shared with MakeBreakNextLink and MakeLinkObjects. Its
    // position there shows which frame each step of a linking macro was meant for.
    CommandPtr MakeBreakPrevLink(const typ_String& name, doc_DocDocument&, vcw_ViewContext&,
                                 const prs_ObjectProxy& frame) override {
        frames.push_back(frame);
        return Make(name, "BreakPrevLink");
    }
    CommandPtr MakeBreakNextLink(const typ_String& name, doc_DocDocument&, vcw_ViewContext&,
                                 const prs_ObjectProxy& frame) override {
        frames.push_back(frame);
        return Make(name, "BreakNextLink");
    }
    // Adds two entries where the break makers add one, which has to be allowed for when the list
    // is compared as a whole.
    CommandPtr MakeLinkObjects(const typ_String& name, doc_DocDocument&, vcw_ViewContext&,
                               const prs_ObjectProxy& first,
                               const prs_ObjectProxy& second) override {
        frames.push_back(first);
        frames.push_back(second);
        return Make(name, "LinkObjects");
    }
    // Keeps the text alone out of the long argument list. The insertion tests need it to show that
    // the body text arrived and that the text engine, not a title command, was asked.
    CommandPtr MakeInsert(const typ_String& name, bool, doc_DocDocument&, doc_CursorManager&,
                          vcw_Selection&, vcw_ViewContext&, const typ_String&,
                          std::optional<Point2<float>>, const typ_String& text, const typ_String&,
                          std::int16_t) override {
        texts.push_back(std::string(text));
        return Make(name, "Insert");
    }
    CommandPtr MakeSetRichText(const typ_String& name, vcw_ViewContext&, doc_DocDocument&,
                               const prs_ObjectProxy&, const typ_String& text) override {
        texts.push_back(std::string(text));
        return Make(name, "SetRichText");
    }

    std::vector<std::string> texts;
    std::vector<std::int16_t> modes;
    std::vector<prs_ObjectProxy> frames;

private:
    // Returns the same class as the view factory does, so the recorder and ArgumentsOf need no
    // separate case for text commands.
    static CommandPtr Make(const typ_String& name, std::string maker,
                           std::vector<std::int32_t> arguments = {}) {
        return std::make_unique<ViewCommand>(name, std::move(maker), std::move(arguments));
    }
};

// What one submit was given.
struct Submitted {
    // The members are values and hold no pointer to the command, because the record is read long
    // after the command is gone.
    std::type_index type;
    std::string name;
    std::string maker;                   // the view command's maker, or empty
    std::vector<std::int32_t> arguments; // the modes, codes, flags and indices it was built with
};

// Turns an enumerator into its number, so the table can list modes of unrelated enum types in one
// vector of integers.
template <class Enum>
std::int32_t Code(Enum value) {
    return static_cast<std::int32_t>(value);
}

// The modes, codes, flags and indices a built command holds, read back from it.
std::vector<std::int32_t> ArgumentsOf(const cmd_AbstractCommand& command) {
    // Comes first and covers the commands of both recording factories, which already carry their
    // numbers. The casts below each try one document command class and return at the first match.
    if (const auto* view = dynamic_cast<const ViewCommand*>(&command))
        return view->arguments;
    if (const auto* c = dynamic_cast<const doc_cmdAlignObject*>(&command))
        return {Code(c->GetMode())};
    if (const auto* c = dynamic_cast<const doc_cmdObjectCenter*>(&command))
        return {Code(c->GetMode())};
    if (const auto* c = dynamic_cast<const doc_cmdSetJustify*>(&command))
        return {Code(c->GetJustification())};
    if (const auto* c = dynamic_cast<const doc_cmdShowAll*>(&command))
        return {Code(c->GetMode())};
    // Gives two numbers, the mode and then the page index. The four moves without a page number
    // hold -1 as index, such as {0, -1} for the first page, while GotoPage(40) gives {4, 40}.
    if (const auto* c = dynamic_cast<const doc_cmdNavigate*>(&command))
        return {Code(c->GetMode()), c->GetIndex()};
    // The layer index comes before the property here, so hiding or showing layer 0 reads {0, 2}.
    // Swapping the two would go unnoticed for {0, 0} but not for the other toggle rows.
    if (const auto* c = dynamic_cast<const doc_cmdToggleLayerProperty*>(&command))
        return {c->GetLayerIndex(), Code(c->GetProperty())};
    if (const auto* c = dynamic_cast<const tpl_cmdChangeLayerZOrder*>(&command))
        return {c->GetDirection()};
    if (const auto* c = dynamic_cast<const tpl_cmdRemoveLayer*>(&command))
        return {c->GetLayerIndex()};
    if (const auto* c = dynamic_cast<const tpl_cmdRenameLayer*>(&command))
        return {c->GetLayerIndex()};
    if (const auto* c = dynamic_cast<const tpl_cmdChangeToLayer*>(&command))
        return {c->GetLayerIndex()};
    // Source before target: MoveLayer(0, 1) must read back as {0, 1}, and a mix-up of the two
    // would show as {1, 0}.
    if (const auto* c = dynamic_cast<const doc_cmdMoveLayer*>(&command))
        return {c->GetSource(), c->GetTarget()};
    if (const auto* c = dynamic_cast<const tpl_cmdUpdatePageNumbers*>(&command))
        return {c->GetAlignment(), c->GetPlacement()};
    if (const auto* c = dynamic_cast<const doc_cmdMouseCursorChange*>(&command))
        return {c->GetKind()};
    // A command class not named above yields an empty list, which equals the table's default. A
    // new command with a mode or index needs its own cast here, or a row listing its numbers will
    // fail.
    return {};
}

// Records what is submitted instead of running it, and the properties written to the selection.
class RecordingController : public doc_CommandController {
public:
    // Owns the command and destroys it on return, hence the copies. Since the command class is
    // polymorphic, typeid on the dereferenced pointer gives the class actually built and not the
    // base. The answer is true each time, so a macro goes on to its next step as if the command
    // had succeeded.
    bool Submit(std::unique_ptr<cmd_AbstractCommand> command) override {
        const auto* view = dynamic_cast<const ViewCommand*>(command.get());
        submitted.push_back({std::type_index(typeid(*command)), command->GetName(),
                             view ? view->maker : "", ArgumentsOf(*command)});
        return true;
    }
    // Logs the name and leaves the base class out, so no undo step is opened. The steps inside a
    // macro still reach Submit one by one and land in the other list.
    void BeginMacro(typ_String name) override { log.push_back("begin " + std::string(name)); }
    bool EndMacro() override {
        log.push_back("end");
        return true;
    }
    void CancelMacro() override { log.push_back("cancel"); }

    // Takes a copy on the way through and then lets the base class do the usual work, which ends
    // in Submit. One property change thus leaves one entry here and one in submitted, and the
    // table checks both.
    bool SetPropertyForSelection(std::uint32_t nameId, const xtp_Property& property) override {
        properties.push_back(property);
        return doc_CommandController::SetPropertyForSelection(nameId, property);
    }

    std::vector<Submitted> submitted;
    std::vector<std::string> log;
    std::vector<xtp_Property> properties;
};

class DocEntryPoints : public ::testing::Test, public doc_test::CommandFixture {
protected:
    // The body runs after the members are initialised, so both factories are already installed
    // when the controller is attached. The document goes into the view first; one table row
    // dereferences the controller's document and needs it to be there.
    DocEntryPoints() {
        view.documents.push_back(&Document());
        controller.Attach(view);
    }

    RecordingViewFactory viewFactory;
    RecordingTextFactory textFactory;
    // The order of these members matters. The factories come before the guards that install their
    // addresses, and members are destroyed in reverse, so a guard is gone before its factory is.
    // The controller comes last and is destroyed first.
    const aim_SeamGuard m_viewCommands{vcw_CommandFactory::Install, &viewFactory};
    const aim_SeamGuard m_textCommands{pub_TextCommandFactory::Install, &textFactory};
    RecordingController controller;
};

using Call = std::function<bool(doc_CommandController&)>;

// One entry point: what it builds, under which name, with which key (or view maker) and kind.
struct EntryPoint {
    const char* label;
    Call call;
    std::type_index type;
    // Zero marks an entry point whose name comes from its caller; the loop then expects the
    // literal name passed in that row instead of a loaded one.
    std::uint32_t nameId;
    // Which meaning holds is decided by kind. With a kind set it is compared with the property's
    // name, otherwise with the maker recorded at submit, where empty stands for a document
    // command.
    const char* key; // the property key, the view command's maker, or empty
    // Invalid, the default, says that the entry point sets no property. Rows that list arguments
    // have to spell it out because the arguments come after it.
    xtp_QuantityType kind = xtp_QuantityType::Invalid;
    std::vector<std::int32_t> arguments = {}; // what the built command holds (ArgumentsOf)
};

// Names the exact class. It equals the recorded type when the command is of that very class, and a
// class derived from it would not match.
template <class T>
std::type_index Type() {
    return std::type_index(typeid(T));
}

// The entry points take the object type as text, so the GUID is turned into a string once and
// shared by the rows and tests.
const typ_String kLayerTypeText = guid_LayerType.GetString();

// The tracker entry points only pass the frames on to the maker; PlaceInView hands its options on.
class TestFrames : public vcw_FrameManager {
public:
    // With no frames to count or find, an entry point that tried to walk them would see an empty
    // manager; the recording makers do not look at it at all.
    std::size_t GetFrameCount() const override { return 0; }
    trkr_Frame* FindFrameFor(const prs_ObjectProxy&) const override { return nullptr; }
    void ResetFrames() override {}
    // Keeps the pair in the order received, value and then temporary, so swapped flags show up in
    // the comparison.
    void SetCentreResize(bool value, bool temporary) override {
        centreResize.push_back({value, temporary});
    }
    std::vector<std::pair<bool, bool>> centreResize;
};

// The table's lambdas capture nothing, so they need an object they can reach by a plain call and
// that outlives them. It is one instance for all tests, and a test that reads its record has to
// clear it first.
TestFrames& Frames() {
    static TestFrames frames;
    return frames;
}

// Builds a new table on each call. Some entry points have two rows because the argument selects
// the name: SetFitLetterToFrame uses 20117 for true and 20116 for false with the same key, and
// SelectAllObjectTypes uses 20135 for kind 0 and 20141 for kind 7. ViewAllLayers(true) expects
// {0}, since the flag is turned round on the way to the maker. The layer index in the two
// one-layer moves is static, so it still exists after the lambda has returned.
std::vector<EntryPoint> EntryPoints() {
    using Q = xtp_QuantityType;
    using C = doc_CommandController;
    // The property rows share this one command class, so what tells them apart is the name, the
    // key and the kind of the quantity.
    const auto property = Type<doc_cmdSetPropertyForSelection>();
    // Commands from the view factory and the text factory have the same class, which is why their
    // rows rely on the maker in the key column.
    const auto viewCommand = Type<ViewCommand>();
    // clang-format off
    return {
        {"SetShapeEffect", [](C& c) { return c.SetShapeEffect("id"); }, property, 20110, "shapeeffectid", Q::String},
        {"SetCutout", [](C& c) { return c.SetCutout(true); }, property, 20103, "cutout", Q::Bool},
        {"SetSkewAngle", [](C& c) { return c.SetSkewAngle(1.5f); }, property, 20104, "skewangle", Q::Float},
        {"SetRotationAngle", [](C& c) { return c.SetRotationAngle(2.5f); }, property, 20105, "rotationangle", Q::Float},
        {"SetFlipHorz", [](C& c) { return c.SetFlipHorz(true); }, property, 20106, "fliphorz", Q::Bool},
        {"SetVertFlip", [](C& c) { return c.SetVertFlip(true); }, property, 20107, "vertflip", Q::Bool},
        {"SetKeepInFrame", [](C& c) { return c.SetKeepInFrame(true); }, property, 20108, "keepinframe", Q::Bool},
        {"SetOutlineThickness", [](C& c) { return c.SetOutlineThickness(3); }, property, 20109, "outlinethickness", Q::Short},
        {"SetReverseColors", [](C& c) { return c.SetReverseColors(true); }, property, 20086, "reversecolors", Q::Bool},
        {"SetFillBackground", [](C& c) { return c.SetFillBackground(true); }, property, 20087, "fillbackground", Q::Bool},
        {"SetColorLightness", [](C& c) { return c.SetColorLightness(4); }, property, 20088, "colorlightness", Q::Short},
        {"SetRasterEffect", [](C& c) { return c.SetRasterEffect("id"); }, property, 20090, "rastereffectid", Q::String},
        {"SetRasterBrightness", [](C& c) { return c.SetRasterBrightness(5); }, property, 20091, "rasterbrightness", Q::Short},
        {"SetRasterContrast", [](C& c) { return c.SetRasterContrast(5); }, property, 20092, "rastercontrast", Q::Short},
        {"SetRasterHistoContrast", [](C& c) { return c.SetRasterHistoContrast(5); }, property, 20093, "rasterhistocontrast", Q::Short},
        {"SetRasterHue", [](C& c) { return c.SetRasterHue(5); }, property, 20094, "rasterhue", Q::Short},
        {"SetRasterSaturation", [](C& c) { return c.SetRasterSaturation(5); }, property, 20095, "rastersaturation", Q::Short},
        {"SetRasterGamma", [](C& c) { return c.SetRasterGamma(5); }, property, 20096, "rastergammacorrect", Q::Short},
        {"SetRasterSolarize", [](C& c) { return c.SetRasterSolarize(5); }, property, 20097, "rastersolarize", Q::Short},
        {"SetRasterPosterize", [](C& c) { return c.SetRasterPosterize(5); }, property, 20098, "rasterposterize", Q::Short},
        {"SetRasterMosaic", [](C& c) { return c.SetRasterMosaic(5); }, property, 20099, "rastermosaic", Q::Short},
        {"SetRasterLowIntensity", [](C& c) { return c.SetRasterLowIntensity(5); }, property, 20100, "rasterlowintensitydetect", Q::Short},
        {"SetRasterHighIntensity", [](C& c) { return c.SetRasterHighIntensity(5); }, property, 20101, "rasterhighintensitydetect", Q::Short},
        {"SetRasterStretchIntensity", [](C& c) { return c.SetRasterStretchIntensity(5); }, property, 20102, "rasterstretchintensity", Q::Short},
        {"SetRasterUnderlay", [](C& c) { return c.SetRasterUnderlay(5); }, property, 20085, "rasterunderlay", Q::Short},
        {"SetFont", [](C& c) { return c.SetFont("Arial"); }, property, 20111, "fontname", Q::String},
        {"SetVertical", [](C& c) { return c.SetVertical(true); }, property, 20112, "verticalorientation", Q::Bool},
        {"SetTilted", [](C& c) { return c.SetTilted(true); }, property, 20113, "tilted", Q::Bool},
        {"SetWacky", [](C& c) { return c.SetWacky(true); }, property, 20114, "wacky", Q::Bool},
        {"SetStaggered", [](C& c) { return c.SetStaggered(true); }, property, 20115, "staggered", Q::Bool},
        {"SetFitLetterToFrame true", [](C& c) { return c.SetFitLetterToFrame(true); }, property, 20117, "fitlettertoframe", Q::Bool},
        {"SetFitLetterToFrame false", [](C& c) { return c.SetFitLetterToFrame(false); }, property, 20116, "fitlettertoframe", Q::Bool},
        {"SetFontWidth", [](C& c) { return c.SetFontWidth(90); }, property, 20118, "fontwidth", Q::Short},
        {"SetPointSize", [](C& c) { return c.SetPointSize(12); }, property, 20119, "pointsize", Q::Short},
        {"SetWordWrap", [](C& c) { return c.SetWordWrap(true); }, property, 20015, "wordwrap", Q::Bool},
        {"SetBold", [](C& c) { return c.SetBold(true); }, property, 20120, "bold", Q::Bool},
        {"SetItalic", [](C& c) { return c.SetItalic(true); }, property, 20121, "italic", Q::Bool},
        {"SetUnderline", [](C& c) { return c.SetUnderline(true); }, property, 20122, "underline", Q::Bool},
        {"SetCharacterSpacing", [](C& c) { return c.SetCharacterSpacing(2); }, property, 20123, "extraletterspacing", Q::Short},
        {"SetLineSpacing", [](C& c) { return c.SetLineSpacing(2); }, property, 20124, "extralinespacing", Q::Short},
        {"SetLeftMargin", [](C& c) { return c.SetLeftMargin(100); }, property, 20167, "leftmargin", Q::Long},
        {"SetRightMargin", [](C& c) { return c.SetRightMargin(100); }, property, 20168, "rightmargin", Q::Long},
        {"SetTopMargin", [](C& c) { return c.SetTopMargin(100); }, property, 20169, "topmargin", Q::Long},
        {"SetBottomMargin", [](C& c) { return c.SetBottomMargin(100); }, property, 20170, "bottommargin", Q::Long},
        {"SetHorizontalStretching", [](C& c) { return c.SetHorizontalStretching(true); }, property, 20016, "horizontalstretching", Q::Bool},
        {"SetVerticalStretching", [](C& c) { return c.SetVerticalStretching(true); }, property, 20017, "verticalstretching", Q::Bool},
        // effects
        {"MakeOriginalSize", [](C& c) { return c.MakeOriginalSize(); }, Type<doc_cmdMakeOriginalSize>(), 20043, ""},
        {"ApplyStrataEffect", [](C& c) { return c.ApplyStrataEffect(); }, Type<doc_cmdStrataEffect>(), 20126, ""},
        {"SetColorEffect", [](C& c) { return c.SetColorEffect("6571ff26-c1a5-11d2-b40d-00105a272d2a"); }, Type<doc_cmdSetColorEffect>(), 20056, ""},
        {"SetCustomColorEffect", [](C& c) { return c.SetCustomColorEffect({1, 2}, 3, 4); }, Type<doc_cmdCustomColorEffect>(), 20084, ""},
        {"SetCustomPubColorEffect", [](C& c) { return c.SetCustomPubColorEffect({1, 2}, 3, 4, 5); }, Type<doc_cmdCustomPubColorEffect>(), 20084, ""},
        {"SetSpecialEffect", [](C& c) { return c.SetSpecialEffect("id", eff_Variations()); }, Type<doc_cmdSpecialEffect>(), 20076, ""},
        {"SetTextFormat", [](C& c) { return c.SetTextFormat("Arial", 12, true, false, false, 0, true, true, true, true, true, true); }, Type<doc_cmdSetTextFormat>(), 20164, ""},
        {"EditText", [](C& c) { return c.EditText("new"); }, Type<doc_cmdEditText>(), 20033, ""},
        // arrangement
        {"UngroupObjects", [](C& c) { return c.UngroupObjects(); }, Type<doc_cmdUngroupObjects>(), 20049, ""},
        {"AlignHorizontally", [](C& c) { return c.AlignHorizontally(); }, Type<doc_cmdAlignObject>(), 20047, "", Q::Invalid, {0}},
        {"AlignVertically", [](C& c) { return c.AlignVertically(); }, Type<doc_cmdAlignObject>(), 20040, "", Q::Invalid, {1}},
        {"CenterObjectsHorizontally", [](C& c) { return c.CenterObjectsHorizontally(); }, Type<doc_cmdObjectCenter>(), 20066, "", Q::Invalid, {0}},
        {"CenterObjectsVertically", [](C& c) { return c.CenterObjectsVertically(); }, Type<doc_cmdObjectCenter>(), 20067, "", Q::Invalid, {1}},
        {"CenterObjectsBoth", [](C& c) { return c.CenterObjectsBoth(); }, Type<doc_cmdObjectCenter>(), 20050, "", Q::Invalid, {2}},
        {"MaximizeObjects", [](C& c) { return c.MaximizeObjects(); }, Type<doc_cmdObjectMaximize>(), 20046, ""},
        {"DuplicateObjects", [](C& c) { return c.DuplicateObjects(kLayerTypeText); }, Type<doc_cmdDuplicateObjects>(), 20059, ""},
        {"TrackerMove", [](C& c) { return c.TrackerMove(Frames()); }, viewCommand, 20007, "TrackerUpdate"},
        {"TrackerResize", [](C& c) { return c.TrackerResize(Frames()); }, viewCommand, 20052, "TrackerUpdate"},
        {"TrackerSkew", [](C& c) { return c.TrackerSkew(Frames()); }, viewCommand, 20054, "TrackerUpdate"},
        {"TrackerRotate", [](C& c) { return c.TrackerRotate(Frames()); }, viewCommand, 20053, "TrackerUpdate"},
        {"ChangePlacementType", [](C& c) { return c.ChangePlacementType(2); }, viewCommand, 20129, "ChangePlacementType", Q::Invalid, {2}},
        // selecting
        {"ClearSelection", [](C& c) { return c.ClearSelection(); }, Type<doc_cmdClearSelection>(), 20036, ""},
        {"ShowAllObjects", [](C& c) { return c.ShowAllObjects(); }, Type<doc_cmdShowAll>(), 20071, "", Q::Invalid, {1}},
        {"ShowAllText", [](C& c) { return c.ShowAllText(); }, Type<doc_cmdShowAll>(), 20075, "", Q::Invalid, {2}},
        {"ShowAllTitles", [](C& c) { return c.ShowAllTitles(); }, Type<doc_cmdShowAll>(), 20075, "", Q::Invalid, {3}},
        {"ShowAllGraphics", [](C& c) { return c.ShowAllGraphics(); }, Type<doc_cmdShowAll>(), 20072, "", Q::Invalid, {4}},
        {"ShowAllLines", [](C& c) { return c.ShowAllLines(); }, Type<doc_cmdShowAll>(), 20073, "", Q::Invalid, {5}},
        {"ShowAllShapes", [](C& c) { return c.ShowAllShapes(); }, Type<doc_cmdShowAll>(), 20074, "", Q::Invalid, {6}},
        {"SelectObject", [](C& c) { return c.SelectObject("id"); }, viewCommand, 20034, "SelectObject"},
        {"SelectBefore", [](C& c) { return c.SelectBefore("a", "b"); }, viewCommand, 20039, "SelectByZOrder", Q::Invalid, {0}},
        {"SelectAfter", [](C& c) { return c.SelectAfter("a", "b"); }, viewCommand, 20034, "SelectByZOrder", Q::Invalid, {1}},
        {"SelectAllObjectTypes 0", [](C& c) { return c.SelectAllObjectTypes(0, true); }, viewCommand, 20135, "SelectAllObjectTypes", Q::Invalid, {0, 1}},
        {"SelectAllObjectTypes 7", [](C& c) { return c.SelectAllObjectTypes(7, true); }, viewCommand, 20141, "SelectAllObjectTypes", Q::Invalid, {7, 1}},
        // pages and layers
        {"AddPage", [](C& c) { return c.AddPage(); }, Type<tpl_cmdAddPage>(), 20010, ""},
        {"DeletePage", [](C& c) { return c.DeletePage(); }, Type<tpl_cmdDelPage>(), 20011, ""},
        {"DuplicatePage", [](C& c) { return c.DuplicatePage(); }, Type<tpl_cmdDuplicatePage>(), 20012, ""},
        {"ChangeProjectType", [](C& c) { return c.ChangeProjectType(); }, Type<tpl_cmdChangeType>(), 20013, ""},
        {"AddLayer", [](C& c) { return c.AddLayer("Notes"); }, Type<tpl_cmdAddLayer>(), 20041, ""},
        {"RemoveLayer", [](C& c) { return c.RemoveLayer(1); }, Type<tpl_cmdRemoveLayer>(), 20042, "", Q::Invalid, {1}},
        {"RenameLayer", [](C& c) { return c.RenameLayer(1, "Notes"); }, Type<tpl_cmdRenameLayer>(), 20051, "", Q::Invalid, {1}},
        {"ChangeToLayer", [](C& c) { return c.ChangeToLayer(1); }, Type<tpl_cmdChangeToLayer>(), 20044, "", Q::Invalid, {1}},
        {"MoveBackwardOneLayer", [](C& c) { static std::int16_t index = -1; return c.MoveBackwardOneLayer(index); }, Type<tpl_cmdChangeLayerZOrder>(), 20133, "", Q::Invalid, {1}},
        {"MoveForwardOneLayer", [](C& c) { static std::int16_t index = -1; return c.MoveForwardOneLayer(index); }, Type<tpl_cmdChangeLayerZOrder>(), 20132, "", Q::Invalid, {0}},
        {"MoveAllToCurrentLayer", [](C& c) { return c.MoveAllToCurrentLayer(guid_Null); }, Type<tpl_cmdMoveToLayer>(), 20134, ""},
        {"MoveLayer", [](C& c) { return c.MoveLayer(0, 1); }, Type<doc_cmdMoveLayer>(), 20134, "", Q::Invalid, {0, 1}},
        {"ToggleEditAllLayers", [](C& c) { return c.ToggleEditAllLayers(); }, Type<doc_cmdToggleEditAllLayers>(), 20152, ""},
        {"ToggleLayerPrintable", [](C& c) { return c.ToggleLayerPrintable(0); }, Type<doc_cmdToggleLayerProperty>(), 20081, "", Q::Invalid, {0, 0}},
        {"ToggleLayerLocked", [](C& c) { return c.ToggleLayerLocked(0); }, Type<doc_cmdToggleLayerProperty>(), 20082, "", Q::Invalid, {0, 1}},
        {"ToggleLayerVisible", [](C& c) { return c.ToggleLayerVisible(0); }, Type<doc_cmdToggleLayerProperty>(), 20080, "", Q::Invalid, {0, 2}},
        {"FinalizeDocument", [](C& c) { return c.FinalizeDocument(); }, Type<tpl_cmdFinalizeDocument>(), 20175, ""},
        {"UpdatePageNumbers", [](C& c) { return c.UpdatePageNumbers(1, 2); }, Type<tpl_cmdUpdatePageNumbers>(), 20065, "", Q::Invalid, {1, 2}},
        {"SetupCopyrightForOutput", [](C& c) { return c.SetupCopyrightForOutput(true, *c.GetDocument(), doc_OutputKind::Print, nullptr, nullptr); }, Type<doc_cmdSetupCopyrightForOutput>(), 20043, ""},
        {"ViewAllLayers", [](C& c) { return c.ViewAllLayers(true); }, viewCommand, 20153, "ViewAllLayers", Q::Invalid, {0}},
        // moving between pages
        {"GotoFirstPage", [](C& c) { return c.GotoFirstPage(); }, Type<doc_cmdNavigate>(), 20158, "", Q::Invalid, {0, -1}},
        {"GotoLastPage", [](C& c) { return c.GotoLastPage(); }, Type<doc_cmdNavigate>(), 20157, "", Q::Invalid, {1, -1}},
        {"GotoNextPage", [](C& c) { return c.GotoNextPage(); }, Type<doc_cmdNavigate>(), 20156, "", Q::Invalid, {2, -1}},
        {"GotoPreviousPage", [](C& c) { return c.GotoPreviousPage(); }, Type<doc_cmdNavigate>(), 20155, "", Q::Invalid, {3, -1}},
        {"GotoPage", [](C& c) { return c.GotoPage(40); }, Type<doc_cmdNavigate>(), 20154, "", Q::Invalid, {4, 40}},
        {"NavigateToItem", [](C& c) { return c.NavigateToItem(prs_ObjectProxy()); }, Type<doc_cmdNavigateToItem>(), 20154, ""},
        // the view
        {"SizeViewport", [](C& c) { return c.SizeViewport(640, 480); }, viewCommand, 20142, "SizeViewport", Q::Invalid, {640, 480}},
        {"ScrollViewport", [](C& c) { return c.ScrollViewport(10, 20); }, viewCommand, 20143, "ScrollViewport", Q::Invalid, {10, 20}},
        {"Zoom", [](C& c) { return c.Zoom(150); }, viewCommand, 20146, "Zoom", Q::Invalid, {150}},
        {"ZoomOnSelection", [](C& c) { return c.ZoomOnSelection(); }, viewCommand, 20148, "ZoomOnSelection"},
        {"ZoomToFit", [](C& c) { return c.ZoomToFit(); }, viewCommand, 20149, "FitInWindow"},
        {"DrawView", [](C& c) { return c.DrawView(); }, viewCommand, 20150, "Draw"},
        {"RefreshView", [](C& c) { return c.RefreshView(true); }, viewCommand, 20151, "Refresh", Q::Invalid, {1}},
        {"ChangeMouseCursor", [](C& c) { return c.ChangeMouseCursor(3); }, Type<doc_cmdMouseCursorChange>(), 20128, "", Q::Invalid, {3}},
        // text frames
        {"LeftJustify", [](C& c) { return c.LeftJustify(); }, Type<doc_cmdSetJustify>(), 20023, "", Q::Invalid, {0}},
        {"RightJustify", [](C& c) { return c.RightJustify(); }, Type<doc_cmdSetJustify>(), 20021, "", Q::Invalid, {1}},
        {"CenterJustify", [](C& c) { return c.CenterJustify(); }, Type<doc_cmdSetJustify>(), 20022, "", Q::Invalid, {2}},
        {"LetterJustify", [](C& c) { return c.LetterJustify(); }, Type<doc_cmdSetJustify>(), 20008, "", Q::Invalid, {3}},
        {"WordJustify", [](C& c) { return c.WordJustify(); }, Type<doc_cmdSetJustify>(), 20038, "", Q::Invalid, {4}},
        {"TopPosition", [](C& c) { return c.TopPosition(); }, Type<doc_cmdSetJustify>(), 20077, "", Q::Invalid, {5}},
        {"BottomPosition", [](C& c) { return c.BottomPosition(); }, Type<doc_cmdSetJustify>(), 20079, "", Q::Invalid, {6}},
        {"MiddlePosition", [](C& c) { return c.MiddlePosition(); }, Type<doc_cmdSetJustify>(), 20078, "", Q::Invalid, {7}},
        {"SetTabStops", [](C& c) { return c.SetTabStops(720, {}); }, Type<doc_cmdSetTabStops>(), 20166, ""},
        {"TypeText", [](C& c) { return c.TypeText("abc"); }, viewCommand, 20177, "InsertText"},
        {"DeleteText", [](C& c) { return c.DeleteText(); }, viewCommand, 20176, "DeleteText"},
        {"BackfillToSite", [](C& c) { return c.BackfillToSite(1); }, viewCommand, 20178, "BackfillToSite"},
        {"BreakPreviousLink", [](C& c) { return c.BreakPreviousLink(prs_ObjectProxy()); }, viewCommand, 20172, "BreakPrevLink"},
        {"BreakNextLink", [](C& c) { return c.BreakNextLink(prs_ObjectProxy()); }, viewCommand, 20172, "BreakNextLink"},
        {"SetRichText", [](C& c) { return c.SetRichText(20083, prs_ObjectProxy(), "rich"); }, viewCommand, 20083, "SetRichText"},
        // insertion
        {"InsertGraphic", [](C& c) { return c.InsertGraphic("Place Picture", kLayerTypeText, "id", "Rose", 1, std::nullopt, false); }, Type<doc_cmdInsertGraphic>(), 0, ""},
        {"InsertTitleText2", [](C& c) { return c.InsertTitleText2(kLayerTypeText, "Hi", "Arial", true, 24, std::nullopt); }, Type<doc_cmdInsertText>(), 20125, ""},
        {"InsertTitleText title", [](C& c) { const bool title = true; return c.InsertTitleText(kLayerTypeText, "Hi", &title, "Arial", true, 24, std::nullopt); }, Type<doc_cmdInsertText>(), 20125, ""},
        {"InsertDoubleArcText", [](C& c) { return c.InsertDoubleArcText(kLayerTypeText, "Hi", "Arial", true, 24, std::nullopt); }, Type<doc_cmdInsertDoubleArcText>(), 20068, ""},
    };
    // clang-format on
}

// Takes every row through the same checks. A new entry point that builds a single command needs
// just a row in the table, while one that opens a macro would break the size check or the final
// check of the log.
TEST_F(DocEntryPoints, EveryEntryPointSubmitsItsCommandUnderItsName) {
    for (const auto& entry : EntryPoints()) {
        SCOPED_TRACE(entry.label);
        // Both lists are emptied per row, so that the counts below speak of this entry point alone
        // and index 0 is its own command.
        controller.submitted.clear();
        controller.properties.clear();
        ASSERT_TRUE(entry.call(controller));
        // An assertion and not an expectation, because the next line reads element 0. If it fails
        // the whole test stops, and the remaining rows are not tried.
        ASSERT_EQ(controller.submitted.size(), 1u);
        const auto& submitted = controller.submitted[0];
        EXPECT_EQ(submitted.type, entry.type);
        if (entry.nameId != 0) {
            EXPECT_EQ(submitted.name, std::string(doc_LoadCommandName(entry.nameId)));
            // Needed beside the comparison: if the name were absent from the resources, both sides
            // could be empty and still be equal.
            EXPECT_FALSE(submitted.name.empty());
        } else {
            EXPECT_EQ(submitted.name, "Place Picture"); // the caller's name
        }
        EXPECT_EQ(submitted.arguments, entry.arguments);
        // A row with a kind is a property row. Its value is not compared, just the key and the
        // type of the quantity, so a wrong width such as Long for Short is caught.
        if (entry.kind != xtp_QuantityType::Invalid) {
            ASSERT_EQ(controller.properties.size(), 1u);
            EXPECT_EQ(std::string(controller.properties[0].GetName()), entry.key);
            EXPECT_EQ(controller.properties[0].GetQuantity().GetType(), entry.kind);
        } else {
            // For a document command both sides are empty, which also shows that no factory was
            // asked. For the others it tells, say, "BreakPrevLink" from "BreakNextLink", which
            // share name id 20172.
            EXPECT_EQ(submitted.maker, entry.key);
        }
    }
    // The log is not cleared between rows, so this single check covers the whole table.
    EXPECT_TRUE(controller.log.empty()) << "no entry point of the table opens a macro";
}

// Covers what the table cannot: the texts, and the mapping of each kind. SelectBefore must arrive
// as direction 0 and SelectAfter as direction 1.
TEST_F(DocEntryPoints, SelectingPassesTheViewsArguments) {
    // The type texts go to the view swapped; the kind maps to the view's select code.
    ASSERT_TRUE(controller.SelectBefore("first", "second"));
    EXPECT_EQ(viewFactory.texts, (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(viewFactory.value, 0);
    ASSERT_TRUE(controller.SelectAfter("first", "second"));
    EXPECT_EQ(viewFactory.value, 1);

    // Indexed by kind. Kind 1 becomes code 3, kinds 2 and 3 move down to 1 and 2, and the others
    // keep their number, so passing the kind straight through would fail for three of the eight.
    constexpr std::int16_t kCodes[] = {0, 3, 1, 2, 4, 5, 6, 7};
    for (std::int16_t kind = 0; kind < 8; ++kind) {
        SCOPED_TRACE(kind);
        // The flag alternates with the kind, true for even ones, so a value left over from the
        // call before cannot pass.
        ASSERT_TRUE(controller.SelectAllObjectTypes(kind, kind % 2 == 0));
        EXPECT_EQ(viewFactory.value, kCodes[kind]);
        EXPECT_EQ(viewFactory.flag, kind % 2 == 0);
    }
    controller.submitted.clear();
    // These are the nearest kinds outside 0 to 7, one on each side. They are refused before a
    // command is made, which the empty list below confirms.
    EXPECT_FALSE(controller.SelectAllObjectTypes(8, true));
    EXPECT_FALSE(controller.SelectAllObjectTypes(-1, true));
    EXPECT_TRUE(controller.submitted.empty());
}

TEST_F(DocEntryPoints, ViewEntryPointsPassTheirValues) {
    // True arrives at the maker as false and false as true. Both directions are tried, as the
    // factory's flag starts out false and the first check alone would also pass if nothing had
    // been stored.
    ASSERT_TRUE(controller.ViewAllLayers(true));
    EXPECT_FALSE(viewFactory.flag);
    ASSERT_TRUE(controller.ViewAllLayers(false));
    EXPECT_TRUE(viewFactory.flag);
    ASSERT_TRUE(controller.SizeViewport(640, 480));
    EXPECT_EQ(viewFactory.point, Point2<float>(640.0f, 480.0f));
    // The negative coordinate has to reach the view unchanged: a scroll position is not cut off at
    // zero by the controller.
    ASSERT_TRUE(controller.ScrollViewport(-10, 20));
    EXPECT_EQ(viewFactory.point, Point2<float>(-10.0f, 20.0f));
    // The frame manager is shared by all tests of the program, so pairs left by an earlier caller
    // would spoil the comparison.
    Frames().centreResize.clear();
    // The two flags differ, so the expected pair {true, false} also proves their order.
    ASSERT_TRUE(controller.PlaceInView(Frames(), true, false));
    EXPECT_EQ(Frames().centreResize, (std::vector<std::pair<bool, bool>>{{true, false}}));
    // The mouse cursor's command keeps the name the command trace leaves out.
    EXPECT_EQ(doc_LoadCommandName(20128), "Change Mouse Cusor");
}

// These entry points have no row in the table because their names do not come from a name id; the
// recording factory supplies them.
TEST_F(DocEntryPoints, TextCommandsWithTheirOwnNames) {
    ASSERT_TRUE(controller.InvalidateTextRegion(1, 2));
    ASSERT_TRUE(controller.SetPubMode(0));
    ASSERT_EQ(controller.submitted.size(), 2u);
    EXPECT_EQ(controller.submitted[0].maker, "InvalidateRegion");
    EXPECT_EQ(controller.submitted[1].name, "Edit Pub Object");

    // Without a text engine the text entry points fail instead of submitting.
    const aim_SeamGuard noTextEngine(pub_TextCommandFactory::Install, nullptr);
    // The guard above puts null in place of the fixture's text factory until the end of the test.
    // The entry point has to notice that and return false.
    EXPECT_FALSE(controller.TypeText("x"));
}

// The recorder does not run the steps, so the two frames are never really linked here; what counts
// is which steps are built and in which order. The first frame sits on a site, the second is a
// bare object of the document.
TEST_F(DocEntryPoints, LinkingBreaksTheOldLinksInOneUndoStep) {
    prs_ObjectProxy story;
    const auto first = ContentOf(AddFrameSite(story, 0));
    const auto second = Document().CreateObject(guid_PubFrameType);

    // With the three flags off there are no old links to break. A single command remains, and a
    // single command needs no macro around it.
    ASSERT_TRUE(controller.LinkObjects(first, second, false, false, false));
    EXPECT_TRUE(controller.log.empty());
    ASSERT_EQ(controller.submitted.size(), 1u);
    EXPECT_EQ(controller.submitted[0].maker, "LinkObjects");
    EXPECT_EQ(controller.submitted[0].name, "Link Objects");

    // Submits and frames of the first call must go, or they would stand in front of the five
    // frames expected below. The log is still empty and needs no clearing.
    controller.submitted.clear();
    textFactory.frames.clear();
    // Each flag adds one break step, and the four commands are wrapped in one macro so that a
    // single undo takes them all back.
    ASSERT_TRUE(controller.LinkObjects(first, second, true, true, true));
    EXPECT_EQ(controller.log, (std::vector<std::string>{"begin Link Objects", "end"}));
    std::vector<std::string> makers;
    for (const auto& each : controller.submitted)
        makers.push_back(each.maker);
    EXPECT_EQ(makers, (std::vector<std::string>{"BreakNextLink", "BreakPrevLink", "BreakPrevLink",
                                                "LinkObjects"}));
    // Read along with the makers: next link of first, previous link of second, previous link of
    // first, and finally the pair first and second given to the link itself. That makes 1 + 1 + 1
    // + 2 = 5 entries.
    EXPECT_EQ(textFactory.frames,
              (std::vector<prs_ObjectProxy>{first, second, first, first, second}));
}

// Builds a layer holding a group, which in turn holds the site of a text. SetText is given the
// text and not its site, so the group has to be found from the content upwards.
TEST_F(DocEntryPoints, CorrectingTheSpellingOfAGroupedTitleDirtiesTheGroup) {
    const auto group = tpl_CreateObject(Document(), guid_PlacementType);
    layer.GetObject()->AddChild(*group.GetObject());
    const auto text = Document().CreateObject(guid_TextType);
    tpl_CreateSite(Document(), group, text, -1);
    // Taken after the group has its child, so the edits made while building the tree are not
    // mistaken for the one under test.
    const std::int16_t before = EditCount(group);

    ASSERT_TRUE(controller.SetText(text, "corrected"));
    ASSERT_EQ(controller.submitted.size(), 1u);
    EXPECT_EQ(controller.submitted[0].type, Type<doc_cmdSetProperties>());
    EXPECT_EQ(controller.submitted[0].name, "Correct Spelling");
    // The recorder does not run the submitted command, so the higher count must come from SetText
    // itself, which marks the group as edited in addition to submitting.
    EXPECT_GT(EditCount(group), before);

    // A title outside a group changes alone; a publishing object gets the rich text; any other
    // object nothing.
    const auto loose = Document().CreateObject(guid_TextType);
    tpl_CreateSite(Document(), layer, loose, -1);
    // Read again because the count has moved since the first reading; the loose title must leave
    // this new value exactly as it is.
    const std::int16_t groupCount = EditCount(group);
    ASSERT_TRUE(controller.SetText(loose, "loose"));
    EXPECT_EQ(EditCount(group), groupCount);

    controller.submitted.clear();
    // This object is not placed on any site, so the choice of the rich text command rests on the
    // object's type and not on where it lies.
    ASSERT_TRUE(controller.SetText(Document().CreateObject(guid_PubTextType), "rich"));
    ASSERT_EQ(controller.submitted.size(), 1u);
    EXPECT_EQ(controller.submitted[0].maker, "SetRichText");
    EXPECT_EQ(textFactory.texts.back(), "rich");

    controller.submitted.clear();
    // A site is handed over in place of its content, which is neither a title nor a publishing
    // object. The null proxy on the next line must be refused just the same, without a submit.
    EXPECT_FALSE(controller.SetText(AddSite(layer, 0, 0), "none"));
    EXPECT_FALSE(controller.SetText(prs_ObjectProxy(), "none"));
    EXPECT_TRUE(controller.submitted.empty());
}

// Gives one readable label per step: the maker for view and text commands, the command's name for
// document commands. A macro that mixes the two can then be compared as one list of strings.
std::vector<std::string> Makers(const std::vector<Submitted>& submitted) {
    std::vector<std::string> makers;
    for (const auto& each : submitted)
        makers.push_back(each.maker.empty() ? each.name : each.maker);
    return makers;
}

// Each insertion is called with its options on and then, for InsertResource, with them off, so a
// step that is added regardless of its flag would show.
TEST_F(DocEntryPoints, InsertionMacrosAddTheStepsAskedFor) {
    // The insert is merely recorded and puts nothing on the layer. Without this site the layer
    // would stay empty and the last step of the macro would be left out.
    AddSite(layer, 0, 0); // SendToBack has something to rearrange
    // Four flags are on, and four steps follow the insert. The insert has to come first, because
    // the later steps work on the object it leaves selected.
    ASSERT_TRUE(controller.InsertResource(kLayerTypeText, "id", "Rose", 1, true, true, true, true,
                                          Point2<float>(5.0f, 6.0f), false));
    EXPECT_EQ(controller.log, (std::vector<std::string>{"begin Insert Rose", "end"}));
    EXPECT_EQ(Makers(controller.submitted),
              (std::vector<std::string>{"Insert Rose", "Color Effect", "Strata Effect",
                                        "Maximize Objects", "Send to Back"}));

    controller.log.clear();
    controller.submitted.clear();
    ASSERT_TRUE(controller.InsertResource(kLayerTypeText, "id", "Rose", 1, false, false, false,
                                          false, std::nullopt, false));
    // The insert alone is left when the flags are off. The name is built from the resource's
    // title, as "Insert " followed by "Rose".
    EXPECT_EQ(Makers(controller.submitted), std::vector<std::string>{"Insert Rose"});

    // A title insert without the title flag goes into a text frame.
    controller.log.clear();
    controller.submitted.clear();
    // Passed by address. A pointer to true leads to the title command, as the table shows, and a
    // pointer to false leads to the text engine's Insert.
    const bool title = false;
    ASSERT_TRUE(controller.InsertTitleText(kLayerTypeText, "Body", &title, "Arial", true, 12,
                                           std::nullopt));
    EXPECT_EQ(controller.log, (std::vector<std::string>{"begin Insert Body Text", "end"}));
    EXPECT_EQ(Makers(controller.submitted), std::vector<std::string>{"Insert"});
    EXPECT_EQ(textFactory.texts.back(), "Body");

    controller.log.clear();
    controller.submitted.clear();
    // The two flags at the end add the maximize and send-to-back steps, and again it takes the
    // site placed at the start for the second of them to appear.
    ASSERT_TRUE(controller.InsertBodyText("Body", "Arial", 12, std::nullopt, true, true));
    EXPECT_EQ(Makers(controller.submitted),
              (std::vector<std::string>{"Insert", "Maximize Objects", "Send to Back"}));
}

// Checks the shape of the macro by command class alone; the test further down that runs the
// commands checks their result.
TEST_F(DocEntryPoints, ReplacingBuildsTheStepsForEachSelectedGraphic) {
    const auto first = AddSite(layer, 0, 0);
    // Lies between the two selected sites and is not selected. If the macro walked the layer
    // instead of the selection, there would be three groups of steps and not two.
    AddSite(layer, 0, 0);
    const auto third = AddSite(layer, 0, 0);
    view.selection.Select({first, third});
    // A bare look at the last selection made, owned elsewhere. It may be gone by the end of the
    // test, so it is compared with null and not dereferenced.
    vcw_Selection* made = nullptr;
    const aim_SeamGuard maker(doc_SetSelectionMaker, [&] {
        auto selection = std::make_unique<doc_test::TestSelection>(&view);
        made = selection.get();
        return selection;
    });

    ASSERT_TRUE(controller.ReplaceGraphic("id", "Rose", 1));
    EXPECT_EQ(controller.log, (std::vector<std::string>{"begin Replace Graphic", "end"}));
    std::vector<std::type_index> types;
    for (const auto& each : controller.submitted)
        types.push_back(each.type);
    // The steps for one graphic, in order: insert the new one, fetch and collect the resulting
    // selection, give it the old one's position, order and matching properties, and then delete
    // the old one. Deletion must be last, since the steps before it still read from the old
    // graphic.
    const std::vector<std::type_index> perSite = {Type<doc_cmdInsertGraphic>(),
                                                  Type<doc_cmdGetSelection>(),
                                                  Type<doc_cmdAppendSelectionToSelection>(),
                                                  Type<doc_cmdMoveObjectsInSelection>(),
                                                  Type<doc_cmdSetSelectionLayerZOrder>(),
                                                  Type<doc_cmdCopyCompatibleProperties>(),
                                                  Type<doc_cmdDeleteObjects>()};
    // Two selections are created once for the whole macro, not per graphic. With two graphics of
    // seven steps each and the closing step, 2 + 14 + 1 = 17 commands are expected.
    std::vector<std::type_index> expected = {Type<doc_cmdCreateSelection>(),
                                             Type<doc_cmdCreateSelection>()};
    expected.insert(expected.end(), perSite.begin(), perSite.end());
    expected.insert(expected.end(), perSite.begin(), perSite.end());
    // The collected graphics become the selection.
    expected.push_back(Type<RecordingViewFactory::SetSelectionCommand>());
    EXPECT_EQ(types, expected);
    EXPECT_NE(made, nullptr);
}

// Plain arithmetic on rectangles given as left, top, right, bottom, so the test needs neither
// document nor fixture.
TEST(DocFitPictureIntoFrame, KeepsThePicturesAspectCentredInTheFrame) {
    struct Case {
        const char* name;
        std::int32_t width, height;
        doc_RectI frame, fitted;
    };
    // In the square frame of 4000 by 4000 a 200 by 100 picture is limited by the width: it becomes
    // 4000 by 2000, and the spare 2000 is split into 1000 above and below. In the frame of 4000 by
    // 1000 the height is the limit: 2000 by 1000, with 1000 left and right. A picture without
    // width, or a frame without width, has no ratio to work with, and the frame comes back
    // unchanged.
    constexpr Case kCases[] = {
        {"wide picture, square frame",
         200,
         100,
         {1000, 1000, 5000, 5000},
         {1000, 2000, 5000, 4000}},
        {"wide picture, wider frame", 200, 100, {1000, 1000, 5000, 2000}, {2000, 1000, 4000, 2000}},
        {"same aspect", 400, 100, {1000, 1000, 5000, 2000}, {1000, 1000, 5000, 2000}},
        {"no picture size", 0, 100, {1000, 1000, 5000, 2000}, {1000, 1000, 5000, 2000}},
        {"empty frame", 200, 100, {1000, 1000, 1000, 2000}, {1000, 1000, 1000, 2000}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(doc_FitPictureIntoFrame(c.width, c.height, c.frame), c.fitted);
    }
}

// All values are set within one macro, so one undo brings the former settings back together.
TEST_F(DocEntryPoints, ResetRasterSettingsIsOneMacroWithGammaAtHundred) {
    ASSERT_TRUE(controller.ResetRasterSettings());
    EXPECT_EQ(controller.log, (std::vector<std::string>{"begin Reset Raster Settings", "end"}));
    // The order is part of the check, since the properties are compared by position. The gamma key
    // stands at index 5, on which the value check below depends.
    constexpr const char* kKeys[] = {"rasterbrightness",
                                     "rastercontrast",
                                     "rasterhistocontrast",
                                     "rasterhue",
                                     "rastersaturation",
                                     "rastergammacorrect",
                                     "rastersolarize",
                                     "rasterposterize",
                                     "rastermosaic",
                                     "rasterlowintensitydetect",
                                     "rasterhighintensitydetect",
                                     "rasterstretchintensity",
                                     "rasterunderlay"};
    // Stops the test if the number differs, so the loop cannot read past the end of the recorded
    // properties.
    ASSERT_EQ(controller.properties.size(), std::size(kKeys));
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
        SCOPED_TRACE(kKeys[i]);
        EXPECT_EQ(std::string(controller.properties[i].GetName()), kKeys[i]);
        // Starts at a value that is neither 0 nor 100, so a quantity that does not yield a short
        // fails the check and does not pass as zero.
        std::int16_t value = -1;
        controller.properties[i].GetQuantity().GetShort(value);
        // Gamma goes back to 100 and the other twelve to 0; resetting gamma to 0 like its
        // neighbours would fail at index 5.
        EXPECT_EQ(value, i == 5 ? 100 : 0);
    }
}

TEST_F(DocEntryPoints, PointSizeUnfittedAndHideSelectionAreMacros) {
    // Fitting is dealt with before the size is set, and the order of the two properties is checked
    // by position. SetPointSize, by contrast, sets one property and opens no macro.
    ASSERT_TRUE(controller.SetPointSizeUnfitted(24));
    ASSERT_EQ(controller.properties.size(), 2u);
    EXPECT_EQ(std::string(controller.properties[0].GetName()), "fitlettertoframe");
    EXPECT_EQ(std::string(controller.properties[1].GetName()), "pointsize");
    EXPECT_EQ(controller.log, (std::vector<std::string>{"begin Font Point Size", "end"}));

    controller.log.clear();
    controller.submitted.clear();
    // The first step carries the same name as the macro; the second clears the selection, so the
    // hidden objects do not stay selected.
    ASSERT_TRUE(controller.HideSelection());
    EXPECT_EQ(controller.log, (std::vector<std::string>{"begin Hide Selection", "end"}));
    ASSERT_EQ(controller.submitted.size(), 2u);
    EXPECT_EQ(controller.submitted[0].name, "Hide Selection");
    EXPECT_EQ(controller.submitted[1].type, Type<doc_cmdClearSelection>());
}

// Two kinds of nothing to do are told apart: reordering on an empty layer answers true, grouping
// an empty selection answers false. In neither case may a command be submitted.
TEST_F(DocEntryPoints, ZOrderAndGroupingDecideBeforeSubmitting) {
    // The current layer is empty: nothing to rearrange, and that is no failure.
    for (const Call& call :
         std::vector<Call>{[](auto& c) { return c.SendToBack(kLayerTypeText); },
                           [](auto& c) { return c.BringToFront(kLayerTypeText); },
                           [](auto& c) { return c.SendBackward(kLayerTypeText); },
                           [](auto& c) { return c.BringForward(kLayerTypeText); }})
        EXPECT_TRUE(call(controller));
    EXPECT_TRUE(controller.submitted.empty());
    // Grouping nothing fails without submitting.
    EXPECT_FALSE(controller.GroupObjects());
    EXPECT_TRUE(controller.submitted.empty());

    const auto site = AddSite(layer, 0, 0);
    // A single selected site is enough for all three calls below, grouping included.
    view.selection.Select({site});
    ASSERT_TRUE(controller.SendToBack(kLayerTypeText));
    // The recorded SendToBack has not moved anything, so this call sees the same layer as the one
    // before it and still submits.
    ASSERT_TRUE(controller.BringForward(kLayerTypeText));
    ASSERT_TRUE(controller.GroupObjects());
    ASSERT_EQ(controller.submitted.size(), 3u);
    EXPECT_EQ(controller.submitted[0].name, "Send to Back");
    EXPECT_EQ(controller.submitted[0].type, Type<doc_cmdChangeObjectZOrder>());
    EXPECT_EQ(controller.submitted[1].name, "Bring Forward");
    EXPECT_EQ(controller.submitted[2].type, Type<doc_cmdGroupObjects>());
}

// The decision depends on the selection: a text frame selected on its own gets the extra step, a
// frame selected together with another object does not.
TEST_F(DocEntryPoints, DuplicatingAFrameBeingEditedLeavesTextEditingFirst) {
    prs_ObjectProxy story;
    const auto frame = AddFrameSite(story, 0);
    view.selection.Select({frame});
    ASSERT_TRUE(controller.DuplicateObjects(kLayerTypeText));
    EXPECT_EQ(Makers(controller.submitted),
              (std::vector<std::string>{"SetMode", "Duplicate Objects"}));
    // Mode 0 is what leaves text editing. The list has one entry, so the mode is switched once and
    // not again after the duplication.
    EXPECT_EQ(textFactory.modes, std::vector<std::int16_t>{0});

    controller.submitted.clear();
    // The added site makes it two selected objects. The frame is still among them, which shows
    // that the number selected matters and not just the presence of a frame.
    view.selection.Select({frame, AddSite(layer, 0, 0)});
    ASSERT_TRUE(controller.DuplicateObjects(kLayerTypeText));
    EXPECT_EQ(Makers(controller.submitted), std::vector<std::string>{"Duplicate Objects"});
}

// Runs the macro for real, with a repository that knows the new graphic, and looks at the layer,
// the positions, the selection and the undo list afterwards.
TEST_F(DocEntryPoints, ReplacingTwoGraphicsKeepsTheirPlacesAndSelectsBoth) {
    flt_test::TestRepository repository(m_resources);
    const typ_GUID id("5a1e0000-0000-4000-8000-000000000001");
    // The insert looks the graphic up by this id, so the entry has to exist before the replacement
    // starts.
    prs_SetLong(*repository.Add(id, "clip"), pk_subtype, 7);
    // Replacement collects its results in selections of its own, separate from the view's. The
    // maker supplies a new one at each call.
    const aim_SeamGuard maker(doc_SetSelectionMaker,
                              [&] { return std::make_unique<doc_test::TestSelection>(&view); });

    // The three sites get different coordinates, so it can be told which old graphic a new one
    // took its place from.
    const auto first = AddSite(layer, 100, 200);
    const auto middle = AddSite(layer, 0, 0);
    const auto last = AddSite(layer, 300, 400);
    view.selection.Select({first, last});
    // A plain controller and not the recorder. The fixture's factories stay installed, so the
    // final selection step is the recording factory's command that really assigns.
    doc_CommandController running; // runs what it submits
    running.Attach(view);
    ASSERT_TRUE(running.ReplaceGraphic(id.GetString(), "Rose", 3));

    const auto children = Children(layer);
    // Still three: each new graphic has replaced an old one and has not been added beside it. The
    // assertion also protects the index reads that follow.
    ASSERT_EQ(children.size(), 3u);
    // The unselected site keeps index 1, so the new ones at 0 and 2 have gone into the old places
    // in the order and not to the top.
    EXPECT_EQ(children[1], middle);
    for (const auto& replaced : {children[0], children[2]}) {
        // The sites are new objects, not the old ones with other content; the content is the
        // repository's graphic in both.
        EXPECT_NE(replaced, first);
        EXPECT_NE(replaced, last);
        EXPECT_EQ(ContentOf(replaced).GetGUID(), id);
    }
    // One coordinate per graphic is enough to tell them apart: 100 can just come from the first
    // site and 400 from the last.
    EXPECT_EQ(Long(children[0], "xpos"), 100);
    EXPECT_EQ(Long(children[2], "ypos"), 400);
    // The selection's order is not part of the promise, so both lists are sorted by GUID and
    // compared as sets.
    auto selected = view.selection.Objects();
    std::sort(selected.begin(), selected.end(),
              [](const auto& a, const auto& b) { return a.GetGUID() < b.GetGUID(); });
    auto expected = std::vector<prs_ObjectProxy>{children[0], children[2]};
    std::sort(expected.begin(), expected.end(),
              [](const auto& a, const auto& b) { return a.GetGUID() < b.GetGUID(); });
    EXPECT_EQ(selected, expected);
    // Two graphics and many commands leave a single name in the undo list, because the macro joins
    // them into one step.
    EXPECT_EQ(running.GetUndoNames().size(), 1u);
}

// A controller without a view has neither selection nor document. One property setter, one
// ordering call and one view command are tried, and each has to return false before anything is
// built.
TEST_F(DocEntryPoints, EntryPointsAnswerFalseBeforeAttach) {
    RecordingController detached;
    EXPECT_FALSE(detached.SetBold(true));
    EXPECT_FALSE(detached.SendToBack(kLayerTypeText));
    EXPECT_FALSE(detached.SelectAllObjectTypes(0, true));
    EXPECT_TRUE(detached.submitted.empty());
}

} // namespace
