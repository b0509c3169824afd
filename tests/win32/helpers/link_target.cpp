// Stands in for a browser or mail program: when the shell opens it, it appends one line to
// "opened.txt" beside itself, so a test can count how often a link was followed.
#include <windows.h>

#include <stdio.h>

#include <string>

#include "win32/directories.h"

int main() {
    std::string log;
    if (!vm::win32::ProgramDirectory(log))
        return 1;
    log += "opened.txt";
    FILE* file = fopen(log.c_str(), "ab");
    if (!file)
        return 1;
    fputs("opened\n", file);
    fclose(file);
    return 0;
}
