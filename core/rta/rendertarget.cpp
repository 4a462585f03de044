/*
 * Resolves colour indexes to colours and replays typed points as single drawing calls. Both work
 * through the target's own methods: the index setters read its colour table and mode and pass the
 * result to its colour setters, and PolyDraw calls its MoveTo, LineTo and BezierTo.
 */
#include "core/rta/rendertarget.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace {

// The entry at index, or none when the index lies outside the table.
std::optional<typ_RGBA> EntryAt(const std::vector<typ_RGBA>& table, std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(table.size()))
        return std::nullopt;
    return table[static_cast<std::size_t>(index)];
}

// Colours taken by index in grey-level mode become one of the table's last 17 entries.
constexpr std::int64_t kGreyEntries = 17;

} // namespace

int rta_GreyLevel(const typ_RGBA& color) {
    if (color.alpha != 255)
        return 0;
    // Each term is truncated separately, so white gives 149 + 29 + 76 = 254 and level 1, while
    // black gives 0 and level 16. Colours that are not fully opaque have level 0.
    const auto brightness = static_cast<std::uint16_t>(
        color.green * 587 / 1000 + color.blue * 114 / 1000 + color.red * 299 / 1000);
    return (255 - brightness) * 16 / 256 + 1;
}

typ_RGBA rta_LookupTableColor(const std::vector<typ_RGBA>* table, rta_ColorMode mode,
                              std::int32_t index, rta_GreyMiss greyMiss) {
    if (!table)
        return rta_OpaqueBlack;
    switch (mode) {
    case rta_ColorMode::Reindexed: {
        if (index < 0 || index >= static_cast<std::int32_t>(rta_ReindexTable.size()))
            return rta_OpaqueBlack;
        // Reindex entries count from 1; a 0 would become -1, which EntryAt rejects, giving black.
        const std::int64_t reindexed = std::int64_t{rta_ReindexTable[index]} - 1;
        return EntryAt(*table, reindexed).value_or(rta_OpaqueBlack);
    }
    case rta_ColorMode::Grey: {
        const std::optional<typ_RGBA> source = EntryAt(*table, index);
        if (!source)
            return rta_OpaqueBlack;
        // With 256 entries, levels 0 to 16 select 239 to 255. A table of fewer than 17 can give a
        // negative index, and then greyMiss decides.
        const std::int64_t grey =
            rta_GreyLevel(*source) + static_cast<std::int64_t>(table->size()) - kGreyEntries;
        if (const std::optional<typ_RGBA> entry = EntryAt(*table, grey))
            return *entry;
        return greyMiss == rta_GreyMiss::Black ? rta_OpaqueBlack : *source;
    }
    default:
        return EntryAt(*table, index).value_or(rta_OpaqueBlack);
    }
}

void rta_RenderTarget::PolyDraw(std::span<const Point2<float>> points,
                                std::span<const std::uint8_t> types) {
    const std::size_t count = std::min(points.size(), types.size());
    std::optional<Point2<float>> figureStart;
    // Without an open figure this does nothing, so a figure closed by its flag is not closed again
    // at the next move or at the end.
    const auto closeFigure = [&] {
        if (figureStart)
            LineTo(*figureStart);
        figureStart.reset();
    };

    std::size_t i = 0;
    while (i < count) {
        const std::uint8_t type = types[i];
        switch (type) {
        case rta_PtMoveTo:
            closeFigure();
            MoveTo(points[i]);
            figureStart = points[i];
            ++i;
            break;
        case rta_PtLineTo:
        case rta_PtLineTo | rta_PtCloseFigure:
            LineTo(points[i]);
            if (type & rta_PtCloseFigure)
                closeFigure();
            ++i;
            break;
        case rta_PtBezierTo:
        case rta_PtBezierTo | rta_PtCloseFigure:
            // An incomplete curve ends the replay, but the open figure is still closed below.
            if (count - i < 3) {
                i = count;
                break;
            }
            BezierTo(points[i], points[i + 1], points[i + 2]);
            // Paths read back from a device carry the flag on the end point.
            if ((type | types[i + 2]) & rta_PtCloseFigure)
                closeFigure();
            i += 3;
            break;
        default:
            // Unknown types, such as a move with the close flag, are skipped one entry at a time.
            ++i;
            break;
        }
    }
    closeFigure();
}

void rta_RenderTarget::FoldBitmapScale(double& /*scaleX*/, double& /*scaleY*/) const {}

void rta_RenderTarget::SetPenColorIndex(std::int32_t index) {
    typ_RGBA color;
    SetPenColor(GetTableColor(color, index));
}

void rta_RenderTarget::SetFillColorIndex(std::int32_t index) {
    typ_RGBA color;
    SetFillColor(GetTableColor(color, index));
}

// Returning out itself lets the index setters pass the result straight on.
typ_RGBA& rta_RenderTarget::GetTableColor(typ_RGBA& out, std::int32_t index) const {
    out = rta_LookupTableColor(GetColorTable(), GetColorMode(), index, rta_GreyMiss::Black);
    return out;
}
