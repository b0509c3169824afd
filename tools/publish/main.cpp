// vm_publish: the publisher's tool for self-updates.
//
//   vm_publish keygen SECRET_KEY_FILE
//       makes a signing key pair: the secret half goes to the file (keep it off the server and out
//       of the repository), the public half is printed for the build setting VM_UPDATE_PUBLIC_KEY.
//   vm_publish release FILES_DIR SERVER_DIR --version TEXT [--key SECRET_KEY_FILE] [--name PATH=TEXT]...
//       publishes the files under FILES_DIR (laid out as in the program directory) as the next
//       release of the tree in SERVER_DIR, which any static web server can then serve.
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
            "[--name PATH=TEXT]...\n");
    return 2;
}

int KeyGen(const char* secretPath) {
    SecretKey secret{};
    PublicKey key{};
    NewKeyPair(secret, key);
    const std::string text = ToHex(secret.data(), secret.size()) + "\n";
    // Whole or not at all: a cut-short key would sign nothing any wizard accepts.
    if (!vm::files::WriteWholeFile(secretPath, std::vector<uint8_t>(text.begin(), text.end()))) {
        fprintf(stderr, "vm_publish: cannot write %s\n", secretPath);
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
    printf("published release %d%s\n", release, source.secretKey ? ", signed" : ", unsigned");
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
