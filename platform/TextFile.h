#pragma once
// Text files as lists of lines, read and written as bytes without any conversion.
//
// Reading: CR LF, a lone LF and a lone CR each end a line; a NUL byte ends the text; a last line
// without a line end counts; a line end at the very end adds no empty line.
// Writing: every line, the last one too, is followed by CR LF.

#include <string>
#include <string_view>
#include <vector>

// Splits text into lines by the reading rules above.
std::vector<std::string> SplitLines(std::string_view text);

// Joins lines by the writing rule above.
std::string JoinLines(const std::vector<std::string>& lines);

// Reads a whole file into lines. Throws EFOpenError(fileName) when it cannot be opened or read.
std::vector<std::string> ReadTextFile(const std::string& fileName);

// Replaces the file by the given lines, safely (see SafeFile.h).
// Throws EFCreateError(fileName) when it cannot be written; the previous file is then unchanged.
void WriteTextFile(const std::string& fileName, const std::vector<std::string>& lines);
