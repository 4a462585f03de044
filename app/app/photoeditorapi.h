// The entry points an outside photo editor library offers. The program looks them up by name;
// an editor (or a test's stand-in) defines them with these signatures.
#pragma once

extern "C" {
// Non-zero when the editor is ready for a launch.
int VelloscopeInit(void);
// Stores a named text property for the coming launch.
void VelloscopeSetProperty(const char* name, const char* value);
// Returns once the user has finished; 0 when the file at path now holds the edited picture.
// owner is the X11 window id of the program's main window, or 0.
int VelloscopeLaunch(unsigned long owner, const char* path, int mode);
// Ends the editor's use after a launch.
void VelloscopeEnd(void);
}
