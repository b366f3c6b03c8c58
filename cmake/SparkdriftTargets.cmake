# Helpers shared by the folders' build files.

# sparkdrift_sources(VAR DIR): the C++ sources directly in DIR.
function(sparkdrift_sources var dir)
  file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# sparkdrift_add_test(NAME [PORTABLE] SOURCES... LIBS... [LABELS LABEL...] [PROPERTIES NAME VALUE...]): one
# GoogleTest program whose cases ctest lists one by one, each with the given test properties and
# labels. Programs that need an X server link test_support_xvfb, which starts a private Xvfb for the
# process. PORTABLE programs are built for Windows too, where ctest runs them under Wine and lists
# their cases when the tests start (the build machine cannot run them). Each label also names a
# target, label_LABEL, that builds every program with that label, so that a build which runs only
# one label's tests (the presets of CMakePresets.json) builds only those.
include(GoogleTest)
# In the sanitizer build every test (and every program it starts) runs with the leak suppressions of
# tests/sanitizers. LeakSanitizer does not follow __tls_get_addr: with this toolchain's runtime and
# glibc, doing so makes its tracer scan a bogus range and crash at exit in programs that draw text.
# (One variable: a list would not survive the test discovery.)
set(SPARKDRIFT_TEST_PROPERTIES TIMEOUT 300)
if(SPARKDRIFT_THREAD_SANITIZE)
  list(APPEND SPARKDRIFT_TEST_PROPERTIES ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1")
endif()
if(SPARKDRIFT_SANITIZE)
  list(APPEND SPARKDRIFT_TEST_PROPERTIES ENVIRONMENT
       "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp:print_suppressions=0:intercept_tls_get_addr=0")
endif()
function(sparkdrift_add_test name)
  cmake_parse_arguments(T "PORTABLE" "" "SOURCES;LIBS;LABELS;PROPERTIES" ${ARGN})
  if(WIN32 AND NOT T_PORTABLE)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(WIN32)
    gtest_discover_tests(${name} NO_PRETTY_VALUES DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                         PROPERTIES TIMEOUT 300 ${T_PROPERTIES})
  else()
    gtest_discover_tests(${name} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60
                         PROPERTIES ${SPARKDRIFT_TEST_PROPERTIES} ${T_PROPERTIES})
  endif()
  if(T_LABELS)
    sparkdrift_label_tests(${name} "${T_LABELS}")
  endif()
endfunction()

# Gives the cases ctest discovers in test program NAME the LABELS, and adds NAME to each label's
# target. The discovered cases are known only when ctest runs, so the labels are set by a file ctest
# reads after the discovery's own (which leaves the case names in NAME_TESTS); a list of labels could
# not pass through the discovery's PROPERTIES.
function(sparkdrift_label_tests name labels)
  set(label_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${label_file}
       "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${labels}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${label_file})
  foreach(label ${labels})
    if(NOT TARGET label_${label})
      add_custom_target(label_${label})
    endif()
    add_dependencies(label_${label} ${name})
  endforeach()
endfunction()
