/*
 * Turns plain arguments into commands along one path: an entry point checks the context pointers
 * it needs and hands a maker to SubmitBuilt, which builds, submits and turns a std::exception into
 * a logged false. Actions of several steps go through RunMacro, where each step builds its command
 * at once but the commands run together at Commit. What one command produces for a later one is
 * therefore passed as the address of a slot or pointer. The context pointers mirror the view's and
 * must be taken again after a document switch. Save-as and revert keep spare documents in local
 * slots and settle which one the view shows before dropping the rest.
 */
#include "document/doc/commandcontroller.h"

#include "document/doc/commandnames.h"

#include "document/doc/addlayercommands.h"
#include "document/doc/alignmentcommands.h"
#include "document/doc/arrangecommands.h"
#include "document/doc/cursormanager.h"
#include "document/doc/deletecommands.h"
#include "document/doc/document.h"
#include "document/doc/documentcommands.h"
#include "document/doc/formatcommands.h"
#include "document/doc/groupcommands.h"
#include "document/doc/insertcommands.h"
#include "document/doc/navigationcommands.h"
#include "document/doc/pagecommands.h"
#include "document/doc/selectionbuildcommands.h"
#include "document/doc/selectioncommands.h"
#include "document/doc/titlecommands.h"
#include "document/doc/treehelpers.h"
#include "document/doc/typecommands.h"

#include "text/pub/textcommands.h"

#include "view/vcw/commands.h"
#include "view/vcw/framemanagerinterface.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontextinterface.h"

#include "platform/imaging/codec.h"

#include "core/aim/seam.h"
#include "core/dia/logger.h"
#include "core/exc/exception.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/typ/loadstring.h"
#include "core/xtp/keys.h"

#include <cassert>
#include <cmath>
#include <iterator>
#include <stdexcept>
#include <string>

using namespace doc_commandnames;

typ_String doc_LoadCommandName(std::uint32_t id) {
    typ_String name;
    typ_LoadString(name, id);
    return name;
}

// Tries the full frame width first and falls back to the full height when that would be too tall.
// A 400 by 200 picture in the frame 0, 0, 100, 100 has aspect 2, so it becomes 100 by 50 and lands
// at 0, 25, 100, 75.
doc_RectI doc_FitPictureIntoFrame(std::int32_t pictureWidth, std::int32_t pictureHeight,
                                  const doc_RectI& frame) {
    // The subtraction is done in 64 bits because the distance between two 32-bit edges can exceed
    // 32 bits, for example from -2000000000 to 2000000000.
    const std::int64_t frameWidth = std::int64_t(frame.right) - frame.left;
    const std::int64_t frameHeight = std::int64_t(frame.bottom) - frame.top;
    // This also keeps the divisions below from having a zero divisor, and turns away frames whose
    // edges are swapped.
    if (pictureWidth <= 0 || pictureHeight <= 0 || frameWidth <= 0 || frameHeight <= 0)
        return frame;
    const float aspect = static_cast<float>(pictureWidth) / static_cast<float>(pictureHeight);
    const float frameAspect = static_cast<float>(frameWidth) / static_cast<float>(frameHeight);
    // Nearly equal aspects return the frame untouched, so the float arithmetic and truncation
    // below cannot shave a unit off a picture that already fits.
    if (std::fabs(aspect - frameAspect) <= 0.0001f)
        return frame;
    std::int64_t height = static_cast<std::int64_t>(static_cast<float>(frameWidth) / aspect);
    std::int64_t width = frameWidth;
    // A 200 by 400 picture in a 100 by 100 frame has aspect 0.5 and would be 200 high, so the
    // height is held at 100, the width becomes 50 and the result is 25, 0, 75, 100.
    if (height > frameHeight) {
        height = frameHeight;
        width = static_cast<std::int64_t>(static_cast<float>(frameHeight) * aspect);
    }
    // The halves are cut to whole units separately, so an odd remainder goes to one side: a width
    // of 50 in a frame from 0 to 101 starts at 25 and leaves 26 on the right.
    const std::int64_t dx = (std::int64_t(frame.left) + frame.right) / 2 - width / 2;
    const std::int64_t dy = (std::int64_t(frame.top) + frame.bottom) / 2 - height / 2;
    return {static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy),
            static_cast<std::int32_t>(dx + width), static_cast<std::int32_t>(dy + height)};
}

void doc_CommandController::Attach(vcw_ViewContext& view) {
    m_pViewContext = &view;
    RefreshContext();
}

