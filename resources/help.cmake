# The help books: resources/help/<language>/ (HTML pages, .hhp project, .hhc contents, .hhk index) zipped
# into <build>/drevon2Help_<language>.htb beside the program, and installed under share/drevon2/help.
file(GLOB DREVON_HELP_LANGUAGES LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/resources/help/*)
set(DREVON_HELP_BOOKS)
foreach(dir ${DREVON_HELP_LANGUAGES})
    if(IS_DIRECTORY ${dir})
        get_filename_component(lang ${dir} NAME)
        file(GLOB pages CONFIGURE_DEPENDS RELATIVE ${dir} ${dir}/*)
        set(book ${CMAKE_BINARY_DIR}/drevon2Help_${lang}.htb)
        list(TRANSFORM pages PREPEND ${dir}/ OUTPUT_VARIABLE page_paths)
        add_custom_command(OUTPUT ${book}
                           COMMAND ${CMAKE_COMMAND} -E rm -f ${book}
                           COMMAND ${CMAKE_COMMAND} -E tar cf ${book} --format=zip ${pages}
                           WORKING_DIRECTORY ${dir}
                           DEPENDS ${page_paths}
                           COMMENT "Building the ${lang} help book")
        list(APPEND DREVON_HELP_BOOKS ${book})
        install(FILES ${book} DESTINATION ${CMAKE_INSTALL_DATADIR}/drevon2/help)
    endif()
endforeach()
add_custom_target(help_books ALL DEPENDS ${DREVON_HELP_BOOKS})
