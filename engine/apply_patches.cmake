# Applies the engine's patches to an unpacked source tree, exactly or not at all: a hunk that
# needs an offset or fuzz was made against another tree (engine/patch_queue.sh makes them
# against this one), and may land in the wrong place.
#   include(apply_patches.cmake)  then  corvane_apply_engine_patches(<tree> <patch>...)
#   cmake -DSOURCE=<tree> -DPATCHES=<patch>[;<patch>...] -P engine/apply_patches.cmake
function(corvane_apply_engine_patches source)
    foreach(patch IN LISTS ARGN)
        execute_process(COMMAND patch -p1 --fuzz=0 --forward --no-backup-if-mismatch
                                --input "${patch}"
                        WORKING_DIRECTORY "${source}" RESULT_VARIABLE failed
                        OUTPUT_VARIABLE said ERROR_VARIABLE said)
        if(failed OR said MATCHES "offset|fuzz")
            message(FATAL_ERROR "${patch} does not apply exactly to the engine's source:\n${said}")
        endif()
    endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    corvane_apply_engine_patches("${SOURCE}" ${PATCHES})
endif()
