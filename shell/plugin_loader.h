// Loads the effect plug-ins from velmo's "Plugins" folder.
#ifndef VELLUMORA_SHELL_PLUGIN_LOADER_H
#define VELLUMORA_SHELL_PLUGIN_LOADER_H

#include "plugin_contract.h"

// Loaded plug-ins in load order; null and 0 until something loads. Read-only after start-up.
extern PluginEntry* pluginList;
extern int pluginCount;

// Loads every "*.dll" of `directory` that exports InitPlugin and hands it `host`. Files that fail
// to load, lack the export or whose InitPlugin returns null are skipped; loaded modules are never
// unloaded.
void LoadPlugins(const char* directory, HostContext* host);

#endif
