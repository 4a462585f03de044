/*
 * Checks that the libraries, once registered together, can reach each other through their seams.
 * One test registers the document, interchange, text, repository, effects and view libraries into
 * a reset add-in registry and compares the names of the seams still empty with a fixed set. The
 * other drives the export and clipboard entry points of a command controller and searches the
 * captured diagnostics for the text that marks a command nobody installed. Both work on
 * process-wide singletons, so each test resets what it used before it ends.
 */
#include "document/doc/registration.h"
#include "interchange/flt/filterbroker.h"

#include "effects/eff/registration.h"
#include "repository/rep/register.h"
#include "text/pub/textengine.h"
#include "view/vcw/registration.h"

#include "document/doc/commandcontroller.h"
#include "interchange/clp/commands.h"
#include "interchange/clp/datatransfer.h"
#include "testdata/editorsworld.h"

#include "core/aim/addin.h"
#include "core/dia/capturelog.h"
#include "core/dia/logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// The seams whose filling library, or the part of it that fills them, is not built yet. A
// library that starts filling one of them takes it off this list.
const std::set<std::string> kNotBuiltYet = {};

} // namespace

TEST(AppSeams, RegisteringEveryBuiltLibraryLeavesOnlyTheUnbuiltSeamsEmpty) {
    aim_addin::Instance().Reset();
    doc_RegisterDocumentModel();
    flt_RegisterInterchange();
    pub_RegisterTextEngine();
    rep_RegisterRepository();
    eff_RegisterEffects();
    vcw_RegisterView();

    std::set<std::string> empty;
    for (const auto& seam : aim_ReportEmptySeams(doc_ListSeams()))
        empty.insert(seam.name);
    // The comparison fails both ways: on an empty seam that is not listed and on a listed seam
    // that is now filled. While the list is empty, one unfilled seam is enough.
    EXPECT_EQ(empty, kNotBuiltYet);

    pub_UnregisterTextEngine();
    rep_UnregisterRepository();
    aim_addin::Instance().Reset();
}

TEST(AppSeams, TheExportAndClipboardEntryPointsHaveTheirCommands) {
    testdata::EditorsWorld world;
    // The logger owns the sink, so this pointer must not be used after the Reset at the end.
    auto* log = static_cast<dia_CaptureLog*>(
        dia_DiagnosticLogger::Instance().AddSink(std::make_unique<dia_CaptureLog>(9)));
    doc_CommandController& controller = world.GetController();
    clp_DataTransferImpl transfer(nullptr);
    clp_DataSource nothing;
    for (int round = 0; round < 2; ++round) {
        // The folder does not exist, so the exports fail even with their commands installed; the
        // log, not the result, tells a missing command apart.
        EXPECT_FALSE(controller.ExportGraphic("Export", "/nonexistent/out.png", 0, 0, 0));
        EXPECT_FALSE(controller.ExportAsGif(world.GetDocument(), "/nonexistent/out.gif"));
        EXPECT_FALSE(controller.ExportAsHtml(world.GetDocument(), flt_FilterProxy(),
                                             "/nonexistent/out.jpg", "Quillan 2003"));
        (void)controller.CopyObjects(transfer);
        EXPECT_FALSE(controller.PasteObjects(transfer, 0, 0, &nothing));
        (void)controller.CopyText(transfer);
        (void)controller.PasteText(transfer, &nothing);
    }
    const std::vector<typ_String> texts = log->GetTexts();
    for (const char* command : {"flt_cmdExportGraphic", "flt_cmdExportDocumentAsGif",
                                "flt_cmdExportHtml", "clp_cmdCopyObjects",
                                "clp_cmdPasteObjects", "clp_cmdCopyPubText", "clp_cmdPastePubText"})
        EXPECT_EQ(std::count(texts.begin(), texts.end(),
                             typ_String(command) + " - nothing installed"),
                  0)
            << command;
    dia_DiagnosticLogger::Instance().Reset();
}
