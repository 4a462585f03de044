// The editors' self-drawn controls as control classes of dialog templates.
#pragma once

// Registers "label" (cui_Label), "text list box" (cui_TextListBox), "quote list box"
// (cui_QuoteTextListBox), "gradient progress bar" (CGradientProgressCtrl), "transparent
// bitmap" (cui_CTransparentBmp), "color combo" (cui_ColorCombo), "named color list box"
// (cui_NamedColorListBox), "QN ColorWell", "QN SaturationLux", "QN Hue", "value tree"
// (cui_TreeCtrl, sorted with SORTED), "check tree" (cui_DisableTreeCtrl), "picture list" (an
// owner-drawn cui_ListCtrlBase), "page list" (cui_NavListCtrl; both select several rows with
// MULTISEL) and "thumbnail grid" (CThumbnailCtrl with captions and small thumbnails, no empty
// text) with ui_Dialog; a template control of such a class is made as that window, with its text
// where it has one. Calling it again changes nothing.
void cui_RegisterControlClasses();
