// Buttons as small as their template makes them: the toolkit's padding and least size would
// otherwise cover a small button's picture, or make a text button taller than its template row
// so that the buttons of a column overlap.
#pragma once

class wxWindow;

// Takes away the toolkit's padding and least size of the button; its picture then fills it.
void ui_SetCompactButton(wxWindow& button);
// Takes away the toolkit's vertical padding and least height only; the text keeps its margins
// at the sides.
void ui_SetSlimButton(wxWindow& button);
