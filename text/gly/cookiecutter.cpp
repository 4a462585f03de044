/*
 * Fits a glyph's outline into the text box of a balloon drawing and gives the glyph the balloon's
 * metrics in exchange for its own. The style cycles through a list of ids and asks the shared
 * factory for the data of the current one. The factory loads that data from the repository on
 * first use and keeps it. Applying it takes two steps: the artwork is scaled to the glyph's cell
 * height, then the glyph is scaled into the text box that results.
 */
#include "text/gly/cookiecutter.h"

#include "core/aim/seam.h"
#include "core/gel/element.h"
#include "core/gel/vectorpath.h"
#include "repository/rep/graphicobject.h"
#include "repository/rep/repository.h"

namespace {

constexpr std::int32_t kBalloonId = 4;
constexpr const char* kGraphicTypeText = "8cdb4956-4772-11d2-a9e0-00104b369074";
constexpr const char* kBalloonObjectText = "D58E000E-439B-11D3-BA54-00104BC9B67E";

// The balloon artwork's fixed metrics and text box, in its 4096-unit drawing box.
gly_Metrics BalloonMetrics() {
    // The values depend on each other: from the cell top at -150, the leading of 150 reaches the
    // ink top at 0 and the ascent of 4246 reaches the ink bottom at 4096. The b width equals the
    // ink width.
    gly_Metrics metrics;
    metrics.SetCellBox({-50, -150, 4150, 4350});
    metrics.SetInkBox({0, 0, 4096, 4096});
    metrics.SetABC({0, 4096, 0});
    metrics.SetAscent(4246);
    metrics.SetInternalLeading(150);
    metrics.SetExtraLineSpace(0);
    metrics.SetAnchorMode(1);
    return metrics;
}
constexpr doc_RectF kBalloonTextBox{765.0f, 280.0f, 3350.0f, 1300.0f};

std::int32_t Trunc(double v) {
    return mat_ToCoordinate<std::int32_t>(v);
}

Point2<float> Mapped(const mat_Matrix2d& matrix, float x, float y) {
    Point2<float> p{x, y};
    matrix.Apply(std::span<Point2<float>>(&p, 1));
    return p;
}

// Two corners are enough because the matrices used here only scale and translate; a rotation would
// need all four.
doc_RectI MappedBox(const mat_Matrix2d& matrix, const doc_RectI& box) {
    const Point2<float> lt =
        Mapped(matrix, static_cast<float>(box.left), static_cast<float>(box.top));
    const Point2<float> rb =
        Mapped(matrix, static_cast<float>(box.right), static_cast<float>(box.bottom));
    return {Trunc(lt.x), Trunc(lt.y), Trunc(rb.x), Trunc(rb.y)};
}

// Copies every element of the graphic, in order.
class ElementCopier : public rep_GraphicObjectVisitor {
public:
    void VisitGraphicElement(gel_GraphicElement& element) override {
        // Only the address is kept; SetLayers makes the clones, so the graphic must stay alive
        // until then.
        m_elements.push_back(&element);
    }
    const std::vector<const gel_GraphicElement*>& GetElements() const { return m_elements; }

private:
    std::vector<const gel_GraphicElement*> m_elements; // owned by the graphic being visited
};

} // namespace

gly_StyleCookieCutterData::gly_StyleCookieCutterData(const gly_Metrics& metrics,
                                                     const doc_RectF& textBox)
    : m_metrics(metrics), m_textBox(textBox) {}

gly_StyleCookieCutterData::~gly_StyleCookieCutterData() = default;

void gly_StyleCookieCutterData::SetLayers(std::span<const gel_GraphicElement* const> elements) {
    // The clones gather in a local list, so a failure part way leaves the old layers as they were.
    // Null elements are skipped, but a null clone counts as a failed allocation.
    std::vector<std::unique_ptr<gel_GraphicElement>> layers;
    for (const gel_GraphicElement* element : elements) {
        if (!element)
            continue;
        std::unique_ptr<gel_GraphicElement> copy = element->Clone();
        if (!copy)
            throw std::bad_alloc();
        layers.push_back(std::move(copy));
    }
    m_layers = std::move(layers);
}

void gly_StyleCookieCutterData::FitShape(std::int32_t cellHeight, mat_Matrix2d& matrix,
                                         gly_Metrics& metrics, doc_RectF& textBox) const {
    const double artworkHeight = m_metrics.GetCellHeight();
    // For a cell height of 900 and artwork 4500 high, sy is 0.2 and sx is 0.35 of that, 0.07, so
    // the balloon becomes much narrower than it is high.
    const double sy = cellHeight / artworkHeight;
    const double sx = cellHeight * 0.35 / artworkHeight;
    const Point2<float> c = m_metrics.GetInkCenter();
    matrix.SetIdentity();
    matrix.SetScale(sx, sy);
    // This translation keeps the ink centre in place: a centre x of 2048 with sx 0.07 needs 2048 -
    // 143.36 = 1904.64.
    matrix.SetTranslation(c.x - sx * c.x, c.y - sy * c.y);

    const Point2<float> lt = Mapped(matrix, m_textBox.left, m_textBox.top);
    const Point2<float> rb = Mapped(matrix, m_textBox.right, m_textBox.bottom);
    textBox = {lt.x, lt.y, rb.x, rb.y};

    const doc_RectI oldCell = m_metrics.GetCellBox();
    const auto mappedY = [&](std::int32_t y) {
        return Trunc(Mapped(matrix, static_cast<float>(oldCell.left), static_cast<float>(y)).y);
    };
    // Starting from the artwork's metrics carries over what is not recomputed below, such as the
    // anchor mode.
    metrics = m_metrics;
    const doc_RectI cell = MappedBox(matrix, oldCell);
    const doc_RectI ink = MappedBox(matrix, m_metrics.GetInkBox());
    metrics.SetCellBox(cell);
    metrics.SetInkBox(ink);
    metrics.SetABC(gly_Metrics::ComputeABC(ink, cell));
    // Ascent and leadings are lengths, so each is mapped as a position measured from a cell edge
    // and the mapped edge is subtracted, which cancels the translation.
    metrics.SetAscent(mappedY(oldCell.top + m_metrics.GetAscent()) - cell.top);
    metrics.SetInternalLeading(mappedY(oldCell.top + m_metrics.GetInternalLeading()) - cell.top);
    metrics.SetExtraLineSpace(mappedY(oldCell.bottom + m_metrics.GetExtraLineSpace()) -
                              cell.bottom);
}

