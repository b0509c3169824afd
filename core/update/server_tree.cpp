/*
 * Adds a release to the server tree. It reads the previous number, lists and checks the source
 * files, and checks the signing key against the tree's "keys" text. Each file is packed into
 * download/NAME.N, and a tab-separated list line is built with the packed size and SHA-256. Every
 * file is written through WriteWholeFile: the list, its signature, any key-change line, and last
 * the release number. PublishRelease returns the new number, or 0 with an error.
 */
#include "update/server_tree.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "files/whole_file.h"
#include "update/decimal.h"
#include "update/file_name.h"
#include "update/list_trust.h"
#include "update/packed.h"
#include "update/update_list.h"

namespace fs = std::filesystem;

namespace vm::update {

namespace {

// Files larger than any download can be are not read.
bool ReadWhole(const fs::path& path, std::string& bytes) {
    std::vector<uint8_t> content;
    // A file above kMaxUnpackedBytes fails to read and so cannot be published.
    if (!files::StdFileOps().readAll(path.string().c_str(), content, kMaxUnpackedBytes))
        return false;
    bytes.assign(content.begin(), content.end());
    return true;
}

// Written beside its place and moved there when whole, so a server never serves half a file.
bool WriteWhole(const fs::path& path, const std::string& bytes) {
    std::error_code failure;
    // A directory failure is ignored here; the write that follows then fails.
    fs::create_directories(path.parent_path(), failure);
    return files::WriteWholeFile(files::StdFileOps(), path.string(), reinterpret_cast<const uint8_t*>(bytes.data()),
                                 bytes.size());
}

// Every regular file under `dir`, as sorted '/'-separated names.
bool ListFiles(const fs::path& dir, std::vector<std::string>& names, std::string& error) {
    std::error_code failure;
    // The error_code form of increment ends the loop at the first failure instead of throwing.
    for (fs::recursive_directory_iterator it(dir, failure), end; !failure && it != end; it.increment(failure)) {
        if (it->is_regular_file())
            names.push_back(it->path().lexically_relative(dir).generic_string());
    }
    if (failure)
        error = "cannot read " + dir.string() + ": " + failure.message();
    // Sorting keeps the list's order independent of directory iteration order.
    std::sort(names.begin(), names.end());
    return !failure;
}

std::string DisplayName(const ReleaseSource& source, const std::string& name) {
    auto named = source.displayNames.find(name);
    // Without a given display name, "maps/a.bin" shows as "a.bin".
    return named != source.displayNames.end() ? named->second : fs::path(name).filename().string();
}

bool HasFieldBreak(const std::string& text) {
    // A tab or line end inside a text would break the list's fields and lines.
    return text.find_first_of("\t\r\n") != std::string::npos;
}

// The tree's key changes so far, and whether the secret key (if any) is the one now in force.
bool CheckSigningKey(const ReleaseSource& source, std::string& keys, std::string& error) {
    // The key-change line is signed with the current secret, so a next key needs one.
    if (source.nextKey && !source.secretKey) {
        error = "a new signing key needs the current secret key to hand over";
        return false;
    }
    std::vector<KeyChange> changes;
    if (!ReadWhole(fs::path(source.serverDir) / "keys", keys))
        keys.clear();
    if (!ReadKeyChanges(keys, changes)) {
        error = "the server's keys file is damaged";
        return false;
    }
    // With no changes yet, any secret key passes. Otherwise it must be the last change's new key.
    if (source.secretKey && !changes.empty() && PublicHalf(*source.secretKey) != changes.back().next) {
        error = "the secret key is not the one in force since release " + std::to_string(changes.back().release);
        return false;
    }
    return true;
}

}  // namespace

int32_t PublishRelease(const ReleaseSource& source, std::string& error) {
    const fs::path server(source.serverDir);
    std::string releaseText;
    int32_t previous =
        ReadWhole(server / "release", releaseText) ? ReadDecimal(releaseText.data(), releaseText.size()) : 0;
    // INT32_MAX is refused so that previous + 1 cannot overflow.
    if (previous < 0 || previous == INT32_MAX) {
        error = "the server's release file holds no usable number";
        return 0;
    }
    const int32_t release = previous + 1;
    const std::string revision = std::to_string(release);

    std::vector<std::string> names;
    if (!ListFiles(source.filesDir, names, error))
        return 0;
    if (names.empty()) {
        error = "no files in " + source.filesDir;
        return 0;
    }
    if (HasFieldBreak(source.versionText)) {
        error = "the version text holds a TAB or a line end";
        return 0;
    }
    std::string keys;
    if (!CheckSigningKey(source, keys, error))
        return 0;

    std::string list;
    for (const std::string& name : names) {
        std::string content, display = DisplayName(source, name);
        // Names are limited to one byte less than UpdateEntry's fileName field.
        if (!IsSafeFileName(name, sizeof UpdateEntry().fileName - 1) || HasFieldBreak(display)) {
            error = "not a name a program directory can take: " + name;
            return 0;
        }
        if (!ReadWhole(fs::path(source.filesDir) / name, content)) {
            error = "cannot read " + name;
            return 0;
        }
        std::string packed = Pack(content);
        // Downloads are written before the list, so a failure here leaves only downloads that no
        // list references.
        if (!WriteWhole(server / "download" / (name + "." + revision), packed)) {
            error = "cannot write the download of " + name;
            return 0;
        }
        Sha256Digest digest = Sha256(packed);
        // For "a.dll" in release 7 the line reads "a.dll.7", the version, the display name, the
        // packed size and the digest, separated by tabs and ended by CR LF.
        list += name + "." + revision + "\t" + source.versionText + "\t" + display + "\t" +
                std::to_string(packed.size()) + "\t" + ToHex(digest.data(), digest.size()) + "\r\n";
    }

    const std::string listName = "list." + revision;
    // The && chain stops at the first failed write, so the release number only advances once
    // everything before it is written.
    bool written =
        WriteWhole(server / listName, list) &&
        (!source.secretKey || WriteWhole(server / (listName + ".sig"), SignList(release, list, *source.secretKey))) &&
        (!source.nextKey ||
         WriteWhole(server / "keys", keys + KeyChangeLine(release, *source.nextKey, *source.secretKey))) &&
        WriteWhole(server / "release", revision);
    if (!written) {
        error = "cannot write the list or the release number in " + source.serverDir;
        return 0;
    }
    return release;
}

}  // namespace vm::update
