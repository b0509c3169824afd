// A progress bar on the terminal: redrawn in place on one line, only when it changes.
#ifndef VELLUMORA_CLI_PROGRESS_BAR_H
#define VELLUMORA_CLI_PROGRESS_BAR_H

#include <cstdint>
#include <cstdio>

namespace cli {

class ProgressBar {
   public:
    explicit ProgressBar(std::FILE* terminal) : out_(terminal) {}
    void Show(int32_t done, int32_t total);
    // Ends the bar's line, if one was drawn.
    void Finish();

   private:
    std::FILE* out_;
    int shown_ = -1;
};

// True when the stream is a terminal (and so wants a bar).
bool IsTerminal(std::FILE* stream);

}  // namespace cli

#endif
