// Readable views of a snow movie for the tests: its frames as described tags, and a program's
// action names without their operands.
#ifndef VM_TESTS_SNOW_MOVIE_DUMP_H
#define VM_TESTS_SNOW_MOVIE_DUMP_H

#include <string>
#include <vector>

#include "swf_reader.h"

namespace snowtest {

// Each frame's tags described, ShowFrame left out; the tags after the last ShowFrame (only End
// in a finished movie) form the last, empty entry.
std::vector<std::vector<std::string>> Frames(const swftest::Movie& movie);

// The action names of a described DoAction, operands left out but branch targets kept:
// "DoAction Push 'x1'; If ->#28" gives "Push If ->#28".
std::string Skeleton(const std::string& describedDoAction);

// The flake program's actions, as Skeleton gives them.
extern const char kFlakeProgramSkeleton[];

bool StartsWith(const std::string& s, const std::string& prefix);
bool EndsWith(const std::string& s, const std::string& suffix);

}  // namespace snowtest

#endif
