#pragma once
// Text files as lists of lines, read and written as bytes without any conversion.
//
// Reading: CR LF, a lone LF and a lone CR each end a line; a NUL byte ends the text; a last line
// without a line end counts; a line end at the very end adds no empty line.
// Writing: every line, the last one too, is followed by CR LF.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Splits text into lines by the reading rules above.
std::vector<std::string> SplitLines(std::string_view text);

// Joins lines by the writing rule above.
std::string JoinLines(const std::vector<std::string>& lines);

// Reads a whole file into lines. Throws EFOpenError(fileName) when it cannot be opened or read.
std::vector<std::string> ReadTextFile(const std::string& fileName);

// Reads a file line by line without holding it whole: onLine gets each line in order (the string is
// reused between calls; copy what you keep). Throws EFOpenError(fileName) like ReadTextFile; lines
// before a read error have been delivered by then.
void ReadTextFileLines(const std::string& fileName, const std::function<void(const std::string&)>& onLine);

// Replaces the file by the given lines, safely (see SafeFile.h).
// Throws EFCreateError(fileName) when it cannot be written; the previous file is then unchanged.
void WriteTextFile(const std::string& fileName, const std::vector<std::string>& lines);
