# device/gdi/resources.cmake: noonlit_resources(TARGET FILE...) embeds pixel-art bitmap and icon
# files (device/gdi/pixel_art.h describes the format) into TARGET, so that LoadBitmapW,
# LoadImageW, LoadIconW and ImageList_LoadImage find them with the module's HINSTANCE.
# Paths are relative to the calling folder. The target must link device_gdi.
set(NOONLIT_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_resources.cmake)

function(noonlit_resources target)
    if(NOT TARGET ${target})
        return()                           # e.g. tests in the fuzz build
    endif()
    set(files)
    foreach(file IN LISTS ARGN)
        get_filename_component(path ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        list(APPEND files ${path})
    endforeach()
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
    string(REPLACE ";" "|" joined "${files}")
    add_custom_command(
        OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -DOUT=${out} "-DFILES=${joined}" -P ${NOONLIT_EMBED_SCRIPT}
        DEPENDS ${files} ${NOONLIT_EMBED_SCRIPT}
        COMMENT "Embedding resources of ${target}"
        VERBATIM)
    target_sources(${target} PRIVATE ${out})
endfunction()
