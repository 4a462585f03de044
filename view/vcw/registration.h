// The editing view's one registration function, called by the program's start-up and by the
// tests that need the view.
#pragma once

// Installs the document model's mouse-cursor action: cursors show on the window under the
// pointer (none while the pointer is over no view window); and the maker of site placements.
void vcw_RegisterView();
