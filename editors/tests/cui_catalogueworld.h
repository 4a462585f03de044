// What the tests of the catalogue dialogs share: one content pack in temporary settings roots
// with a read-only graphics catalogue made by the catalogue builder and the user's own catalogue
// made by rep_CreateUserCatalogue, both read by the real repository; and a driver that acts on
// the modal dialogs as they come up, the innermost first.
#pragma once

#include "browsers/tests/modaltest.h"
#include "core/tests/reg_temp_roots.h"

#include <wx/timer.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ui_Dialog;

namespace cuitest {

// The read-only catalogue's categories: Animals > Songbirds > Owls, Animals > Cats, Holidays, and
// Special holding the two reserved categories "Hidden" and "Swatches".
inline constexpr const char* kAnimals = "C1000000-0000-0000-0000-0000000000A0";
inline constexpr const char* kBirds = "C1000000-0000-0000-0000-0000000000A1";
inline constexpr const char* kOwls = "C1000000-0000-0000-0000-0000000000A2";
inline constexpr const char* kCats = "C1000000-0000-0000-0000-0000000000A3";
inline constexpr const char* kHolidays = "C1000000-0000-0000-0000-0000000000B0";
inline constexpr const char* kSpecial = "C1000000-0000-0000-0000-0000000000C0";
inline constexpr const char* kHidden = "B46FD234-0FD6-11d3-BA4E-00104BC9B67E";
inline constexpr const char* kSwatches = "B129384A-54DF-11d3-BA5B-00104BC9B67E";
// Its one graphic, in Holidays with the keyword "red", licensed for commercial use.
inline constexpr const char* kRose = "B1000000-0000-0000-0000-000000000001";

class CatalogueWorld : public RegTempRoots {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path UserCatalogue() const { return m_folder / "user" / "rwdatastore.db"; }
    std::filesystem::path ContentFolder() const { return m_folder / "content"; }
    // Adds a graphic of that path to the user catalogue through the repository; answers its
    // GUID text.
    std::string ImportGraphic(const std::string& path, const std::string& name);
    // Gives the user catalogue's graphic exactly these categories (besides the imported ones).
    void AssignCategories(const std::string& graphic, const std::vector<std::string>& names);
    // The names of the graphic's rows in the user catalogue file, read with SQL of the test's
    // own: table "Categories" or "Keywords", in name order.
    std::vector<std::string> StoredNames(const std::string& table,
                                         const std::string& graphic) const;
    std::string CatalogueBytes() const;
};

// Acts once on each modal dialog of the expected templates, in order.
using browserstest::ModalSteps;

// A click on the control of that template id, as the control reports it.
using browserstest::Press;

} // namespace cuitest
