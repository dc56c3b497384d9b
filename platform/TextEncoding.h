#pragma once
// The two text encodings of lesson files. Windows1252 files carry no mark; Utf8 files begin with the
// UTF-8 byte order mark, which reading removes and saving writes back.

enum class TEncoding { Windows1252, Utf8 };

// The UTF-8 byte order mark that makes a lesson file a Unicode lesson file.
inline constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
