// Pictures of the screen for tests and for people to look at.
#pragma once

#include <string>

class wxWindow;

// Writes the screen, or the window's area of it, as a PNG file (xwd, then convert); false when
// either tool fails. Pending drawing is done first.
bool ui_WriteScreenPng(const std::string& path, wxWindow* window = nullptr);
