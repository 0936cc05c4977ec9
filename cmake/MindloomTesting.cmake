# mindloom_add_test(<name> LABEL unit|widget|e2e SOURCES ... [LIBS ...])
# Builds one test executable on GoogleTest and registers it with CTest. Unit
# and widget tests run on Qt's offscreen platform; end-to-end tests start
# their own X server and pass the real platform to the program they drive.
function(mindloom_add_test name)
    cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE mindloom_testmain ${T_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set(env
        "QT_QPA_PLATFORM=offscreen"
        "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABEL}" ENVIRONMENT "${env}")
    if(T_LABEL STREQUAL "e2e")
        set_tests_properties(${name} PROPERTIES TIMEOUT 300)
    else()
        set_tests_properties(${name} PROPERTIES TIMEOUT 120)
    endif()
endfunction()
