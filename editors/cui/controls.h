// The editors' self-drawn controls as control classes of dialog templates.
#pragma once

// Registers "label" (cui_Label), "text list box" (cui_TextListBox), "quote list box"
// (cui_QuoteTextListBox), "gradient progress bar" (CGradientProgressCtrl), "transparent
// bitmap" (cui_CTransparentBmp), "color combo" (cui_ColorCombo), "named color list box"
// (cui_NamedColorListBox), "QN ColorWell", "QN SaturationLux" and "QN Hue" with ui_Dialog; a
// template control of such a class is made as that window, with its text where it has one.
// Calling it again changes nothing.
void cui_RegisterControlClasses();
