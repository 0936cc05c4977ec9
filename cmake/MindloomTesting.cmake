# mindloom_add_test(<name> LABEL unit|widget|e2e [FULL_STACKS] SOURCES ... [LIBS ...]
#                   [WRAPPER command...])
# Builds one test executable on GoogleTest and registers it with CTest. Unit
# and widget tests run on Qt's offscreen platform; end-to-end tests start
# their own X server and pass the real platform to the program they drive.
# FULL_STACKS records whole allocation stacks, for tests whose system
# libraries leak from code built without frame pointers, so that
# tests/lsan.supp can name those libraries; it makes allocations slower.
# WRAPPER runs the test through a command that takes the test's command line
# last (a test of a network share starts it this way); a wrapper that exits
# with 77 has found the test cannot run here and skips it.
function(mindloom_add_test name)
    cmake_parse_arguments(T "FULL_STACKS" "LABEL" "SOURCES;LIBS;WRAPPER" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE mindloom_testmain ${T_LIBS})
    add_test(NAME ${name} COMMAND ${T_WRAPPER} $<TARGET_FILE:${name}>)
    if(T_WRAPPER)
        set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
    endif()
    set(asan "detect_leaks=1:abort_on_error=0")
    if(T_FULL_STACKS)
        string(APPEND asan ":fast_unwind_on_malloc=0")
    endif()
    set(env
        "QT_QPA_PLATFORM=offscreen"
        "ASAN_OPTIONS=${asan}"
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABEL}" ENVIRONMENT "${env}")
    if(T_LABEL STREQUAL "e2e")
        set_tests_properties(${name} PROPERTIES TIMEOUT 300)
    else()
        set_tests_properties(${name} PROPERTIES TIMEOUT 120)
    endif()
endfunction()
