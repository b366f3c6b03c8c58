# What the shipped program carries in every build: its version, for the code, and on Linux the
# hardening a distribution expects of what it installs (Debian's own flags: a position-independent
# executable, stack protector, checked string and memory calls, read-only relocations bound at start).
# The sanitizer builds keep the sanitizers' own instrumentation alone.

# The copyright line of LICENSE ("2026 the Sparkdrift developers"), and the maintainer's name as the
# company of the Windows version resource.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE copyright_line REGEX "^Copyright \\(c\\) ")
string(REGEX REPLACE "^Copyright \\(c\\) " "" SPARKDRIFT_COPYRIGHT "${copyright_line}")
string(REGEX REPLACE " *<.*" "" SPARKDRIFT_COMPANY "${SPARKDRIFT_MAINTAINER}")

# sparkdrift_version.h: kSparkdriftVersion, the project's version as text.
configure_file(${CMAKE_CURRENT_LIST_DIR}/sparkdrift_version.h.in
               ${PROJECT_BINARY_DIR}/generated/sparkdrift_version.h @ONLY)
add_library(sparkdrift_version INTERFACE)
target_include_directories(sparkdrift_version INTERFACE ${PROJECT_BINARY_DIR}/generated)

if(NOT WIN32 AND NOT SPARKDRIFT_SANITIZE AND NOT SPARKDRIFT_THREAD_SANITIZE AND NOT SPARKDRIFT_FUZZ)
  # The checked calls need the optimiser's knowledge of object sizes: not in a Debug build.
  set(optimised $<NOT:$<CONFIG:Debug>>)
  add_compile_options(-fPIE -fstack-protector-strong
                      $<${optimised}:-U_FORTIFY_SOURCE> $<${optimised}:-D_FORTIFY_SOURCE=2>)
  add_link_options(-pie -Wl,-z,relro,-z,now)
endif()