// Copies the three pointers afresh from the view, which stays the one source for them. Without an
// attached view they keep their present values.
void doc_CommandController::RefreshContext() {
    if (!m_pViewContext)
        return;
    m_pDocument = m_pViewContext->GetDocument();
    m_pCursorManager = m_pViewContext->GetCursorManager();
    m_pSelection = &m_pViewContext->GetSelection();
}

doc_CommandController::MacroScope::MacroScope(doc_CommandController& controller, typ_String name)
    : m_controller(controller) {
    controller.BeginMacro(std::move(name));
}

doc_CommandController::MacroScope::~MacroScope() {
    if (!m_closed)
        m_controller.CancelMacro(); // the queued steps never run
}

bool doc_CommandController::MacroScope::Commit() {
    const bool ended = m_controller.EndMacro();
    // Set only once EndMacro has returned. If EndMacro throws, the flag is still false and the
    // destructor calls CancelMacro.
    m_closed = true;
    return ended;
}

void doc_CommandController::LogFailure(std::string_view what, std::string_view why) {
    std::string line = "doc_CommandController - " + std::string(what) + " failed";
    if (!why.empty())
        line += ": " + std::string(why);
    dia_DiagnosticLogger::Instance().Log(line, 5);
}

std::string doc_CommandController::DescribeError(const std::exception& error) {
    // exc_Exception answers its location from what(); the message says what went wrong.
    if (const auto* own = dynamic_cast<const exc_Exception*>(&error))
        return std::string(own->GetLocation()) + ": " + own->GetMessage();
    return error.what();
}

// For commands the caller has already built. Unlike SubmitBuilt it writes no log line of its own.
bool doc_CommandController::SubmitSafely(std::unique_ptr<cmd_AbstractCommand> command) {
    try {
        return Submit(std::move(command));
    } catch (const std::exception&) {
        return false; // the caller learns of the failure from false; the command logged it
    }
}

// The maker is called exactly once, inside the try, so a constructor that throws is handled like a
// failing submit. While a macro is open, true means that the command was accepted, not that it has
// already run.
bool doc_CommandController::SubmitBuilt(const Maker& make) {
    typ_String name;
    try {
        auto command = make();
        if (!command) {
            LogFailure("no command was built", "");
            return false;
        }
        // The name is copied out before the command is moved away, since the log lines below still
        // need it. If it is still empty in the catch block, the failure normally came from
        // building the command.
        name = command->GetName();
        // The framework owns the command from here, even when it throws; a command that throws
        // while it runs is dropped and answered with false.
        if (Submit(std::move(command)))
            return true;
        LogFailure(name, "the command did not run");
        return false;
    } catch (const std::exception& error) {
        LogFailure(name.empty() ? "building a command" : name, DescribeError(error));
        return false;
    }
}

// The scope object opens the macro before the first step and cancels it on each early return, so a
// step that answers false or throws drops the commands queued before it as well. Steps are called
// in list order, and later ones may rely on what earlier ones filled in while building.
bool doc_CommandController::RunMacro(std::uint32_t nameId, std::initializer_list<Step> steps) {
    MacroScope macro(*this, doc_LoadCommandName(nameId));
    try {
        for (const auto& step : steps) {
            if (!step())
                return false;
        }
    } catch (const std::exception& error) {
        LogFailure(doc_LoadCommandName(nameId), DescribeError(error));
        return false;
    }
    return macro.Commit();
}

// --- import and export ---

bool doc_CommandController::ExportGraphic(const typ_String& name, const typ_String& path,
                                          std::int32_t value1, std::int32_t value2,
                                          std::int32_t value3) {
    // The interchange commands are made by an installed factory. When none is installed, the entry
    // points that need it answer false without a log line.
    auto* factory = aim_Installed<clp_CommandFactory>("clp_CommandFactory");
    if (!factory || !m_pViewContext)
        return false;
    return SubmitBuilt([&] {
        return factory->MakeExportGraphic(name, path, *m_pViewContext, value1, value2, value3);
    });
}

// --- the clipboard ---

bool doc_CommandController::DeleteSelection() {
    // The view context is not tested separately: the document pointer is only ever taken from an
    // attached view.
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdDeleteObjectsForSelection>(
            doc_LoadCommandName(kDeleteObjectsName), *m_pDocument, *m_pCursorManager, *m_pSelection,
            m_pViewContext);
    });
}

