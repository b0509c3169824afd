#include "plugin_loader.h"

#include <stdlib.h>

#include <string>

#include "win32/file_search.h"

PluginEntry* pluginList = nullptr;
int pluginCount = 0;

namespace {

// Keeps the working directory of the process as it was, whatever happens in between.
class CurrentDirectoryGuard {
   public:
    CurrentDirectoryGuard() {
        DWORD length = GetCurrentDirectoryA(MAX_PATH, saved_);
        if (length == 0 || length >= MAX_PATH)
            saved_[0] = '\0';
    }
    ~CurrentDirectoryGuard() {
        if (saved_[0])
            SetCurrentDirectoryA(saved_);
    }

   private:
    char saved_[MAX_PATH] = {};
};

bool AppendPlugin(HMODULE module, PluginDescriptor* descriptor) {
    void* grown = realloc(pluginList, sizeof(PluginEntry) * (pluginCount + 1));
    if (!grown)
        return false;
    pluginList = static_cast<PluginEntry*>(grown);
    pluginList[pluginCount].module = module;
    pluginList[pluginCount].descriptor = descriptor;
    ++pluginCount;
    return true;
}

void LoadOne(const std::string& directory, const char* fileName, HostContext* host) {
    // The full path pins the plug-in to its folder: a bare name, or one relative to the current
    // folder, is searched in the program folder and the system folders first, where a same-named
    // library would stand in for it.
    std::string path = directory + "\\" + fileName;
    HMODULE module = LoadLibraryA(path.c_str());
    if (!module)
        return;
    auto init = reinterpret_cast<InitPluginProc>(GetProcAddress(module, INIT_PLUGIN_EXPORT));
    if (!init)
        return;
    // The entry holds the module before InitPlugin runs, as the plug-in may look itself up.
    if (!AppendPlugin(module, nullptr))
        return;
    pluginList[pluginCount - 1].descriptor = init(host, module);
    // A plug-in that hands back no descriptor has nothing to offer: it goes like one without
    // InitPlugin.
    if (!pluginList[pluginCount - 1].descriptor)
        --pluginCount;
}

}  // namespace

void LoadPlugins(const char* directory, HostContext* host) {
    CurrentDirectoryGuard keep;
    if (!SetCurrentDirectoryA(directory))
        return;

    for (vm::win32::FileSearch dll("*.dll"); dll.found(); dll.Next()) {
        if (!dll.isFolder())
            LoadOne(directory, dll.entry().cFileName, host);
    }
}
