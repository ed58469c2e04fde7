# Run by the build (cmake -P, see ZelvaronBinaryData.cmake): writes the table
# of embedded files as JUCE's juce_add_binary_data lays it out, with the bytes
# in an assembler file that includes each file with .incbin instead of C++
# array literals.
#
#   -DINPUT_LIST=<file>      the embedded files, one absolute path a line, in table order
#   -DNAMESPACE=<name>       the table's namespace
#   -DHEADER_NAME=<name>     the header's file name
#   -DSYMBOL_PREFIX=<name>   prefix of the assembler symbols of the bytes
#   -DHEADER=<file> -DTABLE=<file> -DBYTES=<file>   the three files written
#
# A file is rewritten only when its text changes, so a picture redrawn with the
# same size leaves the header and the table alone and reassembles only the bytes.
cmake_minimum_required(VERSION 3.22)

foreach(variable IN ITEMS INPUT_LIST NAMESPACE HEADER_NAME SYMBOL_PREFIX HEADER TABLE BYTES)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "ZelvaronWriteBinaryData.cmake needs -D${variable}=...")
    endif()
endforeach()

function(write_if_different path content)
    if(EXISTS "${path}")
        file(READ "${path}" old)

        if(old STREQUAL content)
            return()
        endif()
    endif()

    file(WRITE "${path}" "${content}")
endfunction()

# JUCE's identifier for a file: its name with spaces and dots as underscores and
# every other character that cannot be in an identifier dropped; a leading digit
# gets an underscore before it, and a name already taken a number after it.
# (JUCE also appends an underscore to a name that is a C++ keyword, which no
# file with an extension can give.)
function(identifier_for file_name taken out)
    string(REGEX REPLACE "[ .]" "_" name "${file_name}")
    string(REGEX REPLACE "[^A-Za-z0-9_]" "" name "${name}")

    if(name STREQUAL "")
        set(name unknown)
    elseif(name MATCHES "^[0-9]")
        set(name "_${name}")
    endif()

    set(candidate ${name})
    set(suffix 2)

    while(candidate IN_LIST taken)
        set(candidate ${name}${suffix})
        math(EXPR suffix "${suffix} + 1")
    endwhile()

    set(${out} ${candidate} PARENT_SCOPE)
endfunction()

# The lookup's hash: h = 31 * h + byte over the name, in 32 bits. Identifiers are
# ASCII, so every byte counts the same as signed or unsigned.
function(hash_of name out)
    string(HEX "${name}" hex)
    string(LENGTH "${hex}" length)
    set(hash 0)
    set(position 0)

    while(position LESS length)
        string(SUBSTRING "${hex}" ${position} 2 byte)
        math(EXPR hash "(31 * ${hash} + 0x${byte}) & 0xffffffff")
        math(EXPR position "${position} + 2")
    endwhile()

    math(EXPR hash "${hash}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${hash}" 2 -1 digits)
    string(LENGTH "${digits}" width)

    while(width LESS 8)
        string(PREPEND digits 0)
        math(EXPR width "${width} + 1")
    endwhile()

    set(${out} "0x${digits}" PARENT_SCOPE)
endfunction()

# The entries of a name list, one a line, with a comma after all but the last.
function(quoted_lines out)
    list(JOIN ARGN "\",\n    \"" joined)
    set(${out} "    \"${joined}\"\n" PARENT_SCOPE)
endfunction()

file(STRINGS "${INPUT_LIST}" files)
set(names)
set(file_names)
set(sizes)
set(hashes)

foreach(file IN LISTS files)
    if(NOT EXISTS "${file}" OR IS_DIRECTORY "${file}")
        message(FATAL_ERROR "Can't open resource file: ${file}")
    endif()

    get_filename_component(file_name "${file}" NAME)
    identifier_for("${file_name}" "${names}" name)
    hash_of("${name}" hash)
    file(SIZE "${file}" size)

    # The lookup rule is fixed, so two names with one hash cannot both be found.
    list(FIND hashes ${hash} clash)

    if(NOT clash EQUAL -1)
        list(GET names ${clash} other)
        message(FATAL_ERROR "The resource names ${other} and ${name} have the same hash ${hash}: rename one of the files")
    endif()

    list(APPEND names ${name})
    list(APPEND file_names "${file_name}")
    list(APPEND sizes ${size})
    list(APPEND hashes ${hash})
endforeach()

list(LENGTH files count)

if(count EQUAL 0)
    message(FATAL_ERROR "No files to embed in ${INPUT_LIST}")
endif()

math(EXPR last "${count} - 1")

