// Applies the downloaded files of "update.list" all or nothing: every new file is written beside its
// target first, and only when all are there are they moved into place, the replaced ones kept aside
// until the last move is done. The journal lets the next start finish or undo a killed run.
#ifndef VELLUMORA_UPDATER_APPLY_UPDATE_H
#define VELLUMORA_UPDATER_APPLY_UPDATE_H

#include <string>
#include <vector>

#include "recovery.h"

// `release` is the text "release" gets once every file is in place; `lines` name the packed files.
RecoveryOutcome ApplyUpdate(const std::string& programDirectory,
                            const std::string& release,
                            const std::vector<std::string>& lines);

#endif
