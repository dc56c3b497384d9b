#pragma once
// The windows of paukmat, created at start in their fixed order and released at the end.

#include <functional>

// Creates fMainForm, fEditor, fChoose, fEditName, fTrainer, fSettings, fLexikon and fChoose2, hidden, in
// this order, and makes fMainForm the main window. An error while one of them is created is shown and
// the start goes on with the next. onCreated (for tests) hears each name as soon as its creation ends.
void CreatePaukmatWindows(const std::function<void(const char* name)>& onCreated = {});

// Releases the windows in the reverse order and clears their variables.
void ReleasePaukmatWindows();
