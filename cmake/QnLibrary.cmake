# Declares every library and test program of the project the same way.

# qn_library(<target> [SHARED] SOURCES <files...> [PUBLIC <libs...>] [PRIVATE <libs...>])
function(qn_library target)
    cmake_parse_arguments(ARG "SHARED" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
    if(ARG_SHARED)
        add_library(${target} SHARED ${ARG_SOURCES})
    else()
        add_library(${target} STATIC ${ARG_SOURCES})
    endif()
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_features(${target} PUBLIC cxx_std_20)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()

# qn_tests(<target> LABEL <folder> [SERIAL] SOURCES <files...> LIBS <libs...>)
# One test program per library; its tests are prefixed and labelled with the folder name.
# SERIAL tests run while no other test runs: they need the shared display to themselves.
function(qn_tests target)
    cmake_parse_arguments(ARG "SERIAL" "LABEL" "SOURCES;LIBS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
    if(ARG_SERIAL)
        set(serial TRUE)
    else()
        set(serial FALSE)
    endif()
    gtest_discover_tests(${target}
        TEST_PREFIX "${ARG_LABEL}."
        DISCOVERY_MODE PRE_TEST
        PROPERTIES LABELS ${ARG_LABEL} RUN_SERIAL ${serial})
endfunction()
