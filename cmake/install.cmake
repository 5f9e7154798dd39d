# What `cmake --install` puts under the prefix: the program in bin/, the resources it reads at run
# time in share/mirelle/, its desktop entry and its icon in the desktop's hicolor theme.
#
# The destinations are fixed rather than taken from GNUInstallDirs: the program looks for its
# resources at ../share/mirelle from its own folder, so bin/ and share/ must stay side by side.

if(TARGET mirelle)
    install(TARGETS mirelle RUNTIME DESTINATION bin)
endif()

# The folders the program reads from its resources folder while it runs; the other folders of
# resources/ are packed into the program when it is built.
foreach(folder Examples Help brushes)
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/resources/${folder})
        install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/${folder} DESTINATION share/mirelle)
    endif()
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/mirelle.desktop DESTINATION share/applications)

# The frame icon's design at each size (resources/interface, made by tools/uiartgen).
foreach(size 16 32 48 64 128 256)
    if(size EQUAL 32)
        set(picture FrameIcon.png)
    else()
        set(picture AppIcon${size}.png)
    endif()
    install(FILES ${PROJECT_SOURCE_DIR}/resources/interface/${picture}
            DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME mirelle.png)
endforeach()