// Shared by paste and drop, which differ only in the listed name and in whether a drop point is
// given; std::nullopt marks a paste without one.
bool doc_CommandController::SubmitPaste(std::uint32_t nameId, clp_DataTransfer& transfer,
                                        std::int32_t option1, std::int32_t option2,
                                        clp_DataObject* data,
                                        std::optional<Point2<float>> dropPoint) {
    auto* factory = aim_Installed<clp_CommandFactory>("clp_CommandFactory");
    if (!factory || !HasEditContext() || !m_pViewContext)
        return false;
    return SubmitBuilt([&] {
        return factory->MakePasteObjects(doc_LoadCommandName(nameId), true, *m_pDocument,
                                         *m_pCursorManager, *m_pSelection, transfer, data,
                                         *m_pViewContext, dropPoint, option1, option2);
    });
}

bool doc_CommandController::PasteObjects(clp_DataTransfer& transfer, std::int32_t option1,
                                         std::int32_t option2, clp_DataObject* data) {
    return SubmitPaste(kPasteObjectsName, transfer, option1, option2, data, std::nullopt);
}

bool doc_CommandController::DropObjects(clp_DataTransfer& transfer, std::int32_t option1,
                                        std::int32_t option2, clp_DataObject* data,
                                        std::int32_t /*ignored*/, Point2<float> dropPoint) {
    return SubmitPaste(kDropName, transfer, option1, option2, data, dropPoint);
}

bool doc_CommandController::CopyObjects(clp_DataTransfer& transfer) {
    auto* factory = aim_Installed<clp_CommandFactory>("clp_CommandFactory");
    // Copying uses neither the cursor manager nor the view, so only the document and the selection
    // are required.
    if (!factory || !m_pDocument || !m_pSelection)
        return false;
    return SubmitBuilt([&] {
        return factory->MakeCopyObjects(doc_LoadCommandName(kCopyObjectsName), *m_pDocument,
                                        *m_pSelection, transfer);
    });
}

// The copy comes first and the delete is only queued when the copy was accepted; otherwise the
// macro is cancelled and the objects stay.
bool doc_CommandController::CutObjects(clp_DataTransfer& transfer) {
    return RunMacro(kCutObjectsName,
                    {[&] { return CopyObjects(transfer); }, [&] { return DeleteSelection(); }});
}

bool doc_CommandController::PasteText(clp_DataTransfer& transfer, clp_DataObject* data) {
    auto* factory = aim_Installed<clp_CommandFactory>("clp_CommandFactory");
    if (!factory || !m_pViewContext)
        return false;
    return SubmitBuilt([&] {
        // Text commands carry the same names as their object counterparts, so the user sees one
        // kind of paste, copy or cut in the list.
        return factory->MakePastePubText(doc_LoadCommandName(kPasteObjectsName), *m_pViewContext,
                                         transfer, data);
    });
}

bool doc_CommandController::CopyText(clp_DataTransfer& transfer) {
    auto* factory = aim_Installed<clp_CommandFactory>("clp_CommandFactory");
    if (!factory || !m_pViewContext)
        return false;
    return SubmitBuilt([&] {
        return factory->MakeCopyPubText(doc_LoadCommandName(kCopyObjectsName), *m_pViewContext,
                                        transfer);
    });
}

bool doc_CommandController::CutText(clp_DataTransfer& transfer) {
    return RunMacro(kCutObjectsName,
                    {[&] { return CopyText(transfer); }, [&] { return DeleteText(); }});
}

bool doc_CommandController::Cut(clp_DataTransfer& transfer) {
    bool textMode = false;
    // The answer can be ignored here and in Copy and Paste, because textMode is set to false
    // before anything else and stays so whenever the answer is false.
    IsTextModeSelection(textMode);
    return textMode ? CutText(transfer) : CutObjects(transfer);
}

bool doc_CommandController::Copy(clp_DataTransfer& transfer) {
    bool textMode = false;
    IsTextModeSelection(textMode);
    return textMode ? CopyText(transfer) : CopyObjects(transfer);
}

bool doc_CommandController::Paste(clp_DataTransfer& transfer, std::int32_t option1,
                                  std::int32_t option2, clp_DataObject* data) {
    bool textMode = false;
    IsTextModeSelection(textMode);
    return textMode ? PasteText(transfer, data) : PasteObjects(transfer, option1, option2, data);
}

// Gives two separate results. With a shape selected first and a text frame in editing second, it
// answers true because there is a text frame, but textMode is false because the first object
// decides.
bool doc_CommandController::IsTextModeSelection(bool& textMode) const {
    textMode = false;
    if (!m_pSelection)
        return false;
    prs_PersistentObjectIterator list;
    m_pSelection->GetIterator(list);
    if (!doc_IteratorHasTextFrame(list))
        return false;
    // The search above walks the same iterator, so it is put back to the start before the first
    // object is read.
    list.First();
    textMode = !list.IsDone() && doc_IsTextFramePlacement3(list.GetCurrent());
    return true;
}

