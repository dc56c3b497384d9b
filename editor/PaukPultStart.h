#pragma once
// The windows of PaukPult, created at start in their fixed order and released at the end.

#include <functional>

// Creates fEditor, fChoose and fEditName, hidden, in this order, and makes fEditor the main window.
// An error while one of them is created is shown and the start goes on with the next. onCreated (for
// tests) hears each name as soon as its creation ends.
void CreatePaukPultWindows(const std::function<void(const char* name)>& onCreated = {});

// Shows the main window at its size in the middle of the screen; false when it could not be created.
bool ShowPaukPultMainWindow();

// Releases the windows in the reverse order and clears their variables.
void ReleasePaukPultWindows();
