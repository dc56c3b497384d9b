#pragma once
// Test seam of the CSV reader: the size from which a text is read in two parts side by side, so that
// tests and fuzz targets can have small texts split. Once it is set, the first part waits until the
// second has found where it begins, so that a small text is split whatever the timing. Not for
// production code.

#include <cstddef>

namespace Exchange {
void SetCsvSplitBytesForTesting(size_t bytes);
// How many texts were read in two parts so far (a part that began inside a record is read again by
// the first, and that text counts as read in one).
size_t CsvReadsInTwoPartsForTesting();
} // namespace Exchange
