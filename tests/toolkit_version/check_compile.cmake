cmake_minimum_required(VERSION 3.16)
# Compiles the declarations of the toolkit's path classes (HEADER) with the toolkit's headers (INCLUDES,
# DEFINITIONS) as those of other versions would say theirs: those of the series they are declared from
# pass, any other is refused with the reason.
include(${CMAKE_CURRENT_LIST_DIR}/verdicts.cmake)
file(MAKE_DIRECTORY ${WORK})
foreach(case "3.2.0:pass" "3.2.8:pass" "3.3.0:refuse" "3.1.7:refuse" "4.0.0:refuse")
    string(REPLACE ":" ";" parts "${case}")
    list(GET parts 0 version)
    list(GET parts 1 expected)
    string(REPLACE "." ";" numbers "${version}")
    list(GET numbers 0 major)
    list(GET numbers 1 minor)
    list(GET numbers 2 release)
    set(source ${WORK}/path_classes_${major}_${minor}_${release}.cpp)
    file(WRITE ${source}
         "#include <wx/version.h>\n"
         "#undef wxMAJOR_VERSION\n#define wxMAJOR_VERSION ${major}\n"
         "#undef wxMINOR_VERSION\n#define wxMINOR_VERSION ${minor}\n"
         "#undef wxRELEASE_NUMBER\n#define wxRELEASE_NUMBER ${release}\n"
         "#include \"${HEADER}\"\n")
    set(flags -std=c++17 -fsyntax-only)
    foreach(dir ${INCLUDES})
        list(APPEND flags -I${dir})
    endforeach()
    foreach(definition ${DEFINITIONS})
        list(APPEND flags -D${definition})
    endforeach()
    execute_process(COMMAND ${COMPILER} ${flags} ${source} RESULT_VARIABLE result ERROR_VARIABLE error)
    check_verdict("the headers of wxWidgets ${version} were" ${expected} "${result}" "${error}"
                  "the toolkit's headers are not of the wxWidgets 3\\.2 series")
endforeach()
end_of_checks()
