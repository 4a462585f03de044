// The view's transfer object: what a copy or drag offers (the object format, text, pictures),
// what a paste makes of what is offered (objects, text frames, pictures, metafiles), pictures
// kept as numbered files in the import folder, and the text of the text commands.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/aim/seam.h"
#include "interchange/clp/commands.h"

class clp_Format;
class imk_Bitmap;
class wmf_File;

// The system's own clipboard format ids; registered formats start at 0xC000.
inline constexpr std::uint32_t kClpFormatText = 1;        // 8-bit text, Windows-1252
inline constexpr std::uint32_t kClpFormatBitmap = 2;      // a picture (any the imaging layer reads)
inline constexpr std::uint32_t kClpFormatDIB = 8;         // a picture (any the imaging layer reads)
inline constexpr std::uint32_t kClpFormatEnhMetafile = 14; // enhanced metafile bytes
inline constexpr std::string_view kClpRichTextFormatName = "Rich Text Format";

// The data a copy or a drag offers: bytes under format ids, in the order they were set.
class clp_DataSource : public clp_DataObject {
public:
    bool IsAvailable(std::uint32_t format) override;
    std::optional<std::vector<std::uint8_t>> GetFileData(std::uint32_t format) override;

    // Replaces bytes set before under the format.
    void SetData(std::uint32_t format, std::vector<std::uint8_t> bytes);
    const std::vector<std::uint32_t>& GetFormats() const { return m_order; }

private:
    std::map<std::uint32_t, std::vector<std::uint8_t>> m_data;
    std::vector<std::uint32_t> m_order;
};

// Where copies and drags go: the system clipboard's window layer installs one; without one a
// copy fails with status 4.
class clp_ClipboardOwner {
public:
    virtual ~clp_ClipboardOwner() = default;

    // The data becomes the clipboard's; false when the clipboard cannot be opened.
    virtual bool SetClipboard(std::shared_ptr<clp_DataSource> data) = 0;
    // Drags the data; answers the drop effect (0 none, 1 copy, 2 move).
    virtual std::int32_t DoDragDrop(std::shared_ptr<clp_DataSource> data, bool allowMove) = 0;
    // Hands the clipboard's data to the system so that it outlives its owner.
    virtual void Flush() = 0;

    // The installed owner, or null. Not owned.
    static clp_ClipboardOwner* Get();
    // Answers the owner installed before.
    static clp_ClipboardOwner* Install(clp_ClipboardOwner* owner);
};

// The desktop clipboard's two seams (the data object pastes read and the owner copies go to),
// for the shell's start-up check.
std::vector<aim_SeamState> clp_ListClipboardSeams();

class clp_DataTransferImpl : public clp_DataTransfer {
public:
    explicit clp_DataTransferImpl(doc_DocDocument* document);
    // Flushes the clipboard, so that copied data stays after the view goes.
    ~clp_DataTransferImpl() override;
    clp_DataTransferImpl(const clp_DataTransferImpl&) = delete;
    clp_DataTransferImpl& operator=(const clp_DataTransferImpl&) = delete;

    void SetDocument(doc_DocDocument* document) override;
    doc_DocDocument* GetDocument() const override { return m_document; }
    std::int32_t GetStatus() const override { return m_status; }
    bool GetTextFlag() const override { return m_textFlag; }
    const typ_String& GetKeptFilePath() const override { return m_keptFilePath; }

    bool HasObjectFormat(clp_DataObject* data) override;
    bool CanPaste(clp_DataObject* data) override;
    bool CanPasteInto() override;
    std::int32_t GetDragEffect(std::uint32_t keyState) override;
    std::int32_t CopyObjects(prs_PersistentObjectIterator objects, bool drag, bool move) override;
    std::int16_t Paste(const prs_ObjectProxy& parent, prs_PersistentObjectSet& out,
                       clp_DataObject* data, bool metafileAsPicture, bool acceptPartial) override;
    std::unique_ptr<doc_DocDocument>
    PasteToTemporaryDocument(doc_DocDocument& target, clp_DataObject* data,
                             doc_CursorManager& cursor, vcw_ViewContext& view,
                             prs_PersistentObjectSet& out, std::int16_t& count,
                             bool metafileAsPicture, bool acceptPartial) override;
    bool CopyText(const typ_String& plain, const typ_String& rich) override;
    bool GetClipboardText(bool rich, typ_String& text, clp_DataObject* data) override;
    bool MakeScanFileName(typ_String& name) override;

    // What a copy of the objects offers; null with no objects.
    std::shared_ptr<clp_DataSource> MakeDataSource(prs_PersistentObjectIterator objects);
    // A free path in the import folder for the name ("Imported Graphic.jpg" gives
    // "<folder>/Imported Graphic 00001.jpg" in an empty folder), created empty so that no other
    // program takes it; empty, with status 6, when the folder does not exist.
    typ_String MakeKeptFileName(const typ_String& name);
    std::uint32_t GetRichTextFormat() const { return m_richTextFormat; }

private:
    struct Analysis {
        bool universeSpecific = false;
        bool raster = false;
        bool specialGraphic = false;
        bool hasText = false;
        bool textFrame = false;
    };
    void AnalyseObject(const prs_ObjectProxy& object, Analysis& analysis);
    void OfferObjectFormat(clp_DataSource& source, prs_PersistentObjectIterator objects,
                           const Analysis& analysis);
    void OfferText(clp_DataSource& source, prs_PersistentObjectIterator objects);
    void OfferMetafile(clp_DataSource& source, prs_PersistentObjectIterator objects);
    void OfferBitmap(clp_DataSource& source, prs_PersistentObjectIterator objects);
    std::int16_t DocumentUnits() const;

    std::int16_t PasteObjects(clp_Format& format, clp_DataObject* data,
                              const prs_ObjectProxy& parent, prs_PersistentObjectIterator& out);
    void PasteText(const typ_String& text, bool rich, const prs_ObjectProxy& parent,
                   prs_PersistentObjectIterator& out);
    void PasteMetafile(const std::vector<std::uint8_t>& bytes, const prs_ObjectProxy& parent,
                       prs_PersistentObjectIterator& out, bool acceptPartial);
    void PasteMetafileAsImage(const std::vector<std::uint8_t>& bytes,
                              const prs_ObjectProxy& parent, prs_PersistentObjectIterator& out);
    // Decodes any picture the imaging layer reads; status 8 when it cannot be added.
    void PastePicture(const std::vector<std::uint8_t>& bytes, const prs_ObjectProxy& parent,
                      prs_PersistentObjectIterator& out);
    void PasteImage(const imk_Bitmap& bitmap, const prs_ObjectProxy& parent,
                    prs_PersistentObjectIterator& out);
    // The kept path of the picture or metafile bytes; empty when none is kept.
    typ_String KeepFile(const typ_String& name, const imk_Bitmap* image,
                        const std::vector<std::uint8_t>* metafile);

    doc_DocDocument* m_document;
    std::int32_t m_status = 0;
    std::uint32_t m_richTextFormat;
    bool m_textFlag = false;
    typ_String m_keptFilePath;
};

// Saves the picture as the extension selects (".jpg", ".png", ".bmp", ".tif", ".tga", ".pcx",
// ".pct"; any other as BMP); true on success.
bool clp_SaveImportedImage(const typ_String& path, const typ_String& extension,
                           const imk_Bitmap& image);
