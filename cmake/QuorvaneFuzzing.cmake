# quorvane_add_fuzz_target(<name> SOURCES <target files...> SEEDS <seed files...> LIBS <targets...>)
# Every reader of a file or message from outside has a fuzz target beside its code, in the
# folder's fuzz/: a LLVMFuzzerTestOneInput over one input, and a seed file whose writeSeeds
# makes the starting corpus with the test-data writers, the faults once found among them.
#
# In the ordinary build the target (fuzz_<name>) is linked with a plain driver, and CTest
# writes the corpus (fuzz_<name>_seeds) and runs the target over every input of it
# (fuzz_<name>_corpus): deterministic, and seconds. With QUORVANE_FUZZING the target is linked
# with libFuzzer for real fuzzing under clang and the sanitizers (scripts/fuzz.sh).
option(QUORVANE_FUZZING "Link the fuzz targets with libFuzzer (clang, see scripts/fuzz.sh)" OFF)

function(quorvane_add_fuzz_target name)
    if(NOT BUILD_TESTING AND NOT QUORVANE_FUZZING)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;SEEDS;LIBS" ${ARGN})
    set(target fuzz_${name})
    add_executable(${target} ${ARG_SOURCES})
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    quorvane_warnings(${target})
    quorvane_test_code(${target})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} fuzzing_support)
    if(QUORVANE_FUZZING)
        target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    else()
        target_link_libraries(${target} PRIVATE fuzzing_driver)
    endif()

    add_executable(${target}_seeds ${ARG_SEEDS})
    set_target_properties(${target}_seeds PROPERTIES AUTOMOC OFF)
    quorvane_warnings(${target}_seeds)
    quorvane_test_code(${target}_seeds)
    target_link_libraries(${target}_seeds PRIVATE ${ARG_LIBS} fuzzing_seed_main testdata)

    if(BUILD_TESTING)
        set(corpus ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
        add_test(NAME ${target}_seeds COMMAND ${target}_seeds ${corpus})
        set_tests_properties(${target}_seeds PROPERTIES FIXTURES_SETUP ${target} TIMEOUT 60)
        add_test(NAME ${target}_corpus COMMAND ${target} ${corpus})
        set_tests_properties(${target}_corpus PROPERTIES FIXTURES_REQUIRED ${target} TIMEOUT 120)
    endif()
endfunction()
