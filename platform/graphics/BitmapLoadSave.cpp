// TBitmap's file loading and saving, kept apart so that programs which never touch files
// do not pull in the codec.
#include "graphics/Bitmap.h"
#include "graphics/bmp/BmpDecoder.h"
#include "graphics/bmp/BmpFile.h"

namespace {

TPixelFormat FormatForBits(int bits) {
  switch (bits) {
    case 1:
      return pf1bit;
    case 2:
    case 4:
      return pf4bit;
    case 8:
      return pf8bit;
    case 16:
      return pf16bit;
    case 24:
      return pf24bit;
    case 32:
      return pf32bit;
    default:
      return pfDevice;
  }
}

}  // namespace

void TBitmap::LoadFromFile(const std::string& fileName) {
  DecodedBmp decoded = LoadBmpFile(fileName);
  width_ = decoded.pixels.Width();
  height_ = decoded.pixels.Height();
  pixels_ = std::make_shared<PixelBuffer>(std::move(decoded.pixels));
  unmade_ = false;
  stale_ = TRect();
  known_.Forget();
  pixelFormat_ = FormatForBits(decoded.bitsPerPixel);
  Modified();
}

void TBitmap::SaveToFile(const std::string& fileName) const { SaveBmpFile(fileName, Made(), SaveBitsPerPixel()); }
