# A short run of every libFuzzer target (tests/fuzz) is part of the test suite. The targets need clang with
# libFuzzer, so this build makes a second tree for them (<build>/fuzz, clang, only the fuzz targets and the
# libraries they use) and builds it along; where no such clang is installed the test is skipped.
# scripts/fuzz.sh runs the same targets for longer.
set(AZAROD_FUZZ_JOBS 2 CACHE STRING "Parallel compile jobs of the fuzz targets' tree")

function(azarod_find_fuzz_compiler out)
  if(DEFINED CACHE{AZAROD_FUZZ_CXX})
    set(${out} ${AZAROD_FUZZ_CXX} PARENT_SCOPE)
    return()
  endif()
  set(found "")
  find_program(clang NAMES clang++-14 clang++)
  if(clang)
    # clang without its runtime libraries compiles but cannot link a fuzzer; try the whole way once.
    set(probe ${CMAKE_BINARY_DIR}/fuzz-probe)
    file(WRITE ${probe}.cpp "extern \"C\" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n")
    execute_process(COMMAND ${clang} -fsanitize=fuzzer,address,undefined ${probe}.cpp -o ${probe}
                    RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
    if(result EQUAL 0)
      set(found ${clang})
    endif()
  endif()
  set(AZAROD_FUZZ_CXX "${found}" CACHE FILEPATH "clang++ that links libFuzzer targets; empty when there is none")
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

azarod_find_fuzz_compiler(fuzz_cxx)
if(NOT fuzz_cxx)
  message(STATUS "No clang++ with libFuzzer: the fuzz test is skipped")
  add_test(NAME fuzz COMMAND sh -c "echo 'clang++ with libFuzzer is not installed'; exit 77")
  set_tests_properties(fuzz PROPERTIES SKIP_RETURN_CODE 77)
  return()
endif()

include(ExternalProject)
find_program(AZAROD_CCACHE ccache)
set(fuzz_launcher "")
if(AZAROD_CCACHE)
  set(fuzz_launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${AZAROD_CCACHE})
endif()
set(fuzz_tree ${CMAKE_BINARY_DIR}/fuzz)
ExternalProject_Add(azarod_fuzz_tree
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${fuzz_tree}
  CMAKE_GENERATOR ${CMAKE_GENERATOR}
  CMAKE_ARGS -DCMAKE_CXX_COMPILER=${fuzz_cxx} -DAZAROD_FUZZ=ON -DAZAROD_TESTS=OFF -DCMAKE_BUILD_TYPE=Debug
             "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" ${fuzz_launcher}
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${fuzz_tree} --target azarod_fuzzers -j ${AZAROD_FUZZ_JOBS}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)

# Each target runs for a second from its seeds; what it learns stays in the build tree for the next run, a
# crashing input is written to <build>/fuzz/artifacts.
file(GLOB harnesses CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/Fuzz*.cpp)
file(MAKE_DIRECTORY ${fuzz_tree}/artifacts)
foreach(harness ${harnesses})
  get_filename_component(name ${harness} NAME_WE)
  file(MAKE_DIRECTORY ${fuzz_tree}/corpus/${name})
  add_test(NAME fuzz.${name}
           COMMAND ${fuzz_tree}/bin/${name} -max_total_time=1 -timeout=20 -rss_limit_mb=2048 -max_len=4096
                   -print_final_stats=1 -artifact_prefix=${fuzz_tree}/artifacts/
                   ${fuzz_tree}/corpus/${name} ${CMAKE_SOURCE_DIR}/tests/fuzz/seeds/${name})
  set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT 120)
endforeach()
