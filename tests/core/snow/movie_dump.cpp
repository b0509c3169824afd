/*
 * Builds comparable text from a parsed movie. Tags are grouped into frames at each ShowFrame, and
 * DoAction descriptions are cut down to action names plus branch targets.
 */
#include "movie_dump.h"

namespace snowtest {

std::vector<std::vector<std::string>> Frames(const swftest::Movie& movie) {
    // Starts with one open frame. Code 1 (ShowFrame) opens the next one and code 0 (End) is
    // dropped, so a finished movie ends with an empty entry.
    std::vector<std::vector<std::string>> frames(1);
    for (const swftest::Tag& t : movie.tags) {
        if (t.code == 1)
            frames.emplace_back();
        else if (t.code != 0)
            frames.back().push_back(swftest::DescribeTag(t));
    }
    return frames;
}

std::string Skeleton(const std::string& described) {
    std::string out;
    // Skips the "DoAction " prefix. Actions are then split at "; ", and end + 2 steps past that
    // separator.
    size_t at = std::string("DoAction ").size();
    while (at < described.size()) {
        size_t end = described.find("; ", at);
        if (end == std::string::npos)
            end = described.size();
        const std::string action = described.substr(at, end - at);
        const size_t arrow = action.find(" ->");
        // Keeps the first word, then re-appends everything from " ->", so "If ->#28" survives
        // intact.
        std::string name = action.substr(0, action.find(' '));
        if (arrow != std::string::npos)
            name += action.substr(arrow);
        out += (out.empty() ? "" : " ") + name;
        at = end + 2;
    }
    return out;
}

const char kFlakeProgramSkeleton[] =
    "Push PushDuplicate GetVariable Push Add PushDuplicate Push Less If ->#28 PushDuplicate Push Less Not "
    "If ->#28 SetVariable Push PushDuplicate GetVariable Push Add PushDuplicate Push Less Not If ->#28 "
    "SetVariable Jump ->#37 Pop Pop Push Push RandomNumber SetVariable Push Push SetVariable Push Push Push "
    "GetVariable SetProperty Push Push Push GetVariable SetProperty";

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& s, const std::string& suffix) {
    // The size check stops s.size() - suffix.size() from wrapping when s is shorter than the
    // suffix.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace snowtest
