/*
 * Draws the built-in graphics from code and answers for them as a datastore. Each drawing is
 * gathered as moves and lines in a Drawing, whose Finish turns them into one element with a copy
 * of the given record. The GUID parser and the membership test serve the datastore's ReadObject,
 * which only reports whether an index entry exists and leaves the entry unfilled.
 */
#include "repository/rep/specialgraphics.h"

#include <array>
#include <exception>
#include <initializer_list>
#include <span>

#include "core/dia/context.h"
#include "core/dia/logger.h"
#include "core/gel/builder.h"
#include "core/gel/primitives.h"
#include "core/prs/persistentobject.h"
#include "core/typ/guids.h"

namespace {

constexpr std::int32_t kReadFailed = 7;
constexpr float kMax = 4095;
constexpr float kDashY = 2045;
constexpr float kDashStep = 128;
constexpr float kDashLength = 48;
constexpr float kDashEnd = 3967;

using Point = Point2<float>;

// The tag goes into the pen width, so InsetSquare's number sets both the pen and the inset.
gel_ElementRecord MakeRecord(std::int16_t tag, std::uint16_t first, std::uint16_t second) {
    gel_ElementRecord record;
    record.penWidth = tag;
    record.fill = 1;
    record.stroke = 0;
    record.colors = {gel_ColorPair{first, second}};
    return record;
}

// Collects moves and lines; consecutive lines join into one line primitive.
class Drawing {
public:
    void MoveTo(Point p) { Add(gel_KindMoveTo, p); }
    void LineTo(Point p) { Add(gel_KindLineTo, p); }
    void LinesTo(std::initializer_list<Point> points) {
        for (const Point& p : points)
            LineTo(p);
    }

    std::unique_ptr<gel_GraphicElement> Finish(const gel_ElementRecord& record) {
        auto element = std::make_unique<gel_GraphicElement>();
        element->SetPrimitives(m_builder.GetResult());
        element->SetRecord(std::make_unique<gel_ElementRecord>(record));
        return element;
    }

private:
    void Add(std::uint8_t kind, Point p) {
        m_builder.Begin(kind);
        // The builder takes a span of points; a single point is passed as a span of length one.
        m_builder.AddPoints(std::span<const Point>(&p, 1));
    }

    gel_pcBuilder m_builder;
};

// Returns to the starting corner explicitly, so the outline closes without a separate close
// command.
void DrawSquare(Drawing& drawing, float inset) {
    const float far = kMax - inset;
    drawing.MoveTo({inset, inset});
    drawing.LinesTo({{far, inset}, {far, far}, {inset, far}, {inset, inset}});
}

std::unique_ptr<gel_GraphicElement> InsetSquare(std::int16_t n) {
    Drawing drawing;
    // Integer division: 113 gives an inset of 56 and corners at 56 and 4039; 10 gives 5 and 4090.
    DrawSquare(drawing, static_cast<float>(n / 2));
    return drawing.Finish(MakeRecord(n, 17, 17));
}

} // namespace

gel_ElementRecord rep_DefaultElementRecord() {
    return MakeRecord(1, 8, 17);
}

bool rep_ParseGUIDText(std::string_view text, typ_GUID& out) {
    GUID guid{};
    // Parsing fills a local, so out keeps its old value whenever the answer is false.
    if (typ_ParseGUIDFields(text, guid) != kGUIDFieldCount)
        return false;
    const bool braced = !text.empty() && text.front() == '{';
    // 32 digits and 4 hyphens make 36, and braces add 2. The length test rejects text left over
    // after a complete GUID, which the field count alone would not show.
    const std::size_t length = braced ? 38 : 36;
    if (text.size() != length || (braced && text.back() != '}'))
        return false;
    out = guid;
    return true;
}

bool rep_IsSpecialGraphic(const typ_GUID& id) {
    for (const typ_GUID* special :
         {&guid_PlaceholderGraphic, &guid_CutLineGraphic, &guid_RectangleGraphic,
          &guid_WideInsetSquareGraphic, &guid_NarrowInsetSquareGraphic})
        if (id == *special)
            return true;
    return false;
}

std::unique_ptr<gel_GraphicElement> rep_MakePlaceholderElement(const gel_ElementRecord& record) {
    Drawing drawing;
    drawing.MoveTo({0, 0});
    drawing.LineTo({kMax, kMax});
    drawing.MoveTo({kMax, 0});
    drawing.LineTo({0, kMax});
    DrawSquare(drawing, 0);
    return drawing.Finish(record);
}

std::unique_ptr<gel_GraphicElement> rep_MakeSpecialGraphicElement(const typ_GUID& id) {
    if (id == guid_PlaceholderGraphic)
        return rep_MakePlaceholderElement(rep_DefaultElementRecord());
    if (id == guid_CutLineGraphic) {
        Drawing drawing;
        // Starts run 0, 128, ... 3840, which makes 31 dashes; the last ends at 3888. The next
        // start, 3968, is no longer below 3967.
        for (float x = 0; x < kDashEnd; x += kDashStep) {
            drawing.MoveTo({x, kDashY});
            drawing.LineTo({x + kDashLength, kDashY});
        }
        return drawing.Finish(MakeRecord(2, 17, 8));
    }
    if (id == guid_RectangleGraphic) {
        Drawing drawing;
        DrawSquare(drawing, 0);
        return drawing.Finish(rep_DefaultElementRecord());
    }
    if (id == guid_WideInsetSquareGraphic)
        return InsetSquare(113);
    if (id == guid_NarrowInsetSquareGraphic)
        return InsetSquare(10);
    return nullptr;
}

rep_SpecialGraphicDatastore::rep_SpecialGraphicDatastore() : rep_Datastore({}, {}) {
    // The qualified name runs the base class's Open directly, with nothing to connect to.
    rep_Datastore::Open({});
}

rep_SpecialGraphicDatastore::~rep_SpecialGraphicDatastore() = default;

bool rep_SpecialGraphicDatastore::ReadObject(std::string_view guidText,
                                             prs_PersistentObject& object) {
    const dia_DiagnosticContext context("rep_SepcialGraphicDatastore::ReadObject", 5);
    try {
        typ_GUID id;
        // The type is tested first, so the text is parsed only for index entries. Malformed text
        // answers false and does not throw.
        return object.GetTypeID() == guid_IndexType && rep_ParseGUIDText(guidText, id) &&
               rep_IsSpecialGraphic(id);
    } catch (const std::exception&) {
        dia_DiagnosticLogger::Instance().Log("rep_SepcialGraphicDatastore::ReadObject", 1);
        // Callers see one exception type, whatever standard exception was raised inside.
        throw rep_RepositoryException(kReadFailed);
    }
}
