// The movie calls' C records (image.h) beside the SWF encoder's own: image.dll reads the callers'
// records into the encoder's, and the plug-ins write the movie their effect made with the encoder's
// records as C records. Both directions live here, so the two sides never disagree on a value.
#ifndef VELLUMORA_IMAGE_SWF_RECORDS_H
#define VELLUMORA_IMAGE_SWF_RECORDS_H

#include <windows.h>

#include <cstdint>

#include "image.h"
#include "swf/records.h"

namespace vm::image {

// C records to the encoder's: false for a value the encoder cannot take (an unknown type or style
// bit, a negative style index, a bitmap id or scale out of range).
bool ToCore(const SWFMatrix& in, swf::Matrix& out);
bool ToCore(const SWFFillStyle& in, swf::FillStyle& out);
bool ToCore(const SWFShapeRecord& in, swf::ShapeRecord& out);
swf::Rect ToCore(const SWFRect& in);
// A colour argument: bytes red, green, blue and alpha in memory.
swf::Rgba ColourToCore(uint32_t rgbaInMemory);

// The encoder's records as C records, which ToCore reads back unchanged.
SWFMatrix ToC(const swf::Matrix& in);
SWFFillStyle ToC(const swf::FillStyle& in);
SWFShapeRecord ToC(const swf::ShapeRecord& in);
SWFRect ToC(const swf::Rect& in);
uint32_t ColourToC(const swf::Rgba& colour);

}  // namespace vm::image

#endif
