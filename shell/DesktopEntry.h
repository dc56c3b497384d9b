#pragma once
// Building and reading the Exec line of a desktop entry. Two layers of escaping apply, in this order
// when the line is read: first the escapes of a string value (\\, \n, \t, \r, \s), then the quoting
// of arguments (inside double quotes \", \`, \$ and \\ stand for the character itself), and last the
// field codes (%f for the file, %% for a literal percent sign).

#include <optional>
#include <string>
#include <vector>

// An argument in double quotes with ", `, $ and \ escaped and every % doubled: any path becomes one
// argument that the launcher hands over unchanged. Quoting also where no reserved character asks
// for it keeps the rule simple, and desktop entries allow it.
std::string QuoteExecArgument(const std::string& argument);

// The escapes of a string value: backslash, line feed, tab, carriage return, and a leading blank.
std::string EscapeStringValue(const std::string& text);

// The Exec value, as it stands in the file, that starts program with the file as first argument.
std::string ExecValue(const std::string& program);

// Reads an Exec value as a launcher does, with file for %f. nullopt when the value breaks the rules
// (an escape that is not defined, an open quote, a reserved character outside quotes, a field code
// inside quotes or one other than %f and %%).
std::optional<std::vector<std::string>> UnquoteExec(const std::string& value, const std::string& file);

// Whether a text can stand in a desktop entry: valid UTF-8 and no control character other than
// tab, line feed and carriage return, which have escapes.
bool IsDesktopText(const std::string& text);
