// The plug-in contract is shared with separately built plug-ins: its i686 layout must never move.
#include <gtest/gtest.h>
#include <stddef.h>

#include "plugin_contract.h"

#include <commctrl.h>

namespace {

// One checked member: its measured offset and size beside the values the contract fixes, plus a
// name for the failure message.
struct Field {
    const char* name;
    size_t offset, expected, size, expectedSize;
};

// Builds a Field from a member; sizeof through a null pointer is unevaluated, so nothing is
// dereferenced.
#define FIELD(type, member, offset, size)                                                         \
    Field {                                                                                       \
#type "." #member, offsetof(type, member), offset, sizeof(((type*)nullptr)->member), size \
    }

TEST(ContractLayout, RecordSizes) {
    EXPECT_EQ(sizeof(void*), 4u) << "the contract is i686";
    EXPECT_EQ(sizeof(HostContext), 20u);
    EXPECT_EQ(sizeof(PluginDescriptor), 36u) << "nine 4-byte slots";
    EXPECT_EQ(sizeof(PluginEntry), 8u);
    EXPECT_EQ(sizeof(BuildJob), 16u);
    EXPECT_EQ(sizeof(BMP), 16u);
}

TEST(ContractLayout, FieldOffsetsAndSizes) {
    // The padding rule shows in PluginDescriptor: pageDialogId takes 2 bytes at 8, two padding
    // bytes follow, and the 4-byte pageDialogProc lands at 12, so the nine slots span 36 bytes.
    // HostContext ends with the 8-byte movieSize at 12, which gives its 20.
    const Field fields[] = {
        FIELD(HostContext, mainWindow, 0, 4),
        FIELD(HostContext, background, 4, 4),
        FIELD(HostContext, plugin, 8, 4),
        FIELD(HostContext, movieSize, 12, 8),
        FIELD(PluginDescriptor, title, 0, 4),
        FIELD(PluginDescriptor, description, 4, 4),
        FIELD(PluginDescriptor, pageDialogId, 8, 2),
        FIELD(PluginDescriptor, pageDialogProc, 12, 4),
        FIELD(PluginDescriptor, preselect, 16, 4),
        FIELD(PluginDescriptor, startPreview, 20, 4),
        FIELD(PluginDescriptor, nextPreviewFrame, 24, 4),
        FIELD(PluginDescriptor, stopPreview, 28, 4),
        FIELD(PluginDescriptor, buildMovie, 32, 4),
        FIELD(PluginEntry, module, 0, 4),
        FIELD(PluginEntry, descriptor, 4, 4),
        FIELD(BuildJob, pageWindow, 0, 4),
        FIELD(BuildJob, progressBar, 4, 4),
        FIELD(BuildJob, cancel, 8, 4),
        FIELD(BuildJob, picture, 12, 4),
        FIELD(BMP, bitmap, 0, 4),
        FIELD(BMP, reserved, 4, 4),
        FIELD(BMP, header, 8, 4),
        FIELD(BMP, pixels, 12, 4),
    };
    // Every field is checked instead of stopping at the first mismatch, so one run names all the
    // moved fields.
    for (const Field& f : fields) {
        EXPECT_EQ(f.offset, f.expected) << f.name;
        EXPECT_EQ(f.size, f.expectedSize) << f.name;
    }
}

TEST(ContractLayout, WizardMessageNumbers) {
    // The wizard messages start just above WM_USER (1024), at WM_USER + 1.
    EXPECT_EQ(WM_WIZARD_NEXT, 1025);
    EXPECT_EQ(WM_WIZARD_BACK, 1026);
    EXPECT_EQ(WM_WIZARD_CANCEL, 1027);
    EXPECT_EQ(WM_BUILD_DONE, 1028);
    EXPECT_EQ(WM_WIZARD_RESTART, 1029);
    // The progress messages a build posts share numbers with the first two wizard messages; they
    // go to the progress bar, never to the main window.
    EXPECT_EQ(PBM_SETRANGE, WM_WIZARD_NEXT);
    EXPECT_EQ(PBM_SETPOS, WM_WIZARD_BACK);
}

}  // namespace
