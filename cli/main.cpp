// vellumora: the command-line postcard maker. Exit codes: 0 done, 1 a bad picture, 2 a mistake on
// the command line, 3 an output that cannot be written, 4 the postcard could not be made.
#include <cstdio>
#include <string>
#include <vector>

#include "options.h"
#include "postcard.h"
#include "progress_bar.h"

namespace {

// Maps each failure to the exit codes listed at the top. A value outside the enum also gives 4.
int ExitCode(cli::Failure failure) {
    switch (failure) {
        case cli::Failure::None:
            return 0;
        case cli::Failure::Picture:
            return 1;
        case cli::Failure::Usage:
            return 2;
        case cli::Failure::Output:
            return 3;
        case cli::Failure::Making:
            return 4;
    }
    return 4;
}

// Prints the message on stderr after the program's name and returns the matching exit code.
int Report(const cli::Outcome& outcome) {
    std::fprintf(stderr, "vellumora: %s\n", outcome.message.c_str());
    return ExitCode(outcome.failure);
}

int Run(const std::vector<std::string>& args) {
    cli::Request request;
    std::string error;
    // A bad command line exits with 2 before any file is read.
    if (!cli::ParseArguments(args, request, error))
        return Report({cli::Failure::Usage, error});
    // ParseArguments stops at --help, so usage goes to stdout with exit 0 whatever else was given
    // after it.
    if (request.help) {
        std::fputs(cli::kUsage, stdout);
        return 0;
    }
    vm::picture::Picture picture, moviePicture;
    cli::Outcome outcome = cli::LoadPicture(request.picture, picture);
    if (outcome.failure == cli::Failure::None) {
        outcome = cli::MoviePicture(picture, request, moviePicture);
        // A message without a failure is only a notice: it is printed and the run goes on.
        if (outcome.failure == cli::Failure::None && !outcome.message.empty())
            Report(outcome);  // a change of size the user should know about
    }
    // The output is checked before the postcard is made, so a path that cannot be written fails
    // before the slow work.
    if (outcome.failure == cli::Failure::None)
        outcome = cli::CheckOutput(request.output);
    if (outcome.failure != cli::Failure::None)
        return Report(outcome);

    cli::ProgressBar bar(stderr);
    // The bar is drawn only when stderr is a terminal; Finish is called either way.
    const bool showBar = cli::IsTerminal(stderr);
    std::vector<uint8_t> bytes;
    outcome = cli::MakePostcard(picture, moviePicture, request, bytes, [&](int32_t done, int32_t total) {
        if (showBar)
            bar.Show(done, total);
    });
    bar.Finish();
    if (outcome.failure == cli::Failure::None)
        outcome = cli::WriteOutput(request.output, bytes);
    return outcome.failure == cli::Failure::None ? 0 : Report(outcome);
}

}  // namespace

int main(int argc, char** argv) {
    // Any exception out of Run ends with code 4 and the memory message.
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (...) {
        std::fputs("vellumora: not enough memory\n", stderr);
        return 4;
    }
}
