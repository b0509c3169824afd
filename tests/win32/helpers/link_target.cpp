// Stands in for a browser or mail program: when the shell opens it, it appends one line to
// "opened.txt" beside itself, so a test can count how often a link was followed.
#include <windows.h>

#include <stdio.h>

#include <string>

int main() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string log = path;
    log = log.substr(0, log.find_last_of('\\') + 1) + "opened.txt";
    FILE* file = fopen(log.c_str(), "ab");
    if (!file)
        return 1;
    fputs("opened\n", file);
    fclose(file);
    return 0;
}
