// A project's pages drawn as the editing view draws them, for the command-line tools and the
// benches that time what the view does.
#pragma once

#include "document/doc/cursormanager.h"
#include "view/vcw/backbuffer.h"

#include <cstdint>

class doc_DocDocument;
class gfx_CairoDevice;

// Draws one page at a time of a document it does not own, each into an image that fits it.
// The document outlives it.
class tool_PageImage {
public:
    explicit tool_PageImage(doc_DocDocument& document);
    ~tool_PageImage();
    tool_PageImage(const tool_PageImage&) = delete;
    tool_PageImage& operator=(const tool_PageImage&) = delete;

    std::int16_t GetPageCount();
    std::int16_t GetDocumentUnits() const { return m_units; }
    // Renders the page (from 0) at the scale (pixels per page unit); false when its picture
    // would be too large.
    bool Render(std::int16_t index, double scale);
    const gfx_CairoDevice& GetImage() const { return m_buffer.GetDC(); }

private:
    doc_CursorManager m_cursors;
    vcw_BackBuffer m_buffer;
    std::int16_t m_units;
};
