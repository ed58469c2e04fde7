# zelvaron_add_binary_data(<target> [NAMESPACE <name>] [HEADER_NAME <file>] SOURCES <file>...)
#
# A static library with the table of embedded files that juce_add_binary_data
# makes: the same header, names, sizes, order, name lists and lookup functions.
# JUCE writes every file as a C++ array literal, which takes the compiler about
# 1.2 GB and 20 s for each of the large pictures. With GCC or Clang on an ELF
# platform the bytes go in through one assembler file instead (.incbin), which
# assembles in well under a second; elsewhere JUCE's own step builds the table.
#
# Included from the top-level directory: the assembler language must be enabled
# there for every target that links the library.
set(ZELVARON_BINARY_DATA_INCBIN FALSE)

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
    enable_language(ASM)
    set(ZELVARON_BINARY_DATA_INCBIN TRUE)
endif()

function(zelvaron_add_binary_data target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "NAMESPACE;HEADER_NAME" "SOURCES")

    if(NOT arg_NAMESPACE)
        set(arg_NAMESPACE BinaryData)
    endif()

    if(NOT arg_HEADER_NAME)
        set(arg_HEADER_NAME BinaryData.h)
    endif()

    if(NOT arg_SOURCES)
        message(FATAL_ERROR "zelvaron_add_binary_data(${target}) needs at least one file to embed")
    endif()

    set(sources)

    foreach(source IN LISTS arg_SOURCES)
        get_filename_component(source "${source}" ABSOLUTE)
        list(APPEND sources "${source}")
    endforeach()

    if(NOT ZELVARON_BINARY_DATA_INCBIN)
        juce_add_binary_data(${target}
            NAMESPACE ${arg_NAMESPACE}
            HEADER_NAME ${arg_HEADER_NAME}
            SOURCES ${sources})

        # JUCE's step depends only on its list of names; make it follow the files too.
        add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_${target}/JuceLibraryCode/BinaryData1.cpp
            APPEND
            DEPENDS ${sources})
        return()
    endif()

    set(folder ${CMAKE_CURRENT_BINARY_DIR}/binarydata_${target})
    get_filename_component(stem ${arg_HEADER_NAME} NAME_WLE)
    set(header ${folder}/${arg_HEADER_NAME})
    set(table ${folder}/${stem}.cpp)
    set(bytes ${folder}/${stem}.S)
    set(input_list ${folder}/input_file_list)
    set(writer ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ZelvaronWriteBinaryData.cmake)
    string(MAKE_C_IDENTIFIER ${target} symbol_prefix)

    list(JOIN sources "\n" lines)
    file(CONFIGURE OUTPUT ${input_list} CONTENT "${lines}\n" @ONLY)

    # The table states each file's size, so it is written again whenever a file
    # changes; it keeps its old text (and time stamp) when no size changed.
    add_custom_command(OUTPUT ${header} ${table} ${bytes}
        COMMAND ${CMAKE_COMMAND}
            -DINPUT_LIST=${input_list}
            -DNAMESPACE=${arg_NAMESPACE}
            -DHEADER_NAME=${arg_HEADER_NAME}
            -DSYMBOL_PREFIX=${symbol_prefix}
            -DHEADER=${header}
            -DTABLE=${table}
            -DBYTES=${bytes}
            -P ${writer}
        DEPENDS ${input_list} ${sources} ${writer}
        COMMENT "Writing the resource table of ${target}"
        VERBATIM)

    # The assembler file names the embedded files without including them in a
    # way the compiler's dependency scan sees: the object follows them itself.
    set_source_files_properties(${bytes} PROPERTIES OBJECT_DEPENDS "${sources}")

    add_library(${target} STATIC ${header} ${table} ${bytes})
    target_include_directories(${target} INTERFACE ${folder})
    target_compile_features(${target} PRIVATE cxx_std_17)

    if(arg_HEADER_NAME STREQUAL "BinaryData.h")
        target_compile_definitions(${target} INTERFACE JUCE_TARGET_HAS_BINARY_DATA=1)
    endif()

    # For the test that compares the table with the one JUCE writes.
    set_target_properties(${target} PROPERTIES
        ZELVARON_BINARY_DATA_INPUT_LIST ${input_list}
        ZELVARON_BINARY_DATA_HEADER ${header}
        ZELVARON_BINARY_DATA_TABLE ${table})
endfunction()
