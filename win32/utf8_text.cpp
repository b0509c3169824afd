/*
 * Converts UTF-8 text to UTF-16 for the wide Windows calls, and shows message boxes through
 * MessageBoxW with both texts converted that way.
 */
#include "utf8_text.h"

namespace vm::win32 {

std::wstring WideFromUtf8(const std::string& text) {
    if (text.empty())
        return std::wstring();
    // This first pass has no buffer and only measures; MB_ERR_INVALID_CHARS makes bad UTF-8 fail
    // here, giving the empty result.
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0)
        return std::wstring();
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), &wide[0], length);
    return wide;
}

int MessageBoxUtf8(HWND owner, const std::string& text, const std::string& caption, UINT type) {
    return MessageBoxW(owner, WideFromUtf8(text).c_str(), WideFromUtf8(caption).c_str(), type);
}

}  // namespace vm::win32