// --- documents and files ---

bool doc_CommandController::DuplicateDocument(doc_DocDocument& source,
                                              const flt_FilterProxy& filter,
                                              flt_DocumentSlot& out) {
    return SubmitBuilt([&] {
        return std::make_unique<flt_cmdDocumentDuplicate>(
            doc_LoadCommandName(kDocumentDuplicateName), source, out, filter);
    });
}

bool doc_CommandController::CreateBlankDocument(doc_DocDocument& source,
                                                const flt_FilterProxy& filter,
                                                flt_DocumentSlot& out) {
    return SubmitBuilt([&] {
        return std::make_unique<flt_cmdDocumentCreateBlank>(
            doc_LoadCommandName(kCreateBlankDocumentName), source, out, filter);
    });
}

// Passes on the address of the document pointer rather than its value, which lets a macro queue
// the switch before the document exists. The variable behind that address must live until the
// command has run.
bool doc_CommandController::SetNewDocument(doc_IRuntimeDocContainer& container,
                                           doc_DocDocument* const* documentAddress,
                                           const typ_String& path, bool destroyPrevious) {
    if (!m_pViewContext)
        return false;
    const bool submitted = SubmitBuilt([&] {
        return std::make_unique<doc_cmdSetNewDocument>(doc_LoadCommandName(kSetNewDocumentName),
                                                       documentAddress, container, *m_pViewContext,
                                                       path, destroyPrevious);
    });
    // Done whatever the outcome, so that later entry points work on what the view now holds.
    // Inside a macro the switch has not run yet and this still reads the old document, which is
    // why save-as and revert refresh once more at their end.
    RefreshContext();
    return submitted;
}

bool doc_CommandController::CloseDocument(flt_DocumentSlot& document,
                                          const flt_FilterProxy& filter) {
    // Closing the controller's own document must not leave its pointers on the deleted model.
    const flt_SlotChangedHook forget = [this, closing = document.get()](doc_DocDocument*) {
        // The address was remembered when the command was built and is only compared here, never
        // followed. Clearing the two pointers makes HasEditContext false, so editing entry points
        // refuse until the next refresh; closing some other document leaves them alone. The
        // selection pointer stays, as it belongs to the view.
        if (closing && closing == m_pDocument) {
            m_pDocument = nullptr;
            m_pCursorManager = nullptr;
        }
    };
    return SubmitBuilt([&] {
        return std::make_unique<flt_cmdDocumentClose>(doc_LoadCommandName(kCloseProjectName),
                                                      filter, document, m_pViewContext, forget);
    });
}

bool doc_CommandController::SaveDocument(doc_DocDocument& document, const flt_FilterProxy& filter,
                                         const typ_String& path, const typ_String& packFolder,
                                         const typ_String& packName) {
    // There is no context check: the document comes as an argument, and the selection goes along
    // as a pointer that is null before the first Attach.
    return SubmitBuilt([&] {
        return std::make_unique<flt_cmdDocumentSave>(doc_LoadCommandName(kSaveProjectName),
                                                     document, filter, path, packFolder, packName,
                                                     m_pSelection);
    });
}

bool doc_CommandController::OpenDocument(flt_DocumentSlot& out, const flt_FilterProxy& filter,
                                         const typ_String& path, std::int32_t mode,
                                         const tpl_Data* options, bool linkedGraphics) {
    return SubmitOpen(out, filter, path, mode, options, linkedGraphics, {});
}

bool doc_CommandController::SubmitOpen(flt_DocumentSlot& out, const flt_FilterProxy& filter,
                                       const typ_String& path, std::int32_t mode,
                                       const tpl_Data* options, bool linkedGraphics,
                                       flt_SlotChangedHook changed) {
    // Moving the hook out of a parameter captured by reference is fine because SubmitBuilt calls
    // the maker only once.
    return SubmitBuilt([&] {
        return std::make_unique<flt_cmdDocumentOpen>(doc_LoadCommandName(kOpenDocumentName), out,
                                                     filter, path, mode, options, linkedGraphics,
                                                     std::move(changed));
    });
}

