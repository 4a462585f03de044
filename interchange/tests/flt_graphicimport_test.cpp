// Importing raster files, raster images in memory and metafiles into graphic objects.
#include "interchange/flt/graphicimport.h"

#include "core/aim/addin.h"
#include "core/gel/element.h"
#include "core/gel/primitives.h"
#include "core/img/imagefile.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "document/mre/documentobject.h"
#include "document/mre/resourcebroker.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/codec.h"
#include "repository/rep/graphic.h"
#include "repository/rep/register.h"
#include "resources/resourcedll.h"
#include "testdata/metafile/writer.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

using testdata::Bytes;
using testdata::EmfRecord;
using testdata::MetaRecord;

namespace {

// Feeds small generated images to flt_GraphicObjectImportImpl and checks the graphic object that
// comes out. The helpers build metafile records and encoded pictures, the fixture writes them to a
// temporary folder, and each import fills a graphic newly made by the document model. Results are
// read back in two ways: as properties through Long and Short, and as elements through OnlyBitmap
// and HasBitmap. The last test needs no fixture and compares single extensions with the importable
// list.
const QN_ResourceDLL s_resources; // string 22500, the importable extensions

MetaRecord Rect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    return EmfRecord(43, {l, t, r, b});
}

// A 1 x 1 24-bit device-independent bitmap drawn at (x, y) over w by h.
MetaRecord StretchDib(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    // The offsets follow from the layout: 8 bytes of record type and size plus 18 words of fields
    // put the bitmap header at 80, its 40 bytes put the pixels at 120, and the single 3-byte pixel
    // is padded to a 4-byte row. Adding a field before the header would shift both offsets.
    return EmfRecord(81, {x, y, x + w, y + h, x, y, 0, 0, 1, 1, 80, 40, 120, 4, 0, 0x00CC0020, w, h,
                          40, 1, 1, 1 | 24 << 16, 0, 4, 0, 0, 0, 0, 0x00FF0000});
}

// A world transform, which the vector conversion does not support.
MetaRecord WorldTransform() {
    return EmfRecord(35, {1065353216, 0, 0, 1065353216, 0, 0});
}

Bytes Picture(imk_Format format, std::int32_t width, std::int32_t height) {
    imk_Bitmap bitmap(width, height);
    return imk_Encode(bitmap, {format, 24});
}

