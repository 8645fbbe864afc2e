# A subsystem is a folder of sources built as one static library, with one
# GoogleTest executable made of the files in tests/<name>/. Sources are
# collected by glob so that a new file needs no edit here.
function(sonateca_subsystem name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()

  file(GLOB tsrcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${name}/*.cpp)
  if(tsrcs)
    add_executable(test_${name} ${tsrcs})
    target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(test_${name} PRIVATE ${name} GTest::gtest GTest::gmock)
    target_compile_definitions(test_${name} PRIVATE
      SONATECA_SOURCE_DIR="${CMAKE_SOURCE_DIR}" SONATECA_BINARY_DIR="${CMAKE_BINARY_DIR}")
    # Tests provide their own main when they need one (fixtures.cpp etc.);
    # otherwise gtest_main does.
    file(GLOB has_main ${CMAKE_SOURCE_DIR}/tests/${name}/main.cpp)
    if(NOT has_main)
      target_link_libraries(test_${name} PRIVATE GTest::gtest_main)
    endif()
    # Headless SDL for every test. gtest_discover_tests splits a list-valued ENVIRONMENT
    # property into separate arguments, so the variables are set by running each test
    # through env instead.
    set_target_properties(test_${name} PROPERTIES CROSSCOMPILING_EMULATOR
      "env;SDL_VIDEODRIVER=dummy;SDL_RENDER_DRIVER=software;SDL_AUDIODRIVER=disk;SDL_DISKAUDIODELAY=1")
    gtest_discover_tests(test_${name} PROPERTIES LABELS "${name}" TIMEOUT 120
      DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST)
  endif()
endfunction()
