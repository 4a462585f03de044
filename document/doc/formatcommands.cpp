// The effect, colour and text-format commands.

#include "document/doc/formatcommands.h"

#include "document/doc/treehelpers.h"
#include "document/mre/colortable.h"

#include "repository/rep/graphicobject.h"

#include "view/vcw/selection.h"

#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <utility>

namespace {

// The text colour of title texts; the name is stored with its capitals.
const typ_String kForegroundColor("ForegroundColor");

xtp_Property ColorProperty(const typ_String& name, std::uint32_t color) {
    return xtp_Property(name, xtp_Quantity::MakeRGBA(color));
}

// The built-in palette packed red-lowest; empty when the resource has none.
std::vector<std::uint32_t> BuiltInColors() {
    // The colours are copied out, so a caller may replace an entry without touching the shared
    // palette.
    std::vector<std::uint32_t> colors;
    if (const mre_ColorVector* table = mre_GetBuiltInPalette())
        for (const auto& color : *table)
            colors.push_back(color.ToPacked());
    return colors;
}

// Holds five properties: the effect id and the four variations, each stored as a 16-bit value.
xtp_PropertyGroup EffectGroup(const typ_String& effectId, const eff_Variations& variations) {
    xtp_PropertyGroup group;
    group.SetName("x");
    group.SetQuantity(xtp_Quantity());
    group.AddProperty(xtp_Property(pk_specialeffectid, xtp_Quantity(effectId)));
    // The position in this array is the variation index passed to Get, so the order of the keys
    // decides which variation lands under which name.
    const typ_String* keys[] = {&pk_specialeffectvariationzero, &pk_specialeffectvariationone,
                                &pk_specialeffectvariationtwo, &pk_specialeffectvariationthree};
    for (int index = 0; index < 4; ++index)
        group.AddProperty(xtp_Property(
            *keys[index], xtp_Quantity(static_cast<std::int16_t>(variations.Get(index)))));
    return group;
}

} // namespace

// The group is built twice from the same arguments, once for the base to apply and once for the
// search in Do, so both work with the same keys and values.
doc_cmdSpecialEffect::doc_cmdSpecialEffect(typ_String name, doc_DocDocument& document,
                                           vcw_Selection& selection, doc_CursorManager& cursor,
                                           const typ_String& effectId,
                                           const eff_Variations& variations)
    : doc_cmdSetPropertyForSelection(std::move(name), document, selection, cursor,
                                     EffectGroup(effectId, variations)),
      m_effect(EffectGroup(effectId, variations)) {}

// The targets are collected on the first run only. A redo goes through m_changed again, so it
// recomposes the same objects even if the selection has changed since. The separate flag also
// keeps an empty result from being searched for again.
void doc_cmdSpecialEffect::Do() {
    if (!m_found) {
        // The objects the base will change: those within the selection that carry the keys.
        prs_PersistentObjectIterator selected;
        m_selection.GetIterator(selected);
        for (selected.First(); !selected.IsDone(); selected.Next()) {
            // Each selected object gets its own visitor and result set; the finds are gathered in
            // m_changed.
            prs_PersistentObjectSet found;
            std::vector<xtp_PropertyGroup> groups;
            prs_FindByPropertiesVisitor visitor;
            visitor.SetCriteria(found, groups);
            visitor.SetCriteriaGroup(m_effect);
            selected.GetCurrent().GetObject()->Accept(visitor);
            m_changed.AppendAll(found.GetIterator());
        }
        m_found = true;
    }
    // The base writes the new values first, because composing before that would lay the texts out
    // with the old effect.
    doc_cmdSetPropertyForSelection::Do();
    Recompose();
}

// The same order as in Do: the old values must be back before the texts are composed again.
void doc_cmdSpecialEffect::Undo() {
    doc_cmdSetPropertyForSelection::Undo();
    Recompose();
}

// Looks one level down only: text objects that are direct children of a changed object are
// composed, deeper ones are not reached.
void doc_cmdSpecialEffect::Recompose() {
    for (auto changed = m_changed.GetIterator(); !changed.IsDone(); changed.Next()) {
        const auto object = changed.GetCurrent().GetObject();
        // A handle that yields no object is skipped, and the remaining ones are still recomposed.
        if (!object)
            continue;
        for (auto children = object->GetChildren(); !children.IsDone(); children.Next()) {
            const auto child = children.GetCurrent().GetObject();
            if (auto* text = dynamic_cast<rep_TextObject*>(child.get())) {
                text->MarkForCompose();
                text->Compose();
            }
        }
    }
}

