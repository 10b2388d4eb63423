# Ninja builds do not re-run moc when a glob brings in a new file (its dependencies come only from the
# files moc read last time). When the target's file list changes, drop moc's stamp so it runs again.
function(azarod_rerun_moc_on_new_files name)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_files.txt)
  string(REPLACE ";" "\n" content "${ARGN}")
  set(previous "")
  if(EXISTS ${list_file})
    file(READ ${list_file} previous)
  endif()
  if(NOT previous STREQUAL content)
    file(WRITE ${list_file} "${content}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
  endif()
endfunction()

# One static library per source folder, built from every .cpp in it and its sub-folders, so a new unit needs
# no edit here.
function(azarod_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/[Mm]ain\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources} ${headers})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    azarod_rerun_moc_on_new_files(${name} ${sources} ${headers})
  else()
    add_library(${name} INTERFACE ${headers})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One GoogleTest program per source folder: tests/<folder>/*.cpp, with the shared test main.
function(azarod_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  azarod_rerun_moc_on_new_files(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES AUTOMOC ON RUNTIME_OUTPUT_DIRECTORY ${AZAROD_OUTPUT_DIR})
  target_compile_definitions(${name} PRIVATE
    AZAROD_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
    AZAROD_RESOURCES_DIR="${AZAROD_OUTPUT_DIR}")
  add_dependencies(${name} azarod_resources)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "AZAROD_PROGRAM_DIR=${AZAROD_OUTPUT_DIR};QT_QPA_PLATFORM=offscreen"
               TIMEOUT 300)
endfunction()
