// Buttons as small as their template makes them: the toolkit's padding and least size would
// otherwise cover a small button's picture.
#pragma once

class wxWindow;

// Takes away the toolkit's padding and least size of the button; its picture then fills it.
void ui_SetCompactButton(wxWindow& button);
