/*
 * Allocates a host-kept plugin descriptor, zeroed by calloc, holding heap copies of its title and
 * description.
 */
#include "descriptor.h"

#include <cstdlib>
#include <cstring>

namespace vm::plugin {

namespace {

char* Copy(const char* text) {
    const size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    // On a failed allocation the copy is null, and the descriptor is still returned with that
    // field null.
    if (copy)
        std::memcpy(copy, text, size);
    return copy;
}

}  // namespace

PluginDescriptor* NewDescriptor(const char* title, const char* description) {
    auto* descriptor = static_cast<PluginDescriptor*>(std::calloc(1, sizeof(PluginDescriptor)));
    if (!descriptor)
        return nullptr;
    descriptor->title = Copy(title);
    descriptor->description = Copy(description);
    return descriptor;
}

}  // namespace vm::plugin
