# The program declares the toolkit's path classes itself (src/render/toolkit_path_classes.h): their
# header is private to the toolkit and not installed. Those declarations are made from wxWidgets 3.2,
# whose releases keep that layout; a toolkit of another series may lay the classes out otherwise,
# and the program would then call the wrong functions without any compiler seeing it. The build
# refuses such a toolkit: here by the version the toolkit's configuration gives, and in the compile of
# those declarations by the version the toolkit's headers give. Run as a script, it checks the version
# it is given:
#   cmake -DTOOLKIT_VERSION=3.2.2 -P cmake/toolkit_version.cmake
set(DREVON_TOOLKIT_SERIES "3.2")

function(drevon_check_toolkit_version version)
    string(REPLACE "." "\\." series "${DREVON_TOOLKIT_SERIES}")
    if(NOT version MATCHES "^${series}(\\.[0-9]+)?$")
        if(version STREQUAL "")
            set(version "of an unknown version")
        endif()
        message(FATAL_ERROR
            "wxWidgets ${version} is not of the ${DREVON_TOOLKIT_SERIES} series. The program declares the "
            "toolkit's path classes as wxWidgets ${DREVON_TOOLKIT_SERIES} lays them out (its private "
            "header is not installed), and another series may lay them out otherwise: check those "
            "declarations in src/render/toolkit_path_classes.h against that toolkit's private "
            "graphics header before changing DREVON_TOOLKIT_SERIES in cmake/toolkit_version.cmake.")
    endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    drevon_check_toolkit_version("${TOOLKIT_VERSION}")
    message(STATUS "wxWidgets ${TOOLKIT_VERSION} lays out the path classes as the program declares them")
endif()
