# ZELVARON_SANITIZE=ON builds every target of this project, with the JUCE
# modules they compile, under AddressSanitizer and UndefinedBehaviorSanitizer.
# Use a build folder of its own, for example:
#   cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVARON_SANITIZE=ON
option(ZELVARON_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

# Called before the first target: the flags reach every target and every JUCE
# module compiled into one, the plug-in bundle and the art generator included.
macro(zelvaron_enable_sanitizers)
    if(ZELVARON_SANITIZE)
        if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
            message(FATAL_ERROR "ZELVARON_SANITIZE needs GCC or Clang")
        endif()

        add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                            -fno-sanitize-recover=undefined)
        add_link_options(-fsanitize=address,undefined)
    endif()
endmacro()

# Called after the last target: every executable gets the sanitizers' run-time
# defaults (cmake/sanitizer/SanitizerDefaults.cpp), so that a sanitized program
# stops at its first report however it is started: by ctest, by the build, by
# a test as a child process or by hand. Executables added later need nothing.
function(zelvaron_add_sanitizer_defaults)
    if(NOT ZELVARON_SANITIZE)
        return()
    endif()

    set(directories ${PROJECT_SOURCE_DIR})
    set(executables)

    while(directories)
        list(POP_FRONT directories directory)
        get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
        get_property(children DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
        list(APPEND directories ${children})

        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            get_target_property(imported ${target} IMPORTED)

            if(type STREQUAL "EXECUTABLE" AND NOT imported)
                list(APPEND executables ${target})
            endif()
        endforeach()
    endwhile()

    foreach(target IN LISTS executables)
        target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/sanitizer/SanitizerDefaults.cpp)
        set_property(SOURCE ${PROJECT_SOURCE_DIR}/cmake/sanitizer/SanitizerDefaults.cpp
                     TARGET_DIRECTORY ${target}
                     APPEND PROPERTY COMPILE_DEFINITIONS
                     ZELVARON_LSAN_SUPPRESSIONS="${PROJECT_SOURCE_DIR}/cmake/sanitizer/lsan.supp")
    endforeach()

    message(STATUS "Sanitized executables: ${executables}")
endfunction()