// The group holds the id alone, so this command supplies no colour table, background or border of
// its own.
doc_cmdSetColorEffect::doc_cmdSetColorEffect(typ_String name, doc_DocDocument& document,
                                             vcw_Selection& selection, doc_CursorManager& cursor,
                                             const typ_String& colorEffectId)
    : doc_cmdSetPropertyForSelection(std::move(name), document, selection, cursor,
                                     xtp_Property(pk_coloreffectid, xtp_Quantity(colorEffectId))) {}

doc_cmdCustomColorEffect::doc_cmdCustomColorEffect(typ_String name, doc_DocDocument& document,
                                                   vcw_Selection& selection,
                                                   doc_CursorManager& cursor,
                                                   std::vector<std::uint32_t> colorTable,
                                                   std::uint32_t background, std::uint32_t border)
    : doc_cmdSetPropertyForSelection(std::move(name), document, selection, cursor) {
    // The id is fixed here, unlike in doc_cmdSetColorEffect; what the caller chooses are the
    // colours that go with it.
    AddProperty(xtp_Property(pk_coloreffectid, xtp_Quantity(guid_ColorEffect.GetString())));
    AddProperty(xtp_Property(pk_customcolortable, xtp_Quantity(std::move(colorTable))));
    AddProperty(ColorProperty(pk_backgroundcolor, background));
    AddProperty(ColorProperty(pk_bordercolor, border));
    AddProperty(xtp_Property(pk_reversecolors, xtp_Quantity(false)));
    // The explicit 16-bit type matters: a plain 0 is an int and would not select the short form of
    // the quantity.
    AddProperty(xtp_Property(pk_colorlightness, xtp_Quantity(std::int16_t{0})));
}

// Differs from doc_cmdCustomColorEffect in that it adds the foreground colour and does not reset
// reversal or lightness.
doc_cmdCustomPubColorEffect::doc_cmdCustomPubColorEffect(
    typ_String name, doc_DocDocument& document, vcw_Selection& selection, doc_CursorManager& cursor,
    std::vector<std::uint32_t> colorTable, std::uint32_t foreground, std::uint32_t background,
    std::uint32_t border)
    : doc_cmdSetPropertyForSelection(std::move(name), document, selection, cursor) {
    AddProperty(ColorProperty(kForegroundColor, foreground));
    AddProperty(ColorProperty(pk_backgroundcolor, background));
    AddProperty(ColorProperty(pk_bordercolor, border));
    AddProperty(xtp_Property(pk_customcolortable, xtp_Quantity(std::move(colorTable))));
    AddProperty(xtp_Property(pk_coloreffectid, xtp_Quantity(guid_ColorEffect.GetString())));
}

// Each value comes with a flag that says whether to write it. With setBold true and bold false,
// bold is written as false and so switched off; with setBold false, the value of bold is ignored
// and no property is added.
doc_cmdSetTextFormat::doc_cmdSetTextFormat(typ_String name, doc_DocDocument& document,
                                           vcw_Selection& selection, doc_CursorManager& cursor,
                                           const typ_String& fontName, std::int16_t pointSize,
                                           bool bold, bool italic, bool underline,
                                           std::uint32_t color, bool setColor, bool setSize,
                                           bool setFont, bool setUnderline, bool setItalic,
                                           bool setBold)
    : doc_cmdSetPropertyForSelection(std::move(name), document, selection, cursor) {
    if (setColor) {
        // A palette without a third colour has nothing to replace; the table is left out then.
        auto table = BuiltInColors();
        // Entry 2 is the third colour, hence the test for 3. A palette of two colours adds no
        // table, but the effect id and the foreground colour below are still written.
        if (table.size() >= 3) {
            table[2] = color;
            AddProperty(xtp_Property(pk_customcolortable, xtp_Quantity(std::move(table))));
        }
        AddProperty(xtp_Property(pk_coloreffectid, xtp_Quantity(guid_ColorEffect.GetString())));
        AddProperty(ColorProperty(kForegroundColor, color));
    }
    // A fixed point size and letters fitted to the frame exclude each other, so choosing a size
    // also turns the fitting off.
    if (setSize) {
        AddProperty(xtp_Property(pk_pointsize, xtp_Quantity(pointSize)));
        AddProperty(xtp_Property(pk_fitlettertoframe, xtp_Quantity(false)));
    }
    if (setFont)
        AddProperty(xtp_Property(pk_fontname, xtp_Quantity(fontName)));
    if (setBold)
        AddProperty(xtp_Property(pk_bold, xtp_Quantity(bold)));
    if (setItalic)
        AddProperty(xtp_Property(pk_italic, xtp_Quantity(italic)));
    if (setUnderline)
        AddProperty(xtp_Property(pk_underline, xtp_Quantity(underline)));
}
