// A library in the plug-ins folder that is not a plug-in: it exports no InitPlugin.
#include <windows.h>

extern "C" __declspec(dllexport) int __cdecl NotAPlugin(void) {
    return 42;
}