// The stream is a temporary that closes at the end of the statement, so the bytes are on disk
// before an importer opens the path.
void Write(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A missing property gives an empty optional, which is unequal to every number, so an EXPECT_EQ
// against a value fails for an absent property as well as for a wrong one.
std::optional<std::int32_t> Long(const rep_GraphicObject& graphic, const typ_String& key) {
    std::int32_t value = 0;
    return prs_GetLong(graphic, key, value) ? std::optional(value) : std::nullopt;
}

std::optional<std::int16_t> Short(const rep_GraphicObject& graphic, const typ_String& key) {
    std::int16_t value = 0;
    return prs_GetShort(graphic, key, value) ? std::optional(value) : std::nullopt;
}

// The image of an element that holds exactly one bitmap primitive, else null.
const img_ImageFile* OnlyBitmap(const rep_GraphicObjectImpl& graphic) {
    if (graphic.GetElementCount() != 1)
        return nullptr;
    // A null primitive pointer stays null through the cast. The image returned is borrowed, so
    // callers keep the graphic alive while they read it.
    const auto* bitmap = dynamic_cast<const gel_pcBitBlt*>(graphic.GetElement(0)->GetPrimitives());
    return bitmap ? &bitmap->GetImageFile() : nullptr;
}

// Unlike OnlyBitmap this accepts any number of elements, which suits vector results, where the
// count may vary but no bitmap may appear.
bool HasBitmap(const rep_GraphicObjectImpl& graphic) {
    for (std::int32_t i = 0; i < graphic.GetElementCount(); ++i)
        if (dynamic_cast<const gel_pcBitBlt*>(graphic.GetElement(i)->GetPrimitives()))
            return true;
    return false;
}

class FltGraphicImport : public ::testing::Test {
protected:
    void SetUp() override {
        // The add-in registry is one instance shared by all tests in the process, so the factory
        // is added just once, while the repository is registered and unregistered around each
        // test.
        if (!aim_addin::Instance().FindFactory(guid_ResourceFactory.GetString()))
            aim_addin::Instance().RegisterFactory(std::make_unique<mre_ResourceBroker>());
        rep_RegisterRepository();
    }
    void TearDown() override { rep_UnregisterRepository(); }

    // A graphic as the document model makes it, with the graphic type's properties.
    static std::unique_ptr<rep_GraphicObjectImpl> NewGraphic() {
        // Ownership moves from the general pointer to the concrete one: release() lets go of the
        // object and the returned unique_ptr takes it over.
        auto made = mre_DocumentObject().CreateObject(guid_GraphicType);
        return std::unique_ptr<rep_GraphicObjectImpl>(
            dynamic_cast<rep_GraphicObjectImpl*>(made.release()));
    }

    // The bounds match Rect(0, 0, 40, 20), and a file played as a picture is expected to come out
    // 40 by 20 pixels.
    std::string Emf(const std::string& name, const std::vector<MetaRecord>& records) {
        const std::string path = m_folder.File(name);
        Write(path, testdata::WriteEmf(records, {.bounds = {0, 0, 40, 20}, .handles = 4}));
        return path;
    }

    testdata::TempFolder m_folder;
    flt_GraphicObjectImportImpl m_importer;
};

TEST_F(FltGraphicImport, FilesImportByTheirKindAndTheFlags) {
    Write(m_folder.File("picture.WMF"),
          testdata::WriteWmf({testdata::WmfRecord(0x041B, {10, 10, 0, 0})}));
    Emf("bitmap.emf", {StretchDib(0, 0, 10, 10), Rect(0, 0, 40, 20)});
    Emf("transformed.emf", {WorldTransform(), Rect(0, 0, 40, 20)});
    Emf("plain.emf", {Rect(0, 0, 40, 20)});
    Write(m_folder.File("noext"), Picture(imk_Format::Png, 160, 80));
    const Bytes png = Picture(imk_Format::Png, 40, 80);
    // Cut short inside the header, and inside the pixels.
    Write(m_folder.File("truncated.png"), Bytes(png.begin(), png.begin() + 20));
    Write(m_folder.File("cut.png"), Bytes(png.begin(), png.end() - 30));
    Bytes huge = png; // a header claiming 65535 x 65535 pixels
    // PNG stores the width in bytes 16 to 19 and the height in 20 to 23, high byte first. Setting
    // the two low bytes of each turns 00 00 00 28 (40) into 00 00 FF FF (65535).
    for (std::size_t i : {18u, 19u, 22u, 23u})
        huge[i] = 0xFF;
    Write(m_folder.File("huge.png"), huge);
    const std::string text = "not an image";
    Write(m_folder.File("text.png"), Bytes(text.begin(), text.end()));

    struct Case {
        const char* file;
        // vectorFirst goes in through a reference that the import may change, retry allows falling
        // back to a picture, and acceptPartial allows a vector result with parts left out.
        bool vectorFirst, retry, acceptPartial;
        std::int32_t result;
        bool vectorAfter; // not checked for a failure
        std::int32_t subtype; // 0: not checked
    };
    // Rows for the same file differ in their flags. The transformed drawing gives 2 with neither
    // flag, a vector graphic with acceptPartial, and a picture with retry. The one with raster
    // parts still reports 1 under acceptPartial, so partial success is not always 0.
    const Case cases[] = {
        {"picture.WMF", true, false, false, 0, true, 7},  // the extension in any case
        {"plain.emf", true, false, false, 0, true, 7},
        {"plain.emf", false, false, false, 0, false, 4}, // a picture asked for: played
        {"bitmap.emf", true, true, false, 0, false, 4},  // raster parts: retried as a picture
        {"bitmap.emf", true, false, true, 1, true, 0},
        {"transformed.emf", true, false, true, 0, true, 7},
        {"transformed.emf", true, false, false, 2, true, 0},
        {"transformed.emf", true, true, false, 0, false, 4},
        {"noext", true, true, true, 0, false, 4},        // classified by its content
        {"truncated.png", true, true, true, 3, false, 0},
        {"cut.png", true, true, true, 3, false, 0},
        {"huge.png", true, true, true, 3, false, 0},
        {"text.png", true, true, true, 3, false, 0},
        {"missing.png", true, true, true, 3, false, 0},
        {"missing.emf", true, true, true, 3, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.vectorFirst ? " vector" : "") +
                     (c.retry ? " retry" : "") + (c.acceptPartial ? " partial" : ""));
        // A new graphic for each case keeps properties and elements of an earlier import from
        // satisfying the checks.
        const auto made = NewGraphic();
        rep_GraphicObjectImpl& graphic = *made;
        bool vector = c.vectorFirst;
        EXPECT_EQ(m_importer.ImportFile(m_folder.File(c.file), graphic, vector, c.retry,
                                        c.acceptPartial, 0),
                  c.result);
        if (c.result != 3) {
            EXPECT_EQ(vector, c.vectorAfter);
        }
        if (c.subtype == 0)
            continue;
        EXPECT_EQ(Long(graphic, pk_subtype), c.subtype);
        typ_String name;
        EXPECT_TRUE(prs_GetString(graphic, pk_graphicname, name));
        // The stored name is the bare file name with its case kept, not the path that was passed
        // in.
        EXPECT_EQ(name, c.file);
        EXPECT_EQ(Short(graphic, pk_graphictype), 1);
        if (c.subtype == 7) {
            EXPECT_EQ(Short(graphic, pk_resolution), 96);
            EXPECT_GE(graphic.GetElementCount(), 1);
            EXPECT_FALSE(HasBitmap(graphic));
        } else {
            // Only the picture is left, whatever the conversion had added.
            EXPECT_NE(OnlyBitmap(graphic), nullptr);
        }
    }
}

