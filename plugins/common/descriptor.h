// The descriptor an effect's InitPlugin hands the host, which keeps it for the life of the
// process and never frees it.
#ifndef VELLUMORA_PLUGIN_DESCRIPTOR_H
#define VELLUMORA_PLUGIN_DESCRIPTOR_H

#include "plugin_contract.h"

namespace vm::plugin {

// A zeroed descriptor with copies of the title and description; null when memory runs out.
PluginDescriptor* NewDescriptor(const char* title, const char* description);

}  // namespace vm::plugin

#endif
