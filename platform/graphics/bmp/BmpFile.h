#pragma once
// BMP files on disk: loading a picture and saving one so that a failed save never loses the
// previous file.

#include <string>

#include "base/NativeFile.h"
#include "graphics/bmp/BmpDecoder.h"
#include "graphics/bmp/BmpEncoder.h"

// Reads and decodes a file (its name in UTF-8), a regular file through a bounded window as
// its rows are decoded, a pipe or a device as its bytes arrive; a missing or unreadable file,
// or a folder, raises EFOpenError "Cannot open file <fileName>".
DecodedBmp LoadBmpFile(const std::string& fileName);

// Writes the encoded picture to fileName, replacing it only once the whole file is written:
// on any failure the previous file is unchanged (or still absent). Raises EFCreateError
// "Cannot create file <fileName>" or EWriteError "Stream write error".
void SaveBmpFile(const std::string& fileName, const PixelBuffer& pixels, int bitsPerPixel);

// Writes the encoder's whole file to file, at its position; raises EWriteError "Stream write
// error" when writing stops short.
void WriteBmp(NativeFile file, const BmpEncoder& encoder);
