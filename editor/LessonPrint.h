#pragma once
// The printed form of lessons: a word list (word, meanings, remark) or a test sheet with one column
// left empty to fill in. Each lesson begins on a new page; every page has the lesson's name and the
// file's name in its header, the column titles, and "Seite n von m" in its footer. A row is never cut
// across pages; long texts wrap within their column, in any script the fonts know.

#include "model/Lessons.h"

#include <QString>
#include <vector>

class QPagedPaintDevice;

enum class TPrintKind {
    WordList,       // word, meanings, remark
    FillInMeanings, // test sheet: the words, the meanings column empty
    FillInWords     // test sheet: the meanings, the word column empty
};

struct TPrintJob {
    QString fileName; // shown in the header
    TEncoding encoding = TEncoding::Windows1252;
    std::vector<const TVocabulary*> lessons;
    TPrintKind kind = TPrintKind::WordList;
};

// Draws the job on the device (a QPrinter or QPdfWriter), starting on its current page; returns the
// number of pages drawn. Throws std::runtime_error when the device cannot be painted on.
int PrintLessons(const TPrintJob& job, QPagedPaintDevice& device);
