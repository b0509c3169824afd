/*
 * Hands a file to the mail program through Simple MAPI, with a missing mail program answered by a
 * message instead.
 */
#include "postcard_actions.h"

#include "shell/host.h"

void SendPostcard(HWND page, const std::string& attachment) {
    if (!mapiSendMail) {
        MessageBoxA(page,
                    "No mail program was found on this computer, so the postcard cannot be mailed from here.\r\n"
                    "Save it and attach the file to a message in your mail program instead.",
                    "Sending postcard", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // With no backslash, find_last_of gives npos and npos + 1 wraps to 0, so the whole path is the
    // shown name; "C:\t\a.swf" gives "a.swf".
    std::string fileName = attachment.substr(attachment.find_last_of('\\') + 1);
    MapiFileDesc file = {};
    file.nPosition = (ULONG)-1;  // not placed inside the note text
    // MapiFileDesc holds non-const pointers, and both strings stay alive until mapiSendMail
    // returns.
    file.lpszPathName = const_cast<char*>(attachment.c_str());
    file.lpszFileName = const_cast<char*>(fileName.c_str());
    MapiMessage message = {};
    message.nFileCount = 1;
    message.lpFiles = &file;
    mapiSendMail(0, (ULONG_PTR)hostContext->mainWindow, &message, MAPI_DIALOG, 0);
}
