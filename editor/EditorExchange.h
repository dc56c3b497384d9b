#pragma once
// The editor's side of Unicode lesson files and of the exchange with other vocabulary programs: the
// file filters of the import and export dialogs and the naming of a lesson read on its own. The
// editor's handlers for these live in EditorExchange.cpp.

#include "exchange/Exchange.h"
#include "platform/TextEncoding.h"

#include <QString>
#include <string>

// The filters of the import and export dialogs, in the "Text|*.ext" form.
QString ImportFileFilter();
QString ExportFileFilter();

// The name of a lesson read on its own from a file whose first line is empty, in the lesson's
// encoding: the file's name without its extension, or "Lektion" when that leaves nothing.
std::string NameForUnnamedLesson(const std::string& fileName, TEncoding encoding);
