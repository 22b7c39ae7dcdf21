# The Windows program under Wine, on Xvfb managed by openbox, driven as a person would (included
# by tests/e2e/CMakeLists.txt in a Windows build). Each script makes a Wine prefix of its own in a
# temporary folder and removes it at the end.

# Reads a message box (or a program's window) from outside, as a UI-automation tool does: its
# caption, text, icon and buttons; presses OK.
add_executable(quenmark-box-reader ${CMAKE_CURRENT_LIST_DIR}/box_reader.cpp)
target_compile_definitions(quenmark-box-reader PRIVATE UNICODE _UNICODE)
# One self-contained console program: wmain, and no MinGW runtime DLLs to find under Wine.
target_link_options(quenmark-box-reader PRIVATE -municode -static)
target_link_libraries(quenmark-box-reader PRIVATE gdi32)

# The window, the pictures one to one, drags with either button across the overlap classes, Merge
# with another window over the background, the keyboard, the close.
quenmark_add_e2e_test(e2e_wine_demo wine/wine_demo_e2e.py $<TARGET_FILE:quenmark-demo>
                      $<TARGET_FILE:quenmark-box-reader>)
# The error boxes (damaged pictures, a merge.bmp that cannot be created), read from outside.
quenmark_add_e2e_test(e2e_wine_boxes wine/wine_boxes_e2e.py $<TARGET_FILE:quenmark-demo>
                      $<TARGET_FILE:quenmark-box-reader>)
# A 16-bit screen, and Wine set to 192 dpi.
quenmark_add_e2e_test(e2e_wine_display wine/wine_display_e2e.py $<TARGET_FILE:quenmark-demo>
                      $<TARGET_FILE:quenmark-box-reader>)
