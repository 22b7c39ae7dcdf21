#pragma once
// What the BMP codec says about a picture it cannot read or write (raised as EInvalidGraphic;
// a file cut short is a read error, see base/FileMessages.h).

namespace bmp_messages {

inline constexpr char kNotValid[] = "Bitmap image is not valid";
inline constexpr char kTooLarge[] = "Bitmap image is too large";
inline constexpr char kInvalidWidth[] = "Bitmap image has an invalid width";
inline constexpr char kInvalidHeight[] = "Bitmap image has an invalid height";
inline constexpr char kUnsupportedHeaderSize[] = "Unsupported bitmap header size";
inline constexpr char kUnsupportedCompression[] = "Unsupported bitmap compression";
inline constexpr char kUnsupportedBitCount[] = "Unsupported bitmap bit count";
inline constexpr char kMasksNotValid[] = "Bitmap colour masks are not valid";
inline constexpr char kOutsidePicture[] = "Bitmap run-length data leaves the picture";
inline constexpr char kIndexPastTable[] = "Bitmap colour index is past the colour table";

}  // namespace bmp_messages
