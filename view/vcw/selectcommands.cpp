#include "view/vcw/selectcommands.h"

#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include "document/doc/cursormanager.h"
#include "document/doc/document.h"

#include "core/prs/accessors.h"
#include "core/prs/objectset.h"
#include "core/typ/guids.h"
#include "core/xtp/property.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace {

bool ReadFlag(const prs_PersistentObject& object, const char* name) {
    bool value = false;
    return prs_GetBool(object, name, value) && value;
}

void CollectFromLayer(prs_PersistentObject& layer, prs_HandleList& out) {
    // Only the layer's own children can be selected by id, so nested objects are not stepped on.
    const prs_HandleList children = prs_GetHandles(layer.GetChildren());
    for (const typ_GUID* type : {&guid_ItemType, &guid_PlacementType, &guid_RasterPlacementType}) {
        for (const auto& child : children) {
            const auto object = prs_Resolve(child);
            if (object && object->GetTypeID() == *type && ReadFlag(*object, "visible"))
                out.push_back(child);
        }
    }
}

void Collect(const prs_ObjectProxy& handle, prs_HandleList& out) {
    const auto object = prs_Resolve(handle);
    if (!object)
        return;
    const typ_GUID& type = object->GetTypeID();
    if (type == guid_LayerType) {
        CollectFromLayer(*object, out);
    } else if (type == guid_PageType) {
        for (const auto& child : prs_GetHandles(object->GetChildren())) {
            const auto layer = prs_Resolve(child);
            if (layer && layer->GetTypeID() == guid_LayerType && !ReadFlag(*layer, "locked") &&
                ReadFlag(*layer, "visible"))
                CollectFromLayer(*layer, out);
        }
    } else if (type == guid_DocumentType) {
        for (const auto& page : prs_GetHandles(object->GetChildren()))
            Collect(page, out);
    }
}

} // namespace

vcw_cmdSelectByZOrder::vcw_cmdSelectByZOrder(typ_String name, typ_String currentIdText,
                                             typ_String typeText, doc_CursorManager& cursor,
                                             vcw_Selection& selection, std::uint32_t direction)
    : cmd_AbstractCommand(std::move(name), cmd_CommandType::ctNoChange), m_cursor(cursor),
      m_selection(selection), m_typeText(std::move(typeText)),
      m_currentIdText(std::move(currentIdText)), m_direction(direction) {}

prs_HandleList vcw_cmdSelectByZOrder::CollectCandidates(const prs_ObjectProxy& object) {
    prs_HandleList out;
    Collect(object, out);
    return out;
}

void vcw_cmdSelectByZOrder::Do() {
    const prs_HandleList candidates =
        CollectCandidates(m_cursor.GetCurrent(typ_GUID(m_typeText.c_str())));
    prs_PersistentObjectSet chosen;
    if (!candidates.empty()) {
        const auto n = static_cast<std::ptrdiff_t>(candidates.size());
        const bool backward = m_direction != 0;
        std::ptrdiff_t i = backward ? n - 1 : 0;
        if (!m_currentIdText.empty()) {
            const typ_GUID current(m_currentIdText.c_str());
            const auto at = std::ranges::find_if(
                candidates, [&](const prs_ObjectProxy& each) { return each.GetGUID() == current; });
            if (at != candidates.end()) {
                i = (at - candidates.begin()) + (backward ? -1 : 1);
                if (i < 0)
                    i = n - 1;
                else if (i >= n)
                    i = 0;
            }
        }
        chosen.GetIterator().Append(candidates[static_cast<std::size_t>(i)]);
    }
    m_selection.SelectByIdSet(chosen);
}

void vcw_cmdSelectByZOrder::Undo() {
    throw std::logic_error("vcw_cmdSelectByZOrder cannot be undone");
}

void vcw_RectToArcGeometry(const prs_PersistentObject& object, xtp_PropertyGroup& out) {
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    prs_GetLong(object, "xpos", x);
    prs_GetLong(object, "ypos", y);
    prs_GetLong(object, "width", w);
    prs_GetLong(object, "height", h);
    constexpr float kPi = std::numbers::pi_v<float>;
    const float height = static_cast<float>(h);
    const float r = static_cast<float>(w) * 0.5f;
    const float cx = static_cast<float>(x) + r, cy = static_cast<float>(y) + height * 0.5f;
    float sweep = 0.0f, radius = 0.0f;
    if (height >= r) {
        // A tall box: a ring of the half width, closing further the taller the box.
        const float d = height - r;
        sweep = r > 0.0f ? 2.0f * std::asin(std::min(r, d) / r) + kPi : kPi;
        radius = r;
    } else {
        const float theta = std::atan2(r, height);
        sweep = 4.0f * theta;
        radius = std::fabs(r * std::sin(2.0f * theta));
    }
    sweep = std::clamp(sweep, kPi / 8.0f, 2.0f * kPi - kPi / 8.0f);
    const float inner = std::min(height, 0.75f * radius);
    const auto add = [&out](const char* name, float value) {
        out.AddProperty(xtp_Property(name, xtp_Quantity(static_cast<std::int32_t>(value))));
    };
    add("xpos", cx);
    add("ypos", cy);
    add("height", radius);
    add("width", inner);
    out.AddProperty(xtp_Property("skewangle", xtp_Quantity(sweep)));
}

vcw_cmdSelectObject::vcw_cmdSelectObject(typ_String name, doc_DocDocument& document,
                                         doc_CursorManager& cursor, vcw_Selection& selection,
                                         typ_String objectIdText)
    : doc_cmdSaveMementos(std::move(name), document, cursor, selection,
                          cmd_CommandType::ctNoChange),
      m_objectIdText(std::move(objectIdText)) {}

void vcw_cmdSelectObject::Do() {
    doc_cmdSaveMementos::Do();
    ClearSelection();
    RestoreCursor();
    prs_PersistentObjectSet ids;
    if (const auto object = m_document.FindObjectById(m_objectIdText.c_str()); object.GetBroker())
        ids.GetIterator().Append(object);
    m_selection.SelectByIdSet(ids);
}

void vcw_cmdSelectObject::Undo() {
    ClearSelection();
    RestoreCursor();
    RestoreSelection();
}

vcw_cmdSetSelection::vcw_cmdSetSelection(vcw_ViewContext& view, const vcw_Selection* next,
                                         cmd_CommandType type)
    : cmd_AbstractCommand("", type), m_view(view), m_next(next) {}

vcw_cmdSetSelection::~vcw_cmdSetSelection() = default;

void vcw_cmdSetSelection::Do() {
    if (!m_next)
        return;
    if (GetType() != cmd_CommandType::ctNoUndo)
        m_previous = m_view.GetSelection().Clone();
    m_view.SetSelection(*m_next);
}

void vcw_cmdSetSelection::Undo() {
    if (m_previous)
        m_view.SetSelection(*m_previous);
}
