# Decodes an animated GIF or WebP with Pillow and compares it with the frames it was made from.
# Usage: decode_frames.py ANIMATION REFERENCE WIDTH HEIGHT
# REFERENCE ("-" for none) holds the frames as 8-bit RGB, rows top-down, one after the other. Prints one line
# "format F frames N loop L size WxH", then one line "frame I DURATION_MS PSNR_DB CHANGED" per frame, CHANGED
# being how many pixels differ from the frame shown before it (for the first frame, the last: the loop's seam).
import sys

import numpy
from PIL import Image

path, reference, width, height = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
frames = None
if reference != "-":
    frames = numpy.fromfile(reference, dtype=numpy.uint8).reshape(-1, height, width, 3).astype(numpy.float64)
with Image.open(path) as image:
    count = getattr(image, "n_frames", 1)
    print("format %s frames %d loop %s size %dx%d" % (image.format, count, image.info.get("loop"), *image.size))
    shown = []
    for i in range(count):
        image.seek(i)
        shown.append(numpy.asarray(image.convert("RGB"), dtype=numpy.uint8))
    for i in range(count):
        image.seek(i)
        changed = int(numpy.count_nonzero(numpy.any(shown[i] != shown[i - 1], axis=2)))
        decoded = shown[i].astype(numpy.float64)
        psnr = 0.0
        if frames is not None:
            mse = numpy.mean((decoded - frames[i % len(frames)]) ** 2)
            psnr = 99.0 if mse == 0 else 10 * numpy.log10(255.0 ** 2 / mse)
        print("frame %d %d %.3f %d" % (i, image.info.get("duration", 0), psnr, changed))
