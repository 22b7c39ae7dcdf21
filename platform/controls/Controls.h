#pragma once
// The controls a form holds: TControl, TGraphicControl, TImage with TPicture, TButton, and
// the mouse types of their events.

#include "controls/Button.h"
#include "controls/Control.h"
#include "controls/Image.h"
#include "controls/Mouse.h"
#include "controls/Picture.h"
