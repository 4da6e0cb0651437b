# Small helpers shared by every CMakeLists.txt of the tree.

# Adds every listed sub-folder that has a CMakeLists.txt, in the order given, so that a
# subsystem can land in its own commit without touching its parent's list.
# QUILLAN_SUBSYSTEMS (a cache list, empty for all) limits a build to some subsystems while
# others are being worked on.
set(QUILLAN_SUBSYSTEMS "" CACHE STRING "Subsystems to build (empty: all)")
macro(quillan_add_subdirectories)
    foreach(dir ${ARGN})
        if(QUILLAN_SUBSYSTEMS AND NOT dir IN_LIST QUILLAN_SUBSYSTEMS)
            continue()
        endif()
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
            add_subdirectory(${dir})
        endif()
    endforeach()
endmacro()

# Whether a test links a widget library: the `_ui` libraries, the application, Qt Widgets.
function(quillan_needs_widgets result)
    set(widgets FALSE)
    foreach(lib ${ARGN})
        if(lib MATCHES "_ui$" OR lib STREQUAL "quillan_app" OR lib STREQUAL "Qt6::Widgets")
            set(widgets TRUE)
        endif()
    endforeach()
    set(${result} ${widgets} PARENT_SCOPE)
endfunction()

# What the sanitizer runtimes are told in every test and fuzz run: stop at the first report
# with a trace, and look for leaks at the end.
set(QUILLAN_SANITIZER_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0")

# quillan_add_test(tst_Name SOURCES a.cpp [b.cpp] LIBS lib... [GUI] [UNSANITIZED])
# One Qt Test executable, registered with CTest, always on the offscreen platform and
# with its own empty home and config folders so that no test reaches the user's files.
# A sanitizer build registers only the tests that need no widgets (GUI marks a test that
# needs them without linking a widget library; UNSANITIZED one that inspects what the
# sanitizers' own handlers replace, such as the crash signals and the throw of an
# exception); the others stay targets, built on demand, so that what the CMakeLists say
# about them holds in both builds.
function(quillan_add_test name)
    cmake_parse_arguments(ARG "GUI;UNSANITIZED" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    quillan_needs_widgets(widgets ${ARG_LIBS})
    set(registered TRUE)
    if(QUILLAN_SANITIZE AND (widgets OR ARG_GUI OR ARG_UNSANITIZED))
        set(registered FALSE)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    # Helpers every test may use (answering modal boxes and file dialogs as a user would).
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    target_compile_definitions(${name} PRIVATE
        QUILLAN_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
        QUILLAN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if(NOT registered)
        set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL TRUE)
        return()
    endif()
    set_property(GLOBAL APPEND PROPERTY QUILLAN_CHECK_TARGETS ${name})
    add_test(NAME ${name} COMMAND ${name})
    set(home ${CMAKE_BINARY_DIR}/tests/home/${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set(environment "QT_QPA_PLATFORM=offscreen" "HOME=${home}" "XDG_CONFIG_HOME=${home}/.config"
        "XDG_DATA_HOME=${home}/.local/share" "XDG_CACHE_HOME=${home}/.cache"
        "XDG_RUNTIME_DIR=${home}/runtime")
    if(QUILLAN_SANITIZE)
        list(APPEND environment ${QUILLAN_SANITIZER_ENVIRONMENT})
        # Instrumented code runs several times slower.
        math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 3")
        set_tests_properties(${name} PROPERTIES LABELS sanitized)
    endif()
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "${environment}")
    file(MAKE_DIRECTORY ${home}/.config ${home}/runtime)
endfunction()

# quillan_add_fuzz_target(fuzz_Name SOURCES a.cpp LIBS lib... [DICT file])
# One libFuzzer executable with its seed corpus in fuzz/corpus/fuzz_Name (and the optional
# dictionary). Unless QUILLAN_FUZZ_SECONDS is 0 it is also a CTest case that runs it that
# long: inputs it finds go to the build folder's corpus, a crash, leak, sanitizer report or
# hang fails the case and leaves the input under fuzz/findings/ in the build folder.
function(quillan_add_fuzz_target name)
    cmake_parse_arguments(ARG "" "DICT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    set_property(GLOBAL APPEND PROPERTY QUILLAN_CHECK_TARGETS ${name})
    set(seeds ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
    if(NOT IS_DIRECTORY ${seeds})
        message(FATAL_ERROR "${name} has no seed corpus in ${seeds}")
    endif()
    if(QUILLAN_FUZZ_SECONDS GREATER 0)
        set(grown ${CMAKE_BINARY_DIR}/fuzz/corpus/${name})
        set(findings ${CMAKE_BINARY_DIR}/fuzz/findings/${name})
        file(MAKE_DIRECTORY ${grown} ${findings})
        set(options -max_total_time=${QUILLAN_FUZZ_SECONDS} -timeout=30 -rss_limit_mb=2048
            -print_final_stats=1 -artifact_prefix=${findings}/)
        if(ARG_DICT)
            list(APPEND options -dict=${PROJECT_SOURCE_DIR}/fuzz/${ARG_DICT})
        endif()
        add_test(NAME ${name} COMMAND ${name} ${options} ${grown} ${seeds})
        math(EXPR limit "${QUILLAN_FUZZ_SECONDS} + 300")
        set_tests_properties(${name} PROPERTIES
            LABELS fuzz
            TIMEOUT ${limit}
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${QUILLAN_SANITIZER_ENVIRONMENT}")
    endif()
endfunction()
