/*
 * Builds content packs on disk and enters them in the registry, where the repository finds them.
 * For each pack the constructor makes a folder with a catalogue in it, writes a .cp file that
 * describes the pack, and adds the registry values that point at both. Only after the last pack
 * does it read the repository again. The destructor deletes the .cp files and reads it once more,
 * so the object has to outlive whatever a test does with its packs. PicturePack gives a ready
 * description, with pictures made by Thumbnail.
 */
#include "app/tests/uis_catalogue.h"

#include "repository/cph/contentpack.h"
#include "repository/rep/register.h"
#include "testdata/content/content.h"

#include "platform/imaging/codec.h"

#include "core/reg/registry.h"

#include <fstream>

namespace uis_test {

namespace {

constexpr const char* kLayoutKind = "615C3251-2524-11d4-B675-00105AAA78CA";
constexpr const char* kGraphicKind = "615C3251-2524-11d4-B675-00105AAA78C9";

// The pack file and the volume's registry key hold ids in braces, while file names, folder names
// and the pack's own key use the bare text.
std::string Braced(const std::string& id) {
    return "{" + id + "}";
}

// Another GUID text from id, one per digit: the digit put in front of the first group, which
// loses its last digit.
std::string Derived(const std::string& id, char digit) {
    // With 'D', B2000000-0000 becomes DB200000-0000: the eighth character is dropped and the rest
    // goes on from the first hyphen. Ids that differ only in that eighth character would give the
    // same result.
    return digit + id.substr(0, 7) + id.substr(8);
}

void Reload() {
    rep_UnregisterRepository();
    rep_RegisterRepository();
}

} // namespace

CataloguePacks::CataloguePacks(const std::vector<CataloguePack>& packs) {
    testdata::InstallStarterContent(QN_CONTENT_DIR);
    auto* registry = reg_Registry::Instance();
    for (const CataloguePack& wanted : packs) {
        const std::filesystem::path volume = Path() / wanted.id;
        std::filesystem::create_directories(volume);
        // A copy, because the caller's list is const; volumes the caller has set are replaced by
        // the pack's single one.
        testdata::CatalogueDescription catalogue = wanted.catalogue;
        const bool layouts = catalogue.kind == testdata::CatalogueKind::Layouts;
        // This one id goes into the catalogue, the pack file and the registry key, which ties the
        // three together.
        const std::string volumeId = Derived(wanted.id, 'D');
        catalogue.volumes = {{1, volumeId}};
        testdata::WriteCatalogue(catalogue, volume.string(), "catalogue");

        cph_ContentPack pack;
        pack.id = Braced(wanted.id);
        pack.name = wanted.name;
        pack.number = "1";
        // An empty universe has to stay empty text, since Braced would turn it into "{}".
        pack.universe = {wanted.universe.empty() ? "" : Braced(wanted.universe), "World", "", "", ""};
        pack.volumes.push_back({Braced(volumeId), "Disc " + wanted.name, ""});
        pack.datastores.push_back(
            {Braced(Derived(wanted.id, 'C')), layouts ? "LayoutDatastore" : "CoreDatastore", "",
             layouts ? kLayoutKind : kGraphicKind, "catalogue.mgr", Braced(volumeId)});
        const auto bytes = pack.Write();
        const std::filesystem::path file = Path() / (wanted.id + ".cp");
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before Reload reads it.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        const std::string key = "ContentPacks\\" + wanted.id;
        registry->WriteString(key, "CPData", file.string(), true, 2);
        const std::string volumeKey = key + "\\" + Braced(volumeId);
        registry->WriteDWord(volumeKey, "InstallFlag", 1, true, 2);
        registry->WriteString(volumeKey, "Location", volume.string() + "/", true, 2);
        m_ids.push_back(wanted.id);
    }
    Reload();
}

CataloguePacks::~CataloguePacks() {
    // The files have to go before the reload, or it would still find them; m_folder is destroyed
    // only after this body.
    for (const std::string& id : m_ids)
        std::filesystem::remove(Path() / (id + ".cp"));
    Reload();
}

CataloguePack PicturePack() {
    CataloguePack pack{"B2000000-0000-0000-0000-000000000002", "Party Pack", "", {}};
    pack.catalogue.kind = testdata::CatalogueKind::Layouts;
    const std::string party = "A2000000-0000-0000-0000-000000000001";
    const std::string cards = "A2000000-0000-0000-0000-000000000002";
    const std::string signs = "A2000000-0000-0000-0000-000000000003";
    // All items lie in Invitations, a child of Parties & Fun, so Signs stays empty.
    pack.catalogue.categories = {{party, "Parties & Fun", {{cards, "Invitations", {}}}},
                                 {signs, "Signs", {}}};
    const char* names[] = {"Balloons", "Cake", "Confetti", "Dance", "Garden", "Lanterns"};
    for (int i = 0; i < 6; ++i) {
        testdata::CatalogueItem item;
        item.id = "B3000000-0000-0000-0000-00000000000" + std::to_string(i);
        item.name = names[i];
        item.file = "layouts.mrb";
        item.folder = "layouts";
        item.categories = {cards};
        // Each picture differs in height and shade: i = 3 gives 60 by 60 in grey 120, and the last
        // one reaches grey 200, which still fits a byte.
        item.thumbnail = Thumbnail(60, 45 + 5 * i, static_cast<std::uint8_t>(40 * i));
        pack.catalogue.items.push_back(item);
    }
    return pack;
}

std::vector<std::uint8_t> Thumbnail(int width, int height, std::uint8_t grey) {
    const imk_Bitmap bitmap(width, height, imk_Color{grey, grey, grey, 255});
    return imk_Encode(bitmap, {imk_Format::Png, 24});
}

} // namespace uis_test