// Both sources are asked for as pictures, so the metafile is played into a bitmap whose size comes
// from its 40 by 20 bounds.
TEST_F(FltGraphicImport, PicturesCarryTheirSizeDepthAndResolution) {
    Write(m_folder.File("wide.png"), Picture(imk_Format::Png, 160, 80));
    Emf("drawing.emf", {Rect(0, 0, 40, 20)});
    struct Case {
        const char* file;
        std::int32_t width, height;
    };
    for (const Case& c : {Case{"wide.png", 160, 80}, Case{"drawing.emf", 40, 20}}) {
        SCOPED_TRACE(c.file);
        const auto made = NewGraphic();
        rep_GraphicObjectImpl& graphic = *made;
        bool vector = false;
        ASSERT_EQ(m_importer.ImportFile(m_folder.File(c.file), graphic, vector, true, true, 0), 0);
        const img_ImageFile* image = OnlyBitmap(graphic);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetWidth(), c.width);
        EXPECT_EQ(Long(graphic, pk_originalwidth), c.width);
        EXPECT_EQ(Long(graphic, pk_originalheight), c.height);
        // Depth and resolution are compared with the stored image itself, which ties the
        // properties to the picture and not to fixed numbers.
        EXPECT_EQ(Short(graphic, pk_bitsperpixel), image->GetBitsPerPixel());
        EXPECT_EQ(Short(graphic, pk_resolution), image->GetResolution());
    }
}

TEST_F(FltGraphicImport, MemoryImagesBecomeOneBitmapElement) {
    const Bytes jpeg = Picture(imk_Format::Jpeg, 30, 20);
    const auto made = NewGraphic();
    rep_GraphicObjectImpl& graphic = *made;
    ASSERT_EQ(m_importer.ImportMemory(jpeg, graphic), 0);
    const img_ImageFile* image = OnlyBitmap(graphic);
    ASSERT_NE(image, nullptr);
    // The element must hold the very bytes that were passed in; decoding and encoding the JPEG
    // again would fail here.
    EXPECT_EQ(std::vector<std::uint8_t>(image->GetBytes().begin(), image->GetBytes().end()), jpeg);
    EXPECT_EQ(Long(graphic, pk_originalwidth), 30);
    EXPECT_EQ(Long(graphic, pk_originalheight), 20);
    EXPECT_EQ(Long(graphic, pk_subtype), 4);
    EXPECT_EQ(Short(graphic, pk_bitsperpixel), 24);
    EXPECT_TRUE(Short(graphic, pk_resolution).has_value());

    // Empty data, a cut header, cut pixels and bytes of no image format must all give 3 and leave
    // the graphic without elements.
    for (const Bytes& bad : {Bytes{}, Bytes(jpeg.begin(), jpeg.begin() + 10),
                             Bytes(jpeg.begin(), jpeg.end() - 40), Bytes(64, 'x')}) {
        const auto untouched = NewGraphic();
        EXPECT_EQ(m_importer.ImportMemory(bad, *untouched), 3);
        EXPECT_EQ(untouched->GetElementCount(), 0);
        // A graphic that has no subtype at all passes too, since an empty optional differs from 4.
        EXPECT_NE(Long(*untouched, pk_subtype), 4);
    }
}

TEST(FltImportableExtension, ComparesTheListedKindsInAnyCase) {
    struct Case {
        const char* extension;
        bool importable;
    };
    // A match must cover a whole entry: "jp" merely begins "jpeg", "bmpx" runs past an entry, and
    // the empty string would be found by any substring search.
    const Case cases[] = {
        {"JPEG", true}, {"tiff", true}, {"Png", true}, {"emf", true}, {"WMF", true},
        {"gif", true},  {"dib", true},  {"cmp", false}, {"", false}, {"jp", false},
        {"tif;", false}, {"bmpx", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(flt_IsImportableExtension(c.extension), c.importable) << c.extension;
}

} // namespace
