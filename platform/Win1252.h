#pragma once
// The Windows-1252 code page as a total table over all 256 bytes. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same value, so every
// byte read from a file shows and saves back unchanged.

#include <cstdint>

// The Unicode code point of a byte.
char32_t Win1252ToUnicode(unsigned char byte);

// The byte of a code point, or -1 when Windows-1252 cannot hold it.
int UnicodeToWin1252(char32_t codePoint);
