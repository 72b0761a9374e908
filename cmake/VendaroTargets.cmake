# vendaro_library(<name> [DEPS <targets>...])
# One static library per source folder: every .cpp/.c directly in the folder.
function(vendaro_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT _srcs)
    # A folder with no code yet still gives a target, so dependents link.
    set(_stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${_stub} "// no sources yet\n")
    set(_srcs ${_stub})
  endif()
  add_library(${name} STATIC ${_srcs})
  # Every project include names its folder from the repository root.
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# Every library below the application, for tools, benchmarks and fuzz targets (each test program
# links only the library it tests: tests/<area>/CMakeLists.txt).
set(VENDARO_ALL_LIBS vendaro_ui vendaro_sim vendaro_shell vendaro_online vendaro_gui vendaro_imagescript
    vendaro_text vendaro_render vendaro_kiv vendaro_sound vendaro_dsnd vendaro_rez vendaro_core vendaro_platform)

# vendaro_tool(<name> <sources>... [LIBS <extra targets>...])
function(vendaro_tool name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${VENDARO_ALL_LIBS} ${ARG_LIBS})
endfunction()

# Adds every immediate subfolder of the current folder that holds a CMakeLists.txt.
function(vendaro_add_subfolders)
  file(GLOB _children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _children)
  foreach(_child ${_children})
    if(IS_DIRECTORY ${_child} AND EXISTS ${_child}/CMakeLists.txt)
      add_subdirectory(${_child})
    endif()
  endforeach()
endfunction()
