cmake_minimum_required(VERSION 3.22)

# Installs the build into an empty prefix and checks what a desktop finds there: the
# program (which starts and answers --version, and finds its audio library), its desktop
# entry and AppStream description (both validated by the desktop's own tools) and its icons.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DAUDIO_LIBRARY_DIR=lib/tonvela -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(id org.tonvela.Tonvela)
set(expected
    bin/tonvela
    share/applications/${id}.desktop
    share/metainfo/${id}.metainfo.xml
    share/icons/hicolor/48x48/apps/${id}.png
    share/icons/hicolor/128x128/apps/${id}.png
    share/icons/hicolor/256x256/apps/${id}.png
    ${AUDIO_LIBRARY_DIR}/libtonvela-audio.so)
foreach(file IN LISTS expected)
    if(NOT EXISTS ${PREFIX}/${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()

# Each icon is as big as the folder it is in says.
foreach(size 48 128 256)
    file(READ ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${id}.png header LIMIT 24 HEX)
    string(SUBSTRING ${header} 32 16 dimensions) # IHDR width and height, big-endian
    math(EXPR hex_size "${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(REPLACE "0x" "" hex_size ${hex_size})
    string(LENGTH ${hex_size} length)
    while(length LESS 8)
        string(PREPEND hex_size "0")
        string(LENGTH ${hex_size} length)
    endwhile()
    if(NOT dimensions STREQUAL "${hex_size}${hex_size}")
        message(FATAL_ERROR "icon ${size}x${size} is not ${size} pixels square: ${dimensions}")
    endif()
endforeach()

function(check name)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${name} refused it (${result}):\n${out}${err}")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()
check("desktop-file-validate" desktop-file-validate ${PREFIX}/share/applications/${id}.desktop)
check("appstreamcli" appstreamcli validate --no-net ${PREFIX}/share/metainfo/${id}.metainfo.xml)
check("the installed program" ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${PREFIX}/bin/tonvela --version)
if(NOT out MATCHES "^Tonvela ")
    message(FATAL_ERROR "the installed program answered --version with: ${out}")
endif()

# The installed program loads its audio library once its window is up, and sets up the audio
# output; it runs until stopped, here after a few seconds.
file(MAKE_DIRECTORY ${PREFIX}/home)
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_CONFIG_HOME --unset=XDG_DATA_HOME --unset=XDG_CACHE_HOME
                        HOME=${PREFIX}/home QT_QPA_PLATFORM=offscreen TONVELA_SERVICE_URL=http://127.0.0.1:9
                        ${PREFIX}/bin/tonvela
                TIMEOUT 8 OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT err MATCHES "tonvela\\.audio: (audio output|no audio device opens here)" OR err MATCHES "audio library could not")
    message(FATAL_ERROR "the installed program did not set up its audio:\n${err}")
endif()

# The entry starts the installed program by name and shows the installed icon.
file(STRINGS ${PREFIX}/share/applications/${id}.desktop entry)
foreach(line "Exec=tonvela" "Icon=${id}")
    if(NOT line IN_LIST entry)
        message(FATAL_ERROR "the desktop entry has no line \"${line}\"")
    endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
