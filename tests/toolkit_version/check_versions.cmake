cmake_minimum_required(VERSION 3.16)
# Runs the build's toolkit check (CHECK) as a script on versions of the toolkit: those of the series
# the path classes are declared from pass, any other is refused with the reason.
include(${CMAKE_CURRENT_LIST_DIR}/verdicts.cmake)
foreach(case "3.2.0:pass" "3.2.2:pass" "3.2.8:pass" "3.3.0:refuse" "3.20.1:refuse" "3.1.7:refuse" "4.0.0:refuse"
             ":refuse")
    string(REPLACE ":" ";" parts "${case}")
    list(GET parts 0 version)
    list(GET parts 1 expected)
    execute_process(COMMAND ${CMAKE_COMMAND} -DTOOLKIT_VERSION=${version} -P ${CHECK}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
    check_verdict("wxWidgets '${version}' was" ${expected} "${result}" "${error}"
                  "is not of the 3\\.2 series\\. The program declares the toolkit's path classes as wxWidgets 3\\.2 lays them out")
endforeach()
end_of_checks()
