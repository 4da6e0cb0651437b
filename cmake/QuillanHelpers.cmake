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

# quillan_add_test(tst_Name SOURCES a.cpp [b.cpp] LIBS lib... [GUI])
# One Qt Test executable, registered with CTest, always on the offscreen platform and
# with its own empty home and config folders so that no test reaches the user's files.
function(quillan_add_test name)
    cmake_parse_arguments(ARG "GUI" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    # Helpers every test may use (answering modal boxes and file dialogs as a user would).
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    target_compile_definitions(${name} PRIVATE
        QUILLAN_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
        QUILLAN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    set(home ${CMAKE_BINARY_DIR}/tests/home/${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${home};XDG_CONFIG_HOME=${home}/.config;XDG_DATA_HOME=${home}/.local/share;XDG_CACHE_HOME=${home}/.cache;XDG_RUNTIME_DIR=${home}/runtime")
    file(MAKE_DIRECTORY ${home}/.config ${home}/runtime)
endfunction()
