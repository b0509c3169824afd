// The movie's link text as an overlay for frames: the maker's address in yellow at the place and
// size the movie's link button shows it (right-aligned in the bottom-right corner, scaled with the
// movie's height), drawn with a small built-in typeface since frames have no system fonts.
#ifndef VELLUMORA_CORE_EXPORT_LINK_TEXT_H
#define VELLUMORA_CORE_EXPORT_LINK_TEXT_H

#include <cstdint>
#include <string>

#include "export/overlay.h"

namespace vm::exporter {

// Letters, digits and ":/.-_~?=&%#+" are drawn; capitals as small letters; anything else as a gap.
Overlay LinkTextOverlay(int32_t movieWidth, int32_t movieHeight, const std::string& text);

}  // namespace vm::exporter

#endif
