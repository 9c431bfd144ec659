# quorvane_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable per library, discovered into CTest, with the test support of
# tools/testsupport (scratch folders, loopback sockets; Qt tests add testsupport_gui). Every
# test runs with the offscreen Qt platform, a private settings store and a private install
# folder inside the build tree (cmake/test_environment.cpp), so tests never touch the user's
# own settings or files.
if(BUILD_TESTING)
    find_package(GTest REQUIRED)
    include(GoogleTest)
endif()

# Sets <result> when one of the sources, or the header beside a source, declares a Qt object.
function(quorvane_needs_moc result)
    set(${result} OFF PARENT_SCOPE)
    foreach(source IN LISTS ARGN)
        get_filename_component(path ${source} ABSOLUTE)
        get_filename_component(header ${path} NAME_WLE)
        get_filename_component(folder ${path} DIRECTORY)
        foreach(file ${path} ${folder}/${header}.h)
            if(EXISTS ${file})
                file(STRINGS ${file} declarations REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
                if(declarations)
                    set(${result} ON PARENT_SCOPE)
                    return()
                endif()
            endif()
        endforeach()
    endforeach()
endfunction()

# The test and fuzz executables' own sources compile at -O1 in optimised builds: they run for
# seconds but take a good part of the build to compile, and -O1 compiles them in much less time.
# The code they test keeps the release optimisation in its own libraries, so its results, float32
# ones included, are the same as in the programs. quorvane_test_code(<target>).
function(quorvane_test_code target)
    target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O1>)
endfunction()

function(quorvane_add_test name)
    if(NOT BUILD_TESTING)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    quorvane_warnings(${name})
    quorvane_test_code(${name})
    # Most test executables declare no Qt object of their own: moc has nothing to do there, so
    # they skip its scanning step and its (empty) compilation.
    quorvane_needs_moc(needs_moc ${ARG_SOURCES})
    if(NOT needs_moc)
        set_target_properties(${name} PROPERTIES AUTOMOC OFF)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} testsupport GTest::gtest GTest::gmock GTest::gtest_main)
    set(sandbox ${CMAKE_BINARY_DIR}/test-sandbox/${name})
    file(MAKE_DIRECTORY ${sandbox}/home ${sandbox}/config)
    # The sandbox reaches the tests through a static initialiser rather than a test property,
    # so running a test executable by hand is sandboxed the same way as under CTest.
    # The paths go into one generated file per executable, not onto the target, so the test
    # sources compile with the same flags in every checkout and the compiler cache serves them.
    set(environment ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cpp)
    file(CONFIGURE OUTPUT ${environment} CONTENT
"#define QUORVANE_TEST_SANDBOX \"${sandbox}\"
#define QUORVANE_TEST_BUILD_DIR \"${CMAKE_BINARY_DIR}\"
#define QUORVANE_TEST_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\"
#include \"${PROJECT_SOURCE_DIR}/cmake/test_environment.cpp\"
")
    target_sources(${name} PRIVATE ${environment})
    # Its macros name this checkout's folders: kept out of the batches so they neither leak into
    # the test sources nor keep the compiler cache from serving the batches to another checkout.
    set_source_files_properties(${environment} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    # The tests are listed when ctest starts, not after each link: the build runs no test program
    # (a freshly linked one may still be busy on some file systems) and spends no time listing.
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
            TIMEOUT 300)
endfunction()