# The header, exactly as JUCE writes it.
set(header "/* =========================================================================================

   This is an auto-generated file: Any edits you make may be overwritten!

*/

#pragma once

namespace ${NAMESPACE}
{
")

foreach(i RANGE ${last})
    list(GET names ${i} name)
    list(GET sizes ${i} size)
    string(APPEND header "    extern const char*   ${name};\n"
                         "    const int            ${name}Size = ${size};\n\n")
endforeach()

string(APPEND header "    // Number of elements in the namedResourceList and originalFileNames arrays.
    const int namedResourceListSize = ${count};

    // Points to the start of a list of resource names.
    extern const char* namedResourceList[];

    // Points to the start of a list of resource filenames.
    extern const char* originalFilenames[];

    // If you provide the name of one of the binary resource variables above, this function will
    // return the corresponding data and its size (or a null pointer if the name isn't found).
    const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes);

    // If you provide the name of one of the binary resource variables above, this function will
    // return the corresponding original, non-mangled filename (or a null pointer if the name isn't found).
    const char* getNamedResourceOriginalFilename (const char* resourceNameUTF8);
}
")

# The table: the pointers to the assembled bytes, then the lookup functions and
# the two name lists exactly as JUCE writes them after its first resource.
set(table "/* Written by the build from the list of embedded files: edits are overwritten.
   The bytes are in the assembler file beside this one. */

#include \"${HEADER_NAME}\"

#include <cstring>

extern \"C\"
{
")

foreach(name IN LISTS names)
    string(APPEND table "    extern const unsigned char ${SYMBOL_PREFIX}_${name}[];\n")
endforeach()

string(APPEND table "}

namespace ${NAMESPACE}
{

")

foreach(name IN LISTS names)
    string(APPEND table "const char* ${name} = (const char*) ${SYMBOL_PREFIX}_${name};\n")
endforeach()

string(APPEND table "

const char* getNamedResource (const char* resourceNameUTF8, int& numBytes);
const char* getNamedResource (const char* resourceNameUTF8, int& numBytes)
{
    unsigned int hash = 0;

    if (resourceNameUTF8 != nullptr)
        while (*resourceNameUTF8 != 0)
            hash = 31 * hash + (unsigned int) *resourceNameUTF8++;

    switch (hash)
    {
")

foreach(i RANGE ${last})
    list(GET names ${i} name)
    list(GET sizes ${i} size)
    list(GET hashes ${i} hash)
    string(APPEND table "        case ${hash}:  numBytes = ${size}; return ${name};\n")
endforeach()

string(APPEND table "        default: break;
    }

    numBytes = 0;
    return nullptr;
}

const char* namedResourceList[] =
{
")

quoted_lines(lines ${names})
string(APPEND table "${lines}")

string(APPEND table "};

const char* originalFilenames[] =
{
")

quoted_lines(lines ${file_names})
string(APPEND table "${lines}")

string(APPEND table "};

const char* getNamedResourceOriginalFilename (const char* resourceNameUTF8);
const char* getNamedResourceOriginalFilename (const char* resourceNameUTF8)
{
    for (unsigned int i = 0; i < (sizeof (namedResourceList) / sizeof (namedResourceList[0])); ++i)
        if (strcmp (namedResourceList[i], resourceNameUTF8) == 0)
            return originalFilenames[i];

    return nullptr;
}

}
")

# The bytes: each file in the read-only data, aligned, as a sized symbol of its
# exact length, followed by one zero byte so that text reads as a C string.
# The assembler checks that the file still has the size the header states.
set(bytes "/* Written by the build from the list of embedded files: edits are overwritten. */

    .section .rodata.${SYMBOL_PREFIX},\"a\",%progbits
")

foreach(i RANGE ${last})
    list(GET files ${i} file)
    list(GET names ${i} name)
    list(GET sizes ${i} size)
    set(symbol ${SYMBOL_PREFIX}_${name})
    string(REPLACE "\\" "\\\\" quoted "${file}")
    string(REPLACE "\"" "\\\"" quoted "${quoted}")
    string(APPEND bytes "
    .balign 16
    .globl  ${symbol}
    .hidden ${symbol}
    .type   ${symbol}, %object
${symbol}:
    .incbin \"${quoted}\"
.L${symbol}_end:
    .byte   0
    .size   ${symbol}, .L${symbol}_end - ${symbol}
    .if .L${symbol}_end - ${symbol} != ${size}
    .error \"${quoted} is no longer ${size} bytes long: build again to rewrite the resource table\"
    .endif
")
endforeach()

string(APPEND bytes "
    .section .note.GNU-stack,\"\",%progbits
")

write_if_different("${HEADER}" "${header}")
write_if_different("${TABLE}" "${table}")
write_if_different("${BYTES}" "${bytes}")
