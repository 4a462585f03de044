// Cookie-cutter styles: each character is fitted into the text box of a piece of artwork (the
// balloon) and takes the artwork's metrics, and the artwork's layers are kept for drawing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "core/mat/rect.h"
#include "core/mat/transform.h"
#include "text/gly/metrics.h"
#include "text/gly/style.h"

class gel_GraphicElement;

// The artwork of one cookie-cutter id: its metrics, its text box and copies of its elements.
class gly_StyleCookieCutterData {
public:
    gly_StyleCookieCutterData(const gly_Metrics& metrics, const doc_RectF& textBox);
    ~gly_StyleCookieCutterData();
    gly_StyleCookieCutterData(const gly_StyleCookieCutterData&) = delete;
    gly_StyleCookieCutterData& operator=(const gly_StyleCookieCutterData&) = delete;

    // Fits the outline into the artwork scaled to the glyph's cell height and gives the glyph
    // the fitted artwork metrics. Nothing for an empty outline or a cell without height.
    void Apply(gel_Win32VectorPath* path, gly_Metrics* metrics) const;
    // The matrix that scales a glyph to the text box's height and centres it in the box.
    static void FitText(mat_Matrix2d& matrix, const doc_RectF& textBox, const gly_Metrics& glyph);
    // The artwork scaled about its ink centre for a glyph of that cell height (its width by 0.35
    // of the height scale), with its metrics and text box mapped.
    void FitShape(std::int32_t cellHeight, mat_Matrix2d& matrix, gly_Metrics& metrics,
                  doc_RectF& textBox) const;
    const gly_Metrics& GetMetrics() const { return m_metrics; }
    const doc_RectF& GetTextBox() const { return m_textBox; }
    const std::vector<std::unique_ptr<gel_GraphicElement>>& GetLayers() const { return m_layers; }
    // Replaces the layers by copies of the elements, in order.
    void SetLayers(std::span<const gel_GraphicElement* const> elements);

private:
    gly_Metrics m_metrics;
    doc_RectF m_textBox;
    std::vector<std::unique_ptr<gel_GraphicElement>> m_layers;
};

// Cycles through its ids from character to character; an id without artwork leaves the glyph
// unchanged.
class gly_StyleCookieCutter : public gly_Style {
public:
    explicit gly_StyleCookieCutter(std::vector<std::int32_t> ids) : m_ids(std::move(ids)) {}

    void Apply(gel_Win32VectorPath* path, gly_Metrics* metrics, float& strokeWidth) override;
    void Next() override;
    void Previous() override;
    // The id under the cursor; 0 without ids.
    std::int32_t GetCurrentId() const { return m_ids.empty() ? 0 : m_ids[m_cursor]; }

private:
    std::vector<std::int32_t> m_ids;
    std::size_t m_cursor = 0;
};

// Process-wide: keeps the artwork of each id from its first request to the end of the process.
// Only id 4, the balloon of the content repository, is known.
class gly_StyleCookieCutterFactory {
public:
    static gly_StyleCookieCutterFactory& Instance();
    gly_StyleCookieCutterFactory(const gly_StyleCookieCutterFactory&) = delete;
    gly_StyleCookieCutterFactory& operator=(const gly_StyleCookieCutterFactory&) = delete;

    std::unique_ptr<gly_StyleCookieCutter> CreateStyle(const std::vector<std::int32_t>& ids) const;
    // Null for an unknown id and for id 4 when the repository does not hold the artwork. While
    // no repository is installed nothing is kept, so the artwork is looked up again later; a
    // repository's answer is kept.
    const gly_StyleCookieCutterData* GetData(std::int32_t id);
    // Forgets every answer (tests).
    void Reset() { m_data.clear(); }

private:
    gly_StyleCookieCutterFactory();
    ~gly_StyleCookieCutterFactory();
    std::unique_ptr<gly_StyleCookieCutterData> LoadBalloon() const;

    std::map<std::int32_t, std::unique_ptr<gly_StyleCookieCutterData>> m_data; // null: none
};
