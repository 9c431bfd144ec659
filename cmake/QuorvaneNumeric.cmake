# Numeric engine sources: quorvane_numeric_sources(<source>...), called in the folder that
# adds their target. Loops run at the vectoriser's full strength (-O3 in optimised builds) and
# never fuse a multiply into an add, so several samples computed side by side give the same
# bits as one sample at a time.
function(quorvane_numeric_sources)
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS
        -ffp-contract=off $<$<NOT:$<CONFIG:Debug>>:-O3>)
endfunction()
