// The editing view's one registration function, called by the program's start-up and by the
// tests that need the view.
#pragma once

// Installs the view's command factory, the document model's mouse-cursor action (cursors show on
// the window under the pointer), the placement-bounds action, the selection maker and the maker of
// site placements, and registers the frame broker and the input-controller broker with the add-in
// registry.
void vcw_RegisterView();
// Puts back what vcw_RegisterView replaced in the seams it fills (the command factory only while
// it is still the view's); the add-in factories stay registered. Without a registration it does
// nothing.
void vcw_UnregisterView();
