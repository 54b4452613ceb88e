# dayloom_library(<name> [SHARED] [DEPS ...] [PRIVATE_DEPS ...]): a library of every .cpp in the calling
# folder, static unless SHARED. PRIVATE_DEPS stay out of what users of the library see and link (a
# toolkit only the library's own sources include). The platform layers are shared so that a process holds one copy of their state however
# many modules it loads. The repository root is the include root ("platform/vb/Variant.h").
function(dayloom_library name)
  cmake_parse_arguments(ARG "SHARED" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()  # a folder whose code has not arrived yet
  endif()
  if(ARG_SHARED)
    add_library(${name} SHARED ${srcs})
  else()
    add_library(${name} STATIC ${srcs})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_PRIVATE_DEPS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPS})
  endif()
endfunction()

# dayloom_tests(<name> [DEPS ...] [LABELS ...]): one GoogleTest executable of every .cpp in the calling folder.
function(dayloom_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ARG_LABELS}")
endfunction()

# dayloom_fast_allocator(<target>): the programs that build calendars allocate millions of small
# cells, strings and values; mimalloc serves them in about a tenth fewer instructions than the C
# library's malloc. Linked ahead of the C library, it serves every module the program loads. The C++
# library comes first, so that its operator new (over mimalloc's malloc) still throws bad_alloc
# where mimalloc's own would abort.
find_package(mimalloc 2 REQUIRED)
function(dayloom_fast_allocator target)
  target_link_libraries(${target} PRIVATE stdc++ "-Wl,--push-state,--no-as-needed" mimalloc "-Wl,--pop-state")
endfunction()

# dayloom_bench(<name> <source> [SOURCES ...] [DEPS ...] [OWN_MAIN]): a Google Benchmark executable,
# not part of ctest. OWN_MAIN: the sources bring their own main().
function(dayloom_bench name source)
  cmake_parse_arguments(ARG "OWN_MAIN" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${source} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  dayloom_fast_allocator(${name})  # measured as the programs run
  if(NOT ARG_OWN_MAIN)
    target_link_libraries(${name} PRIVATE benchmark::benchmark_main)
  endif()
endfunction()

# dayloom_office_file(<target> FILE <name> GENERATOR <target> CODE <target> COMMENT <text>): an Office
# file the generator program writes at build time, in a prefix of its own that is thrown away, and the
# module of its code, <name>.so beside it, which the host program loads with the file.
function(dayloom_office_file target)
  cmake_parse_arguments(ARG "" "FILE;GENERATOR;CODE;COMMENT" "" ${ARGN})
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${ARG_FILE})
  set(prefix ${CMAKE_CURRENT_BINARY_DIR}/generator-prefix)
  add_custom_command(
    OUTPUT ${file}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${prefix}
    COMMAND ${CMAKE_COMMAND} -E env DAYLOOM_PREFIX=${prefix} $<TARGET_FILE:${ARG_GENERATOR}> ${file}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${prefix}
    DEPENDS ${ARG_GENERATOR}
    COMMENT "${ARG_COMMENT}")
  set_target_properties(${ARG_CODE} PROPERTIES PREFIX "" OUTPUT_NAME ${ARG_FILE} SUFFIX ".so")
  add_custom_target(${target} ALL DEPENDS ${file} ${ARG_CODE})
endfunction()
