# kestrane_area(<target> [RECURSE] [EXCLUDE <files>...] [DEPS <targets>...] [PUBLIC <targets>...])
# One static library per area, made of every source in the calling folder
# (with RECURSE, also of its subfolders; EXCLUDE names files, relative to the
# folder, that stay out, such as a program's main.cpp).
#
# Each area gets an include surface of its own instead of the repository root:
# <build>/include/<target>/<folder> holds links to the area's headers only, so
# "model/flash/FlashModel.h" keeps its spelling while an area sees just its own
# headers and those of the areas it names. An include of an area it does not
# name fails to compile. Without RECURSE the links are one per header, so a
# subfolder that is an area of its own (ui/wx under ui) stays out of sight.
#
# DEPS: the areas and libraries the area's sources use. They are linked
# privately, so their headers stay out of sight of whoever links this area (a
# static library still brings them into the link). An area that includes a
# header of another area, or a header that includes one (data's log entry
# holds platform's time), names that area itself.
# PUBLIC: outside libraries that a header of the area includes (Boost under
# data's signal type); whoever links the area sees them too. Never an area:
# it would show its headers to areas that do not name it.
function(kestrane_area target)
  cmake_parse_arguments(AREA "RECURSE" "" "DEPS;EXCLUDE;PUBLIC" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(AREA_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  endif()
  foreach(excluded ${AREA_EXCLUDE})
    list(REMOVE_ITEM sources ${dir}/${excluded})
  endforeach()

  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${dir})
  set(surface ${PROJECT_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${surface})
  if(AREA_RECURSE)
    get_filename_component(parent ${surface}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${dir} ${surface}/${folder} SYMBOLIC)
  else()
    # A new or removed header reruns this at the next build.
    file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
    file(MAKE_DIRECTORY ${surface}/${folder})
    foreach(header ${headers})
      get_filename_component(name ${header} NAME)
      file(CREATE_LINK ${header} ${surface}/${folder}/${name} SYMBOLIC)
    endforeach()
  endif()

  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${surface})
    target_link_libraries(${target} PRIVATE ${AREA_DEPS} PUBLIC ${AREA_PUBLIC})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${surface})
    foreach(dep ${AREA_DEPS})
      target_link_libraries(${target} INTERFACE $<LINK_ONLY:${dep}>)
    endforeach()
    target_link_libraries(${target} INTERFACE ${AREA_PUBLIC})
  endif()
endfunction()

# kestrane_test(<name> SOURCES <files>... LIBS <targets>... [LABELS <labels>...])
# A GoogleTest executable registered test by test in CTest. Tests labelled
# "concurrency" also join the target concurrency_tests, so a ThreadSanitizer
# build can make just those (with the stand-in libraries and the part library).
function(kestrane_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  set(props "")
  if(T_LABELS)
    set(props PROPERTIES LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 ${props})
  if("concurrency" IN_LIST T_LABELS)
    if(NOT TARGET concurrency_tests)
      add_custom_target(concurrency_tests)
      foreach(runtime velkin tamsel kestrane_parts)
        if(TARGET ${runtime})
          add_dependencies(concurrency_tests ${runtime})
        endif()
      endforeach()
    endif()
    add_dependencies(concurrency_tests ${name})
  endif()
endfunction()

# kestrane_subfolders()
# Adds every subfolder of the calling folder that has a CMakeLists.txt, in
# name order: tests/ and bench/ hold one folder an area.
function(kestrane_subfolders)
  file(GLOB dirs LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT dirs)
  foreach(dir ${dirs})
    if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
