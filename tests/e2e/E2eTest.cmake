# Registers an end-to-end script: quenmark_add_e2e_test(NAME SCRIPT ARGS...) runs SCRIPT (beside
# the including CMakeLists.txt: tests/e2e/, where the modules the scripts share are) with ARGS,
# labelled e2e; it does not run while a program named in ARGS as $<TARGET_FILE:...> is unbuilt. The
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
  string(REGEX MATCHALL "\\$<TARGET_FILE:[^>]+>" programs "${ARGN}")
  list(TRANSFORM programs REPLACE "^\\$<TARGET_FILE:(.+)>$" "\\1")
  quenmark_add_test_when_built(${name} PROGRAMS ${programs}
                               COMMAND ${QUENMARK_SESSION_BUS} -- ${QUENMARK_SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/${script} ${ARGN}
                               PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE LABELS e2e)
endfunction()
