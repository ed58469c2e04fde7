# Checks that the resource table the build wrote is the one JUCE's own
# generator (juceaide, behind juce_add_binary_data) writes for the same files:
# the header byte for byte, and the lookup functions and name lists that follow
# JUCE's first resource.
#
#   cmake -DJUCEAIDE=<juceaide> -DINPUT_LIST=<list> -DHEADER=<BinaryData.h>
#         -DTABLE=<BinaryData.cpp> -DWORK_DIR=<scratch folder> -P CompareResourceTableWithJuce.cmake
cmake_minimum_required(VERSION 3.22)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

execute_process(
    COMMAND "${JUCEAIDE}" binarydata BinaryData BinaryData.h "${WORK_DIR}" "${INPUT_LIST}"
    RESULT_VARIABLE status)

if(NOT status EQUAL 0)
    message(FATAL_ERROR "juceaide failed: ${status}")
endif()

# The lookup functions and lists start at this line in both.
set(marker "const char* getNamedResource (const char* resourceNameUTF8, int& numBytes);\n")

function(table_part file out)
    file(READ "${file}" text)
    string(FIND "${text}" "${marker}" start)

    if(start EQUAL -1)
        message(FATAL_ERROR "${file} has no getNamedResource")
    endif()

    string(SUBSTRING "${text}" ${start} -1 part)
    set(${out} "${part}" PARENT_SCOPE)
endfunction()

file(READ "${HEADER}" header)
file(READ "${WORK_DIR}/BinaryData.h" juce_header)
table_part("${TABLE}" table)
table_part("${WORK_DIR}/BinaryData1.cpp" juce_table)
file(REMOVE_RECURSE "${WORK_DIR}")

set(failed FALSE)

if(NOT header STREQUAL juce_header)
    file(WRITE "${WORK_DIR}.expected.h" "${juce_header}")
    message(SEND_ERROR "${HEADER} differs from JUCE's header, kept as ${WORK_DIR}.expected.h")
    set(failed TRUE)
endif()

if(NOT table STREQUAL juce_table)
    file(WRITE "${WORK_DIR}.expected.cpp" "${juce_table}")
    message(SEND_ERROR "The table in ${TABLE} differs from JUCE's, kept as ${WORK_DIR}.expected.cpp")
    set(failed TRUE)
endif()

if(NOT failed)
    message(STATUS "The header and the table are the ones JUCE writes")
endif()
