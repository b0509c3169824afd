/*
 * Draws a 40-cell bar with its percentage.
 */
#include "progress_bar.h"

#ifdef _WIN32
#include <io.h>
#define VM_ISATTY _isatty
#define VM_FILENO _fileno
#else
#include <unistd.h>
#define VM_ISATTY isatty
#define VM_FILENO fileno
#endif

namespace cli {

namespace {
constexpr int kWidth = 40;
}

void ProgressBar::Show(int32_t done, int32_t total) {
    if (total <= 0)
        return;
    // Clamps `done` into 0..total; 100LL keeps the product from overflowing. For example, done 3
    // of 8 gives 37.
    const int percent = static_cast<int>(100LL * (done < 0 ? 0 : done > total ? total : done) / total);
    // `shown_` starts at -1, so the first call, even at 0%, always draws.
    if (percent == shown_)
        return;
    shown_ = percent;
    char bar[kWidth + 1];
    for (int i = 0; i < kWidth; ++i)
        bar[i] = i < percent * kWidth / 100 ? '#' : '.';
    bar[kWidth] = 0;
    std::fprintf(out_, "\r[%s] %3d%%", bar, percent);
    std::fflush(out_);
}

void ProgressBar::Finish() {
    if (shown_ >= 0)
        std::fputc('\n', out_);
    shown_ = -1;
}

bool IsTerminal(std::FILE* stream) {
    return VM_ISATTY(VM_FILENO(stream)) != 0;
}

}  // namespace cli
