#pragma once
// The system code page as the controls need it: which bytes open a double-byte character, and window
// text from document bytes. Kept behind these two names until the text converters serve them.

#include <string>

#include <wx/string.h>

// The process code page: the current edition's (932, 949, 936 or 1252).
int KelSystemCodePage();
// True when the byte opens a double-byte character in the code page.
bool KelIsLeadByte(int codePage, unsigned char byte);
// Document bytes in the code page as window text; bytes that do not convert are taken one by one.
wxString KelCodePageToWx(const std::string& bytes, int codePage);