// Works on a duplicate throughout and leaves the old document in its slot until the last step, so
// a failure before the close still has the original to go back to.
bool doc_CommandController::SaveDocumentAs(doc_IRuntimeDocContainer& container,
                                           flt_DocumentSlot& document,
                                           const flt_FilterProxy& filter, const typ_String& path,
                                           bool switchDocument) {
    doc_DocDocument* old = document.get();
    if (!old)
        return false;
    flt_DocumentSlot duplicate;
    doc_DocDocument* copy = nullptr; // read by the switch when it runs
    const bool saved =
        RunMacro(kSaveAsName,
                 {[&] {
                      // The duplicate is made while this step builds its command, so copy is set
                      // before the save step below dereferences it. If no duplicate came out, the
                      // false answer stops the macro before that step is reached.
                      const bool made = DuplicateDocument(*old, filter, duplicate) && duplicate;
                      copy = duplicate.get();
                      return made;
                  },
                  [&] { return !switchDocument || SetNewDocument(container, &copy, path, false); },
                  [&] { return SaveDocument(*copy, filter, path, "", ""); },
                  [&] { return !switchDocument || CloseDocument(document, filter); }});

    // The slot is empty at this point because the close was the macro's last step, so taking over
    // the duplicate replaces nothing.
    if (saved && switchDocument) {
        assert(!document && "the old document was closed by the macro");
        document = std::move(duplicate);
    } else if (!saved && switchDocument) {
        // The macro may have put the copy into the view before it failed: put the old document
        // back before the copy goes.
        if (!document)
            document = std::move(duplicate);
        // The switch back is only submitted when the view shows something other than the slot's
        // document; a macro that failed before its switch ran needs none.
        doc_DocDocument* restore = document.get();
        if (m_pViewContext && m_pViewContext->GetDocument() != restore)
            SetNewDocument(container, &restore, path, false);
    }
    // Must follow the switch back, or the view would still be showing the copy as it is deleted.
    // Without switchDocument this is where the saved copy is dropped.
    duplicate.reset();
    RefreshContext();
    return saved;
}

// The duplicate is the safety copy and is made while the first step builds, before the close can
// run. The close, the open and the switch then run in that order at Commit, linked through the
// document slot and the reopened pointer.
bool doc_CommandController::RevertDocument(doc_IRuntimeDocContainer& container,
                                           flt_DocumentSlot& document,
                                           const flt_FilterProxy& filter, const typ_String& path,
                                           std::int32_t mode, bool linkedGraphics) {
    doc_DocDocument* old = document.get();
    if (!old)
        return false;
    flt_DocumentSlot duplicate;
    flt_DocumentSlot reopened;
    doc_DocDocument* reopenedDocument = nullptr; // filled when the open runs
    // The opened document does not exist yet when the switch is queued, so the hook stores its
    // address at run time and the switch reads it from the variable.
    const flt_SlotChangedHook opened = [&](doc_DocDocument* now) { reopenedDocument = now; };
    // The closed document is gone by the time the reopened one is handed over, so the container
    // is never asked to destroy the document it held.
    const bool reverted = RunMacro(
        kRevertDocumentName,
        {[&] { return DuplicateDocument(*old, filter, duplicate) && duplicate; },
         [&] { return CloseDocument(document, filter); },
         [&] { return SubmitOpen(reopened, filter, path, mode, nullptr, linkedGraphics, opened); },
         [&] { return SetNewDocument(container, &reopenedDocument, path, false); }});

    if (reverted) {
        document = std::move(reopened);
    } else if (document.get() != old) {
        // The project was closed: its copy as it was before the revert takes its place.
        doc_DocDocument* restore = duplicate.get();
        // This works although the close has cleared the document pointers, because the switch
        // needs only the view context.
        SetNewDocument(container, &restore, "", false);
        // A document that did get opened is dropped only after the view has been given the copy,
        // as the view may have been showing it.
        reopened.reset();
        document = std::move(duplicate);
    }
    duplicate.reset();
    // The refreshes made while the macro was being queued saw the view before the switch, so the
    // pointers are taken again now.
    RefreshContext();
    return reverted;
}

bool doc_CommandController::ExportAsHtml(doc_DocDocument& document, const flt_FilterProxy& filter,
                                         const typ_String& path, const typ_String& secondText) {
    auto* factory = aim_Installed<clp_CommandFactory>("clp_CommandFactory");
    if (!factory || !m_pViewContext)
        return false;
    return SubmitBuilt([&] {
        return factory->MakeExportHtml(doc_LoadCommandName(kExportAsHtmlName), document, filter,
                                       path, secondText, *m_pViewContext);
    });
}

bool doc_CommandController::ExportAsGif(doc_DocDocument& document, const typ_String& path) {
    auto* factory = aim_Installed<clp_CommandFactory>("clp_CommandFactory");
    // Only the factory is needed, because the document is an argument and no view context goes to
    // the command, unlike the HTML export.
    if (!factory)
        return false;
    return SubmitBuilt([&] {
        return factory->MakeExportDocumentAsGif(doc_LoadCommandName(kExportAsGifName), path,
                                                document);
    });
}
