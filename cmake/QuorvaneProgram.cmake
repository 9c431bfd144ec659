# quorvane_add_program(
#     [ENGINE <target> SOURCES <files...> [LIBS <targets...>]]
#     [TESTS <target> TEST_SOURCES <files...> [TEST_LIBS <targets...>]]
#     [FORMS <target> FORMS_SOURCES <files...> [FORMS_LIBS <targets...>]]
#     [EXECUTABLE <target> MAIN <file> [EXECUTABLE_LIBS <targets...>]]
#     [GUI_TESTS <target> GUI_TEST_SOURCES <files...> [GUI_TEST_LIBS <targets...>]])
#
# The pieces of a program or of one window family inside it, each optional:
# - ENGINE: a static library without Qt (no moc), linking LIBS;
# - TESTS: its GoogleTest executable, linking the engine and TEST_LIBS;
# - FORMS: a static library of Qt forms over the engine, linking FORMS_LIBS and Qt Widgets;
# - EXECUTABLE: the program itself from MAIN, linking the forms (or the engine) and EXECUTABLE_LIBS;
# - GUI_TESTS: Qt Test cases over the forms, linking GUI_TEST_LIBS; they can start the executable,
#   which is built before them.
# Forms, executable and GUI tests are only made when QUORVANE_BUILD_GUI is on; every target
# includes from the repository root and gets the project's warnings.
function(quorvane_add_program)
    cmake_parse_arguments(ARG ""
        "ENGINE;TESTS;FORMS;EXECUTABLE;MAIN;GUI_TESTS"
        "SOURCES;LIBS;TEST_SOURCES;TEST_LIBS;FORMS_SOURCES;FORMS_LIBS;EXECUTABLE_LIBS;GUI_TEST_SOURCES;GUI_TEST_LIBS"
        ${ARGN})
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "quorvane_add_program: unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
    endif()

    if(ARG_ENGINE)
        add_library(${ARG_ENGINE} STATIC ${ARG_SOURCES})
        set_target_properties(${ARG_ENGINE} PROPERTIES AUTOMOC OFF)
        target_include_directories(${ARG_ENGINE} PUBLIC ${CMAKE_SOURCE_DIR})
        target_link_libraries(${ARG_ENGINE} PUBLIC ${ARG_LIBS})
        quorvane_warnings(${ARG_ENGINE})
    endif()
    if(ARG_TESTS)
        quorvane_add_test(${ARG_TESTS} SOURCES ${ARG_TEST_SOURCES} LIBS ${ARG_ENGINE} ${ARG_TEST_LIBS})
    endif()

    if(NOT QUORVANE_BUILD_GUI)
        return()
    endif()
    if(ARG_FORMS)
        add_library(${ARG_FORMS} STATIC ${ARG_FORMS_SOURCES})
        target_include_directories(${ARG_FORMS} PUBLIC ${CMAKE_SOURCE_DIR})
        target_link_libraries(${ARG_FORMS} PUBLIC ${ARG_ENGINE} ${ARG_FORMS_LIBS} Qt6::Widgets)
        quorvane_warnings(${ARG_FORMS})
    endif()
    if(ARG_EXECUTABLE)
        add_executable(${ARG_EXECUTABLE} ${ARG_MAIN})
        quorvane_needs_moc(needs_moc ${ARG_MAIN})
        if(NOT needs_moc)
            set_target_properties(${ARG_EXECUTABLE} PROPERTIES AUTOMOC OFF)
        endif()
        target_link_libraries(${ARG_EXECUTABLE} PRIVATE ${ARG_FORMS} ${ARG_ENGINE} ${ARG_EXECUTABLE_LIBS})
        quorvane_warnings(${ARG_EXECUTABLE})
    endif()
    if(ARG_GUI_TESTS AND BUILD_TESTING)
        quorvane_add_test(${ARG_GUI_TESTS} SOURCES ${ARG_GUI_TEST_SOURCES}
            LIBS ${ARG_FORMS} ${ARG_GUI_TEST_LIBS} testsupport_gui Qt6::Test)
        if(ARG_EXECUTABLE)
            add_dependencies(${ARG_GUI_TESTS} ${ARG_EXECUTABLE})
        endif()
    endif()
endfunction()
