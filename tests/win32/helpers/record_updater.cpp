// Stands in for update.exe in a test's program directory: it writes its parameters to
// "updater_started.txt" beside itself and ends, so a test sees that and how the wizard started it.
#include <stdio.h>
#include <windows.h>

#include <string>

#include "win32/directories.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR parameters, int) {
    std::string log;
    if (!vm::win32::ProgramDirectory(log))
        return 1;
    log += "updater_started.txt";
    FILE* file = fopen(log.c_str(), "wb");
    if (!file)
        return 1;
    fputs(parameters, file);
    fclose(file);
    return 0;
}
