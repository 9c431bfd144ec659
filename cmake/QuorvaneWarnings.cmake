# Warnings for our own targets: quorvane_warnings(<target>). The test command builds with
# QUORVANE_WARNINGS_AS_ERRORS on, so a warning fails it; a plain build only reports them.
option(QUORVANE_WARNINGS_AS_ERRORS "Treat compiler warnings in our own targets as errors" OFF)

function(quorvane_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(QUORVANE_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
