// Stands in for update.exe in a test's program directory: it writes its parameters to
// "updater_started.txt" beside itself and ends, so a test sees that and how the wizard started it.
#include <stdio.h>
#include <windows.h>

#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR parameters, int) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string log = path;
    log = log.substr(0, log.find_last_of('\\') + 1) + "updater_started.txt";
    FILE* file = fopen(log.c_str(), "wb");
    if (!file)
        return 1;
    fputs(parameters, file);
    fclose(file);
    return 0;
}
