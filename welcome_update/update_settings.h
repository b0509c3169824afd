// What a build of velmo is told about its update server (the VM_UPDATE_HOST and
// VM_UPDATE_PUBLIC_KEY build settings).
#ifndef VELLUMORA_WELCOME_UPDATE_UPDATE_SETTINGS_H
#define VELLUMORA_WELCOME_UPDATE_UPDATE_SETTINGS_H

// The host name of the update server; port 80.
extern const char kUpdateHost[];
// 64 hex digits of the Ed25519 key that signs the update lists, or "" for a build that takes
// lists unsigned.
extern const char kUpdatePublicKey[];

#endif
