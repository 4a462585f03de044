#include "testdata/content/content.h"

#include "testdata/catalogue/builder.h"
#include "testdata/mrf/catalogue.h"
#include "testdata/mrf/fixturewriter.h"
#include "testdata/tempfolder.h"

#include "core/aim/addin.h"
#include "core/flt/storageconverter.h"
#include "core/gel/builder.h"
#include "core/gel/element.h"
#include "core/gel/primitives.h"
#include "core/prs/accessors.h"
#include "core/prs/memorystore.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "document/doc/document.h"
#include "document/flt/filters.h"
#include "document/flt/graphicbrokers.h"
#include "document/mre/documentobject.h"
#include "document/tpl/templatebroker.h"
#include "document/tpl/templates.h"
#include "platform/imaging/codec.h"
#include "platform/registry/registry.h"
#include "repository/cph/contentpack.h"
#include "repository/rep/graphicobject.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testdata {

namespace {

namespace fs = std::filesystem;

constexpr const char* kLinesCategory = "1D6E2C70-5A3B-4E0C-9B7A-3C5E0F1A2B20";
constexpr const char* kShapesCategory = "1D6E2C70-5A3B-4E0C-9B7A-3C5E0F1A2B21";
constexpr const char* kBalloonsCategory = "1D6E2C70-5A3B-4E0C-9B7A-3C5E0F1A2B22";
constexpr const char* kStarterKeyword = "1D6E2C70-5A3B-4E0C-9B7A-3C5E0F1A2B30";
constexpr const char* kLayoutKeyword = "1D6E2C70-5A3B-4E0C-9B7A-3C5E0F1A2B31";
constexpr const char* kCoreDatastore = "1D6E2C70-5A3B-4E0C-9B7A-3C5E0F1A2B40";
constexpr const char* kLayoutDatastore = "1D6E2C70-5A3B-4E0C-9B7A-3C5E0F1A2B41";
constexpr const char* kUserDatastore = "1D6E2C70-5A3B-4E0C-9B7A-3C5E0F1A2B42";
constexpr const char* kUserPathKey = "UserDatastore";

// The type of each blank layout: 28034 is a portrait page (catalogue printing reuses it).
const typ_GUID* const kBlankTypes[] = {
    &guid_SimpleDocType, &guid_SimpleDocType,  &guid_BookletDocType, &guid_CalendarDocType,
    &guid_SimpleDocType, &guid_BookletDocType, &guid_SimpleDocType,  &guid_CalendarDocType,
    &guid_SimpleDocType, &guid_BookletDocType, &guid_SimpleDocType,
};

// A small page picture: white with a grey frame, landscape or portrait.
Bytes PageThumbnail(bool portrait) {
    const int width = portrait ? 34 : 44;
    const int height = portrait ? 44 : 34;
    imk_Bitmap bitmap(width, height);
    for (int x = 0; x < width; ++x) {
        bitmap.SetPixel(x, 0, {128, 128, 128, 255});
        bitmap.SetPixel(x, height - 1, {128, 128, 128, 255});
    }
    for (int y = 0; y < height; ++y) {
        bitmap.SetPixel(0, y, {128, 128, 128, 255});
        bitmap.SetPixel(width - 1, y, {128, 128, 128, 255});
    }
    return imk_Encode(bitmap, {imk_Format::Png, 24});
}

// A project of the type with one page, packed into its flat form.
Bytes PackedProject(const typ_GUID& type, const fs::path& scratch) {
    flt_QN6Filter filter;
    const fs::path project = scratch / "layout.qnp";
    const fs::path packed = scratch / "layout.pack";
    fs::remove(project);
    {
        auto document = filter.CreateDefault();
        document->SetTemplate(tpl_TemplateProxy(
            type, aim_addin::Instance().FindFactory(guid_TemplateBroker.GetString())));
        tpl_CreateRootChildren(*document);
        const auto settings = tpl_GetRootChild(*document, tpl_RootChildKind::Settings);
        prs_SetStringByProxy(settings, pk_templateid, type.GetString());
        tpl_Templates::AddCanvas(*document, settings, nullptr, nullptr);
        if (!filter.Save(project.string(), *document))
            throw std::runtime_error("the layout project cannot be saved");
        filter.Close(document.get());
    }
    if (!flt_StorageConverter().PackFile(project.string(), packed.string()))
        throw std::runtime_error("the layout project cannot be packed");
    std::ifstream in(packed, std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteLayouts(const fs::path& folder) {
    CatalogueDescription d;
    d.kind = CatalogueKind::Layouts;
    d.categories = {
        {kLayoutRootCategory, "Blank Layouts", {{kLayoutUniverseCategory, "Quillan", {}}}},
        {kHiddenLayoutCategory, "Hidden Layouts", {}}};
    d.keywords = {{kLayoutKeyword, "blank", {}}};
    d.volumes = {{1, kStarterContentVolume}};
    MrfType layouts{kMrfLayoutType, "Layouts", 24, {}, false, {}};
    const TempFolder scratch;
    const auto add = [&](const StarterItem& layout, const typ_GUID& type, bool portrait) {
        CatalogueItem item;
        item.id = layout.id;
        item.name = layout.name;
        item.file = "layouts.mrb";
        item.folder = "layouts";
        item.categories = {layout.category};
        item.keywords = {kLayoutKeyword};
        item.thumbnail = PageThumbnail(portrait);
        d.items.push_back(item);
        layouts.resources.push_back(
            {"{" + layout.id + "}", PackedProject(type, scratch.Path()), {}, {}});
    };
    const auto& blanks = StarterBlankLayouts();
    for (std::size_t i = 0; i < blanks.size(); ++i)
        add(blanks[i], *kBlankTypes[i], i == 1);
    add({kColorSwatchLayout, "Colour Swatches", kHiddenLayoutCategory}, guid_SimpleDocType, true);
    WriteCatalogue(d, folder.string(), "layouts");
    MrfFile file;
    file.types.push_back(std::move(layouts));
    WriteBytes((folder / "layouts.mrb").string(), WriteMrfVersion1(file));
}

using Outline = std::vector<Point2<float>>;

// The outline of the n-th core graphic in a 100 x 100 box: lines, frames and rectangles, the
// ellipses, polygons with three to eight corners, and the balloon with its tail.
Outline OutlineOf(const StarterItem& graphic, std::size_t n) {
    const auto polygon = [](int corners, float turn) {
        Outline points;
        for (int i = 0; i <= corners; ++i) {
            const double angle = turn + 2 * 3.14159265358979 * i / corners;
            points.push_back({static_cast<float>(50 + 50 * std::cos(angle)),
                              static_cast<float>(50 + 50 * std::sin(angle))});
        }
        return points;
    };
    if (graphic.category == kLinesCategory)
        return {{0, 50}, {100, 50}};
    if (graphic.category == kBalloonsCategory) {
        Outline points = polygon(24, 0);
        points.insert(points.begin() + 7, {{30, 110}, {40, 95}});
        return points;
    }
    if (graphic.name.find("Rectangle") != std::string::npos || graphic.name == "Frame" || n == 5 ||
        n == 6)
        return {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    if (n == 7 || n == 8)
        return polygon(24, 0);
    return polygon(3 + static_cast<int>(n % 6), -1.5707963f);
}

// The element stream of a graphic with one element of the outline.
Bytes GraphicResource(const StarterItem& item, const Outline& outline, bool filled) {
    auto object = mre_DocumentObject().CreateObject(guid_GraphicType);
    auto* graphic = dynamic_cast<rep_GraphicObject*>(object.get());
    if (!graphic)
        throw std::runtime_error("no graphic object maker is installed");
    // The stream carries the GUID that the catalogue's entry gives the graphic.
    graphic->SetObjectID(typ_GUID(item.id));
    prs_SetString(*graphic, pk_graphicname, item.name);
    gel_pcBuilder builder;
    builder.Begin('m');
    builder.AddPoints(std::span(outline.data(), 1));
    builder.Begin('l');
    builder.AddPoints(std::span(outline.data() + 1, outline.size() - 1));
    gel_GraphicElement& element = *graphic->AddElement();
    element.SetPrimitives(builder.Finish());
    auto record = std::make_unique<gel_ElementRecord>();
    record->penWidth = 2;
    record->stroke = 1;
    record->fill = filled ? 1 : 0;
    element.SetRecord(std::move(record));
    prs_MemoryStore store;
    if (!flt_GraphicObjectSerializer(&store, true).Write(*graphic))
        throw std::runtime_error("a core graphic cannot be written");
    return store.GetBuffer();
}

// The outline drawn into a 40 x 40 picture.
Bytes OutlineThumbnail(const Outline& outline) {
    imk_Bitmap bitmap(40, 40);
    for (std::size_t i = 1; i < outline.size(); ++i) {
        const auto& a = outline[i - 1];
        const auto& b = outline[i];
        for (int step = 0; step <= 64; ++step) {
            const float t = step / 64.0f;
            const int x = static_cast<int>(2 + (a.x + (b.x - a.x) * t) * 0.3f);
            const int y = static_cast<int>(2 + (a.y + (b.y - a.y) * t) * 0.3f);
            if (x >= 0 && x < 40 && y >= 0 && y < 40)
                bitmap.SetPixel(x, y, {0, 0, 0, 255});
        }
    }
    return imk_Encode(bitmap, {imk_Format::Png, 24});
}

void WriteGraphics(const fs::path& folder) {
    CatalogueDescription d;
    d.categories = {{kLinesCategory, "Lines", {}},
                    {kShapesCategory, "Shapes", {}},
                    {kBalloonsCategory, "Balloons", {}}};
    d.keywords = {{kStarterKeyword, "starter", {}}};
    d.volumes = {{1, kStarterContentVolume}};
    MrfType bodies{kMrfGraphicType, "Graphics", 28, {}, false, {}};
    std::size_t n = 0;
    for (const auto& graphic : StarterGraphics()) {
        const Outline outline = OutlineOf(graphic, n++);
        CatalogueItem item;
        item.id = graphic.id;
        item.name = graphic.name;
        item.file = "core.mrb";
        item.folder = "core";
        item.categories = {graphic.category};
        item.keywords = {kStarterKeyword};
        item.thumbnail = OutlineThumbnail(outline);
        d.items.push_back(item);
        bodies.resources.push_back(
            {"{" + graphic.id + "}",
             GraphicResource(graphic, outline, graphic.name.starts_with("Filled")),
             MrfGraphicFields(100, 100),
             {}});
    }
    WriteCatalogue(d, folder.string(), "core");
    MrfFile file;
    file.types.push_back(std::move(bodies));
    WriteBytes((folder / "core.mrb").string(), WriteMrfVersion1(file));
}

void WritePack(const fs::path& folder) {
    cph_ContentPack pack;
    pack.id = std::string("{") + kStarterPack + "}";
    pack.name = "Starter Content";
    pack.description = "Blank layouts, shapes and lines";
    pack.number = "1";
    pack.required = true;
    pack.universe = {"", "", "", "", ""};
    pack.volumes = {{kStarterContentVolume, "Starter Content", ""},
                    {kStarterUserVolume, "User Content", ""}};
    pack.datastores = {
        {kCoreDatastore, "CoreDatastore", "", "615C3251-2524-11d4-B675-00105AAA78C9",
         "core/core.mgr", kStarterContentVolume},
        {kLayoutDatastore, "LayoutDatastore", "", "615C3251-2524-11d4-B675-00105AAA78CA",
         "layouts/layouts.mgr", kStarterContentVolume},
        {kUserDatastore, "ReadWriteGraphicsDatastore", "", "615C3251-2524-11d4-B675-00105AAA78C7",
         kUserCatalogueFile, kStarterUserVolume}};
    const auto bytes = pack.Write();
    WriteBytes((folder / "starter.cp").string(), Bytes(bytes.begin(), bytes.end()));
}

Bytes Text(std::string_view text) {
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

Bytes DWord(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// Sets the value under the machine-wide product key unless it is there already.
void SeedValue(const std::string& productKey, const std::string& key, const char* name,
               std::uint32_t type, const Bytes& data) {
    const std::string path = productKey + key;
    registry_Key handle;
    if (registry_Key::Create(registry_Root::LocalMachine, path, handle) != registry_Status::Ok)
        throw std::runtime_error("the key " + path + " cannot be created");
    registry_Value existing;
    if (handle.QueryValue(name, existing) == registry_Status::Ok)
        return;
    if (handle.SetValue(name, type, data) != registry_Status::Ok)
        throw std::runtime_error(std::string("the value ") + name + " cannot be written");
}

} // namespace

const std::vector<StarterItem>& StarterBlankLayouts() {
    static const std::vector<StarterItem> layouts = {
        {"BC71C833-F0FF-4160-B000-F501C5F4BC5D", "Blank Landscape Page", kLayoutUniverseCategory},
        {"235BDCBB-46A3-4A32-A8A3-24560214B3AF", "Blank Portrait Page", kLayoutUniverseCategory},
        {"7353B8FB-5EA6-431F-8A02-4B16C37B9EC2", "Blank Greeting Card", kLayoutUniverseCategory},
        {"0F73A254-CD10-4766-9E34-DD32231B0ECA", "Blank Calendar", kLayoutUniverseCategory},
        {"566FA419-9B1E-466E-B16E-63F76EFA1904", "Blank Banner", kLayoutUniverseCategory},
        {"5D22BE93-6B8D-4093-A6DF-A3AB32CEB38A", "Blank Booklet", kLayoutUniverseCategory},
        {"B2CD8325-6D9E-4D99-AD7B-BE1546DA522B", "Blank Labels", kLayoutUniverseCategory},
        {"176D920C-5C17-4705-B959-A294BFFE825D", "Blank Year Calendar", kLayoutUniverseCategory},
        {"0FF626F6-8782-46D8-AD44-DC180A6CAE92", "Blank Business Cards", kLayoutUniverseCategory},
        {"0F0807C0-9F94-4F47-AA20-9106BB01B23C", "Blank Folded Card", kLayoutUniverseCategory},
        {"5556C280-D190-4AB5-8DE9-3260E11A1BFB", "Blank Postcards", kLayoutUniverseCategory},
    };
    return layouts;
}

const std::vector<StarterItem>& StarterGraphics() {
    static const std::vector<StarterItem> graphics = [] {
        std::vector<StarterItem> list = {
            {"7A4D71E7-0FA4-11D3-BA4E-00104BC9B67E", "Line", kLinesCategory},
            {"87F28F6C-0FA4-11D3-BA4E-00104BC9B67E", "Line", kLinesCategory},
            {"8C9EFCC5-0FA4-11D3-BA4E-00104BC9B67E", "Frame", kShapesCategory},
            {"8B2A320C-0FA4-11D3-BA4E-00104BC9B67E", "Filled Rectangle", kShapesCategory},
            {"D58E000E-439B-11D3-BA54-00104BC9B67E", "Balloon", kBalloonsCategory},
        };
        const char* const shapes[] = {
            "9DE5BA70-490F-11D3-BA54-00104BC9B67E", "6D5E1F23-0FA4-11D3-BA4E-00104BC9B67E",
            "9DE5BA6E-490F-11D3-BA54-00104BC9B67E", "84F81D68-0FA4-11D3-BA4E-00104BC9B67E",
            "9DE5BA71-490F-11D3-BA54-00104BC9B67E", "74D41811-0FA4-11D3-BA4E-00104BC9B67E",
            "9DE5BA72-490F-11D3-BA54-00104BC9B67E", "7639B288-0FA4-11D3-BA4E-00104BC9B67E",
            "7639B5E5-0FA4-11D3-BA4E-00104BC9B67E", "8C9F0024-0FA4-11D3-BA4E-00104BC9B67E",
            "9DE5BA6F-490F-11D3-BA54-00104BC9B67E", "7044C427-0FA4-11D3-BA4E-00104BC9B67E",
            "78E95DDC-0FA4-11D3-BA4E-00104BC9B67E", "8666CD82-0FA4-11D3-BA4E-00104BC9B67E",
            "74D41BC8-0FA4-11D3-BA4E-00104BC9B67E", "7210A9A5-0FA4-11D3-BA4E-00104BC9B67E",
            "7F092802-0FA4-11D3-BA4E-00104BC9B67E", "7639C3B5-0FA4-11D3-BA4E-00104BC9B67E",
            "6D5E0E8F-0FA4-11D3-BA4E-00104BC9B67E", "7639C541-0FA4-11D3-BA4E-00104BC9B67E",
            "78E95C1A-0FA4-11D3-BA4E-00104BC9B67E", "7D9C0267-0FA4-11D3-BA4E-00104BC9B67E",
            "7639C96E-0FA4-11D3-BA4E-00104BC9B67E", "6EDC0B1E-0FA4-11D3-BA4E-00104BC9B67E",
            "8B2A41DF-0FA4-11D3-BA4E-00104BC9B67E", "6D5DFD5A-0FA4-11D3-BA4E-00104BC9B67E",
            "81E9BC66-0FA4-11D3-BA4E-00104BC9B67E", "84F81B94-0FA4-11D3-BA4E-00104BC9B67E",
            "7044A696-0FA4-11D3-BA4E-00104BC9B67E", "6EDC2350-0FA4-11D3-BA4E-00104BC9B67E",
            "78E94A77-0FA4-11D3-BA4E-00104BC9B67E", "8666C6A2-0FA4-11D3-BA4E-00104BC9B67E",
            "7210A713-0FA4-11D3-BA4E-00104BC9B67E", "81E9AF00-0FA4-11D3-BA4E-00104BC9B67E",
            "74D43166-0FA4-11D3-BA4E-00104BC9B67E", "84F80B94-0FA4-11D3-BA4E-00104BC9B67E",
        };
        int n = 0;
        for (const char* id : shapes)
            list.push_back({id, "Shape " + std::to_string(++n), kShapesCategory});
        return list;
    }();
    return graphics;
}

void WriteStarterContent(const std::filesystem::path& folder) {
    fs::create_directories(folder / "core");
    fs::create_directories(folder / "layouts");
    WriteGraphics(folder / "core");
    WriteLayouts(folder / "layouts");
    WritePack(folder);
}

void InstallStarterContent(const std::filesystem::path& folder, const std::string& productKey) {
    const auto Seed = [&](const std::string& key, const char* name, std::uint32_t type,
                          const Bytes& data) { SeedValue(productKey, key, name, type, data); };
    const std::string content = fs::absolute(folder).lexically_normal().string();
    const std::string user = std::string(1, 'U') + ":\\";
    Seed("ContentPacks", "CPDatabase", kRegistryTypeString, Text(user + "CPDatabase"));
    const std::string pack = std::string("ContentPacks\\") + kStarterPack;
    Seed(pack, "CPData", kRegistryTypeString, Text(content + "/starter.cp"));
    const std::string contentVolume = pack + "\\{" + kStarterContentVolume + "}";
    Seed(contentVolume, "InstallFlag", kRegistryTypeDWord, DWord(1));
    Seed(contentVolume, "Location", kRegistryTypeString, Text(content));
    const std::string userVolume = pack + "\\{" + kStarterUserVolume + "}";
    Seed(userVolume, "InstallFlag", kRegistryTypeDWord, DWord(1));
    Seed(userVolume, "Location", kRegistryTypeString, Text(user));
    Bytes mapping = Text("ReadWriteGraphicsDatastore");
    const Bytes key = Text(kUserPathKey);
    mapping.insert(mapping.end(), key.begin(), key.end());
    mapping.push_back(0);
    Seed("Settings\\Paths", "KeyMapping", kRegistryTypeBinary, mapping);
    const std::string path = std::string("Settings\\Paths\\") + kUserPathKey;
    Seed(path, "Path", kRegistryTypeString, Text(user));
    Seed(path, "RelPath", kRegistryTypeString, Text(kUserCatalogueFile));
    Seed(path, "Title", kRegistryTypeString, Text("User Catalogue"));
    Seed(path, "InstallFlags", kRegistryTypeDWord, DWord(2));
    Seed("Settings", "DefragCount", kRegistryTypeDWord, DWord(0));
    Seed("Settings", "DefragThreshold", kRegistryTypeDWord, DWord(50));
}

} // namespace testdata
