#pragma once
// How many of the objects whose release matters are alive at this moment: tests check with
// these that every bitmap, canvas and screen device context a run made was given back.

// Bitmaps that exist.
int LiveBitmaps();
// Canvases that exist, a bitmap's included.
int LiveCanvases();
// Device contexts from GetDC not yet released.
int OutstandingScreenDCs();
