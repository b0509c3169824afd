// Compiled once per build of velmo with that build's settings.
#include "update_settings.h"

const char kUpdateHost[] = VM_UPDATE_HOST;
const unsigned short kUpdatePort = VM_UPDATE_PORT;
const char kUpdatePublicKey[] = VM_UPDATE_PUBLIC_KEY;
