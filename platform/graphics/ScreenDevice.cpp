#include "graphics/ScreenDevice.h"

namespace {

// The display belongs to the whole process, as it does on any window system.
ScreenDevice* g_screen = nullptr;

}  // namespace

void InstallScreenDevice(ScreenDevice* screen) { g_screen = screen; }
ScreenDevice* InstalledScreenDevice() { return g_screen; }
int DisplayBitsPerPixel() { return g_screen ? g_screen->BitsPerPixel() : 32; }
