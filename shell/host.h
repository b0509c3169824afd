// Process-wide state of velmo that every part of the wizard reads.
#ifndef VELLUMORA_SHELL_HOST_H
#define VELLUMORA_SHELL_HOST_H

#include <windows.h>

#include <mapi.h>

#include "plugin_contract.h"

extern HINSTANCE programInstance;    // velmo's own module
extern HostContext* hostContext;     // zero-filled at start-up, lives until exit
extern LPMAPISENDMAIL mapiSendMail;  // null when mapi32.dll or MAPISendMail is missing

#endif
