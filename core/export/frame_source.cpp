/*
 * Gives each export fault the phrase appended to a failure message; any value outside the
 * enumeration gives "unknown fault".
 */
#include "export/frame_source.h"

namespace vm::exporter {

const char* ExportFaultText(ExportFault fault) {
    switch (fault) {
        case ExportFault::None:
            return "done";
        case ExportFault::BadFrames:
            return "the frames could not be made";
        case ExportFault::NoMemory:
            return "there is not enough memory";
        case ExportFault::Encoder:
            return "the encoder refused the frames";
        case ExportFault::Cancelled:
            return "cancelled";
    }
    return "unknown fault";
}

}  // namespace vm::exporter
