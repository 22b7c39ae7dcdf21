#pragma once
// The program's entry function as the class library's programs write it. The process entry
// (platform/runtime/entry) creates the window system and the Application object, then calls
// WinMain and exits with what it returns.

struct InstanceHandle;
using HINSTANCE = InstanceHandle*;
using LPSTR = char*;

// Defined by the program.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);
