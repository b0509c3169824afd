// What a build of velmo is told about its update server (the VM_UPDATE_HOST, VM_UPDATE_PORT and
// VM_UPDATE_PUBLIC_KEY build settings).
#ifndef VELLUMORA_WELCOME_UPDATE_UPDATE_SETTINGS_H
#define VELLUMORA_WELCOME_UPDATE_UPDATE_SETTINGS_H

// The host name of the update server, and its port (80 unless built otherwise).
extern const char kUpdateHost[];
extern const unsigned short kUpdatePort;
// 64 hex digits of the Ed25519 key that signs the update lists, or "" for a build that takes
// lists unsigned.
extern const char kUpdatePublicKey[];

#endif
