# Each library takes every source of its folders, so adding a unit needs no edit here.
function(yj_glob_sources out)
  set(all)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(APPEND all ${found})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# One test executable per *Test.cpp file, its cases discovered by CTest.
function(yj_add_tests dir)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS "${dir}/*Test.cpp")
  foreach(src IN LISTS tests)
    get_filename_component(name "${src}" NAME_WE)
    add_executable(${name} "${src}")
    target_link_libraries(${name} PRIVATE ${T_LIBS} yjtestsupport GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
      PROPERTIES ENVIRONMENT "YJ_BINARY_DIR=${PROJECT_BINARY_DIR}")
    # Where a test finds the tree's sample files and the built binaries.
    target_compile_definitions(${name} PRIVATE "YJ_SOURCE_DIR=\"${PROJECT_SOURCE_DIR}\"" "YJ_BINARY_DIR=\"${PROJECT_BINARY_DIR}\"")
  endforeach()
endfunction()
