// vm_publish: the publisher's tool for self-updates.
//
//   vm_publish keygen SECRET_KEY_FILE
//       makes a signing key pair: the secret half goes to a new file only its owner can read (keep
//       it off the server and out of the repository), the public half is printed for the build
//       setting VM_UPDATE_PUBLIC_KEY. An existing file is never overwritten.
//   vm_publish release FILES_DIR SERVER_DIR --version TEXT [--key SECRET_KEY_FILE] [--next-key PUBLIC_KEY]
//                      [--name PATH=TEXT]...
//       publishes the files under FILES_DIR (laid out as in the program directory) as the next
//       release of the tree in SERVER_DIR, which any static web server can then serve. With
//       --next-key the release hands signing over: its list is signed with --key, every later one
//       must be signed with the secret half of PUBLIC_KEY (64 hex digits, as keygen prints it).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/whole_file.h"
#include "update/server_tree.h"
#include "update/signature.h"

using namespace vm::update;

namespace {

int Usage() {
    fprintf(stderr,
            "usage: vm_publish keygen SECRET_KEY_FILE\n"
            "       vm_publish release FILES_DIR SERVER_DIR --version TEXT [--key SECRET_KEY_FILE] "
            "[--next-key PUBLIC_KEY] [--name PATH=TEXT]...\n");
    return 2;
}

// A new file readable by its owner alone; false when it exists or cannot be written whole (a part
// written is removed).
bool WriteSecretFile(const char* path, const std::string& text) {
    int file = open(path, O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (file < 0)
        return false;
    bool whole = write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(file) == 0;
    whole = close(file) == 0 && whole;
    if (!whole)
        unlink(path);
    return whole;
}

int KeyGen(const char* secretPath) {
    SecretKey secret{};
    PublicKey key{};
    NewKeyPair(secret, key);
    if (!WriteSecretFile(secretPath, ToHex(secret.data(), secret.size()) + "\n")) {
        fprintf(stderr, "vm_publish: cannot write %s: %s\n", secretPath,
                errno == EEXIST ? "it exists already (a key is never overwritten)" : strerror(errno));
        return 1;
    }
    printf("%s\n", ToHex(key.data(), key.size()).c_str());
    return 0;
}

bool ReadSecretKey(const char* path, SecretKey& secret) {
    std::vector<uint8_t> text;
    return vm::files::StdFileOps().readAll(path, text, 4096) &&
           ParseSecretKey(std::string(text.begin(), text.end()), secret);
}

int Release(int argc, char** argv) {
    ReleaseSource source;
    source.filesDir = argv[2];
    source.serverDir = argv[3];
    SecretKey secret{};
    PublicKey nextKey{};
    bool versionGiven = false;
    for (int i = 4; i < argc; i += 2) {
        if (i + 1 >= argc)
            return Usage();
        std::string option = argv[i], value = argv[i + 1];
        if (option == "--version") {
            source.versionText = value;
            versionGiven = true;
        } else if (option == "--key") {
            if (!ReadSecretKey(value.c_str(), secret)) {
                fprintf(stderr, "vm_publish: %s holds no secret key\n", value.c_str());
                return 1;
            }
            source.secretKey = &secret;
        } else if (option == "--next-key") {
            if (!ParsePublicKey(value, nextKey)) {
                fprintf(stderr, "vm_publish: %s is no public key (64 hex digits)\n", value.c_str());
                return 1;
            }
            source.nextKey = &nextKey;
        } else if (option == "--name" && value.find('=') != std::string::npos) {
            source.displayNames[value.substr(0, value.find('='))] = value.substr(value.find('=') + 1);
        } else {
            return Usage();
        }
    }
    if (!versionGiven)
        return Usage();
    std::string error;
    int32_t release = PublishRelease(source, error);
    if (release == 0) {
        fprintf(stderr, "vm_publish: %s\n", error.c_str());
        return 1;
    }
    printf("published release %d%s%s\n", release, source.secretKey ? ", signed" : ", unsigned",
           source.nextKey ? "; later releases are signed with the next key" : "");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "keygen") == 0)
        return KeyGen(argv[2]);
    if (argc >= 4 && strcmp(argv[1], "release") == 0)
        return Release(argc, argv);
    return Usage();
}
