// The shell's use of the object layer: its initialisation for the user-interface thread and the
// address book engine's installed check. Kept apart from the shell's other sources, whose
// identifier type is the core's and not the object layer's.
#pragma once

// Counted per thread: the shell initialises once at start-up and uninitialises at exit. While
// initialised, each distinct report of a server that does not load is written once.
void app_InitializeObjects();
void app_UninitializeObjects();

// True exactly when the engine's AddressBook object can be created in every class context as
// IUnknown, put into the running state and asked for IAddressBook; the object is released at
// once.
bool app_IsAddressBookEngineInstalled();