void gly_StyleCookieCutterData::FitText(mat_Matrix2d& matrix, const doc_RectF& textBox,
                                        const gly_Metrics& glyph) {
    // Height alone sets the scale, the same on both axes: a text box 204 high and a cell 900 high
    // give about 0.227. The glyph's width is not limited by the box. The cell height must not be
    // zero, which Apply checks.
    const double s = (textBox.bottom - textBox.top) / static_cast<double>(glyph.GetCellHeight());
    const doc_RectI& ink = glyph.GetInkBox();
    // Across, the ink is centred, so side bearings do not push the glyph off the middle; down, the
    // cell is centred, so glyphs with equal cells keep a common baseline.
    const double pivotX = ink.left + glyph.GetInkWidth() * 0.5;
    const double pivotY = glyph.GetCellCenter().y;
    const double centreX = (textBox.left + textBox.right) * 0.5;
    const double centreY = (textBox.top + textBox.bottom) * 0.5;
    matrix.SetIdentity();
    matrix.SetScale(s, s);
    matrix.SetTranslation(centreX - s * pivotX, centreY - s * pivotY);
}

void gly_StyleCookieCutterData::Apply(gel_Win32VectorPath* path, gly_Metrics* metrics) const {
    // An empty path, such as a blank's, keeps its own metrics and gets no balloon.
    if (!path || path->GetCount() == 0 || !metrics || metrics->GetCellHeight() <= 0)
        return;
    mat_Matrix2d shape;
    gly_Metrics fitted;
    doc_RectF box;
    FitShape(metrics->GetCellHeight(), shape, fitted, box);
    mat_Matrix2d text;
    FitText(text, box, *metrics);
    // The points change in place. The metrics are replaced last because both fits read the glyph's
    // own.
    text.Apply(std::span<Point2<float>>(path->GetPoints()));
    *metrics = fitted;
}

void gly_StyleCookieCutter::Apply(gel_Win32VectorPath* path, gly_Metrics* metrics, float&) {
    if (m_ids.empty())
        return;
    if (const gly_StyleCookieCutterData* data =
            gly_StyleCookieCutterFactory::Instance().GetData(GetCurrentId()))
        data->Apply(path, metrics);
}

void gly_StyleCookieCutter::Next() {
    if (!m_ids.empty())
        m_cursor = (m_cursor + 1) % m_ids.size();
}

void gly_StyleCookieCutter::Previous() {
    // The cursor is unsigned, so 0 is replaced by the size before subtracting: with three ids, 0
    // goes to 2.
    if (!m_ids.empty())
        m_cursor = (m_cursor == 0 ? m_ids.size() : m_cursor) - 1;
}

gly_StyleCookieCutterFactory::gly_StyleCookieCutterFactory() = default;
gly_StyleCookieCutterFactory::~gly_StyleCookieCutterFactory() = default;

gly_StyleCookieCutterFactory& gly_StyleCookieCutterFactory::Instance() {
    static gly_StyleCookieCutterFactory factory;
    return factory;
}

std::unique_ptr<gly_StyleCookieCutter>
gly_StyleCookieCutterFactory::CreateStyle(const std::vector<std::int32_t>& ids) const {
    return std::make_unique<gly_StyleCookieCutter>(ids);
}

const gly_StyleCookieCutterData* gly_StyleCookieCutterFactory::GetData(std::int32_t id) {
    if (id != kBalloonId)
        return nullptr;
    // A failed load is stored as null and found here, so it is not tried again; a missing
    // repository is not stored and is asked for on each call. The factory keeps ownership of the
    // result.
    if (auto found = m_data.find(id); found != m_data.end())
        return found->second.get();
    if (!aim_Installed<rep_Repository>("rep_Repository"))
        return nullptr; // the balloon's text is drawn plain
    std::unique_ptr<gly_StyleCookieCutterData> data = LoadBalloon();
    return (m_data[id] = std::move(data)).get();
}

std::unique_ptr<gly_StyleCookieCutterData> gly_StyleCookieCutterFactory::LoadBalloon() const {
    const prs_ObjectProxy handle =
        rep_Repository::Get()->LocateObject(kGraphicTypeText, kBalloonObjectText);
    if (!handle.GetBroker())
        return nullptr;
    // This reference keeps the graphic alive while the copier holds bare pointers to its elements;
    // once SetLayers has cloned them, it can go.
    const std::shared_ptr<prs_PersistentObject> object = handle.GetObject();
    auto* graphic = dynamic_cast<rep_GraphicObject*>(object.get());
    if (!graphic)
        return nullptr;
    ElementCopier copier;
    graphic->Accept(copier);
    auto data = std::make_unique<gly_StyleCookieCutterData>(BalloonMetrics(), kBalloonTextBox);
    data->SetLayers(copier.GetElements());
    return data;
}
