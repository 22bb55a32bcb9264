# The Windows tests of a build share one X display and one Wine desktop. Which program is active,
# where the pointer is, which window holds the keyboard focus and who holds a menu's grab belong to
# that desktop as a whole: a program that shows a window takes the activation from the others.
# ctest hands out the desktop as a resource: every test process that runs a Windows program holds
# one of its slots, and the suites whose outcome depends on the activation, the focus, the pointer
# or a modal loop hold all of them, so that they run with no other program on the display. The
# waiting is ctest's, outside the test processes and their time limits.
#
#   KV_DISPLAY_SHARED      the RESOURCE_GROUPS value of a process that shares the desktop
#   KV_DISPLAY_ALONE       the value of one that needs it alone
#   kv_shares_the_display(test...)   gives plain ctest tests that run Windows programs their slot

set(KV_DISPLAY_SLOTS 256)
set(KV_DISPLAY_SHARED "display:1")
set(KV_DISPLAY_ALONE "display:${KV_DISPLAY_SLOTS}")

if(CMAKE_CROSSCOMPILING AND WIN32)
  set(KV_DISPLAY_RESOURCES "${CMAKE_BINARY_DIR}/display-resources.json")
  file(WRITE "${KV_DISPLAY_RESOURCES}"
"{ \"version\": { \"major\": 1, \"minor\": 0 },
  \"local\": [ { \"display\": [ { \"id\": \"desktop\", \"slots\": ${KV_DISPLAY_SLOTS} } ] } ] }
")
  # Written into the build's CTestTestfile: every ctest run of this build uses it.
  set(CTEST_RESOURCE_SPEC_FILE "${KV_DISPLAY_RESOURCES}")
endif()

function(kv_shares_the_display)
  if(CMAKE_CROSSCOMPILING AND WIN32)
    set_tests_properties(${ARGN} PROPERTIES RESOURCE_GROUPS "${KV_DISPLAY_SHARED}")
  endif()
endfunction()
