// Pictures of the screen for tests and for people to look at.
#pragma once

#include <string>

class wxWindow;

// Writes the screen, or the window, as a PNG file; false when it cannot be read or written.
// Pending drawing is done first. This program's windows are drawn as their widgets draw them,
// whatever covers them; the screen holds only those when it shows any (see screenshot.cpp).
bool ui_WriteScreenPng(const std::string& path, wxWindow* window = nullptr);
