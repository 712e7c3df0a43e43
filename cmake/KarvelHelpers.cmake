# karvel_add_test(<name> [SOURCES extra...] [LIBS libs...])
# The QTest executable <name>_test built from <name>_test.cpp (plus any extra sources),
# registered with CTest and run headless with a fixed locale.
function(karvel_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    set(target ${name}_test)
    add_executable(${target} ${name}_test.cpp ${T_SOURCES})
    target_link_libraries(${target} PRIVATE Qt6::Test karvel_test_support ${T_LIBS})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=en_US.UTF-8;LC_ALL=;QT_LOGGING_RULES=qt.multimedia*=false"
        TIMEOUT 120)
endfunction()
