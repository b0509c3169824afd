// Stands in for the mail program's "mapi32.dll": MAPISendMail writes what it was handed to
// "mapi.txt" beside the library, one "key=value" line each, and reports success.
#include <windows.h>

#include <mapi.h>
#include <stdio.h>

#include <string>

namespace {

// Finds the folder of this library itself, not of the process that loaded it: GetModuleHandleExA
// with FROM_ADDRESS resolves the module holding this function, and UNCHANGED_REFCOUNT leaves its
// load count as it was. The result keeps the trailing backslash, so a file name can be appended.
std::string OwnDirectory() {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&OwnDirectory), &module);
    char path[MAX_PATH] = {};
    GetModuleFileNameA(module, path, MAX_PATH);
    std::string directory = path;
    return directory.substr(0, directory.find_last_of('\\') + 1);
}

// Lets fprintf print a null string field as "(null)" instead of handing a null pointer to %s.
const char* Text(const char* s) {
    return s ? s : "(null)";
}

}  // namespace

extern "C" ULONG WINAPI
MAPISendMail(LHANDLE session, ULONG_PTR uiParam, lpMapiMessage message, FLAGS flags, ULONG reserved) {
    // Mode "wb" replaces any earlier record, so the file holds only the latest call.
    FILE* out = fopen((OwnDirectory() + "mapi.txt").c_str(), "wb");
    if (!out)
        return MAPI_E_FAILURE;
    char windowClass[64] = {};
    // The parent handle is recorded as its window class name; if the call fails the buffer stays
    // empty.
    GetClassNameA((HWND)uiParam, windowClass, sizeof windowClass);
    fprintf(out, "session=%lu\nparentClass=%s\nflags=%lu\nreserved=%lu\n", (unsigned long)session, windowClass,
            (unsigned long)flags, (unsigned long)reserved);
    // Pointers whose contents are not written out (originator, file type) are logged only as "set"
    // or "(null)".
    fprintf(out, "subject=%s\nnote=%s\nrecipients=%lu\noriginator=%s\nmessageFlags=%lu\nfiles=%lu\n",
            Text(message->lpszSubject), Text(message->lpszNoteText), (unsigned long)message->nRecipCount,
            message->lpOriginator ? "set" : "(null)", (unsigned long)message->flFlags,
            (unsigned long)message->nFileCount);
    // One block of six lines per attached file, in array order.
    for (ULONG i = 0; i < message->nFileCount; ++i) {
        const MapiFileDesc& file = message->lpFiles[i];
        fprintf(out, "file.reserved=%lu\nfile.flags=%lu\nfile.position=%ld\nfile.path=%s\nfile.name=%s\nfile.type=%s\n",
                (unsigned long)file.ulReserved, (unsigned long)file.flFlags, (long)file.nPosition,
                Text(file.lpszPathName), Text(file.lpszFileName), file.lpFileType ? "set" : "(null)");
    }
    fclose(out);
    return SUCCESS_SUCCESS;
}
