# Registers an end-to-end script: quenmark_add_e2e_test(NAME SCRIPT ARGS...) runs SCRIPT (beside
# the including CMakeLists.txt: tests/e2e/, where the modules the scripts share are) with ARGS. The
# scripts need the system interpreter: the close request is sent with python3-xlib, a Debian
# package. They start their own X servers, so they run one at a time. Each runs inside a session
# bus of its own (dbus-run-session), as programs on a desktop do: without one, Qt looks for the
# desktop's services in other ways, which costs start-up time and leaves allocations behind.
include_guard(GLOBAL)

find_program(QUENMARK_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT QUENMARK_SYSTEM_PYTHON)
  find_program(QUENMARK_SYSTEM_PYTHON python3 REQUIRED)
endif()

find_program(QUENMARK_SESSION_BUS dbus-run-session REQUIRED)

function(quenmark_add_e2e_test name script)
  add_test(NAME ${name} COMMAND ${QUENMARK_SESSION_BUS} -- ${QUENMARK_SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/${script} ${ARGN})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
endfunction()
