# Decodes an animated GIF or WebP with Pillow and compares it with the frames it was made from.
# Usage: decode_frames.py ANIMATION REFERENCE WIDTH HEIGHT
# REFERENCE ("-" for none) holds the frames as 8-bit RGB, rows top-down, one after the other. Prints one line
# "format F frames N loop L size WxH", then one line "frame I DURATION_MS PSNR_DB" per frame.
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
    for i in range(count):
        image.seek(i)
        decoded = numpy.asarray(image.convert("RGB"), dtype=numpy.float64)
        if frames is None:
            print("frame %d %d 0" % (i, image.info.get("duration", 0)))
            continue
        mse = numpy.mean((decoded - frames[i % len(frames)]) ** 2)
        psnr = 99.0 if mse == 0 else 10 * numpy.log10(255.0 ** 2 / mse)
        print("frame %d %d %.3f" % (i, image.info.get("duration", 0), psnr))
