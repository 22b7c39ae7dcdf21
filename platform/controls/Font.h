#pragma once
// TFont: the typeface a form's native controls use.

#include <string>

#include "base/Object.h"
#include "base/Set.h"
#include "graphics/Types.h"

using TFontCharset = unsigned char;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;
constexpr TFontCharset OEM_CHARSET = 255;

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;

class TFont : public TObject {
 public:
  std::string Name = "MS Sans Serif";
  int Height = -11;  // negative: character height in pixels; positive: cell height
  TFontCharset Charset = DEFAULT_CHARSET;
  TColor Color = clWindowText;
  TFontStyles Style;
};
