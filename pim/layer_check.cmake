# pim/layer_check.cmake: fails when a source of one of Pimvale's folders includes a folder above it.
#   cmake -DPIM_ROOT=<folder holding the area folders> -P layer_check.cmake
# The folders from the top down; a folder may include its own headers and those of any folder
# below it, never one above it or beside it on the same level:
#   exports  >  views  >  store  >  frame  >  calendar, containers
# The calendar is pure besides the device clock: of the device it may include only the types, the
# clock and the device-stop hook. The tests of each folder (tests/) drive the whole library and
# are not checked.
cmake_minimum_required(VERSION 3.20)
set(rank_exports 5)
set(rank_views 4)
set(rank_store 3)
set(rank_frame 2)
set(rank_calendar 1)
set(rank_containers 1)
set(calendar_device_allowed
    device/base/wintypes.h device/base/device_folder.h device/sys/device_clock.h
    device/sys/system_time.h)

if(NOT PIM_ROOT)
    message(FATAL_ERROR "PIM_ROOT is not set")
endif()
get_filename_component(PIM_ROOT "${PIM_ROOT}" ABSOLUTE)

set(faults "")
foreach(area exports views store frame calendar containers)
    file(GLOB sources RELATIVE ${PIM_ROOT} ${PIM_ROOT}/${area}/*.h ${PIM_ROOT}/${area}/*.cpp)
    foreach(source IN LISTS sources)
        file(STRINGS ${PIM_ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" path "${line}")
            if(path MATCHES "^pim/([a-z_]+)/")
                set(target ${CMAKE_MATCH_1})
                if(NOT target STREQUAL area)
                    if(NOT DEFINED rank_${target} OR NOT rank_${target} LESS rank_${area})
                        list(APPEND faults "${source} includes ${path}")
                    endif()
                endif()
            elseif(area STREQUAL "calendar" AND path MATCHES "^device/")
                if(NOT path IN_LIST calendar_device_allowed)
                    list(APPEND faults "${source} includes ${path} (the calendar is pure)")
                endif()
            endif()
        endforeach()
    endforeach()
endforeach()

if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Pimvale includes pointing up or sideways:\n  ${text}")
endif()
