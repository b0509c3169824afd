// Texts written in the source as UTF-8, shown the same whatever code page the program runs under.
#ifndef VELLUMORA_WIN32_UTF8_TEXT_H
#define VELLUMORA_WIN32_UTF8_TEXT_H

#include <windows.h>

#include <string>

namespace vm::win32 {

// The UTF-8 text as UTF-16; "" when it is not UTF-8.
std::wstring WideFromUtf8(const std::string& text);

// MessageBoxW with UTF-8 texts.
int MessageBoxUtf8(HWND owner, const std::string& text, const std::string& caption, UINT type);

}  // namespace vm::win32

#endif
