// The publisher's side of updates: adds one release to the tree a web server serves.
//   release              the newest release number
//   list.N               the files of release N, with sizes and SHA-256 of their downloads
//   list.N.sig           the Ed25519 signature of N and list.N (when a secret key is given)
//   keys                 the changes of signing key (see list_trust.h), when there were any
//   download/NAME.N      each file of release N, packed
#ifndef VM_UPDATE_SERVER_TREE_H
#define VM_UPDATE_SERVER_TREE_H

#include <cstdint>
#include <map>
#include <string>

#include "update/signature.h"

namespace vm::update {

struct ReleaseSource {
    std::string filesDir;   // the new and changed files, laid out as in the program directory
    std::string serverDir;  // the server tree; created when missing
    std::string versionText;
    std::map<std::string, std::string> displayNames;  // by '/'-separated name; the file's own name otherwise
    const SecretKey* secretKey = nullptr;             // signs the list when given
    const PublicKey* nextKey = nullptr;               // when given, lists after this release are signed with it
};

// Publishes the files as release "release" + 1 and returns its number; 0 with `error` set when
// nothing could be published (the tree is then as it was, but for unreferenced downloads). The
// release file is written last, so clients never see a release whose list is missing. A secret key
// that the tree's "keys" has handed signing away from is refused: wizards would refuse its lists.
int32_t PublishRelease(const ReleaseSource& source, std::string& error);

}  // namespace vm::update

#endif
